// vexaplot-csv: shows how Vexaplot reads a CSV file, for users and scripts.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "CsvDetect.h"
#include "CsvLoader.h"
#include "DateTime.h"
#include "DerivedExpression.h"
#include "ExportRows.h"
#include "Regex.h"
#include "TextConv.h"
#include "WorkerThread.h"

namespace vexaplot {
namespace {

// Printed above the help and after every command-line complaint from Wrong, so both show the same
// synopsis.
constexpr char kUsageLine[] =
    "usage: vexaplot-csv FILE [--detect [--explain]] [--auto] [settings] [--derive NAME=EXPR]...\n"
    "                    [--dump | [--x N] [--rows A:B] [--range X1:X2]]\n";

// The limits quoted here must follow kMaxColumns, kMaxSkipLines and kMaxUnitRows, and every flag
// named is parsed in ParseArguments or ApplyValue.
constexpr char kHelp[] =
    "Shows how Vexaplot reads a CSV file: one line per column, the lines read, the load time.\n"
    "A file whose first line has more than 100000 fields is refused.\n"
    "  --detect              print the settings under which FILE reads as a person reads it,\n"
    "                        as one line of the flags below (defaults left out); --explain\n"
    "                        also says why, on the error output\n"
    "  --auto                load with the detected settings (flags given by hand win)\n"
    "  --separator CODE      field separator: a character code (44, 59, 9, 32), one character,\n"
    "                        or tab / space / comma / semicolon / pipe (default 44, the comma)\n"
    "  --skip-lines N        lines before the header or the data (default 0)\n"
    "  --header auto|yes|no  the first line read is the header: when it starts with a letter\n"
    "                        (auto, the default), always, or never\n"
    "  --quote none|dq       fields written between double quotes (RFC 4180) or no quoting;\n"
    "                        a quote that is never closed fails the load, or with --missing\n"
    "                        gap ends its field with its line (and is reported)\n"
    "  --decimal-comma       a comma in a number is its decimal point\n"
    "  --missing zero|gap    what reads no number is 0 (default) or a gap (nan)\n"
    "  --line-end lf|cr      lines end at LF (default) or also at CR alone\n"
    "  --thousands none|comma|point\n"
    "                        the mark that groups a number's digits: 1,459.75 (comma) or\n"
    "                        1.459,75 (point, with the comma as decimal point)\n"
    "  --unit-rows N         lines after the header that describe the columns (0 to 9): the\n"
    "                        first gives each column its unit, shown as \"Name [unit]\"\n"
    "  --date-format FORMAT  how date-time fields are written (default \"%d/%m/%Y %H:%M:%S\";\n"
    "                        %d day, %m month, %Y year, %y two-digit year, %H hour, %M minute,\n"
    "                        %S second, %I hour 1-12, %p AM/PM, %b month name); an empty format\n"
    "                        reads every column as numbers\n"
    "  --column-format N=FORMAT\n"
    "                        column N (index from 0) reads date-times by a format of its own,\n"
    "                        such as %H:%M:%S for a column of times beside a date column (a\n"
    "                        format without a date reads times of day on 1970-01-01); again\n"
    "                        for more columns\n"
    "  --derive NAME=EXPR    append a column computed from the others, after the file's (again\n"
    "                        for more; each may name those before it): columns as [Name],\n"
    "                        Name or c3 (index from 0), numbers, + - * / ^ < <= > >= == !=,\n"
    "                        and, or, c ? a : b, abs sqrt exp ln log10 sin cos tan asin acos\n"
    "                        atan atan2 min max floor ceil round, avg(e, n) (mean of the last\n"
    "                        n rows), deriv(y, x), integ(y, x) (a date-time x in seconds)\n"
    "  --dump                print the column names, one per line, then every element as\n"
    "                        \"column row x y\" (gaps as nan) instead of the summary\n"
    "  --rows A:B            write the data rows A to B as CSV instead of the summary: rows\n"
    "                        counted from 1 (the first line after the header and unit lines),\n"
    "                        both ends included; A: runs to the last row, :B from the first\n"
    "  --range X1:X2         write the rows whose X (the column of --x) lies in X1..X2, both\n"
    "                        ends included; a date-time X takes X1 and X2 in the date format\n"
    "                        or as ISO 8601 (2024-02-01T10:00:05, 2024-02-01 10:00, 2024-02-01);\n"
    "                        an empty side leaves that end open. With --rows too, a row must be\n"
    "                        in both\n"
    "  --x N                 the X column (index from 0, derived columns after the file's),\n"
    "                        written first; the other columns follow in order. The rows are\n"
    "                        written as File > Export Data writes them: with the separator,\n"
    "                        decimal comma and date format read, gaps as empty fields; a\n"
    "                        selection of no row writes the header line alone\n"
    "  -h, --help            print this help and exit\n"
    "  -v, --version         print the version and exit\n";

// Stops the build if the column limit changes while the figure written in kHelp does not.
static_assert(kMaxColumns == 100000, "the help names the most columns");

// What the command line asks for.
enum class Request { kRead, kShowHelp, kShowVersion };

// ParseArguments fills this. TakeDetected may then overwrite any setting whose flag is not listed
// in given. main copies the import settings, separator and format into LoadSettings.
struct Options {
  Request request = Request::kRead;
  std::string file;
  // A character code, 44 being the comma; ParseSeparator keeps hand-given codes within 0 to 255.
  std::int32_t separator = 44;
  // Used for every column without a format of its own in import.columnFormats, and to write
  // date-times in the summary and in the CSV output.
  std::u16string format = kDefaultDataTimeFormat;
  ImportSettings import;
  // Per column of the file: it holds words (as detection found them for --auto).
  std::vector<bool> textColumns;
  bool dump = false;
  // Signed so ParseArguments can refuse a negative index; the upper bound is only known after the
  // load and is checked in PrintRows.
  std::optional<std::int64_t> xColumn;     // --x
  // Kept as typed: --rows is checked when parsed and read again in PrintRows, while --range can
  // only be read once the X column's type is known.
  std::optional<std::string> rows, range;  // --rows, --range as typed
  bool detect = false;
  bool explain = false;
  bool autoSettings = false;
  std::vector<DerivedColumn> derived;  // in order
  // Holds the valued flags that took a value, plus --decimal-comma; TakeDetected leaves the
  // setting of each listed flag alone.
  std::vector<std::string> given;      // flags set by hand
};

// Takes a name, one non-digit character (its byte value), or a decimal code 0 to 255; "5" goes to
// strtol and reads as code 5, not as the character.
std::optional<std::int32_t> ParseSeparator(const std::string& text) {
  if (text == "tab") return 9;
  if (text == "space") return 32;
  if (text == "comma") return 44;
  if (text == "semicolon") return 59;
  if (text == "pipe") return 124;
  if (text.size() == 1 && (text[0] < '0' || text[0] > '9'))
    return static_cast<unsigned char>(text[0]);
  char* end = nullptr;
  const long code = std::strtol(text.c_str(), &end, 10);
  // strtol stops at once on an empty string, so only the empty check refuses it; trailing text
  // such as "44x" fails on *end.
  if (text.empty() || *end != '\0' || code < 0 || code > 255) return std::nullopt;
  return static_cast<std::int32_t>(code);
}

// Tells what is wrong with the command line on stderr; the caller ends with status 2.
std::nullopt_t Wrong(const std::string& message) {
  // Returns nullopt so that functions returning an optional can end with return Wrong(...).
  std::fprintf(stderr, "vexaplot-csv: %s\n%sTry 'vexaplot-csv --help' for the options.\n",
               message.c_str(), kUsageLine);
  return std::nullopt;
}

// Data rows "A:B" counted from 1, both ends included; an empty side is open (first, last).
struct RowSpan {
  // The open sides default to row 1 and the largest value, so ":" selects every row.
  std::uint64_t first = 1;
  std::uint64_t last = UINT64_MAX;
};

std::optional<std::uint64_t> ParseRowNumber(const std::string& text) {
  // A sign or leading space is refused before strtoull, which would accept both; zero is refused
  // because rows count from 1, and ERANGE catches numbers too large.
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || value == 0) return std::nullopt;
  return value;
}

std::optional<RowSpan> ParseRows(const std::string& text) {
  const auto colon = text.find(':');
  // Exactly one colon: "3:7" gives rows 3 to 7, "5:" rows 5 to the last, ":5" rows 1 to 5; "7:3"
  // and "1:2:3" give nothing.
  if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos)
    return std::nullopt;
  RowSpan span;
  const std::string a = text.substr(0, colon), b = text.substr(colon + 1);
  if (!a.empty()) {
    const auto first = ParseRowNumber(a);
    if (!first) return std::nullopt;
    span.first = *first;
  }
  if (!b.empty()) {
    const auto last = ParseRowNumber(b);
    if (!last) return std::nullopt;
    span.last = *last;
  }
  if (span.first > span.last) return std::nullopt;
  return span;
}

