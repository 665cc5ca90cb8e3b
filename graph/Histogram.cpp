#include "Histogram.h"

#include <algorithm>
#include <limits>

namespace vexaplot {

namespace {

constexpr std::uint32_t kFull = std::numeric_limits<std::uint32_t>::max();

// The bin of a value, or -1 for none. k >= 0, not k > -1: truncation toward zero would put
// values from half a bin to one and a half bins below offset into bin 0 as well. NaN fails
// both tests.
inline std::int64_t BinOf(double y, double offset, double scale, double bins) {
  const double k = (y - offset) * scale + 0.5;
  return k >= 0.0 && k < bins ? static_cast<std::int64_t>(k) : -1;
}

// Adds parts into counts, stopping each bin at the largest count.
void Merge(const std::vector<std::uint64_t>& parts, std::vector<std::uint32_t>& counts) {
  for (std::size_t k = 0; k < counts.size(); ++k) {
    counts[k] = static_cast<std::uint32_t>(std::min<std::uint64_t>(counts[k] + parts[k], kFull));
  }
}

}  // namespace

void CountHistogram(std::span<const XYELMEM> rows, double offset, double scale,
                    std::vector<std::uint32_t>& counts) {
  const std::size_t nBin = counts.size();
  const double bins = static_cast<double>(nBin);
  if (nBin > 65536) {
    std::vector<std::uint64_t> parts(nBin);
    for (const XYELMEM& row : rows) {
      const std::int64_t k = BinOf(row.y, offset, scale, bins);
      if (k >= 0) ++parts[static_cast<std::size_t>(k)];
    }
    Merge(parts, counts);
    return;
  }
  // Neighbouring values often fall in the same bin; four tallies taken in turn keep the
  // increments independent of each other. Values in no bin go to an extra last bin of each
  // tally, which keeps the loop free of branches. Chunks keep each tally below 2^32.
  constexpr std::size_t kWays = 4;
  constexpr std::size_t kChunk = std::size_t{1} << 30;
  const std::size_t stride = nBin + 1;
  std::vector<std::uint32_t> tally(kWays * stride);
  std::vector<std::uint64_t> parts(nBin);
  const auto slot = [&](double y) {
    const double k = (y - offset) * scale + 0.5;
    // k >= 0, not k > -1: truncation toward zero would also put values from half a bin to
    // one and a half bins below offset into bin 0. NaN fails both tests.
    const double inside = k >= 0.0 && k < bins ? k : bins;
    return static_cast<std::size_t>(static_cast<std::int64_t>(inside));
  };
  for (std::size_t begin = 0; begin < rows.size(); begin += kChunk) {
    const std::size_t end = std::min(rows.size(), begin + kChunk);
    std::fill(tally.begin(), tally.end(), 0);
    std::uint32_t* t = tally.data();
    std::size_t r = begin;
    for (; r + kWays <= end; r += kWays) {
      ++t[slot(rows[r].y)];
      ++t[stride + slot(rows[r + 1].y)];
      ++t[2 * stride + slot(rows[r + 2].y)];
      ++t[3 * stride + slot(rows[r + 3].y)];
    }
    for (; r < end; ++r) ++t[slot(rows[r].y)];
    for (std::size_t w = 0; w < kWays; ++w) {
      for (std::size_t k = 0; k < nBin; ++k) parts[k] += t[w * stride + k];
    }
  }
  Merge(parts, counts);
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
