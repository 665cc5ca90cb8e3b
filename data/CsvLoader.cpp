#include "CsvLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "CsvGeneralReader.h"
#include "DateTime.h"
#include "MapInPages.h"
#include "NumberParse.h"
#include "Regex.h"
#include "TextConv.h"
#include "ThreadTeam.h"
#include "WorkerThread.h"

namespace vexaplot {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kLinesPerCheck = 16384;       // stop and progress checks
constexpr std::size_t kMinBytesPerThread = 4u << 20;  // smaller files parse on one thread
constexpr std::size_t kPiecesPerThread = 8;           // of a window, for the members to take
constexpr std::size_t kDateProbeBytes = 256;          // of a field, where a date must show

// Line and field rules: a line ends at LF; its text ends at its first CR, LF or zero byte
// (whatever follows up to the LF is lost); fields are split at the separator byte, with no
// quoting and no trimming.
bool EndsLineText(char c) { return c == '\n' || c == '\r' || c == '\0'; }

const char* NextLine(const char* p, const char* end) {
  const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
  return lf ? static_cast<const char*>(lf) + 1 : end;
}

// Number of LF bytes in [p, end).
std::uint64_t CountLineFeeds(const char* p, const char* end) {
  std::uint64_t count = 0;
#ifdef __SSE2__
  // Compare 16 bytes at a time; each match subtracts -1 from a byte counter, and the byte
  // counters are summed into 64-bit lanes before any of them can overflow.
  const __m128i lineFeeds = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 16) {
    __m128i counters = zero;
    const char* stop = p + std::min<std::ptrdiff_t>((end - p) / 16, 255) * 16;
    for (; p < stop; p += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, lineFeeds));
    }
    const __m128i sums = _mm_sad_epu8(counters, zero);
    count += static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; p < end; ++p) count += *p == '\n';
  return count;
}

// Number of lines in [begin, end): one per LF, plus a last line without LF if its text is
// not empty.
std::uint64_t CountLines(const char* begin, const char* end) {
  const std::uint64_t lf = CountLineFeeds(begin, end);
  const char* last = begin;
  if (lf > 0) {
    const char* p = end;
    while (p > begin && p[-1] != '\n') --p;
    last = p;
  }
  return lf + ((last < end && !EndsLineText(*last)) ? 1 : 0);
}

// Splits the text of the line at p into fields (views into the buffer), the first `limit` of
// them.
std::vector<std::string_view> SplitLine(const char* p, const char* end, char separator,
                                        std::size_t limit) {
  std::vector<std::string_view> fields;
  const char* start = p;
  for (; fields.size() < limit; ++p) {
    if (p == end || EndsLineText(*p)) {
      fields.emplace_back(start, static_cast<std::size_t>(p - start));
      break;
    }
    if (*p == separator) {
      fields.emplace_back(start, static_cast<std::size_t>(p - start));
      start = p + 1;
    }
  }
  return fields;
}

// Whether [p, end) holds a line: an LF, or text that ends at end.
bool HasLine(const char* p, const char* end) {
  return p < end && (!EndsLineText(*p) || std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether a number that atof reads can hold the byte (digits, signs, point, the letters of
// exponents, hexadecimal digits, inf, infinity and nan, and the parentheses, letters, digits and
// underscores of nan(...)). With any other separator a number read from the start of a field
// ends at or before the field's end, so the field need not be cut before reading it.
bool CanBeInNumber(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || IsAsciiLetter(c) || c == '+' || c == '-' || c == '.' ||
         c == '(' || c == ')' || c == '_';
}

// The end of the field at p: its separator, the end of the line's text, or end.
const char* FieldEnd(const char* p, const char* end, char separator) {
#ifdef __SSE2__
  const __m128i separators = _mm_set1_epi8(separator);
  const __m128i lineFeeds = _mm_set1_epi8('\n');
  const __m128i returns = _mm_set1_epi8('\r');
  const __m128i zeros = _mm_setzero_si128();
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, separators), _mm_cmpeq_epi8(bytes, zeros)),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeeds), _mm_cmpeq_epi8(bytes, returns)));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  while (p < end && *p != separator && !EndsLineText(*p)) ++p;
  return p;
}

// The number of fields of the line's text at p, counted up to `limit` at most.
std::size_t CountFields(const char* p, const char* end, char separator, std::size_t limit) {
  std::size_t fields = 1;
  for (p = FieldEnd(p, end, separator);
       fields < limit && p < end && *p == separator && !EndsLineText(*p); ++fields) {
    p = FieldEnd(p + 1, end, separator);
  }
  return fields;
}

