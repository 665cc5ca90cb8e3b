#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DerivedExpression.h"
#include "ImportSettings.h"

namespace vexaplot {

// What detection looks at: the first bytes of a file and blocks taken evenly through the rest
// (so that a day above 12 late in the file still tells day/month from month/day), all as UTF-8
// text (a UTF-16 file is transcoded).
struct CsvSample {
  std::string head;                // the file's first bytes (a UTF-8 byte-order mark kept)
  bool headIsWhole = true;         // the head holds the whole file
  bool tableNotReached = false;    // the head stopped at its limit before the table started
  std::vector<std::string> later;  // blocks after the head, each cut to whole lines
  std::string encoding = "8-bit";  // "UTF-16LE", "UTF-16BE" (each perhaps " without BOM"),
                                   // "UTF-8 with BOM", "UTF-8", "ASCII", or for other
                                   // bytes the likeliest code page: "8-bit (Windows-1250)"
};

// Bytes of the head and of each later block, and the number of later blocks. The head grows
// (up to its limit) until it reaches lines shaped like those at the file's end; blocks grow to
// hold several of the head's longest lines.
inline constexpr std::size_t kSampleHeadBytes = 64 * 1024;
inline constexpr std::size_t kSampleHeadMaxBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kSampleBlockBytes = 4 * 1024;
inline constexpr std::size_t kSampleBlockMaxBytes = 512 * 1024;
inline constexpr std::size_t kSampleBlocks = 16;

// Reads a sample of the file at path (UTF-8 path). Nothing when it cannot be read.
std::optional<CsvSample> ReadCsvSample(const std::string& path);
// The sample of content already in memory (tests).
CsvSample SampleOf(std::string_view content);

// The settings under which a file reads as a person reads it, and why.
struct DetectedSettings {
  std::int32_t separator = 44;
  std::u16string dataTimeFormat;  // empty when no column holds dates that one format reads
  ImportSettings import;
  std::vector<std::size_t> dateColumns;  // columns read with dataTimeFormat
  std::vector<bool> textColumns;         // per column of the data lines: it holds words
  // A date-time the file writes over several columns (date and time of day; year, month,
  // day) or as seconds since 1970: a derived column that the first graph takes for X.
  std::vector<DerivedColumn> derived;
  std::vector<std::string> notes;  // one line per decision, for people
  std::string undecided;  // why the settings are the defaults when detection could not decide
  std::string doubt;      // a choice the sample did not decide, made by a rule: the user checks
};

// Detects separator (, ; tab space |), line ends, skipped lines, header, quotes, decimal
// comma, date-time columns with one format that reads every sampled field of them, and
// whether missing values must be gaps. Never throws; a sample without structure gives the
// defaults, as does a sample whose head never reached the table (undecided then says so).
DetectedSettings DetectCsvSettings(const CsvSample& sample);

// The settings as command-line flags of vexaplot-csv, defaults left out; the date-time format
// quoted for a POSIX shell.
std::string DetectedFlags(const DetectedSettings& settings);

}  // namespace vexaplot