// Applies a flag with a value; false with a message when the value is not one it takes.
bool ApplyValue(const std::string& flag, const std::string& value, Options& options) {
  const auto bad = [&] {
    Wrong(flag + " does not take " + value);
    return false;
  };
  if (flag == "--date-format") {
    options.format = FromUtf8(value);
    if (const auto fault = DataTimeFormatFault(options.format); !fault.empty()) {
      Wrong(ToUtf8(fault));
      return false;
    }
  } else if (flag == "--separator") {
    const auto code = ParseSeparator(value);
    if (!code) {
      Wrong("not a separator: " + value);
      return false;
    }
    options.separator = *code;
  } else if (flag == "--skip-lines") {
    char* end = nullptr;
    const long lines = std::strtol(value.c_str(), &end, 10);
    // strtol's overflow result LONG_MAX is also refused by the upper bound.
    if (value.empty() || *end != '\0' || lines < 0 || lines > kMaxSkipLines) return bad();
    options.import.skipLines = static_cast<std::int32_t>(lines);
  } else if (flag == "--header") {
    const auto mode = HeaderFromName(value);
    if (!mode) return bad();
    options.import.header = *mode;
  } else if (flag == "--quote") {
    const auto mode = QuoteFromName(value);
    if (!mode) return bad();
    options.import.quote = *mode;
  } else if (flag == "--missing") {
    const auto mode = MissingFromName(value);
    if (!mode) return bad();
    options.import.missing = *mode;
  } else if (flag == "--line-end") {
    const auto mode = LineEndFromName(value);
    if (!mode) return bad();
    options.import.lineEnd = *mode;
  } else if (flag == "--thousands") {
    const auto mode = ThousandsFromName(value);
    if (!mode) return bad();
    options.import.thousands = *mode;
  } else if (flag == "--column-format") {
    // Without '=', substr takes the whole value as the index, and the npos test below refuses it.
    const auto equals = value.find('=');
    char* end = nullptr;
    const std::string index = value.substr(0, equals);
    const unsigned long column = std::strtoul(index.c_str(), &end, 10);
    // strtoul accepts "-1" by negating it, so a leading minus is refused explicitly.
    if (equals == std::string::npos || index.empty() || *end != '\0' || index[0] == '-' ||
        column >= kMaxColumns) {
      Wrong("--column-format takes N=FORMAT with a column index N, not " + value);
      return false;
    }
    ColumnFormat own{column, FromUtf8(value.substr(equals + 1))};
    // An empty format raises no fault but is refused here all the same.
    if (const auto fault = DataTimeFormatFault(own.format); !fault.empty() || own.format.empty()) {
      Wrong(fault.empty() ? "--column-format needs a format after " + index + "=" : ToUtf8(fault));
      return false;
    }
    // Kept sorted by column with one entry per column: with entries for 1 and 4, "3=%H:%M" goes
    // before 4, and a second "4=..." replaces the entry, so the last given wins.
    auto& formats = options.import.columnFormats;
    const auto at = std::find_if(formats.begin(), formats.end(),
                                 [&](const ColumnFormat& c) { return c.column >= column; });
    if (at != formats.end() && at->column == column)
      *at = std::move(own);
    else
      formats.insert(at, std::move(own));
  } else if (flag == "--unit-rows") {
    char* end = nullptr;
    const long rows = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || rows < 0 || rows > kMaxUnitRows) return bad();
    options.import.unitRows = static_cast<std::int32_t>(rows);
  }
  // Reached only for the flags in kValued, each of which has a branch above.
  options.given.push_back(flag);
  return true;
}