struct TableLayout {
  std::size_t columns = 0;
  std::vector<bool> isDate;
  char separator = ',';
  std::vector<std::u16string> formats;  // the document's date-time format, then the columns' own
  std::vector<std::size_t> formatOf;    // per column: its format
  double failedDate = 0.0;
};

// Per column of a table: how its fields are read.
enum class FieldKind : unsigned char { kNumber, kDate };

// Parses the lines of one chunk into rows first.. of the columns. Returns false if stopped.
class CChunkParser {
 public:
  // Row r goes to index r - base of the columns.
  CChunkParser(const TableLayout& layout, std::vector<XyColumn>& columns, const char* end,
               std::uint64_t base)
      : m_layout(layout),
        m_end(end),
        m_base(base),
        m_numbersEndInField(!CanBeInNumber(layout.separator)) {
    m_columns.reserve(columns.size());
    for (auto& c : columns) m_columns.push_back(c.data());
    m_dates.reserve(layout.formats.size());
    for (const auto& format : layout.formats) m_dates.emplace_back(format);
    m_ranges.resize(layout.columns);
    m_kinds.reserve(layout.columns);
    for (std::size_t i = 0; i < layout.columns; ++i)
      m_kinds.push_back(layout.isDate[i] ? FieldKind::kDate : FieldKind::kNumber);
  }

  // The short lines parsed since the last call, in the order parsed; starts again.
  std::vector<ShortLine> TakeShortLines() { return std::exchange(m_shortLines, {}); }

  // The range of every column over the rows parsed since the last call; starts again.
  std::vector<ColumnRange> TakeRanges() {
    std::vector<ColumnRange> ranges(m_layout.columns);
    ranges.swap(m_ranges);
    return ranges;
  }

  const char* ParseLine(const char* p, std::uint64_t row) {
    const std::size_t n = m_layout.columns;
    std::size_t i = 0;
    while (i < n) {
      const char* fieldEnd = nullptr;
      const double y =
          m_kinds[i] == FieldKind::kDate ? ReadDate(p, fieldEnd, i) : ReadNumber(p, fieldEnd);
      m_columns[i][row - m_base] = y;
      m_ranges[i].Add(y);
      ++i;
      if (fieldEnd == m_end) {
        p = m_end;
        break;
      }
      const char c = *fieldEnd;
      if (EndsLineText(c)) {
        p = fieldEnd;
        break;
      }
      p = fieldEnd + 1;  // the separator
    }
    if (i < n) m_shortLines.push_back({row, static_cast<std::uint32_t>(i)});
    for (; i < n; ++i) {
      m_columns[i][row - m_base] = 0.0;
      m_ranges[i].Add(0.0);
    }
    if (p < m_end && *p == '\n') return p + 1;
    return NextLine(p, m_end);
  }

 private:
  bool IsFieldEnd(const char* p) const {
    return p == m_end || *p == m_layout.separator || EndsLineText(*p);
  }

  // A number never reads past its field, whatever the separator (a letter of "inf" or "nan", a
  // digit, a point): where the separator can be part of a number, the field is cut first;
  // otherwise the usual number is read straight away, and the field cut only when more text
  // follows it or the C library must read it.
  double ReadNumber(const char* p, const char*& fieldEnd) const {
    if (m_numbersEndInField) {
      double value = 0.0;
      const char* const numberEnd = ParsePlainNumber(p, m_end, value);
      if (numberEnd != nullptr) {
        fieldEnd =
            IsFieldEnd(numberEnd) ? numberEnd : FieldEnd(numberEnd, m_end, m_layout.separator);
        return value;
      }
    }
    fieldEnd = FieldEnd(p, m_end, m_layout.separator);
    return ParseNumber(p, fieldEnd);
  }

  double ReadDate(const char* p, const char*& fieldEnd, std::size_t column) const {
    fieldEnd = FieldEnd(p, m_end, m_layout.separator);
    double fraction = 0;
    const auto instant = m_dates[m_layout.formatOf[column]].Read(
        std::string_view(p, static_cast<std::size_t>(fieldEnd - p)), m_end, fraction);
    return instant ? ToOleDate(instant, 0) + fraction / 86400.0 : m_layout.failedDate;
  }

