#pragma once

#include <cstdint>
#include <optional>

#include "CsvLoader.h"

namespace vexaplot {

// Besides the values: the drawing copies and the ranges, per value, and the program itself.
inline constexpr double kValueOverhead = 1.08;
inline constexpr std::uint64_t kLoadFixedBytes = std::uint64_t{64} << 20;
// Of the memory available beyond the program's own, the share a load may take when the whole
// file does not fit.
inline constexpr double kShareForPart = 0.8;

// What a load of a file is expected to cost in memory, worked out before it starts from the
// file's size and the lines of its beginning, and how much of it fits.
struct LoadMemoryEstimate {
  std::uint64_t fileBytes = 0;
  std::uint64_t lines = 0;      // expected in the whole file
  std::uint64_t columns = 0;    // fields of the first line read
  std::uint64_t needed = 0;     // bytes held at the load's peak
  std::uint64_t available = 0;  // bytes the system can give without swapping
  // The first bytes of the file, ending with a whole line, whose load fits in the memory
  // available, and about how many lines they hold; the whole file when it fits.
  std::uint64_t fittingBytes = 0;
  std::uint64_t fittingLines = 0;

  bool Fits() const { return needed <= available; }
};

// Memory the system can give now without swapping (MemAvailable of /proc/meminfo); the
// environment variable VEXAPLOT_MEMORY_AVAILABLE, a number of bytes, stands in for it where
// set, so that the question asked for a file too large can be tried on a small one. Nothing when
// neither can be read.
std::optional<std::uint64_t> AvailableMemory();

// The estimate for a load of settings.file with `available` bytes free: nothing when the file
// cannot be read. Every value takes 8 bytes; a file that is read whole before it is parsed
// (UTF-16, or settings that need the general reader) also holds its text meanwhile.
std::optional<LoadMemoryEstimate> EstimateLoadMemory(const LoadSettings& settings,
                                                     std::uint64_t available);

}  // namespace vexaplot
