#include "CsvGeneralReader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "DateTime.h"
#include "NumberParse.h"
#include "Regex.h"
#include "TextConv.h"

namespace vexaplot {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kLinesPerCheck = 16384;  // stop and progress checks
constexpr std::size_t kDateProbeBytes = 256;     // of a field, where a date must show
constexpr std::uint64_t kRowsToDecide = 1000;    // rows in which a column of gaps may still
                                                 // show that it holds dates
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

CLineReader::CLineReader(std::string_view content, char separator, const ImportSettings& settings)
    : m_begin(content.data()),
      m_p(content.data()),
      m_end(content.data() + content.size()),
      m_separator(separator),
      m_quotes(settings.quote == QuoteMode::kDoubleQuote),
      m_crEnds(settings.lineEnd == LineEndMode::kCr) {
  if (content.substr(0, 3) == kByteOrderMark) m_p += 3;
}

CLineReader CLineReader::Continued(std::string_view part, char separator,
                                   const ImportSettings& settings) {
  CLineReader reader(std::string_view(), separator, settings);
  reader.m_begin = reader.m_p = part.data();
  reader.m_end = part.data() + part.size();
  return reader;
}

bool CLineReader::HasLine() const {
  if (m_p >= m_end) return false;
  const auto rest = static_cast<std::size_t>(m_end - m_p);
  if (m_crEnds) return *m_p != '\0' || std::memchr(m_p, '\n', rest) || std::memchr(m_p, '\r', rest);
  return (*m_p != '\n' && *m_p != '\r' && *m_p != '\0') || std::memchr(m_p, '\n', rest);
}

// Passes the rest of the line's text (cut by a zero byte or, with LF line ends, a CR) and the
// line end.
void CLineReader::EndLineText() {
  if (!m_crEnds) {
    const void* lf = std::memchr(m_p, '\n', static_cast<std::size_t>(m_end - m_p));
    m_p = lf ? static_cast<const char*>(lf) + 1 : m_end;
    return;
  }
  while (m_p < m_end && *m_p != '\r' && *m_p != '\n') ++m_p;
  if (m_p < m_end && *m_p++ == '\r' && m_p < m_end && *m_p == '\n') ++m_p;
}

void CLineReader::SkipLine() { EndLineText(); }

// Reads a field written between quotes, from its opening quote at m_p: "" is one quote; the
// field may hold separators and line ends. One that is never closed holds the rest of its line.
void CLineReader::ReadQuoted(std::string& field) {
  const char* const opening = m_p++;
  while (m_p < m_end) {
    const char* quote =
        static_cast<const char*>(std::memchr(m_p, '"', static_cast<std::size_t>(m_end - m_p)));
    if (!quote) break;
    field.append(m_p, quote);
    m_p = quote;
    if (m_p + 1 < m_end && m_p[1] == '"') {
      field.push_back('"');
      m_p += 2;
      continue;
    }
    ++m_p;  // the closing quote
    return;
  }
  TakeRestOfLine(opening, field);
}

// No quote closes the one at opening: there is no quote after it in the content, so this
// happens at most once. Its field ends where its line's text does, and the line where it
// opened is noted.
void CLineReader::TakeRestOfLine(const char* opening, std::string& field) {
  const char* p = opening + 1;
  while (p < m_end && *p != '\n' && *p != '\r' && *p != '\0') ++p;
  field.assign(opening + 1, p);
  m_p = p;
  if (m_unclosedQuoteLine != 0) return;
  // Lines before it: one per LF, and with CR line ends also one per CR not followed by an LF.
  auto lines = static_cast<std::uint64_t>(std::count(m_begin, opening, '\n'));
  if (m_crEnds) {
    for (const char* q = m_begin; q < opening; ++q) lines += *q == '\r' && q[1] != '\n';
  }
  m_unclosedQuoteLine = lines + 1;
}

const std::vector<std::string_view>& CLineReader::ReadLine() {
  // A field not written between quotes is a view of the content; a quoted one is put together
  // in a text of its own, and its view made once the line is read (the texts may move before).
  auto& pieces = m_pieces;
  pieces.clear();
  std::size_t texts = 0;
  m_firstByte = m_p < m_end && *m_p != '\n' && *m_p != '\r' ? *m_p : '\0';
  for (;;) {
    const char* const start = m_p;
    const bool keep = pieces.size() < m_fieldLimit;
    if (m_quotes && m_p < m_end && *m_p == '"') {
      if (keep && m_texts.size() == texts) m_texts.emplace_back();
      std::string& field = keep ? m_texts[texts] : m_passedOver;
      field.clear();
      ReadQuoted(field);
      while (m_p < m_end && *m_p != m_separator && *m_p != '\n' && *m_p != '\r' && *m_p != '\0')
        field.push_back(*m_p++);
      if (keep) pieces.push_back({{}, texts++});
    } else {
      while (m_p < m_end && *m_p != m_separator && *m_p != '\n' && *m_p != '\r' && *m_p != '\0')
        ++m_p;
      if (keep) {
        pieces.push_back(
            {std::string_view(start, static_cast<std::size_t>(m_p - start)), std::string::npos});
      }
    }
    // A separator that is a line-end or zero byte ends the line's text instead, as in the plain
    // reader.
    if (m_p < m_end && *m_p == m_separator && *m_p != '\n' && *m_p != '\r' && *m_p != '\0') {
      ++m_p;
      continue;
    }
    if (m_p < m_end) EndLineText();
    break;
  }
  m_fields.clear();
  if (pieces.front().text != std::string::npos) {
    const std::string& quoted = m_texts[pieces.front().text];
    m_firstByte = quoted.empty() ? '\0' : quoted.front();
  }
  for (const Piece& piece : pieces)
    m_fields.push_back(piece.text == std::string::npos ? piece.view : m_texts[piece.text]);
  return m_fields;
}

namespace {

// Reads the lines after the skipped ones into the columns of a result.
// Content may come in parts of whole lines (Feed): the parser keeps where it is in the table.
class CGeneralParser {
 public:
  CGeneralParser(const ParseOptions& options, LoadResult& result, const std::atomic<bool>* stop,
                 const std::function<void(std::uint64_t)>& progress)
      : m_options(options),
        m_settings(options.import),
        m_result(result),
        m_stop(stop),
        m_progress(progress),
        m_readers{CDateReader(options.dataTimeFormat)},
        m_failedDate(ToOleDate(std::nullopt, options.utcOffset)),
        m_gaps(options.import.missing == MissingMode::kGap) {
    m_result = LoadResult{};
  }