  const TableLayout& m_layout;
  const char* m_end;
  std::uint64_t m_base;
  std::vector<CDateReader> m_dates;  // per format of the layout
  bool m_numbersEndInField;
  std::vector<FieldKind> m_kinds;
  std::vector<double*> m_columns;
  std::vector<ColumnRange> m_ranges;
  std::vector<ShortLine> m_shortLines;
};

// A piece of a window's text: whole lines, parsed by whichever member of the team takes it.
struct Piece {
  const char* begin = nullptr;
  const char* end = nullptr;
  std::uint64_t lines = 0;
  std::uint64_t firstRow = 0;
  std::vector<ColumnRange> ranges;  // of its rows
  std::vector<ShortLine> shortLines;
};

// Cuts [begin, end) into up to `count` pieces that start at line starts.
std::vector<Piece> MakePieces(const char* begin, const char* end, std::size_t count) {
  std::vector<Piece> pieces;
  const std::size_t size = static_cast<std::size_t>(end - begin);
  const char* start = begin;
  for (std::size_t k = 1; k <= count && start < end; ++k) {
    const char* stop = k == count ? end : NextLine(begin + size / count * k, end);
    if (stop <= start) continue;
    Piece& piece = pieces.emplace_back();
    piece.begin = start;
    piece.end = stop;
    start = stop;
  }
  return pieces;
}

// One per core, read once: the standard library asks the system every time.
unsigned Cores() {
  static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return cores;
}

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

double LoadedX(const LoadResult& result, std::size_t column, std::uint64_t row) {
  const auto& lines = result.shortLines;
  const auto at = std::lower_bound(lines.begin(), lines.end(), row,
                                   [](const ShortLine& l, std::uint64_t r) { return l.row < r; });
  if (at != lines.end() && at->row == row && column >= at->fields) return 0.0;
  return static_cast<double>(row);
}

// Streams whole lines into the columns of a result: the first line fixes the table, the first
// data line decides which columns hold dates, and every line goes to the row of its index.
class CCsvParser {
 public:
  CCsvParser(const ParseOptions& options, LoadResult& result, const std::atomic<bool>* stop,
             const std::function<void(std::uint64_t)>& progress)
      : m_options(options), m_result(result), m_stop(stop), m_progress(progress) {
    m_result = LoadResult{};
    m_layout.separator = options.separator;
    m_layout.formats.push_back(options.dataTimeFormat);
    m_layout.failedDate = ToOleDate(std::nullopt, options.utcOffset);
    m_lastReport = Clock::now();
  }

  // [begin, end) holds whole lines, each ended by an LF except perhaps the input's last; offset
  // counts the input bytes before begin. Returns false when stopped, and when the first line is
  // refused (Refused).
  bool Feed(const char* begin, const char* end, std::uint64_t offset) {
    const char* p = begin;
    if (offset == 0 && end - p >= 3 && std::memcmp(p, kByteOrderMark, 3) == 0) p += 3;
    for (; m_linesToSkip > 0 && HasLine(p, end); --m_linesToSkip) p = NextLine(p, end);
    if (!m_tableFixed && HasLine(p, end)) {
      if (RefuseWidth(p, end)) return false;
      p = FixTable(p, end);
    }
    if (!m_tableFixed || p == end) return true;
    if (!m_datesRecognised && HasLine(p, end)) RecogniseDates(p, end);
    return ParseLines(p, end, offset + static_cast<std::uint64_t>(p - begin));
  }

  // Whether the content was refused for the width of its first line (tooManyColumns).
  bool Refused() const { return m_result.tooManyColumns; }

  // [begin, end) is the start of a line longer than the text read so far, whose end is still to
  // be read: refuses it at once when it is the first line and has too many fields already.
  bool RefusesLineStart(const char* begin, const char* end, std::uint64_t offset) {
    if (m_tableFixed || m_linesToSkip > 0) return false;
    if (offset == 0 && end - begin >= 3 && std::memcmp(begin, kByteOrderMark, 3) == 0) begin += 3;
    return RefuseWidth(begin, end);
  }

  // Cuts the columns to the number of lines read.
  void Finish() {
    m_result.lineCount = m_rows;
    for (auto& column : m_result.columns) column.resize(m_rows - m_base);
    m_result.dateColumns = m_layout.isDate;
  }