bool Given(const Options& options, const char* flag) {
  return std::find(options.given.begin(), options.given.end(), flag) != options.given.end();
}

// Help and version return at once, so arguments after them go unchecked while errors before them
// are still reported.
std::optional<Options> ParseArguments(int argc, char** argv) {
  static const std::string kValued[] = {
      "--separator", "--date-format", "--skip-lines", "--header",    "--quote",
      "--missing",   "--line-end",    "--thousands",  "--unit-rows", "--column-format"};
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool valued = std::find(std::begin(kValued), std::end(kValued), arg) != std::end(kValued);
    if (arg == "-h" || arg == "--help") {
      options.request = Request::kShowHelp;
      return options;
    }
    if (arg == "-v" || arg == "--version") {
      options.request = Request::kShowVersion;
      return options;
    }
    if (arg == "--dump") {
      options.dump = true;
    } else if (arg == "--detect") {
      options.detect = true;
    } else if (arg == "--explain") {
      options.explain = true;
    } else if (arg == "--auto") {
      options.autoSettings = true;
    } else if (arg == "--derive") {
      if (i + 1 >= argc) return Wrong("missing value after " + arg);
      // Consumed with ++i so the value is not read again as a file or a flag.
      const std::string value = argv[++i];
      const auto equals = value.find('=');
      // Refuses an empty name (a leading '=') or no '='; the expression is passed on as typed.
      if (equals == 0 || equals == std::string::npos)
        return Wrong("--derive takes NAME=EXPRESSION, not " + value);
      options.derived.push_back(
          {FromUtf8(value.substr(0, equals)), FromUtf8(value.substr(equals + 1))});
    } else if (arg == "--x" || arg == "--rows" || arg == "--range") {
      if (i + 1 >= argc) return Wrong("missing value after " + arg);
      const std::string value = argv[++i];
      if (arg == "--rows") {
        // Checked only here; PrintRows parses the text again and relies on this check.
        if (!ParseRows(value))
          return Wrong("--rows takes A:B, rows from 1 with A <= B, not " + value);
        options.rows = value;
      } else if (arg == "--range") {
        options.range = value;
      } else {
        char* end = nullptr;
        const long long column = std::strtoll(value.c_str(), &end, 10);
        // Only the sign is checked here; an index past the last column is reported after loading.
        if (value.empty() || *end != '\0' || column < 0)
          return Wrong("not a column index: " + value);
        options.xColumn = column;
      }
    } else if (arg == "--decimal-comma") {
      options.import.decimalComma = true;
      // Takes no value, so it is recorded in given here instead of in ApplyValue.
      options.given.push_back(arg);
    } else if (valued) {
      if (i + 1 >= argc) return Wrong("missing value after " + arg);
      if (!ApplyValue(arg, argv[++i], options)) return std::nullopt;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Wrong("unknown option " + arg);
    } else if (!options.file.empty()) {
      return Wrong("one file at a time: " + arg);
    } else {
      options.file = arg;
    }
  }
  // The combination checks run after every argument is seen, so flag order does not matter.
  if (options.request == Request::kRead && options.file.empty()) return Wrong("no file given");
  if (options.dump && (options.rows || options.range || options.xColumn))
    return Wrong("--dump writes every row; it takes no --rows, --range or --x");
  // PrintRows indexes dateColumns with the X column when reading --range, so a range without it is
  // refused.
  if (options.range && !options.xColumn) return Wrong("--range needs the X column: --x N");
  return options;
}

