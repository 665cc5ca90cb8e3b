// libFuzzer target: the CSV parser on arbitrary bytes and options, on one and on several
// threads (the results must agree), against a plain reference reader that splits lines and
// fields on its own and reads every field with the C library, and number reading against the
// C library, and the reading of date fields against the general rules of their format.
#include <locale.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "CsvLoader.h"
#include "DateTime.h"
#include "NumberParse.h"
#include "TextConv.h"

namespace {

// Separators that the number grammar holds (letters of "inf", "infinity" and "nan", signs,
// point, exponent, digits), offered to the fuzzer by one bit of the options byte.
constexpr char kNumberSeparators[] = "nNaAiIfFtTyYeE.+-0x(";

bool SameBits(double a, double b) {
  if (a != a || b != b) return (a != a) && (b != b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

double CLibraryNumber(std::string_view field) {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string copy(field);
  return strtod_l(copy.c_str(), nullptr, classic);
}

void CheckNumber(std::string_view bytes) {
  const double got = vexaplot::ParseNumber(bytes.data(), bytes.data() + bytes.size());
  if (!SameBits(got, CLibraryNumber(bytes))) std::abort();
}

// A date column's reader against the general rules of its format.
void CheckDate(std::string_view bytes, const std::u16string& format) {
  if (vexaplot::CDateReader(format).Read(bytes) != vexaplot::ParseDateTime(bytes, format))
    std::abort();
}

// The table of the file format read the simplest way: lines end at LF, a line's text at its
// first CR or zero byte, fields at the separator; a first line starting with a letter is a
// header; every field is read by strtod on a copy of it. No dates.
struct Reference {
  std::size_t columns = 0;
  std::vector<std::vector<double>> values;  // [row][column]; rows of the header are zero
};

Reference ReadReference(std::string_view content, char separator) {
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  std::vector<std::string_view> texts;
  while (!content.empty()) {
    const std::size_t lf = content.find('\n');
    const std::string_view line = content.substr(0, lf);
    const std::string_view text = line.substr(0, line.find_first_of(std::string_view("\r\0", 2)));
    content.remove_prefix(lf == std::string_view::npos ? content.size() : lf + 1);
    if (lf == std::string_view::npos && text.empty()) break;  // no last line without text
    texts.push_back(text);
  }
  Reference ref;
  bool header = false;
  for (std::size_t row = 0; row < texts.size(); ++row) {
    const std::string_view text = texts[row];
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
      const std::size_t at = text.find(separator, start);
      fields.push_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
      if (at == std::string_view::npos) break;
      start = at + 1;
    }
    if (row == 0) {
      ref.columns = fields.size();
      const char first = text.empty() ? '\0' : text[0];
      header = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    }
    std::vector<double> values(ref.columns, 0.0);
    if (row > 0 || !header) {
      for (std::size_t i = 0; i < fields.size() && i < ref.columns; ++i)
        values[i] = CLibraryNumber(fields[i]);
    }
    ref.values.push_back(std::move(values));
  }
  return ref;
}

void CheckAgainstReference(std::string_view content, char separator) {
  vexaplot::ParseOptions options;
  options.separator = separator;
  options.threads = 1;
  vexaplot::LoadResult result;
  vexaplot::ParseCsv(content, options, result);
  const Reference ref = ReadReference(content, separator);
  if (result.columns.size() != ref.columns || result.lineCount != ref.values.size()) std::abort();
  for (std::size_t i = 0; i < ref.columns; ++i) {
    const auto& column = result.columns[i];
    for (std::size_t r = 0; r < ref.values.size(); ++r) {
      if (!SameBits(column[r], ref.values[r][i])) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  char separator = static_cast<char>(data[0]);
  if ((data[1] & 2) != 0) separator = kNumberSeparators[data[0] % (sizeof kNumberSeparators - 1)];
  const bool dayFirst = (data[1] & 1) != 0;
  std::string_view content(reinterpret_cast<const char*>(data + 2), size - 2);
  std::u16string format = dayFirst ? u"%d/%m/%Y %H:%M:%S" : u"%Y-%m-%d %H:%M";
  if ((data[1] & 4) != 0) {  // the date format is the first line, the content what follows
    const std::size_t lf = std::min(content.find('\n'), content.size());
    format = vexaplot::WidenBytes(content.substr(0, lf));
    content.remove_prefix(std::min(lf + 1, content.size()));
  }
  CheckNumber(content.substr(0, std::min<std::size_t>(content.size(), 64)));
  for (std::size_t start = 0, lines = 0; start < content.size() && lines < 16; ++lines) {
    const std::size_t lf = std::min(content.find('\n', start), content.size());
    CheckDate(content.substr(start, std::min<std::size_t>(lf - start, 64)), format);
    start = lf + 1;
  }
  CheckAgainstReference(content, separator);

  vexaplot::ParseOptions options;
  options.separator = separator;
  options.dataTimeFormat = format;
  options.datePattern = vexaplot::MakeDatePattern(options.dataTimeFormat);
  options.threads = 1;
  vexaplot::LoadResult one;
  vexaplot::ParseCsv(content, options, one);
  options.threads = 3;
  vexaplot::LoadResult three;
  vexaplot::ParseCsv(content, options, three);
  if (one.columns.size() != three.columns.size() || one.names != three.names) std::abort();
  // The general reader, under the same default settings, reads exactly as the plain one.
  options.generalReader = true;
  vexaplot::LoadResult general;
  vexaplot::ParseCsv(content, options, general);
  if (general.columns.size() != one.columns.size() || general.names != one.names ||
      general.dateColumns != one.dateColumns || general.lineCount != one.lineCount)
    std::abort();
  for (std::size_t i = 0; i < one.columns.size(); ++i) {
    for (std::size_t r = 0; r < one.columns[i].size(); ++r) {
      if (!SameBits(one.columns[i][r], general.columns[i][r]))
        std::abort();
    }
  }
  // Every other setting reads without fault, its columns all of one length.
  vexaplot::ImportSettings import;
  import.skipLines = data[0] % 4;
  import.header = static_cast<vexaplot::HeaderMode>(data[1] % 3);
  import.quote = vexaplot::QuoteMode::kDoubleQuote;
  import.decimalComma = (data[1] & 8) != 0;
  import.missing = vexaplot::MissingMode::kGap;
  import.lineEnd = (data[1] & 16) != 0 ? vexaplot::LineEndMode::kCr : vexaplot::LineEndMode::kLf;
  options.import = import;
  vexaplot::LoadResult other;
  vexaplot::ParseCsv(content, options, other);
  for (const auto& column : other.columns)
    if (column.size() != other.lineCount) std::abort();
  for (std::size_t i = 0; i < one.columns.size(); ++i) {
    const auto& a = one.columns[i];
    const auto& b = three.columns[i];
    if (a.size() != b.size() || a.size() != one.lineCount) std::abort();
    for (std::size_t r = 0; r < a.size(); ++r)
      if (!SameBits(a[r], b[r])) std::abort();
    // the range found while loading is that of the stored data rows
    vexaplot::ColumnRange scan;
    for (std::size_t r = one.hasHeader ? 1 : 0; r < a.size(); ++r) scan.Add(a[r]);
    for (const vexaplot::ColumnRange& range : {one.ranges[i], three.ranges[i]}) {
      if (!SameBits(range.lo, scan.lo) || !SameBits(range.hi, scan.hi)) std::abort();
    }
  }
  return 0;
}