  // Reads the lines of the content's next part; the first part holds the content's start.
  // Returns false when stopped.
  bool Feed(std::string_view part, bool first) {
    if (first) {
      m_lines.emplace(part, m_options.separator, m_settings);
    } else {
      m_lines.emplace(CLineReader::Continued(part, m_options.separator, m_settings));
    }
    CLineReader& lines = *m_lines;
    for (; m_skipLeft > 0 && lines.HasLine(); --m_skipLeft) lines.SkipLine();
    if (m_result.tooManyColumns || !lines.HasLine()) return true;
    if (!m_tableFixed) {
      lines.SetFieldLimit(kMaxColumns + 1);
      const auto& fields = lines.ReadLine();
      if (fields.size() > kMaxColumns) {
        m_result.tooManyColumns = true;
        return true;
      }
      m_tableFixed = true;
      FixTable(fields);
    }
    lines.SetFieldLimit(m_result.columns.size());  // the other fields are never read
    if (m_result.hasHeader) ReadUnitRows();
    return ReadRows();
  }

  // The rows read since the last take, in a result of their own.
  AppendedRows TakeRows() {
    AppendedRows taken;
    taken.firstRow = m_base;
    taken.rows = m_result;
    const std::size_t n = m_result.columns.size();
    taken.rows.columns = std::exchange(m_result.columns, std::vector<XyColumn>(n));
    taken.rows.ranges = std::exchange(m_result.ranges, std::vector<ColumnRange>(n));
    taken.rows.shortLines = std::exchange(m_result.shortLines, {});
    m_base = m_rows;
    return taken;
  }

 private:
  bool ReadRows() {
    CLineReader& lines = *m_lines;
    auto lastReport = Clock::now();
    // A quote that is never closed fails a load that reads no gaps: the lines after it are not
    // worth reading.
    while (lines.HasLine() && (m_gaps || lines.UnclosedQuoteLine() == 0)) {
      const auto& fields = lines.ReadLine();
      if (!m_datesRecognised) RecogniseDates(fields);
      AddRow(fields);
      if (m_rows % kLinesPerCheck != 0) continue;
      if (m_stop && m_stop->load(std::memory_order_relaxed)) return false;
      const auto now = Clock::now();
      if (m_progress &&
          now - lastReport > std::chrono::milliseconds(m_options.progressIntervalMs)) {
        m_progress(lines.Offset());
        lastReport = now;
      }
    }
    m_result.lineCount = m_rows;
    m_result.dateColumns = m_isDate;
    if (m_result.unclosedQuoteLine == 0) m_result.unclosedQuoteLine = lines.UnclosedQuoteLine();
    return true;
  }