// Fills every setting not given by hand from the detected ones.
void TakeDetected(const DetectedSettings& detected, Options& options) {
  ImportSettings& s = options.import;
  const ImportSettings& d = detected.import;
  if (!Given(options, "--separator")) options.separator = detected.separator;
  // The hand-given or default format is also kept when detection found none.
  if (!Given(options, "--date-format") && !detected.dataTimeFormat.empty())
    options.format = detected.dataTimeFormat;
  if (!Given(options, "--skip-lines")) s.skipLines = d.skipLines;
  if (!Given(options, "--header")) s.header = d.header;
  if (!Given(options, "--quote")) s.quote = d.quote;
  if (!Given(options, "--decimal-comma")) s.decimalComma = d.decimalComma;
  if (!Given(options, "--missing")) s.missing = d.missing;
  if (!Given(options, "--line-end")) s.lineEnd = d.lineEnd;
  if (!Given(options, "--thousands")) s.thousands = d.thousands;
  if (!Given(options, "--unit-rows")) s.unitRows = d.unitRows;
  // A single hand-given --column-format replaces the whole detected list, not just the column it
  // names.
  if (!Given(options, "--column-format")) s.columnFormats = d.columnFormats;
  // Words in a column hold only for the file read as detection read it.
  if (!Given(options, "--separator") && !Given(options, "--skip-lines") &&
      !Given(options, "--header") && !Given(options, "--quote"))
    options.textColumns = detected.textColumns;
  // A date-time that the file writes over several columns comes before the columns asked for.
  options.derived.insert(options.derived.begin(), detected.derived.begin(), detected.derived.end());
}