  // The rows parsed since the last take (all of them at first), in a result of their own
  // whose columns start at row `firstRow`; the parser goes on with the next line fed.
  AppendedRows TakeRows() {
    Finish();
    AppendedRows taken;
    taken.firstRow = m_base;
    taken.rows = m_result;  // the names and the table; the columns are moved below
    taken.rows.columns = std::exchange(m_result.columns, std::vector<XyColumn>(m_layout.columns));
    taken.rows.ranges = std::exchange(m_result.ranges, std::vector<ColumnRange>(m_layout.columns));
    taken.rows.shortLines = std::exchange(m_result.shortLines, {});
    m_base = m_rows;
    return taken;
  }

 private:
  // Refuses the first line when it has more than kMaxColumns fields.
  bool RefuseWidth(const char* p, const char* end) {
    if (CountFields(p, end, m_options.separator, kMaxColumns + 1) <= kMaxColumns) return false;
    m_result.tooManyColumns = true;
    return true;
  }

  const char* FixTable(const char* p, const char* end) {
    const auto fields = SplitLine(p, end, m_options.separator, kMaxColumns);
    m_layout.columns = fields.size();
    m_layout.isDate.assign(fields.size(), false);
    m_layout.formatOf.assign(fields.size(), 0);
    for (const ColumnFormat& own : m_options.import.columnFormats) {
      if (own.column >= fields.size() || !DataTimeFormatFault(own.format).empty()) continue;
      m_layout.formatOf[own.column] = m_layout.formats.size();
      m_layout.formats.push_back(own.format);
    }
    switch (m_options.import.header) {
      case HeaderMode::kAuto:
        m_result.hasHeader = IsAsciiLetter(*p);
        break;
      case HeaderMode::kYes:
        m_result.hasHeader = true;
        break;
      case HeaderMode::kNo:
        m_result.hasHeader = false;
        break;
    }
    // One code page for all the names: a name decoded alone can look like another one's.
    const CodePage page = m_result.hasHeader ? GuessCodePage(JoinFields(fields)) : CodePage::kUtf8;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      m_result.names.push_back(m_result.hasHeader ? DecodeBytes(fields[i], page)
                                                  : u"col" + WidenBytes(std::to_string(i)));
    }
    m_result.columns.resize(fields.size());
    m_result.ranges.resize(fields.size());
    m_tableFixed = true;
    if (!m_result.hasHeader) return p;
    Grow(1, 0, 1);
    for (auto& column : m_result.columns) column[m_rows - m_base] = 0.0;
    m_rows = 1;
    return NextLine(p, end);
  }

  // Matches the date pattern on the first kDateProbeBytes of each field of the first data
  // line, so the cost is bounded whatever the fields' length; stops when asked. A format that
  // no date needs recognises nothing.
  void RecogniseDates(const char* p, const char* end) {
    m_datesRecognised = true;
    for (std::size_t i = 0; i < m_layout.columns; ++i) {
      if (m_layout.formatOf[i] != 0) m_layout.isDate[i] = true;
    }
    if (m_options.datePattern.empty() || !DataTimeFormatFault(m_options.dataTimeFormat).empty())
      return;
    CRegex matcher(NarrowLowBytes(m_options.datePattern));
    const CDateReader dates(m_options.dataTimeFormat);
    const auto fields = SplitLine(p, end, m_options.separator, m_layout.columns);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (m_stop && m_stop->load(std::memory_order_relaxed)) return;
      if (m_layout.formatOf[i] != 0) continue;
      const std::string_view field = fields[i];
      m_layout.isDate[i] = field.size() > kDateProbeBytes
                               ? matcher.MatchPrefix(field.substr(0, kDateProbeBytes))
                               : matcher.Match(field);
      // A field the pattern finds but the format cannot read, and which reads whole as a
      // number, is a number (as in the general reader).
      if (m_layout.isDate[i] && !dates.Read(field) && IsWholeNumber(field))
        m_layout.isDate[i] = false;
    }
  }

  // Makes room for rows [m_rows, m_rows + added). The first time lines are seen, the capacity
  // is estimated for the whole input from the lines per byte so far, so that columns are rarely
  // moved; capacity that is never written costs no memory, except in the pages that a small
  // column shares with the next: no column is given more than the estimate, or a wide file of
  // a few lines would have a page of memory per column.
  void Grow(std::uint64_t added, std::uint64_t bytesSeen, std::uint64_t linesSeen) {
    const std::uint64_t needed = m_rows - m_base + added;
    for (auto& column : m_result.columns) {
      if (needed > column.capacity()) {
        std::uint64_t capacity = std::max<std::uint64_t>(needed, column.capacity() * 3 / 2);
        if (bytesSeen > 0 && m_options.expectedBytes > bytesSeen) {
          const double perByte = static_cast<double>(linesSeen) / static_cast<double>(bytesSeen);
          const double expected = perByte * static_cast<double>(m_options.expectedBytes) * 1.1;
          const auto expectedRows = static_cast<std::uint64_t>(expected) + 1;
          if (expectedRows > m_base) capacity = std::max(capacity, expectedRows - m_base);
        }
        column.reserve(capacity);  // asked for as huge pages by the allocator
      }
      column.resize(needed);
    }
  }

  // The members of the team that share [begin, end): one per core, or fewer for a short
  // text, or as many as the options say.
  unsigned ThreadsFor(const char* begin, const char* end) const {
    if (m_options.threads != 0) return m_options.threads;
    const auto bySize =
        static_cast<unsigned>(static_cast<std::size_t>(end - begin) / kMinBytesPerThread) + 1;
    return std::min(Cores(), bySize);
  }

  // The text is cut into several pieces per thread, which the members take one after the
  // other, so that a member that is held up (by a fault in of fresh memory, by another process)
  // leaves less of the work to wait for at the end of each window.
  bool ParseLines(const char* begin, const char* end, std::uint64_t offset) {
    unsigned threads = ThreadsFor(begin, end);
    if (threads > 1 && (!m_team || m_team->Size() < threads)) {
      try {
        m_team = std::make_unique<CThreadTeam>(threads);
      } catch (const std::system_error&) {  // no threads to be had: the load goes on alone
        m_team.reset();
      }
    }
    if (!m_team) threads = 1;
    // A piece keeps a range per column: the pieces of a wide file's text are made no smaller
    // than that, or a window of a few lines would cost more in ranges than in text.
    const std::size_t perRanges =
        static_cast<std::size_t>(end - begin) / (sizeof(ColumnRange) * m_layout.columns + 1);
    const std::size_t count = std::min<std::size_t>(std::size_t{threads} * kPiecesPerThread,
                                                    std::max<std::size_t>(threads, perRanges));
    auto pieces = MakePieces(begin, end, threads > 1 ? count : 1);
    const auto share = [&](const std::function<void(Piece&, std::size_t)>& work) {
      std::atomic<std::size_t> next{0};
      const CThreadTeam::Job job = [&](unsigned member) {
        if (member >= threads) return;
        for (std::size_t k = next++; k < pieces.size(); k = next++) work(pieces[k], member);
      };
      if (threads > 1) {
        m_team->Run(job);
      } else {
        job(0);
      }
    };

    share([](Piece& piece, std::size_t) { piece.lines = CountLines(piece.begin, piece.end); });
    std::uint64_t lines = 0;
    for (auto& piece : pieces) {
      piece.firstRow = m_rows + lines;
      lines += piece.lines;
    }
    Grow(lines, offset + static_cast<std::uint64_t>(end - begin), m_rows + lines);

    std::atomic<std::uint64_t> consumed{0};  // bytes of the pieces parsed so far
    std::atomic<bool> stopped{false};
    std::vector<std::unique_ptr<CChunkParser>> parsers(threads);  // one per member
    share([&](Piece& piece, std::size_t member) {
      if (stopped.load(std::memory_order_relaxed)) return;
      for (auto& column : m_result.columns)
        MapInPages(column.data() + (piece.firstRow - m_base),
                   column.data() + (piece.firstRow - m_base + piece.lines));
      if (!parsers[member])
        parsers[member] = std::make_unique<CChunkParser>(m_layout, m_result.columns, end, m_base);
      CChunkParser& parser = *parsers[member];
      const char* p = piece.begin;
      std::uint64_t row = piece.firstRow;
      const std::uint64_t last = piece.firstRow + piece.lines;
      while (row < last) {
        const std::uint64_t stopAt = std::min(last, row + kLinesPerCheck);
        for (; row < stopAt; ++row) p = parser.ParseLine(p, row);
        if (m_stop && m_stop->load(std::memory_order_relaxed)) {
          stopped = true;
          return;
        }
        if (member == 0) {
          ReportProgress(offset + consumed.load(std::memory_order_relaxed) +
                         static_cast<std::uint64_t>(p - piece.begin));
        }
      }
      consumed += static_cast<std::uint64_t>(piece.end - piece.begin);
      piece.ranges = parser.TakeRanges();
      piece.shortLines = parser.TakeShortLines();
    });
    if (stopped) return false;
    for (const auto& piece : pieces) {
      for (std::size_t i = 0; i < piece.ranges.size(); ++i) m_result.ranges[i].Add(piece.ranges[i]);
      m_result.shortLines.insert(m_result.shortLines.end(), piece.shortLines.begin(),
                                 piece.shortLines.end());
    }
    m_rows += lines;
    return true;
  }

  void ReportProgress(std::uint64_t done) {
    if (!m_progress) return;
    const auto now = Clock::now();
    if (now - m_lastReport <= std::chrono::milliseconds(m_options.progressIntervalMs)) return;
    m_progress(done);
    m_lastReport = now;
  }

  const ParseOptions& m_options;
  LoadResult& m_result;
  const std::atomic<bool>* m_stop;
  const std::function<void(std::uint64_t)>& m_progress;
  TableLayout m_layout;
  bool m_tableFixed = false;
  bool m_datesRecognised = false;
  std::int64_t m_linesToSkip = m_options.import.skipLines;
  std::uint64_t m_rows = 0;
  std::uint64_t m_base = 0;  // the row at index 0 of the result's columns
  Clock::time_point m_lastReport;
  std::unique_ptr<CThreadTeam> m_team;  // made when a window is first shared out
};

