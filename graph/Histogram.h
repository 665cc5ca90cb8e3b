#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "XyElem.h"

namespace vexaplot {

// Counts the y values of rows into counts (which keeps its size and is added to): value y
// falls in bin k = floor((y - offset) * scale + 0.5), so bin k holds the values within half a
// bin width of offset + k / scale. Values that fall in no bin (outside, not a number) are not
// counted; a bin stops counting at 4294967295. One pass over the rows.
void CountHistogram(std::span<const XYELMEM> rows, double offset, double scale,
                    std::vector<std::uint32_t>& counts);

// The points that draw the counts: from two empty bins before the first occupied bin to one
// after the last (fewer at the ends of the bins; bins 0 and 1 when all are empty), x the bin
// centre k / scale + offset and y the count. counts must not be empty.
std::vector<XYELMEM> HistogramPoints(const std::vector<std::uint32_t>& counts, double scale,
                                     double offset);

}  // namespace vexaplot
