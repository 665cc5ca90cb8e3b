#pragma once

#include <cstddef>
#include <vector>

#include "XyElem.h"

namespace vexaplot {

// Reads the samples of one plot straight from its document's columns, as the plot shows them:
// rows first .. end-1 of the data column, the Y value from that column and the X value from
// the X column's values or, without one, the row number. Built once per data apply in one
// pass; afterwards a value or a statistic costs a binary search and a walk over block summaries
// (blocks of kBlock samples), not a scan of the rows, as long as X only rises or only falls.
// A plot whose X goes back and forth is scanned per question. The columns must outlive the
// index and stay unchanged.
class CSampleIndex {
 public:
  static constexpr std::size_t kBlock = 1024;

  struct Stats {
    std::size_t count = 0;                   // samples with X inside the interval
    double min, max, mean, rms, peakToPeak;  // NaN when count is 0
  };

  // xs: the X column, or nullptr for row numbers; it must have at least end rows.
  CSampleIndex(const XyColumn& data, const XyColumn* xs, std::size_t first, std::size_t end);

  std::size_t Count() const { return m_end - m_first; }
  bool Monotonic() const { return m_monotonic; }
  double X(std::size_t i) const;  // sample i, 0 .. Count-1
  double Y(std::size_t i) const;

  // The value of the plot at x: linear between the two samples around x where X only rises or
  // only falls (the sample's own value at a sample), else the value of the sample nearest in X.
  // NaN when x lies outside the samples' X range or there are no samples.
  double ValueAt(double x) const;
  // Minimum, maximum, mean, RMS and peak-to-peak of the samples whose X lies between a and b
  // (both included, in either order).
  Stats Between(double a, double b) const;

 private:
  struct Block {
    double min, max, sum, sumSquares;
  };
  // First sample i with X(i) >= x (rising) or X(i) <= x (falling) on a monotonic plot.
  std::size_t LowerBound(double x) const;
  std::size_t UpperBound(double x) const;
  void Accumulate(std::size_t from, std::size_t to, Stats& s, double& sum, double& squares) const;

  const XyColumn& m_data;
  const XyColumn* m_xs;
  std::size_t m_first;
  std::size_t m_end;
  bool m_monotonic = true;
  bool m_falling = false;
  double m_minX = 0, m_maxX = 0;
  std::vector<Block> m_blocks;
};

}  // namespace vexaplot
