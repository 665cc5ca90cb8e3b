/*
 * Answers cursor questions over one plot's rows: the line's value at an X, and statistics over an
 * X interval. The constructor makes one pass that records the X range, whether X only rises or
 * only falls, and per-block Y summaries together with each block's first sample that has X.
 * Monotonic plots then answer through LowerBound and UpperBound, binary searches that skip gaps
 * through NextWithX, and through Accumulate, which takes whole blocks from their summaries. Other
 * plots are scanned sample by sample.
 */
#include "SampleIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vexaplot {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Where value lies between a and b, 0 at a and 1 at b, in logarithms when log asks for it and
// all three are positive.
double Fraction(double a, double b, double value, bool log) {
  // Falls back to a straight fraction when any of the three is not positive, since the logarithm
  // is then undefined.
  if (log && a > 0 && b > 0 && value > 0) {
    return (std::log(value) - std::log(a)) / (std::log(b) - std::log(a));
  }
  return (value - a) / (b - a);
}

double Along(double a, double b, double t, bool log) {
  if (log && a > 0 && b > 0) return std::exp(std::log(a) + (std::log(b) - std::log(a)) * t);
  return a + (b - a) * t;
}

}  // namespace

CSampleIndex::CSampleIndex(const XyColumn& data, const XyColumn* xs, std::size_t first,
                           std::size_t end)
    : m_data(data), m_xs(xs), m_first(first), m_end(std::max(first, end)) {
  const std::size_t n = Count();
  bool rising = true, falling = true;
  double previous = kNaN;  // X of the last sample that had one
  m_blocks.reserve((n + kBlock - 1) / kBlock);
  for (std::size_t b = 0; b < n; b += kBlock) {
    Block block{kNaN, kNaN, 0, 0, 0, kNone};
    for (std::size_t i = b; i < std::min(n, b + kBlock); ++i) {
      const double x = X(i);
      if (std::isnan(x)) continue;
      if (block.firstWithX == kNone) block.firstWithX = i;
      // Direction is compared only between successive samples that have X, so gaps never break it.
      if (!std::isnan(previous)) {
        rising = rising && x >= previous;
        falling = falling && x <= previous;
      }
      if (!m_anyX) m_minX = m_maxX = x;
      m_anyX = true;
      m_minX = std::min(m_minX, x);
      m_maxX = std::max(m_maxX, x);
      previous = x;
      const double y = Y(i);
      if (std::isnan(y)) continue;
      block.min = block.count == 0 ? y : std::min(block.min, y);
      block.max = block.count == 0 ? y : std::max(block.max, y);
      block.sum += y;
      block.sumSquares += y * y;
      ++block.count;
    }
    m_blocks.push_back(block);
  }
  // All-equal X, or a single sample, counts as both rising and falling; m_falling stays false, so
  // the searches treat it as rising.
  m_monotonic = rising || falling;
  m_falling = !rising && falling;
}

double CSampleIndex::X(std::size_t i) const {
  const std::size_t row = m_first + i;
  return m_xs ? (*m_xs)[row] : static_cast<double>(row);
}

double CSampleIndex::Y(std::size_t i) const { return m_data[m_first + i]; }

bool CSampleIndex::HasX(std::size_t i) const { return !std::isnan(X(i)); }

bool CSampleIndex::HasValue(std::size_t i) const { return HasX(i) && !std::isnan(Y(i)); }

std::size_t CSampleIndex::NextWithX(std::size_t i) const {
  const std::size_t n = Count();
  if (!m_xs) return std::min(i, n);
  // Within i's block sample by sample, then by the blocks' first samples with X.
  const std::size_t blockEnd = std::min(n, (i / kBlock + 1) * kBlock);
  for (; i < blockEnd; ++i) {
    if (HasX(i)) return i;
  }
  for (std::size_t b = blockEnd / kBlock; b < m_blocks.size(); ++b) {
    if (m_blocks[b].firstWithX != kNone) return m_blocks[b].firstWithX;
  }
  return n;
}

