#include "Histogram.h"

#include <limits>

namespace vexaplot {

void CountHistogram(std::span<const XYELMEM> rows, double offset, double scale,
                    std::vector<std::uint32_t>& counts) {
  constexpr std::uint32_t kFull = std::numeric_limits<std::uint32_t>::max();
  const double bins = static_cast<double>(counts.size());
  std::uint32_t* out = counts.data();
  for (const XYELMEM& row : rows) {
    const double k = (row.y - offset) * scale + 0.5;
    // k >= 0, not k > -1: truncation toward zero would put values from half a bin to one and
    // a half bins below offset into bin 0 as well. NaN fails both tests.
    if (k >= 0.0 && k < bins) {
      std::uint32_t& count = out[static_cast<std::size_t>(static_cast<std::int64_t>(k))];
      count += count != kFull ? 1 : 0;
    }
  }
}

std::vector<XYELMEM> HistogramPoints(const std::vector<std::uint32_t>& counts, double scale,
                                     double offset) {
  const std::size_t n = counts.size();
  std::size_t first = 0, last = 0;
  bool any = false;
  for (std::size_t k = 0; k < n; ++k) {
    if (counts[k] != 0) {
      if (!any) first = k;
      last = k;
      any = true;
    }
  }
  const std::size_t lo = first >= 2 ? first - 2 : first;
  const std::size_t hi = last + 1 < n ? last + 1 : last;
  std::vector<XYELMEM> points;
  points.reserve(hi - lo + 1);
  for (std::size_t k = lo; k <= hi; ++k) {
    points.push_back({static_cast<double>(k) / scale + offset, static_cast<double>(counts[k])});
  }
  return points;
}

}  // namespace vexaplot
