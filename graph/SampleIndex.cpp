#include "SampleIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vexaplot {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

CSampleIndex::CSampleIndex(const XyColumn& data, const XyColumn* xs, std::size_t first,
                           std::size_t end)
    : m_data(data), m_xs(xs), m_first(first), m_end(std::max(first, end)) {
  const std::size_t n = Count();
  bool rising = true, falling = true;
  m_blocks.reserve((n + kBlock - 1) / kBlock);
  for (std::size_t b = 0; b < n; b += kBlock) {
    Block block{Y(b), Y(b), 0, 0};
    for (std::size_t i = b; i < std::min(n, b + kBlock); ++i) {
      const double y = Y(i);
      block.min = std::min(block.min, y);
      block.max = std::max(block.max, y);
      block.sum += y;
      block.sumSquares += y * y;
      if (i > 0) {
        const double step = X(i) - X(i - 1);
        rising = rising && step >= 0;
        falling = falling && step <= 0;
      }
    }
    m_blocks.push_back(block);
  }
  m_monotonic = rising || falling;
  m_falling = !rising && falling;
  if (n == 0) return;
  if (m_monotonic) {
    m_minX = std::min(X(0), X(n - 1));
    m_maxX = std::max(X(0), X(n - 1));
  } else {
    m_minX = m_maxX = X(0);
    for (std::size_t i = 1; i < n; ++i) {
      m_minX = std::min(m_minX, X(i));
      m_maxX = std::max(m_maxX, X(i));
    }
  }
}

double CSampleIndex::X(std::size_t i) const {
  const std::size_t row = m_first + i;
  return m_xs ? (*m_xs)[row].y : static_cast<double>(row);
}

double CSampleIndex::Y(std::size_t i) const { return m_data[m_first + i].y; }

std::size_t CSampleIndex::LowerBound(double x) const {
  std::size_t lo = 0, hi = Count();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const bool before = m_falling ? X(mid) > x : X(mid) < x;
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
    const bool notAfter = m_falling ? X(mid) >= x : X(mid) <= x;
    if (notAfter) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

double CSampleIndex::ValueAt(double x) const {
  const std::size_t n = Count();
  if (n == 0 || !(x >= m_minX && x <= m_maxX)) return kNaN;
  if (!m_monotonic) {
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < n; ++i) {
      if (std::fabs(X(i) - x) < std::fabs(X(nearest) - x)) nearest = i;
    }
    return Y(nearest);
  }
  const std::size_t i = LowerBound(x);
  if (i < n && X(i) == x) return Y(i);
  // x lies strictly between samples i-1 and i (both exist inside the X range).
  const double x0 = X(i - 1), x1 = X(i);
  const double y0 = Y(i - 1), y1 = Y(i);
  return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

void CSampleIndex::Accumulate(std::size_t from, std::size_t to, Stats& s, double& sum,
                              double& squares) const {
  for (std::size_t i = from; i < to;) {
    const Block* block = nullptr;
    if (i % kBlock == 0 && i + kBlock <= to) block = &m_blocks[i / kBlock];
    if (block) {
      s.min = s.count == 0 ? block->min : std::min(s.min, block->min);
      s.max = s.count == 0 ? block->max : std::max(s.max, block->max);
      sum += block->sum;
      squares += block->sumSquares;
      s.count += kBlock;
      i += kBlock;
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
  s.rms = std::sqrt(squares / n);
  s.peakToPeak = s.max - s.min;
  return s;
}

}  // namespace vexaplot