std::size_t CSampleIndex::LowerBound(double x) const {
  std::size_t lo = 0, hi = Count();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const std::size_t at = NextWithX(mid);
    // A mid with no sample with X from it on counts as not before, so trailing gaps sort after
    // every X.
    const bool before = at < Count() && (m_falling ? X(at) > x : X(at) < x);
    if (before) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

std::size_t CSampleIndex::UpperBound(double x) const {
  std::size_t lo = 0, hi = Count();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const std::size_t at = NextWithX(mid);
    const bool notAfter = at < Count() && (m_falling ? X(at) >= x : X(at) <= x);
    if (notAfter) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

double CSampleIndex::Interpolate(std::size_t i, double x, Axes axes) const {
  if (!HasValue(i) || !HasValue(i + 1)) return kNaN;
  const double x0 = X(i), x1 = X(i + 1);
  // Equal neighbouring X would make Fraction divide zero by zero, so the first sample's Y is
  // taken.
  if (x0 == x1) return Y(i);
  return Along(Y(i), Y(i + 1), Fraction(x0, x1, x, axes.logX), axes.logY);
}

double CSampleIndex::ValueAt(double x, Axes axes) const {
  const std::size_t n = Count();
  if (!m_anyX || !(x >= m_minX && x <= m_maxX)) return kNaN;
  if (!m_monotonic) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!HasValue(i)) continue;
      if (X(i) == x) return Y(i);
      // The pair brackets x when exactly one of them is below it, as X 1 and 3 do around x = 2. A
      // next X equal to x is left for the following step, which returns it exactly.
      if (i + 1 < n && HasValue(i + 1) && (X(i) < x) != (X(i + 1) < x) && X(i + 1) != x) {
        return Interpolate(i, x, axes);
      }
    }
    return kNaN;
  }
  // For X 1, 2, NaN, 4 and x = 3, LowerBound gives 2 and NextWithX moves on to 3, whose X is 4.
  // Interpolate(2, ...) then meets the gap and gives NaN.
  const std::size_t i = NextWithX(LowerBound(x));
  if (i < n && X(i) == x) return Y(i);
  // x lies strictly between sample i and the sample with X before it: the line joins them
  // only when they are neighbours.
  if (i == 0 || i >= n) return kNaN;
  return Interpolate(i - 1, x, axes);
}

void CSampleIndex::Accumulate(std::size_t from, std::size_t to, Stats& s, double& sum,
                              double& squares) const {
  for (std::size_t i = from; i < to;) {
    // A block is taken from its summary only when it starts at i and ends at or before to. Its
    // count, like HasValue, leaves out samples without X or Y.
    if (i % kBlock == 0 && i + kBlock <= to) {
      const Block& block = m_blocks[i / kBlock];
      i += kBlock;
      if (block.count == 0) continue;
      s.min = s.count == 0 ? block.min : std::min(s.min, block.min);
      s.max = s.count == 0 ? block.max : std::max(s.max, block.max);
      sum += block.sum;
      squares += block.sumSquares;
      s.count += block.count;
      continue;
    }
    if (!HasValue(i)) {
      ++i;
      continue;
    }
    const double y = Y(i++);
    s.min = s.count == 0 ? y : std::min(s.min, y);
    s.max = s.count == 0 ? y : std::max(s.max, y);
    sum += y;
    squares += y * y;
    ++s.count;
  }
}

CSampleIndex::Stats CSampleIndex::Between(double a, double b) const {
  const double lo = std::min(a, b), hi = std::max(a, b);
  Stats s{0, kNaN, kNaN, kNaN, kNaN, kNaN};
  double sum = 0, squares = 0;
  if (m_monotonic) {
    // On falling X the upper end comes first in row order. X 5, 4, 3, 2, 1 with a = 2 and b = 4
    // gives from 1 and to 4, which covers the samples with X 4, 3 and 2.
    const std::size_t from = m_falling ? LowerBound(hi) : LowerBound(lo);
    const std::size_t to = m_falling ? UpperBound(lo) : UpperBound(hi);
    if (from < to) Accumulate(from, to, s, sum, squares);
  } else {
    for (std::size_t i = 0; i < Count(); ++i) {
      const double x = X(i);
      if (x >= lo && x <= hi) Accumulate(i, i + 1, s, sum, squares);
    }
  }
  if (s.count == 0) return s;
  const auto n = static_cast<double>(s.count);
  s.mean = sum / n;
  // RMS of the values themselves, not of their deviation from the mean: 3 and -3 give a mean of 0
  // and an RMS of 3.
  s.rms = std::sqrt(squares / n);
  s.peakToPeak = s.max - s.min;
  return s;
}

}  // namespace vexaplot