bool ParseCsv(std::string_view content, const ParseOptions& options, LoadResult& result,
              const std::atomic<bool>* stop, const std::function<void(std::uint64_t)>& progress) {
  if (options.generalReader || options.import.NeedsGeneralReader()) {
    if (!ParseCsvGeneral(content, options, result, stop, progress)) return false;
  } else {
    CCsvParser parser(options, result, stop, progress);
    if (parser.Feed(content.data(), content.data() + content.size(), 0)) {
      parser.Finish();
    } else if (!parser.Refused()) {
      return false;
    }
  }
  result.byteCount = content.size();
  return true;
}

namespace {

class CPlainAppendParser final : public CCsvAppendParser {
 public:
  explicit CPlainAppendParser(const ParseOptions& options)
      : m_options(options), m_parser(m_options, m_result, nullptr, m_noProgress) {}

  bool Feed(const char* begin, const char* end, std::uint64_t offset) override {
    return m_parser.Feed(begin, end, offset);
  }
  AppendedRows TakeRows() override { return m_parser.TakeRows(); }

 private:
  ParseOptions m_options;
  LoadResult m_result;
  std::function<void(std::uint64_t)> m_noProgress;
  CCsvParser m_parser;
};

}  // namespace

std::unique_ptr<CCsvAppendParser> MakeAppendParser(const ParseOptions& options) {
  if (options.generalReader || options.import.NeedsGeneralReader())
    return MakeGeneralAppendParser(options);
  return std::make_unique<CPlainAppendParser>(options);
}

