#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "SampleIndex.h"

namespace vexaplot {
namespace {

XyColumn Column(std::initializer_list<double> ys) {
  XyColumn c;
  for (const double y : ys) c.push_back({0, y});
  return c;
}

// The statistics by a plain pass over every sample.
CSampleIndex::Stats Plain(const CSampleIndex& index, double a, double b) {
  const double lo = std::min(a, b), hi = std::max(a, b);
  CSampleIndex::Stats s{0, NAN, NAN, NAN, NAN, NAN};
  double sum = 0, squares = 0;
  for (std::size_t i = 0; i < index.Count(); ++i) {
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
      {"X back and forth: nearest sample", ys4, &back, 0, 4, 1.2, 30},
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
    xs.push_back({0, x});
    ys.push_back({0, value(random)});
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

}  // namespace
}  // namespace vexaplot
