#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "XyElem.h"

namespace vexaplot {

// The values that a histogram's bins leave out, below the first bin and above the last (an
// infinity among them; a NaN is a gap, not a value, and is in neither).
struct HistogramOutside {
  std::uint64_t below = 0;
  std::uint64_t above = 0;
};

// Counts the values of rows into counts (which keeps its size and is added to): value y
// falls in bin k = floor((y - offset) * scale + 0.5), so bin k holds the values within half a
// bin width of offset + k / scale. Values that fall in no bin (outside, not a number) are not
// counted in a bin; those outside are returned. A bin stops counting at 4294967295. One pass
// over the rows.
HistogramOutside CountHistogram(std::span<const double> rows, double offset, double scale,
                                std::vector<std::uint32_t>& counts);

// Bins that a histogram of the values of rows starts with.
struct HistogramBins {
  double binWidth = 0;
  int nBin = 0;
  double offset = 0;
};
inline constexpr int kMaxChosenBins = 2048;
// Bins from the finite values of rows: the width by the Freedman-Diaconis rule (twice the
// interquartile range over the cube root of the count), by Scott's rule (3.49 standard
// deviations over the cube root) where the quartiles coincide, and a hundredth of the value
// where all are equal; at least the range over kMaxChosenBins; made readable
// (ReadableBinWidth). The bin centres are whole multiples of the width, and the bins cover
// the minimum to the maximum. Nothing when no value is finite. Reads at most about a million
// values for the quartiles; allocates.
std::optional<HistogramBins> ChooseBins(std::span<const double> rows);

// Of the widths 1, 2, 2.5 and 5 times a power of ten that are not below atLeast, the one
// nearest to width in ratio (width > 0, atLeast <= width).
double ReadableBinWidth(double width, double atLeast);

// The points that draw the counts: from two empty bins before the first occupied bin to one
// after the last (fewer at the ends of the bins; bins 0 and 1 when all are empty), x the bin
// centre k / scale + offset and y the count. counts must not be empty.
std::vector<XYELMEM> HistogramPoints(const std::vector<std::uint32_t>& counts, double scale,
                                     double offset);

}  // namespace vexaplot
