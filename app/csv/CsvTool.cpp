// vexaplot-csv: shows how Vexaplot reads a CSV file, for users and scripts.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "CsvLoader.h"
#include "DateTime.h"
#include "TextConv.h"
#include "WorkerThread.h"

namespace vexaplot {
namespace {

constexpr char kUsageLine[] =
    "usage: vexaplot-csv FILE [--separator CODE] [--date-format FORMAT] [--dump]\n";

constexpr char kHelp[] =
    "Shows how Vexaplot reads a CSV file: one line per column, the lines read, the load time.\n"
    "  --separator CODE      field separator: 44, 59, 9, 32, one character, tab, space, comma or "
    "semicolon\n"
    "  --date-format FORMAT  how date-times are written (default \"%d/%m/%Y %H:%M:%S\"; empty: "
    "no dates)\n"
    "  --dump                print the column names, then every element as \"column row x y\"\n"
    "  -h, --help            print this help and exit\n"
    "  -v, --version         print the version and exit\n"
    "Date formats: %d day, %m month, %Y year, %y two-digit year, %H hour, %M minute, %S second.\n";

// What the command line asks for.
enum class Request { kRead, kShowHelp, kShowVersion };

struct Options {
  Request request = Request::kRead;
  std::string file;
  std::int32_t separator = 44;
  std::u16string format = kDefaultDataTimeFormat;
  bool dump = false;
};

std::optional<std::int32_t> ParseSeparator(const std::string& text) {
  if (text == "tab") return 9;
  if (text == "space") return 32;
  if (text == "comma") return 44;
  if (text == "semicolon") return 59;
  if (text.size() == 1 && (text[0] < '0' || text[0] > '9'))
    return static_cast<unsigned char>(text[0]);
  char* end = nullptr;
  const long code = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || code < 0 || code > 255) return std::nullopt;
  return static_cast<std::int32_t>(code);
}

// Tells what is wrong with the command line on stderr; the caller ends with status 2.
std::nullopt_t Wrong(const std::string& message) {
  std::fprintf(stderr, "vexaplot-csv: %s\n%sTry 'vexaplot-csv --help' for the options.\n",
               message.c_str(), kUsageLine);
  return std::nullopt;
}

// Returns the options, or nothing after telling what is wrong.
std::optional<Options> ParseArguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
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
    } else if (arg == "--separator" || arg == "--date-format") {
      if (i + 1 >= argc) return Wrong("missing value after " + arg);
      const std::string value = argv[++i];
      if (arg == "--date-format") {
        options.format = FromUtf8(value);
        if (const auto fault = DataTimeFormatFault(options.format); !fault.empty())
          return Wrong(ToUtf8(fault));
      } else if (auto code = ParseSeparator(value)) {
        options.separator = *code;
      } else {
        return Wrong("not a separator: " + value);
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Wrong("unknown option " + arg);
    } else if (!options.file.empty()) {
      return Wrong("one file at a time: " + arg);
    } else {
      options.file = arg;
    }
  }
  if (options.file.empty()) return Wrong("no file given");
  return options;
}

// Keeps what the load sends; the tool runs the load on its own thread, so nothing is queued.
class CResultListener final : public CLoadListener {
 public:
  void OnLoadProgress(int) override {}
  void OnLoadFailed(const std::u16string& message) override { m_error = message; }
  void OnDataLoaded(LoadResult&& result) override { m_result = std::move(result); }

  std::optional<std::u16string> m_error;
  std::optional<LoadResult> m_result;
};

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

void PrintSummary(const LoadResult& result, const Options& options, double seconds) {
  std::printf("file     %s\n", options.file.c_str());
  std::printf("columns  %zu (%s)\n", result.columns.size(),
              result.hasHeader ? "names from the header line" : "no header line");
  std::printf("%4s  %-20s %-9s %-20s %-20s %-20s %-20s\n", "#", "name", "type", "first", "last",
              "minimum", "maximum");
  const std::size_t firstRow = result.hasHeader ? 1 : 0;
  const auto& stats = result.ranges;  // found by the load as it wrote the rows
  for (std::size_t c = 0; c < result.columns.size(); ++c) {
    const auto& column = result.columns[c];
    const bool isDate = result.dateColumns[c];
    auto text = [&](double v) { return FormatValue(v, isDate, options.format); };
    const bool any = column.size() > firstRow;
    std::printf("%4zu  %-20s %-9s %-20s %-20s %-20s %-20s\n", c, ToUtf8(result.names[c]).c_str(),
                isDate ? "date-time" : "number", any ? text(column[firstRow].y).c_str() : "-",
                any ? text(column.back().y).c_str() : "-", any ? text(stats[c].lo).c_str() : "-",
                any ? text(stats[c].hi).c_str() : "-");
  }
  std::printf("lines    %" PRIu64 "\n", result.lineCount);
  std::printf("time     %.3f s, %.1f MB/s\n", seconds,
              seconds > 0 ? static_cast<double>(result.byteCount) / seconds / 1e6 : 0.0);
}

void PrintDump(const LoadResult& result) {
  for (const auto& name : result.names) std::printf("%s\n", ToUtf8(name).c_str());
  for (std::size_t c = 0; c < result.columns.size(); ++c) {
    const auto& column = result.columns[c];
    for (std::size_t r = 0; r < column.size(); ++r)
      std::printf("%zu %zu %.17g %.17g\n", c, r, column[r].x, column[r].y);
  }
}

}  // namespace
}  // namespace vexaplot

int main(int argc, char** argv) {
  using namespace vexaplot;
  const auto options = ParseArguments(argc, argv);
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
  LoadSettings settings;
  settings.file = FromUtf8(options->file);
  settings.separator = options->separator;
  settings.dataTimeFormat = options->format;
  settings.datePattern = MakeDatePattern(options->format);

  const CStopRequest stop;
  CResultListener listener;
  const auto start = std::chrono::steady_clock::now();
  LoadThreadProc(stop, settings, listener);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  // A file that changed while it was read gives both the lines read and the error.
  if (listener.m_error) std::fprintf(stderr, "%s\n", ToUtf8(*listener.m_error).c_str());
  if (!listener.m_result) return 1;
  if (options->dump) {
    PrintDump(*listener.m_result);
  } else {
    PrintSummary(*listener.m_result, *options, elapsed.count());
  }
  return listener.m_error ? 1 : 0;
}