// Keeps what the load sends; the tool runs the load on its own thread, so nothing is queued.
class CResultListener final : public CLoadListener {
 public:
  // Progress is ignored: the load runs on the calling thread and is timed around its call.
  void OnLoadProgress(int) override {}
  // Both this and OnDataLoaded may be called for one load; main prints the error and still uses
  // the result.
  void OnLoadFailed(const std::u16string& message) override { m_error = message; }
  void OnDataLoaded(LoadResult&& result) override { m_result = std::move(result); }

  std::optional<std::u16string> m_error;
  std::optional<LoadResult> m_result;
};

// A copy of the default format, so PrintSummary can bind a reference to it for derived date-times.
const std::u16string kDefaultFormat = kDefaultDataTimeFormat;

// Falls back to ten significant digits when the value is not a date-time, or its conversion or
// formatting yields nothing; 1459.75 prints "1459.75", 1e-12 prints "1e-12".
std::string FormatValue(double value, bool isDate, const std::u16string& format) {
  if (isDate) {
    if (const auto instant = FromOleDate(value)) {
      const std::string text = ToUtf8(FormatDateTime(*instant, format));
      if (!text.empty()) return text;
    }
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.10g", value);
  return buffer;
}

// Appends the derived columns to the loaded ones, each computed over those before it. Returns
// false after telling on stderr which one fails and where.
bool AppendDerived(LoadResult& result, const std::vector<DerivedColumn>& derived) {
  // With a header line, index 0 of each column belongs to it, so evaluation and the range start at
  // index 1.
  const std::size_t firstRow = result.hasHeader ? 1 : 0;
  for (const DerivedColumn& column : derived) {
    try {
      // result.columns already holds the columns appended in earlier iterations, which is how a
      // later expression can name an earlier one.
      XyColumn values = EvaluateDerived(column.expression, result.columns, result.names,
                                        result.dateColumns, firstRow);
      ColumnRange range;
      for (std::size_t r = firstRow; r < values.size(); ++r) {
        if (!std::isnan(values[r])) range.Add(values[r]);
      }
      // names, dateColumns and ranges grow with columns, since the printers index them all by one
      // column number.
      result.columns.push_back(std::move(values));
      result.names.push_back(column.name);
      result.dateColumns.push_back(IsDateTimeExpression(column.expression));
      result.ranges.push_back(range);
      // units is kept in step only when the file gave units; otherwise it stays empty.
      if (!result.units.empty()) result.units.emplace_back();
    } catch (const CExpressionError& e) {
      std::fprintf(stderr, "vexaplot-csv: --derive %s: %s\n", ToUtf8(column.name).c_str(),
                   e.what());
      // Columns appended before the failing one remain, but main then returns 2 without printing.
      return false;
    }
  }
  return true;
}

// fileColumns: how many of the columns the file has; those after it are derived.
void PrintSummary(const LoadResult& result, std::size_t fileColumns, const Options& options,
                  double seconds) {
  std::printf("file     %s\n", options.file.c_str());
  std::printf("columns  %zu (%s)\n", fileColumns,
              result.hasHeader ? "names from the header line" : "no header line");
  std::printf("%4s  %-20s %-9s %-20s %-20s %-20s %-20s\n", "#", "name", "type", "first", "last",
              "minimum", "maximum");
  const std::size_t firstRow = result.hasHeader ? 1 : 0;
  const auto& stats = result.ranges;  // found by the load as it wrote the rows
  for (std::size_t c = 0; c < result.columns.size(); ++c) {
    const auto& column = result.columns[c];
    const bool isDate = result.dateColumns[c];
    // A column with a format of its own is written by it; a derived date-time by the
    // document's format when that writes a time, else by the default one.
    const std::u16string* own = options.import.FormatOf(c);
    // With "%d/%m/%Y" as the format, a derived date-time prints by the default format, so its time
    // of day is not lost; a file column prints by the file's format.
    const bool formatHasTime = options.format.find(u"%H") != std::u16string::npos ||
                               options.format.find(u"%I") != std::u16string::npos;
    const std::u16string& format = own                                ? *own
                                   : c < fileColumns || formatHasTime ? options.format
                                                                      : kDefaultFormat;
    auto text = [&](double v) { return FormatValue(v, isDate, format); };
    // A column holding only its header row shows "-" for first and last.
    const bool any = column.size() > firstRow;
    const bool ranged = stats[c].lo <= stats[c].hi;  // not when every value is a gap
    // Detection's text columns, when the load found as many columns as it did.
    const bool isText =
        c < fileColumns && options.textColumns.size() == fileColumns && options.textColumns[c];
    // The type label is chosen in order: derived, date-time, text, then number.
    std::printf("%4zu  %-20s %-9s %-20s %-20s %-20s %-20s\n", c, ToUtf8(result.names[c]).c_str(),
                c >= fileColumns ? "derived"
                : isDate         ? "date-time"
                : isText         ? "text"
                                 : "number",
                any ? text(column[firstRow]).c_str() : "-", any ? text(column.back()).c_str() : "-",
                ranged ? text(stats[c].lo).c_str() : "-", ranged ? text(stats[c].hi).c_str() : "-");
  }
  std::printf("lines    %" PRIu64 "\n", result.lineCount);
  // Decimal megabytes: 50000000 bytes in 0.5 s prints 100.0 MB/s; a zero time prints 0.0 instead
  // of dividing by it.
  std::printf("time     %.3f s, %.1f MB/s\n", seconds,
              seconds > 0 ? static_cast<double>(result.byteCount) / seconds / 1e6 : 0.0);
}

void PrintDump(const LoadResult& result, std::size_t fileColumns) {
  for (const auto& name : result.names) std::printf("%s\n", ToUtf8(name).c_str());
  for (std::size_t c = 0; c < result.columns.size(); ++c) {
    const auto& column = result.columns[c];
    // Starts at index 0, without skipping the header's position.
    for (std::size_t r = 0; r < column.size(); ++r) {
      // Derived columns have no loaded X, so their row index stands in.
      const double x = c < fileColumns ? LoadedX(result, c, r) : static_cast<double>(r);
      if (std::isnan(column[r])) {
        // %.17g prints enough digits to read each double back exactly.
        std::printf("%zu %zu %.17g nan\n", c, r, x);
      } else {
        std::printf("%zu %zu %.17g %.17g\n", c, r, x, column[r]);
      }
    }
  }
}

// ISO 8601 forms that --range takes for a date-time X besides the document's date format.
constexpr const char16_t* kIsoFormats[] = {u"%Y-%m-%dT%H:%M:%S", u"%Y-%m-%d %H:%M:%S",
                                           u"%Y-%m-%dT%H:%M", u"%Y-%m-%d %H:%M", u"%Y-%m-%d"};

// One end of --range: a number (with a decimal comma where the file has them), or for a
// date-time X a date-time in the file's date format or in ISO 8601, as its OLE day number.
std::optional<double> ParseXValue(const std::string& text, bool isDate, const Options& options) {
  if (isDate) {
    // The whole text in the format: reading a date-time stops where its format ends.
    const auto read = [&](std::u16string_view format) -> std::optional<double> {
      if (format.empty()) return std::nullopt;
      // Anchored, so text left after the format, which ParseDateTime would ignore, makes the read
      // fail.
      CRegex whole("^(" + NarrowLowBytes(MakeDatePattern(format)) + ")$");
      if (!whole.Match(text)) return std::nullopt;
      const auto instant = ParseDateTime(std::string_view(text), format);
      if (!instant) return std::nullopt;
      return ToOleDate(instant, 0);
    };
    // The document's format is tried first, then the ISO forms in order; the first that reads the
    // whole text wins.
    if (const auto value = read(options.format)) return value;
    for (const char16_t* iso : kIsoFormats) {
      if (const auto value = read(iso)) return value;
    }
    return std::nullopt;
  }
  std::string number = text;
  // "1,5" becomes "1.5" when the file uses a decimal comma.
  if (options.import.decimalComma) std::replace(number.begin(), number.end(), ',', '.');
  // strtod would skip leading spaces, so they are refused here.
  if (number.empty() || std::isspace(static_cast<unsigned char>(number[0]))) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  if (*end != '\0' || std::isnan(value)) return std::nullopt;
  return value;
}

// "X1:X2" with X1 <= X2, an empty side open. A date-time holds colons of its own: the text is
// split at the one colon where both sides read; nothing when no colon or more than one does.
std::optional<std::pair<double, double>> ParseXRange(const std::string& text, bool isDate,
                                                     const Options& options) {
  std::optional<std::pair<double, double>> found;
  // Each colon is tried as the split: "1:2" yields (1, 2) and "-5:" yields (-5, +inf); for a
  // number X, "1:2:3" yields nothing, as neither split leaves two readable sides.
  for (auto colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1)) {
    const std::string a = text.substr(0, colon), b = text.substr(colon + 1);
    const auto lo = a.empty() ? -HUGE_VAL : ParseXValue(a, isDate, options);
    const auto hi = b.empty() ? HUGE_VAL : ParseXValue(b, isDate, options);
    if (!lo || !hi) continue;
    // A second readable split makes the text ambiguous.
    if (found) return std::nullopt;
    found = std::pair(*lo, *hi);
  }
  if (found && found->first > found->second) return std::nullopt;
  return found;
}

