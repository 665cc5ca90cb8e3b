#include "Histogram.h"

#include <algorithm>
#include <cmath>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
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

// Bin numbers of n rows: nBin (bins) for a value below the bins, nBin + 1 above them and
// nBin + 2 for NaN. k >= 0, not k > -1: truncation toward zero would also put values from half a
// bin to one and a half bins below offset into bin 0. NaN fails every test.
void SlotsOf(const double* in, std::size_t n, double offset, double scale, double bins,
             std::int32_t* slots) {
  std::size_t i = 0;
#ifdef __SSE2__
  // Two rows at a time: the same arithmetic, with the tests as masks.
  const __m128d off = _mm_set1_pd(offset), sc = _mm_set1_pd(scale), half = _mm_set1_pd(0.5);
  const __m128d zero = _mm_setzero_pd(), top = _mm_set1_pd(bins);
  const __m128d aboveSlot = _mm_set1_pd(bins + 1), gapSlot = _mm_set1_pd(bins + 2);
  for (; i + 2 <= n; i += 2) {
    const __m128d y = _mm_loadu_pd(in + i);
    const __m128d k = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(y, off), sc), half);
    const __m128d below = _mm_cmplt_pd(k, zero), above = _mm_cmpge_pd(k, top);
    const __m128d inside = _mm_and_pd(_mm_cmpge_pd(k, zero), _mm_cmplt_pd(k, top));
    const __m128d gap = _mm_andnot_pd(_mm_or_pd(inside, _mm_or_pd(below, above)), gapSlot);
    const __m128d slot = _mm_or_pd(_mm_or_pd(_mm_and_pd(inside, k), _mm_and_pd(below, top)),
                                   _mm_or_pd(_mm_and_pd(above, aboveSlot), gap));
    const __m128i whole = _mm_cvttpd_epi32(slot);
    slots[i] = _mm_cvtsi128_si32(whole);
    slots[i + 1] = _mm_cvtsi128_si32(_mm_srli_si128(whole, 4));
  }
#endif
  for (; i < n; ++i) {
    const double k = (in[i] - offset) * scale + 0.5;
    const double slot = k >= 0.0 && k < bins ? k : k < 0.0 ? bins : k >= bins ? bins + 1 : bins + 2;
    slots[i] = static_cast<std::int32_t>(slot);
  }
}

}  // namespace

HistogramOutside CountHistogram(std::span<const double> rows, double offset, double scale,
                                std::vector<std::uint32_t>& counts) {
  const std::size_t nBin = counts.size();
  const double bins = static_cast<double>(nBin);
  HistogramOutside outside;
  if (nBin > 65536) {
    std::vector<std::uint64_t> parts(nBin);
    for (const double row : rows) {
      const std::int64_t k = BinOf(row, offset, scale, bins);
      if (k >= 0) {
        ++parts[static_cast<std::size_t>(k)];
      } else {
        const double at = (row - offset) * scale + 0.5;
        outside.below += at < 0.0;
        outside.above += at >= bins;
      }
    }
    Merge(parts, counts);
    return outside;
  }
  // Bin numbers are worked out for a block of rows at a time without branches, two at a
  // time where the processor allows; the counting loop then adds them up in four tallies taken in
  // turn, so that neighbouring values in the same bin do not wait on each other. Values in no bin
  // go to three extra last bins of each tally (below, above, NaN). Chunks keep each tally below
  // 2^32.
  constexpr std::size_t kWays = 4;
  constexpr std::size_t kBlock = 512;
  constexpr std::size_t kChunk = std::size_t{1} << 30;
  const std::size_t stride = nBin + 3;
  std::vector<std::uint32_t> tally(kWays * stride);
  std::vector<std::uint64_t> parts(nBin);
  std::int32_t slots[kBlock];
  for (std::size_t begin = 0; begin < rows.size(); begin += kChunk) {
    const std::size_t end = std::min(rows.size(), begin + kChunk);
    std::fill(tally.begin(), tally.end(), 0);
    std::uint32_t* t = tally.data();
    for (std::size_t block = begin; block < end; block += kBlock) {
      const std::size_t n = std::min(kBlock, end - block);
      SlotsOf(rows.data() + block, n, offset, scale, bins, slots);
      std::size_t i = 0;
      for (; i + kWays <= n; i += kWays) {
        ++t[static_cast<std::size_t>(slots[i])];
        ++t[stride + static_cast<std::size_t>(slots[i + 1])];
        ++t[2 * stride + static_cast<std::size_t>(slots[i + 2])];
        ++t[3 * stride + static_cast<std::size_t>(slots[i + 3])];
      }
      for (; i < n; ++i) ++t[static_cast<std::size_t>(slots[i])];
    }
    for (std::size_t w = 0; w < kWays; ++w) {
      for (std::size_t k = 0; k < nBin; ++k) parts[k] += t[w * stride + k];
      outside.below += t[w * stride + nBin];
      outside.above += t[w * stride + nBin + 1];
    }
  }
  Merge(parts, counts);
  return outside;
}