  void FixTable(const std::vector<std::string_view>& fields) {
    const std::size_t n = fields.size();
    m_undecided.assign(n, false);
    const bool startsWithLetter = IsAsciiLetter(m_lines->FirstByte());
    m_result.hasHeader = m_settings.header == HeaderMode::kAuto
                             ? startsWithLetter
                             : m_settings.header == HeaderMode::kYes;
    // One code page for all the names: a name decoded alone can look like another one's.
    if (m_result.hasHeader) m_headerText = JoinFields(fields);
    const CodePage page = GuessCodePage(m_headerText);
    for (std::size_t i = 0; i < n; ++i) {
      m_result.names.push_back(m_result.hasHeader ? DecodeBytes(fields[i], page)
                                                  : u"col" + WidenBytes(std::to_string(i)));
    }
    m_result.columns.resize(n);
    m_result.ranges.resize(n);
    m_isDate.assign(n, false);
    m_readerOf.assign(n, 0);
    for (const ColumnFormat& own : m_settings.columnFormats) {
      if (own.column >= n || !DataTimeFormatFault(own.format).empty()) continue;
      m_readerOf[own.column] = m_readers.size();
      m_readers.emplace_back(own.format);
    }
    m_number.reserve(64);
    if (m_result.hasHeader) {
      for (auto& column : m_result.columns) column.push_back(0.0);
      m_rows = 1;
      m_firstDataRow = 1 + static_cast<std::uint64_t>(std::max(0, m_settings.unitRows));
      return;
    }
    RecogniseDates(fields);
    AddRow(fields);
  }

  // The lines after the header that describe the columns: the first names each column's unit
  // ("Force" with "N" reads "Force [N]"; "(N)" and "[N]" are taken as N; a column without a
  // name is named by its unit). Each is a row of gaps.
  void ReadUnitRows() {
    for (; m_unitRowsRead < m_settings.unitRows && m_lines->HasLine(); ++m_unitRowsRead) {
      const std::int32_t k = m_unitRowsRead;
      const auto& fields = m_lines->ReadLine();
      if (k == 0) {
        m_result.units.assign(m_result.columns.size(), std::u16string());
        // The units in the code page of the names and units together.
        const CodePage page = GuessCodePage(m_headerText + ' ' + JoinFields(fields));
        for (std::size_t i = 0; i < fields.size() && i < m_result.units.size(); ++i) {
          std::string_view unit = fields[i];
          while (!unit.empty() && (unit.front() == ' ' || unit.front() == '\t'))
            unit.remove_prefix(1);
          while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\t'))
            unit.remove_suffix(1);
          if (unit.size() >= 2 && ((unit.front() == '(' && unit.back() == ')') ||
                                   (unit.front() == '[' && unit.back() == ']'))) {
            unit = unit.substr(1, unit.size() - 2);
          }
          if (unit.empty()) continue;
          m_result.units[i] = DecodeBytes(unit, page);
          // A column without a name is named by its unit alone.
          if (m_result.names[i].empty())
            m_result.names[i] = m_result.units[i];
          else
            m_result.names[i] += u" [" + m_result.units[i] + u"]";
        }
      }
      for (auto& column : m_result.columns) column.push_back(kGap);
      ++m_rows;
    }
  }

  // The date pattern on the first kDateProbeBytes of each field of the first data line. With
  // gaps, a field that is neither a date nor a number (empty, "null", a units line's word) is a
  // gap whatever its column holds, so it leaves its column to the next line's field.
  void RecogniseDates(const std::vector<std::string_view>& fields) {
    m_datesRecognised = true;
    m_undecided.assign(m_isDate.size(), m_gaps);
    if (m_options.datePattern.empty() || !DataTimeFormatFault(m_options.dataTimeFormat).empty()) {
      m_undecided.assign(m_isDate.size(), false);
    } else {
      m_matcher.emplace(NarrowLowBytes(m_options.datePattern));
      for (std::size_t i = 0; i < m_isDate.size(); ++i) {
        if (i < fields.size()) Decide(i, fields[i]);
      }
      if (!m_gaps) m_undecided.assign(m_isDate.size(), false);
    }
    for (std::size_t i = 0; i < m_isDate.size(); ++i) {
      if (m_readerOf[i] == 0) continue;
      m_isDate[i] = true;
      m_undecided[i] = false;
    }
  }

  bool MatchesDate(std::string_view field) {
    return field.size() > kDateProbeBytes ? m_matcher->MatchPrefix(field.substr(0, kDateProbeBytes))
                                          : m_matcher->Match(field);
  }

  void Decide(std::size_t i, std::string_view field) {
    // A field the date pattern finds but the format cannot read, and which reads whole as a
    // number ("1.459,75" under "%d.%m.%Y"), is a number.
    m_isDate[i] = MatchesDate(field) &&
                  (m_readers.front().Read(field) || !IsWholeNumber(DecimalPoints(field)));
    if (m_isDate[i] || !m_gaps) {
      m_undecided[i] = false;
      return;
    }
    const std::string_view number = DecimalPoints(field);
    m_undecided[i] = !HasNumberPrefix(number.data(), number.data() + number.size());
  }