// Writes the rows that --rows and --range select as CSV on stdout. Returns false after saying
// on stderr what is wrong when --x names no column or --range does not read.
bool PrintRows(const LoadResult& result, const Options& options) {
  const std::size_t count = result.columns.size();
  // The cast is exact because ParseArguments refused negative indices.
  if (options.xColumn && static_cast<std::uint64_t>(*options.xColumn) >= count) {
    std::fprintf(stderr, "vexaplot-csv: --x %lld: the columns are 0 to %zu\n",
                 static_cast<long long>(*options.xColumn), count == 0 ? 0 : count - 1);
    return false;
  }
  std::vector<ExportColumn> written;
  const auto add = [&](std::size_t c) {
    written.push_back({result.names[c], &result.columns[c], bool(result.dateColumns[c])});
  };
  // Without --x, x equals count: no column is written first and the loop writes all in order.
  const auto x = options.xColumn ? static_cast<std::size_t>(*options.xColumn) : count;
  if (x < count) add(x);
  for (std::size_t c = 0; c < count; ++c) {
    if (c != x) add(c);
  }
  std::pair<double, double> xRange(-HUGE_VAL, HUGE_VAL);
  if (options.range) {
    // ParseArguments requires --x with --range, and the check above keeps x within the columns.
    const auto parsed = ParseXRange(*options.range, result.dateColumns[x], options);
    if (!parsed) {
      std::fprintf(stderr,
                   "vexaplot-csv: --range takes X1:X2 with X1 <= X2, each a value of column %zu%s, "
                   "not %s\n",
                   x, result.dateColumns[x] ? " (a date-time)" : "", options.range->c_str());
      return false;
    }
    xRange = *parsed;
  }
  // The dereference relies on ParseArguments having refused any --rows text that ParseRows cannot
  // read.
  const RowSpan rows = options.rows ? *ParseRows(*options.rows) : RowSpan{};
  ExportStyle style;
  // Only the low byte of the code becomes the written separator.
  style.separator = static_cast<char>(options.separator & 0xFF);
  style.decimalComma = options.import.decimalComma;
  style.dataTimeFormat = options.format;

  std::string out = ExportHeader(written, style);
  const std::size_t firstRow = result.hasHeader ? 1 : 0;
  std::size_t end = 0;
  // Columns may differ in length; the rows run to the longest.
  for (const auto& column : result.columns) end = std::max(end, column.size());
  for (std::size_t r = firstRow; r < end; ++r) {
    // With a header, index 1 is row 1, so --rows 2:3 writes indexes 2 and 3.
    const std::uint64_t number = r - firstRow + 1;
    if (number < rows.first || number > rows.last) continue;
    if (options.range) {
      const XyColumn& xs = result.columns[x];
      // A row past the X column's end is skipped, and the negated test skips a gap too, since NaN
      // fails both comparisons.
      if (r >= xs.size() || !(xs[r] >= xRange.first && xs[r] <= xRange.second)) continue;
    }
    AppendExportRow(out, written, r, style);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return true;
}

}  // namespace
}  // namespace vexaplot