double ReadableBinWidth(double width, double atLeast) {
  const double exponent = std::floor(std::log10(width));
  double best = 0;
  for (const double e : {exponent, exponent + 1}) {
    // Powers of ten below 1 divide, so that 0.25 comes out as 2.5 / 10 and not 2.5 * 0.1.
    const double power = std::pow(10.0, std::fabs(e));
    for (const double m : {1.0, 2.0, 2.5, 5.0}) {
      const double c = e >= 0 ? m * power : m / power;
      if (c < atLeast * (1 - 1e-12)) continue;
      if (best == 0 || std::fabs(std::log(c / width)) < std::fabs(std::log(best / width))) {
        best = c;
      }
    }
  }
  return best;
}

std::optional<HistogramBins> ChooseBins(std::span<const double> rows) {
  // Every value for the range, about a million evenly taken for the quartiles and the spread.
  constexpr std::size_t kSampled = std::size_t{1} << 20;
  const std::size_t step = rows.size() / kSampled + 1;
  double lo = INFINITY, hi = -INFINITY;
  std::vector<double> taken;
  taken.reserve(std::min(rows.size(), kSampled + 1));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double y = rows[i];
    if (!std::isfinite(y)) continue;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
    if (i % step == 0) taken.push_back(y);
  }
  if (lo > hi) return std::nullopt;
  if (taken.empty()) taken.push_back(lo);
  const auto quantile = [&taken](double q) {
    const auto at = taken.begin() + static_cast<std::ptrdiff_t>(q * (taken.size() - 1));
    std::nth_element(taken.begin(), at, taken.end());
    return *at;
  };
  const double n = static_cast<double>(taken.size());
  const double q1 = quantile(0.25), q3 = quantile(0.75);
  double width = 2 * (q3 - q1) / std::cbrt(n);
  if (!(width > 0)) {
    double sum = 0, squares = 0;
    for (const double y : taken) sum += y;
    const double mean = sum / n;
    for (const double y : taken) squares += (y - mean) * (y - mean);
    width = 3.49 * std::sqrt(squares / n) / std::cbrt(n);
  }
  if (!(width > 0)) width = lo != 0 ? std::fabs(lo) / 100 : 1;
  const double least = (hi - lo) / kMaxChosenBins;
  width = std::max(width, least);
  if (!std::isfinite(width)) return std::nullopt;  // a range beyond the doubles
  width = ReadableBinWidth(width, least);
  HistogramBins bins;
  bins.binWidth = width;
  bins.offset = std::floor(lo / width) * width;
  // The last bin is found as the counting finds it.
  const double scale = 1.0 / width;
  bins.nBin = static_cast<int>((hi - bins.offset) * scale + 0.5) + 1;
  return bins;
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
