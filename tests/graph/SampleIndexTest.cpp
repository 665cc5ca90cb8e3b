#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "SampleIndex.h"

namespace vexaplot {
namespace {

XyColumn Column(std::initializer_list<double> ys) {
  XyColumn c;
  for (const double y : ys) c.push_back(y);
  return c;
}

// The statistics by a plain pass over every sample, leaving out gaps (X or Y not a number).
CSampleIndex::Stats Plain(const CSampleIndex& index, double a, double b) {
  const double lo = std::min(a, b), hi = std::max(a, b);
  CSampleIndex::Stats s{0, NAN, NAN, NAN, NAN, NAN};
  double sum = 0, squares = 0;
  for (std::size_t i = 0; i < index.Count(); ++i) {
    if (std::isnan(index.X(i)) || std::isnan(index.Y(i))) continue;
    if (index.X(i) < lo || index.X(i) > hi) continue;
    const double y = index.Y(i);
    s.min = s.count == 0 ? y : std::min(s.min, y);
    s.max = s.count == 0 ? y : std::max(s.max, y);
    sum += y;
    squares += y * y;
    ++s.count;
  }
  if (s.count > 0) {
    s.mean = sum / static_cast<double>(s.count);
    s.rms = std::sqrt(squares / static_cast<double>(s.count));
    s.peakToPeak = s.max - s.min;
  }
  return s;
}

// Where a line drawn through the samples in row order, broken at every gap, first crosses x;
// straight in log10 of X and of Y where asked.
double LineAt(const CSampleIndex& index, double x, bool logX, bool logY) {
  const auto tx = [&](double v) { return logX ? std::log10(v) : v; };
  const auto ty = [&](double v) { return logY ? std::log10(v) : v; };
  const auto gap = [&](std::size_t i) { return std::isnan(index.X(i)) || std::isnan(index.Y(i)); };
  for (std::size_t i = 0; i < index.Count(); ++i) {
    if (gap(i)) continue;
    if (index.X(i) == x) return index.Y(i);
    if (i + 1 == index.Count() || gap(i + 1)) continue;
    const double x0 = index.X(i), x1 = index.X(i + 1);
    if ((x0 < x && x < x1) || (x1 < x && x < x0)) {
      const double t = (tx(x) - tx(x0)) / (tx(x1) - tx(x0));
      const double y = ty(index.Y(i)) + t * (ty(index.Y(i + 1)) - ty(index.Y(i)));
      return logY ? std::pow(10.0, y) : y;
    }
  }
  return NAN;
}

void ExpectSame(const CSampleIndex::Stats& got, const CSampleIndex::Stats& want) {
  EXPECT_EQ(got.count, want.count);
  const std::pair<double, double> values[] = {{got.min, want.min},
                                              {got.max, want.max},
                                              {got.mean, want.mean},
                                              {got.rms, want.rms},
                                              {got.peakToPeak, want.peakToPeak}};
  for (const auto& [g, w] : values) {
    if (std::isnan(w)) {
      EXPECT_TRUE(std::isnan(g));
    } else {
      EXPECT_NEAR(g, w, 1e-9 * (1 + std::fabs(w)));
    }
  }
}

TEST(SampleIndex, ValuesAtCursors) {
  const XyColumn ys = Column({3, 1, 4, 1, 5, 9, 2, 6});
  const XyColumn falling = Column({10, 8, 6, 4, 2});
  const XyColumn back = Column({0, 2, 1, 3});
  const XyColumn ys5 = Column({1, 2, 3, 4, 5});
  const XyColumn ys4 = Column({10, 20, 30, 40});
  struct Case {
    const char* name;
    const XyColumn& data;
    const XyColumn* xs;
    std::size_t first, end;
    double x, expected;  // NaN: no value
  };
  const Case cases[] = {
      {"row numbers, between samples", ys, nullptr, 0, 8, 2.5, 2.5},
      {"row numbers, on a sample", ys, nullptr, 0, 8, 5, 9},
      {"row numbers, last sample", ys, nullptr, 0, 8, 7, 6},
      {"before the data", ys, nullptr, 0, 8, -0.5, NAN},
      {"after the data", ys, nullptr, 0, 8, 7.5, NAN},
      {"start and end rows", ys, nullptr, 2, 5, 3.5, 3},
      {"outside the start row", ys, nullptr, 2, 5, 1.5, NAN},
      {"falling X", ys5, &falling, 0, 5, 7, 2.5},
      {"falling X, on a sample", ys5, &falling, 0, 5, 2, 5},
      {"X back and forth: the first crossing of the line", ys4, &back, 0, 4, 1.2, 16},
      {"X back and forth: outside", ys4, &back, 0, 4, 3.5, NAN},
      {"no samples", ys, nullptr, 3, 3, 3, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CSampleIndex index(c.data, c.xs, c.first, c.end);
    const double v = index.ValueAt(c.x);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(v)) << v;
    } else {
      EXPECT_DOUBLE_EQ(v, c.expected);
    }
  }
}

TEST(SampleIndex, StatisticsBetweenCursors) {
  const XyColumn ys = Column({3, 1, 4, 1, 5, 9, 2, 6});
  const XyColumn falling = Column({10, 8, 6, 4, 2});
  const XyColumn back = Column({0, 2, 1, 3});
  const XyColumn ys5 = Column({1, 2, 3, 4, 5});
  const XyColumn ys4 = Column({10, 20, 30, 40});
  struct Case {
    const char* name;
    const XyColumn& data;
    const XyColumn* xs;
    double a, b;
    std::size_t count;
    double min, max, mean;
  };
  const Case cases[] = {
      {"rows 2 to 5", ys, nullptr, 1.5, 5, 4, 1, 9, 4.75},
      {"cursors in either order", ys, nullptr, 5, 1.5, 4, 1, 9, 4.75},
      {"two cursors on one sample", ys, nullptr, 3, 3, 1, 1, 1, 1},
      {"two cursors between samples", ys, nullptr, 3.5, 3.5, 0, NAN, NAN, NAN},
      {"outside the data", ys, nullptr, 20, 30, 0, NAN, NAN, NAN},
      {"falling X", ys5, &falling, 3, 9, 3, 2, 4, 3},
      {"X back and forth", ys4, &back, 0.5, 2, 2, 20, 30, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CSampleIndex index(c.data, c.xs, 0, c.data.size());
    const CSampleIndex::Stats s = index.Between(c.a, c.b);
    EXPECT_EQ(s.count, c.count);
    ExpectSame(s, Plain(index, c.a, c.b));
    if (c.count > 0) {
      EXPECT_EQ(s.min, c.min);
      EXPECT_EQ(s.max, c.max);
      EXPECT_DOUBLE_EQ(s.mean, c.mean);
    } else {
      EXPECT_TRUE(std::isnan(s.mean));
    }
  }
}

// Across many blocks the summaries give what a pass over the samples gives.
TEST(SampleIndex, BlockSummariesAgreeWithAPlainPass) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> step(0.0, 2.0), value(-50, 50);
  XyColumn xs, ys;
  double x = -100;
  for (int i = 0; i < 10 * static_cast<int>(CSampleIndex::kBlock) + 17; ++i) {
    xs.push_back(x);
    ys.push_back(value(random));
    x += step(random);
  }
  const CSampleIndex index(ys, &xs, 5, ys.size() - 3);
  ASSERT_TRUE(index.Monotonic());
  std::uniform_real_distribution<double> cursor(-200, x + 100);
  for (int k = 0; k < 200; ++k) {
    const double a = cursor(random), b = cursor(random);
    SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
    ExpectSame(index.Between(a, b), Plain(index, a, b));
  }
  // Intervals that start and end on and beside the edges of the blocks.
  for (std::size_t k = 1; k < index.Count() / CSampleIndex::kBlock; ++k) {
    const std::size_t edge = k * CSampleIndex::kBlock;
    for (const std::size_t from : {edge - 1, edge, edge + 1}) {
      for (const std::size_t to : {edge + CSampleIndex::kBlock - 2, edge + CSampleIndex::kBlock - 1,
                                   edge + CSampleIndex::kBlock}) {
        SCOPED_TRACE(std::to_string(from) + ".." + std::to_string(to));
        ExpectSame(index.Between(index.X(from), index.X(to)),
                   Plain(index, index.X(from), index.X(to)));
      }
    }
  }
  ExpectSame(index.Between(index.X(0), index.X(index.Count() - 1)),
             Plain(index, index.X(0), index.X(index.Count() - 1)));
}

// Gaps (a field that was empty, read as NaN) in Y or in X: the statistics leave them out, the
// value at a cursor follows the drawn line, which breaks at a gap, and a gap in X does not
// make the plot count as going back and forth.
TEST(SampleIndex, GapsAreLeftOutAndBreakTheLine) {
  const XyColumn ys = Column({NAN, 3, 1, NAN, 5, 9, 2, 6});
  const XyColumn rowX = Column({0, 1, 2, 3, 4, 5, 6, 7});
  const XyColumn gapX = Column({0, 1, NAN, 3, 4, NAN, 6, 7});
  const XyColumn back = Column({0, 2, NAN, 1, 3, 4, 0, 2});
  const XyColumn flat = Column({1, 1, 1, 1, 1, 1, 1, 1});
  struct Case {
    const char* name;
    const XyColumn& xs;
    bool monotonic;
    double a, b;            // cursors
    std::size_t count;      // samples with a value between them
    double valueA, valueB;  // at the cursors; NaN: none
  };
  const Case cases[] = {
      {"gap first: min and max from the rest", rowX, true, 0, 7, 6, NAN, 6},
      {"gap between the cursors", rowX, true, 1, 5, 4, 3, 9},
      {"cursor in a gap of Y", rowX, true, 2.5, 4.5, 1, NAN, 7},
      {"cursor next to a gap of Y", rowX, true, 1.5, 3, 1, 2, NAN},
      {"gap in X: still rising", gapX, true, 0.5, 7, 4, NAN, 6},
      {"cursor across a gap in X", gapX, true, 1.5, 6.5, 2, NAN, 4},
      {"between samples beside a gap in X", gapX, true, 3.5, 6, 2, NAN, 2},
      {"cursors on samples with X gaps", gapX, true, 3, 4, 1, NAN, 5},
      // The nearest samples (X 2, then X 3) would read 3 and 5.
      {"X back and forth: first crossing", back, false, 3.5, 1.5, 3, 7, 4.625},
      {"X back and forth: falling segment", back, false, 2.5, 3.5, 1, 6.375, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CSampleIndex index(ys, &c.xs, 0, ys.size());
    EXPECT_EQ(index.Monotonic(), c.monotonic);
    const CSampleIndex::Stats s = index.Between(c.a, c.b);
    EXPECT_EQ(s.count, c.count);
    ExpectSame(s, Plain(index, c.a, c.b));
    for (const auto& [x, expected] : {std::pair{c.a, c.valueA}, std::pair{c.b, c.valueB}}) {
      SCOPED_TRACE(x);
      const double v = index.ValueAt(x);
      const double line = LineAt(index, x, false, false);
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(v)) << v;
        EXPECT_TRUE(std::isnan(line)) << line;
      } else {
        EXPECT_DOUBLE_EQ(v, expected);
        EXPECT_DOUBLE_EQ(line, expected);
      }
    }
  }
  // Every sample between the cursors a gap: no statistics at all.
  const CSampleIndex flatIndex(ys, &flat, 3, 4);
  EXPECT_EQ(flatIndex.Between(0, 2).count, 0u);
  EXPECT_TRUE(std::isnan(flatIndex.Between(0, 2).max));
}

