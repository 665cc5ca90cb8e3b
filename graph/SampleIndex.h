#pragma once

#include <cstddef>
#include <vector>

#include "XyElem.h"

namespace vexaplot {

// Reads the samples of one plot straight from its document's columns, as the plot shows them:
// rows first .. end-1 of the data column, the Y value from that column and the X value from
// the X column's values or, without one, the row number. A sample whose X or Y is not a number
// is a gap: it has no value, and the drawn line breaks there. Built once per data apply in one
// pass; afterwards a value or a statistic costs a binary search and a walk over block summaries
// (blocks of kBlock samples), not a scan of the rows, as long as the X of the samples that
// have one only rises or only falls (gaps in X do not count). A plot whose X goes back and
// forth is scanned per question. The columns must outlive the index and stay unchanged.
class CSampleIndex {
 public:
  static constexpr std::size_t kBlock = 1024;

  struct Stats {
    std::size_t count = 0;                   // samples with a value and X inside the interval
    double min, max, mean, rms, peakToPeak;  // NaN when count is 0
  };
  // How the plot's line runs between two samples: straight on the screen, so on a logarithmic
  // axis straight in the logarithm of the values.
  struct Axes {
    bool logX;
    bool logY;
  };

  // xs: the X column, or nullptr for row numbers; it must have at least end rows.
  CSampleIndex(const XyColumn& data, const XyColumn* xs, std::size_t first, std::size_t end);

  std::size_t Count() const { return m_end - m_first; }
  bool Monotonic() const { return m_monotonic; }
  double X(std::size_t i) const;  // sample i, 0 .. Count-1
  double Y(std::size_t i) const;

  // Where the plot's line crosses x: interpolated between the two neighbouring samples around
  // x as axes draw the line, the sample's own value at a sample. Where X goes back and forth
  // the first crossing in row order counts. NaN when x lies outside the samples' X range, in a
  // gap (the line is broken there) or there are no samples.
  double ValueAt(double x, Axes axes = {}) const;
  // Minimum, maximum, mean, RMS and peak-to-peak of the samples with a value whose X lies
  // between a and b (both included, in either order); gaps are left out.
  Stats Between(double a, double b) const;

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Block {
    double min, max, sum, sumSquares;
    std::size_t count;       // samples with a value
    std::size_t firstWithX;  // first sample of the block whose X is a number, or kNone
  };
  bool HasX(std::size_t i) const;
  bool HasValue(std::size_t i) const;
  // The first sample at or after i whose X is a number, Count() for none.
  std::size_t NextWithX(std::size_t i) const;
  // First sample i from which on every sample with X has X >= x (rising) or X <= x (falling),
  // on a monotonic plot; UpperBound the same with X > x (rising) or X < x (falling).
  std::size_t LowerBound(double x) const;
  std::size_t UpperBound(double x) const;
  // The line between samples i and i + 1 at x, NaN when either is a gap.
  double Interpolate(std::size_t i, double x, Axes axes) const;
  void Accumulate(std::size_t from, std::size_t to, Stats& s, double& sum, double& squares) const;

  const XyColumn& m_data;
  const XyColumn* m_xs;
  std::size_t m_first;
  std::size_t m_end;
  bool m_monotonic = true;
  bool m_falling = false;
  bool m_anyX = false;
  double m_minX = 0, m_maxX = 0;
  std::vector<Block> m_blocks;
};

}  // namespace vexaplot