  // The field with its thousands marks left out and its commas made points when they are
  // decimal commas.
  std::string_view DecimalPoints(std::string_view field) {
    const char group = m_settings.thousands == ThousandsMode::kComma   ? ','
                       : m_settings.thousands == ThousandsMode::kPoint ? '.'
                                                                       : '\0';
    const bool commas = m_settings.decimalComma || group == '.';
    const bool grouped = group != '\0' && field.find(group) != std::string_view::npos;
    if (!grouped && (!commas || field.find(',') == std::string_view::npos)) return field;
    m_number.assign(field);
    if (grouped) std::erase(m_number, group);
    if (commas) std::replace(m_number.begin(), m_number.end(), ',', '.');
    return m_number;
  }

  double ReadNumber(std::string_view field) {
    field = DecimalPoints(field);
    const char* first = field.data();
    const char* last = first + field.size();
    if (m_gaps && !HasNumberPrefix(first, last)) return kGap;
    return ParseNumber(first, last);
  }

  double ReadDate(std::string_view field, std::size_t column) const {
    double fraction = 0;
    const auto instant = m_readers[m_readerOf[column]].Read(field, nullptr, fraction);
    if (instant) return ToOleDate(instant, 0) + fraction / 86400.0;
    return m_gaps ? kGap : m_failedDate;
  }

  void AddRow(const std::vector<std::string_view>& fields) {
    const std::size_t n = m_result.columns.size();
    for (std::size_t i = 0; i < n; ++i) {
      double value = 0.0;
      if (i < fields.size()) {
        if (m_undecided[i] && m_rows - m_firstDataRow < kRowsToDecide) Decide(i, fields[i]);
        if (m_undecided[i] && m_rows - m_firstDataRow < kRowsToDecide) {
          value = kGap;
        } else {
          value = m_isDate[i] ? ReadDate(fields[i], i) : ReadNumber(fields[i]);
        }
      } else if (m_gaps) {
        value = kGap;
      } else if (i == fields.size()) {
        m_result.shortLines.push_back({m_rows, static_cast<std::uint32_t>(i)});
      }
      m_result.columns[i].push_back(value);
      m_result.ranges[i].Add(value);
    }
    ++m_rows;
  }

  const ParseOptions& m_options;
  const ImportSettings& m_settings;
  std::string m_headerText;            // the header line's names, joined (see JoinFields)
  std::optional<CLineReader> m_lines;  // of the part being read
  LoadResult& m_result;
  const std::atomic<bool>* m_stop;
  const std::function<void(std::uint64_t)>& m_progress;
  std::vector<CDateReader> m_readers;   // the document's format first, then the columns' own
  std::vector<std::size_t> m_readerOf;  // per column: its reader
  double m_failedDate;
  bool m_gaps;
  bool m_tableFixed = false;
  std::int32_t m_skipLeft = m_settings.skipLines;
  std::int32_t m_unitRowsRead = 0;
  std::uint64_t m_base = 0;  // the row at index 0 of the result's columns
  bool m_datesRecognised = false;
  std::vector<bool> m_isDate;
  std::vector<bool> m_undecided;  // with gaps: no field of the column was a date or a number yet
  std::optional<CRegex> m_matcher;
  std::uint64_t m_firstDataRow = 0;
  std::string m_number;
  std::uint64_t m_rows = 0;
};

}  // namespace

bool ParseCsvGeneral(std::string_view content, const ParseOptions& options, LoadResult& result,
                     const std::atomic<bool>* stop,
                     const std::function<void(std::uint64_t)>& progress) {
  return CGeneralParser(options, result, stop, progress).Feed(content, true);
}

namespace {

class CGeneralAppendParser final : public CCsvAppendParser {
 public:
  explicit CGeneralAppendParser(const ParseOptions& options)
      : m_options(options), m_parser(m_options, m_result, nullptr, m_noProgress) {}

  bool Feed(const char* begin, const char* end, std::uint64_t offset) override {
    m_parser.Feed(std::string_view(begin, static_cast<std::size_t>(end - begin)), offset == 0);
    return !m_result.tooManyColumns;
  }
  AppendedRows TakeRows() override { return m_parser.TakeRows(); }

 private:
  ParseOptions m_options;
  LoadResult m_result;
  std::function<void(std::uint64_t)> m_noProgress;
  CGeneralParser m_parser;
};

}  // namespace

std::unique_ptr<CCsvAppendParser> MakeGeneralAppendParser(const ParseOptions& options) {
  return std::make_unique<CGeneralAppendParser>(options);
}

}  // namespace vexaplot
