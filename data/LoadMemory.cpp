/*
 * Estimates what a file's load will cost in memory before it starts. It reads the memory available
 * from an environment override or from /proc/meminfo. From the file's size and its first MiB, it
 * works out lines, columns and the bytes held at the peak. When the file does not fit, it also
 * works out how many lines fit in a share of the memory beyond the fixed part.
 */
#include "LoadMemory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "TextConv.h"

namespace vexaplot {
namespace {

// The beginning read to measure lines.
constexpr std::size_t kSampleBytes = std::size_t{1} << 20;

// Counts separators outside double quotes, plus one. Each quote toggles the quoted state, so
// "a,b",c gives 2 and an empty line gives 1.
std::size_t FieldsOf(std::string_view line, char separator) {
  std::size_t fields = 1;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == separator && !quoted) ++fields;
  }
  return fields;
}

}  // namespace

std::optional<std::uint64_t> AvailableMemory() {
  if (const char* forced = std::getenv("VEXAPLOT_MEMORY_AVAILABLE")) {
    char* end = nullptr;
    const unsigned long long bytes = std::strtoull(forced, &end, 10);
    // The override is used only when the whole variable is a decimal number: strtoull must consume
    // something and stop at the terminator. Otherwise /proc/meminfo is read.
    if (end != forced && *end == '\0') return bytes;
  }
  std::ifstream info("/proc/meminfo");
  std::string key;
  std::uint64_t kib = 0;
  std::string unit;
  // Each line reads as key, number and unit; getline consumes the rest of the line. The number is
  // in KiB. When the file cannot be opened, the loop never runs and the result is nothing.
  while (info >> key >> kib) {
    std::getline(info, unit);
    if (key == "MemAvailable:") return kib * 1024;
  }
  return std::nullopt;
}

std::optional<LoadMemoryEstimate> EstimateLoadMemory(const LoadSettings& settings,
                                                     std::uint64_t available) {
  const int fd = ::open(ToUtf8(settings.file).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  LoadMemoryEstimate e;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  std::string sample(kSampleBytes, '\0');
  const ssize_t n = size > 0 ? ::pread(fd, sample.data(), sample.size(), 0) : 0;
  ::close(fd);
  // A failed seek or read gives no estimate. The read may return less than a MiB.
  if (size < 0 || n < 0) return std::nullopt;
  sample.resize(static_cast<std::size_t>(n));
  e.fileBytes = static_cast<std::uint64_t>(size);
  e.available = available;
  const bool utf16 = IsUtf16(Utf16FormOf(sample));
  if (utf16) sample = TranscodeUtf16(sample, Utf16FormOf(sample));
  // The lines of the sample past the skipped ones; the last, perhaps cut, is left out unless
  // it is the only one.
  std::string_view rest(sample);
  for (std::int64_t k = 0; k < settings.import.skipLines && !rest.empty(); ++k) {
    const std::size_t lf = rest.find('\n');
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
  }
  const std::size_t firstEnd = rest.find('\n');
  e.columns = std::max<std::size_t>(
      1, FieldsOf(rest.substr(0, firstEnd), static_cast<char>(settings.separator & 0xFF)));
  const auto sampleLines = static_cast<std::uint64_t>(std::count(rest.begin(), rest.end(), '\n'));
  // Converts transcoded byte counts back to file bytes: 1,048,576 bytes read that become 524,288
  // bytes of UTF-8 give a scale of 2.
  const double scale =
      utf16 && !sample.empty() ? static_cast<double>(n) / static_cast<double>(sample.size()) : 1.0;
  // This is the bytes up to the last LF divided by the sample's lines; with no LF, the whole file
  // counts as one line. For example, 1,000 lines in 50,000 bytes give 50, so a 10,000,000-byte
  // file is taken as 200,001 lines.
  const double bytesPerLine =
      sampleLines > 0
          ? std::max(1.0, static_cast<double>(rest.rfind('\n') + 1) * scale /
                             static_cast<double>(sampleLines))
          : std::max<double>(1, static_cast<double>(e.fileBytes));
  e.lines = static_cast<std::uint64_t>(static_cast<double>(e.fileBytes) / bytesPerLine) + 1;
  // Bytes per line of the file at the load's peak: its values, and its text where the file is
  // read whole (twice for UTF-16: as read and as UTF-8).
  const bool whole = utf16 || settings.import.NeedsGeneralReader();
  // For example, 4 columns at 50 bytes a line with the general reader give 4 × 8 × 1.08 + 50 =
  // 84.56 bytes a line.
  const double perLine = static_cast<double>(e.columns) * 8 * kValueOverhead +
                         (whole ? bytesPerLine * (utf16 ? 2 : 1) : 0);
  e.needed = static_cast<std::uint64_t>(perLine * static_cast<double>(e.lines)) + kLoadFixedBytes;
  if (e.Fits()) {
    e.fittingBytes = e.fileBytes;
    e.fittingLines = e.lines;
    return e;
  }
  // When the available memory is no more than the fixed bytes, the budget is zero, and so are the
  // fitting lines and bytes.
  const double budget =
      available > kLoadFixedBytes ? static_cast<double>(available - kLoadFixedBytes) * kShareForPart
                                  : 0.0;
  e.fittingLines = static_cast<std::uint64_t>(budget / perLine);
  e.fittingBytes = std::min<std::uint64_t>(
      e.fileBytes, static_cast<std::uint64_t>(static_cast<double>(e.fittingLines) * bytesPerLine));
  return e;
}

}  // namespace vexaplot