// On logarithmic axes the drawn line is straight in the logarithms: a cursor reads where it
// crosses, not the straight line in data units.
TEST(SampleIndex, ValueAtFollowsLogarithmicAxes) {
  const XyColumn xs = Column({1, 100, 1000});
  const XyColumn ys = Column({0, 2, 4000});
  const XyColumn positive = Column({1, 100, 10});
  struct Case {
    const char* name;
    const XyColumn& data;
    bool logX, logY;
    double x, expected;
  };
  const Case cases[] = {
      {"linear", ys, false, false, 10, 2 * 9 / 99.0},
      {"log X", ys, true, false, 10, 1},
      {"log X, second segment", ys, true, false, std::sqrt(1e5), 2001},
      {"log X and Y", positive, true, true, 10, 10},
      {"log Y only", positive, false, true, 50.5, 10},
      {"log Y with a zero: straight in data units", ys, false, true, 50.5, 1},
      {"on a sample", ys, true, true, 100, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CSampleIndex index(c.data, &xs, 0, 3);
    const double v = index.ValueAt(c.x, {c.logX, c.logY});
    EXPECT_NEAR(v, c.expected, 1e-9 * (1 + std::fabs(c.expected)));
  }
}

// Gaps across many blocks, also a gap as the first sample of a block with a spike inside: the
// block summaries give what a plain pass gives, and the value at a cursor is the drawn line's.
TEST(SampleIndex, BlockSummariesWithGapsAgreeWithAPlainPass) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> step(0.0, 2.0), value(-1, 1), chance(0, 1);
  XyColumn xs, ys;
  double x = 0;
  const std::size_t n = 8 * CSampleIndex::kBlock + 5;
  const std::size_t spike = CSampleIndex::kBlock + 500;  // in a block that starts with a gap
  for (std::size_t i = 0; i < n; ++i) {
    const bool blockStart = i % CSampleIndex::kBlock == 0;
    xs.push_back(i != spike && chance(random) < 0.05 ? NAN : x);
    ys.push_back(blockStart || chance(random) < 0.1 ? NAN : value(random));
    x += step(random);
  }
  ys[spike] = 100;
  // A whole block of gaps in X.
  for (std::size_t i = 3 * CSampleIndex::kBlock; i < 4 * CSampleIndex::kBlock; ++i) xs[i] = NAN;
  const CSampleIndex index(ys, &xs, 0, n);
  ASSERT_TRUE(index.Monotonic());
  const CSampleIndex::Stats whole = index.Between(-1, x + 1);
  EXPECT_EQ(whole.max, 100);
  ExpectSame(whole, Plain(index, -1, x + 1));
  std::uniform_real_distribution<double> cursor(-10, x + 10);
  for (int k = 0; k < 300; ++k) {
    const double a = cursor(random), b = cursor(random);
    SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
    ExpectSame(index.Between(a, b), Plain(index, a, b));
    const double v = index.ValueAt(a), line = LineAt(index, a, false, false);
    if (std::isnan(line)) {
      EXPECT_TRUE(std::isnan(v)) << v;
    } else {
      EXPECT_DOUBLE_EQ(v, line);
    }
  }
}

}  // namespace
}  // namespace vexaplot