// Status 0 on success; 1 when the file cannot be read or the load reports an error; 2 for a wrong
// command line, a failing --derive, a bad --x or an unreadable --range.
int main(int argc, char** argv) {
  using namespace vexaplot;
  auto options = ParseArguments(argc, argv);
  if (!options) return 2;
  if (options->request == Request::kShowHelp) {
    std::fputs(kUsageLine, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (options->request == Request::kShowVersion) {
    std::printf("vexaplot-csv %s\n", VEXAPLOT_VERSION);
    return 0;
  }
  // --detect prints the detected flags and ends before any load; --auto merges them into the
  // options and goes on.
  if (options->detect || options->autoSettings) {
    const auto sample = ReadCsvSample(options->file);
    if (!sample) {
      std::fprintf(stderr, "vexaplot-csv: %s cannot be read\n", options->file.c_str());
      return 1;
    }
    const DetectedSettings detected = DetectCsvSettings(*sample);
    if (options->explain) {
      // Notes go to stderr, so stdout holds only the one line of flags.
      for (const auto& note : detected.notes) std::fprintf(stderr, "%s\n", note.c_str());
    }
    if (options->detect) {
      std::printf("%s\n", DetectedFlags(detected).c_str());
      return 0;
    }
    TakeDetected(detected, *options);
  }
  LoadSettings settings;
  settings.import = options->import;
  settings.file = FromUtf8(options->file);
  settings.separator = options->separator;
  settings.dataTimeFormat = options->format;
  // Built from the same format as dataTimeFormat, so both change together.
  settings.datePattern = MakeDatePattern(options->format);

  const CStopRequest stop;
  CResultListener listener;
  const auto start = std::chrono::steady_clock::now();
  // Runs the load on this thread, so the elapsed time covers the whole read.
  LoadThreadProc(stop, settings, listener);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  // A file that changed while it was read gives both the lines read and the error.
  if (listener.m_error) std::fprintf(stderr, "%s\n", ToUtf8(*listener.m_error).c_str());
  if (!listener.m_result) return 1;
  // Counted before the derived columns are appended, so the printers can tell file columns from
  // derived ones.
  const std::size_t fileColumns = listener.m_result->columns.size();
  if (!AppendDerived(*listener.m_result, options->derived)) return 2;
  // ParseArguments has already refused --dump together with any of these.
  if (options->rows || options->range || options->xColumn) {
    if (!PrintRows(*listener.m_result, *options)) return 2;
  } else if (options->dump) {
    PrintDump(*listener.m_result, fileColumns);
  } else {
    PrintSummary(*listener.m_result, fileColumns, *options, elapsed.count());
  }
  // An error beside a result gives status 1 even after the output is printed.
  return listener.m_error ? 1 : 0;
}