namespace {

enum class ReadOutcome { kDone, kStopped, kReadError, kShrunk, kRefused };

// Why a file cannot be loaded: "not found", "is not a regular file" or "could not be opened:
// <reason>", to follow "ERROR File <path>".
std::u16string OpenFailure(int error) {
  if (error == ENOENT) return u" not found";
  const char* reason = ::strerrordesc_np(error);
  return u" could not be opened: " + WidenBytes(reason ? reason : "unknown error");
}

// Opens a regular file for reading and takes its size; on failure returns -1 and says why.
// The open never blocks (a FIFO without a writer would), and only a regular file is read: a
// FIFO, a device or a socket could block or never end.
int OpenForReading(const std::u16string& path, std::uint64_t& length, std::u16string& failure) {
  const std::string name = ToUtf8(path);
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    failure = OpenFailure(errno);
    return -1;
  }
  if (S_ISDIR(info.st_mode)) {
    failure = OpenFailure(EISDIR);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    failure = u" is not a regular file";
    return -1;
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    failure = OpenFailure(errno);
    return -1;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {  // replaced since the stat
    failure = S_ISDIR(info.st_mode) ? OpenFailure(EISDIR) : u" is not a regular file";
    ::close(fd);
    return -1;
  }
  length = static_cast<std::uint64_t>(info.st_size);
  return fd;
}

// Fills [p, p + wanted) from fd; returns the bytes read (fewer only at the end of the file), or
// -1 on a read error.
std::int64_t ReadFully(int fd, char* p, std::size_t wanted) {
  std::size_t got = 0;
  while (got < wanted) {
    const ssize_t n = ::read(fd, p + got, wanted - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(got);
}

// Reads the first length bytes of the file through a window of whole lines, feeding each
// window to the parser: besides the columns only the window is held in memory. What the file
// gains meanwhile is not read; when it ends before length bytes, what was read is fed and
// kShrunk returned.
ReadOutcome StreamFile(int fd, std::uint64_t length, std::size_t windowBytes, CCsvParser& parser,
                       const CStopRequest& stop, bool wholeLinesOnly) {
  const auto size = static_cast<std::size_t>(
      std::min<std::uint64_t>(length, std::max<std::size_t>(windowBytes, 1)));
  std::vector<char, DefaultInitAllocator<char>> window(std::max<std::size_t>(size, 1));
  MapInPages(window.data(), window.data() + window.size());  // else read() faults page by page
  std::size_t kept = 0;      // bytes of an unfinished line at the window's start
  std::uint64_t offset = 0;  // file bytes before the window
  std::uint64_t unread = length;
  for (;;) {
    if (stop.IsSet()) return ReadOutcome::kStopped;
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(window.size() - kept, unread));
    const std::int64_t n = ReadFully(fd, window.data() + kept, wanted);
    if (n < 0) return ReadOutcome::kReadError;
    unread -= static_cast<std::uint64_t>(n);
    const std::size_t filled = kept + static_cast<std::size_t>(n);
    const char* begin = window.data();
    const bool shrunk = static_cast<std::size_t>(n) < wanted;
    const auto fed = [&](std::size_t bytes) { return parser.Feed(begin, begin + bytes, offset); };
    const auto notFed = [&] {
      return parser.Refused() ? ReadOutcome::kRefused : ReadOutcome::kStopped;
    };
    if (unread == 0 || shrunk) {  // the end of what is read
      std::size_t last = filled;
      if (wholeLinesOnly && !shrunk) {
        const auto* lf = static_cast<const char*>(::memrchr(begin, '\n', filled));
        last = lf ? static_cast<std::size_t>(lf + 1 - begin) : 0;
      }
      if (!fed(last)) return notFed();
      return shrunk ? ReadOutcome::kShrunk : ReadOutcome::kDone;
    }
    const auto* lastLf = static_cast<const char*>(::memrchr(begin, '\n', filled));
    if (!lastLf) {  // a line longer than the window: widen it, unless it is refused already
      if (parser.RefusesLineStart(begin, begin + filled, offset)) return ReadOutcome::kRefused;
      kept = filled;
      window.resize(window.size() * 2);
      continue;
    }
    const auto used = static_cast<std::size_t>(lastLf + 1 - begin);
    if (!fed(used)) return notFed();
    offset += used;
    kept = filled - used;
    std::memmove(window.data(), window.data() + used, kept);
  }
}

// Reads the whole file for the general reader or for a UTF-16 file; the content is made UTF-8.
// Returns kShrunk when the file ended before length bytes (content then holds what was read).
ReadOutcome ReadWhole(int fd, std::uint64_t length, std::string& content, bool wholeLinesOnly) {
  content.resize(static_cast<std::size_t>(length));
  const std::int64_t n = ReadFully(fd, content.data(), content.size());
  if (n < 0) return ReadOutcome::kReadError;
  const bool shrunk = static_cast<std::uint64_t>(n) < length;
  content.resize(static_cast<std::size_t>(n));
  if (auto utf8 = TranscodeUtf16(content)) content = std::move(*utf8);
  if (wholeLinesOnly && !shrunk) {
    const std::size_t lf = content.rfind('\n');
    content.resize(lf == std::string::npos ? 0 : lf + 1);
  }
  return shrunk ? ReadOutcome::kShrunk : ReadOutcome::kDone;
}

// Whether the file is UTF-16 text, by its byte-order mark or by its first units (the file
// offset is left as it was).
bool IsUtf16File(int fd) {
  std::string start(4096, '\0');
  const ssize_t n = ::pread(fd, start.data(), start.size(), 0);
  if (n <= 0) return false;
  start.resize(static_cast<std::size_t>(n));
  return IsUtf16(Utf16FormOf(start));
}

ParseOptions OptionsOf(const LoadSettings& settings, std::uint64_t length) {
  ParseOptions options;
  options.import = settings.import;
  options.separator = static_cast<char>(settings.separator & 0xFF);
  options.dataTimeFormat = settings.dataTimeFormat;
  options.datePattern = settings.datePattern;
  options.utcOffset = LocalUtcOffset();
  options.progressIntervalMs = settings.progressIntervalMs;
  options.expectedBytes = length;
  return options;
}

std::u16string ChangedWhileRead(std::uint64_t lines) {
  return u" changed while it was read; " + WidenBytes(std::to_string(lines)) + u" lines loaded";
}

std::u16string TooManyColumns() {
  return u" has more than " + WidenBytes(std::to_string(kMaxColumns)) +
         u" columns, the most a document takes";
}

std::u16string UnclosedQuote(std::uint64_t line) {
  return u": a quote opened on line " + WidenBytes(std::to_string(line)) + u" is never closed";
}

}  // namespace

int LoadThreadProc(const CStopRequest& stop, const LoadSettings& settings,
                   CLoadListener& listener) {
  listener.OnLoadProgress(1);
  std::uint64_t length = 0;
  std::u16string failure;
  const int fd = OpenForReading(settings.file, length, failure);
  if (fd < 0) {
    listener.OnLoadFailed(u"ERROR File " + settings.file + failure);
    listener.OnLoadProgress(0);
    return 0;
  }
  const bool cut = settings.byteLimit != 0 && settings.byteLimit < length;
  if (cut) length = settings.byteLimit;
  const ParseOptions options = OptionsOf(settings, length);
  const std::function<void(std::uint64_t)> progress = [&](std::uint64_t consumed) {
    const std::uint64_t percent = consumed * 100 / (length + 1) + 1;
    listener.OnLoadProgress(static_cast<int>(std::min<std::uint64_t>(percent, 100)));
  };
  LoadResult result;
  ReadOutcome outcome = ReadOutcome::kReadError;
  try {
    if (settings.import.NeedsGeneralReader() || IsUtf16File(fd)) {
      std::string content;
      outcome = ReadWhole(fd, length, content, cut);
      if (outcome != ReadOutcome::kReadError && stop.IsSet()) outcome = ReadOutcome::kStopped;
      if (outcome != ReadOutcome::kReadError && outcome != ReadOutcome::kStopped &&
          !ParseCsv(content, options, result, &stop.Flag(), progress)) {
        outcome = ReadOutcome::kStopped;
      }
    } else {
      CCsvParser parser(options, result, &stop.Flag(), progress);
      outcome = StreamFile(fd, length, settings.readWindowBytes, parser, stop, cut);
      if (outcome == ReadOutcome::kDone || outcome == ReadOutcome::kShrunk) parser.Finish();
    }
    if (outcome != ReadOutcome::kStopped && result.tooManyColumns) outcome = ReadOutcome::kRefused;
    if (outcome == ReadOutcome::kReadError) failure = u" could not be read";
    if (outcome == ReadOutcome::kShrunk) failure = ChangedWhileRead(result.lineCount);
    if (outcome == ReadOutcome::kRefused) failure = TooManyColumns();
    // A quote that is never closed fails the load, or, with missing values as gaps, ends its
    // field with its line: the load then keeps every line and says so (unless it says that the
    // file changed, which may be why).
    if ((outcome == ReadOutcome::kDone || outcome == ReadOutcome::kShrunk) &&
        result.unclosedQuoteLine != 0) {
      if (settings.import.missing != MissingMode::kGap) {
        outcome = ReadOutcome::kRefused;
        failure = UnclosedQuote(result.unclosedQuoteLine);
      } else if (failure.empty()) {
        failure = UnclosedQuote(result.unclosedQuoteLine) + u"; its field ends with that line";
      }
    }
  } catch (const std::bad_alloc&) {
    outcome = ReadOutcome::kReadError;
    failure = u" is too large for the memory available";
  }
  ::close(fd);
  if (outcome == ReadOutcome::kDone || outcome == ReadOutcome::kShrunk) {
    result.byteCount = length;
    result.cut = cut;
    listener.OnDataLoaded(std::move(result));
  } else {
    result = LoadResult{};
  }
  if (!failure.empty()) listener.OnLoadFailed(u"ERROR File " + settings.file + failure);
  listener.OnLoadProgress(0);
  return 0;
}

}  // namespace vexaplot
