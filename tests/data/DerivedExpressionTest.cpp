/*
 * Tests CDerivedExpression, which parses expression text against column names and date flags and
 * then evaluates it over a set of columns from a first row onward. Each case is checked against a
 * plain reference computed row by row in a lambda or helper. The seven-row Fixture covers each
 * operator and function. The 1601-row LongFixture checks that windows and running sums carry
 * across evaluation blocks. The remaining tests cover the first-row choice, single-row inputs,
 * UsedColumns, and the position and message of parse errors.
 */
#include "DerivedExpression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "TextConv.h"

namespace vexaplot {
namespace {

// NaN marks a gap, both in input columns and in expected results; the checks test an expected NaN
// with isnan, since NaN never compares equal.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// A file with a header (row 0 holds 0 in every column) and six data rows: a time every 10 s,
// a pressure with a gap, a flow, and a column that the header names "c1".
struct Fixture {
  std::vector<std::u16string> names = {u"Time", u"Pressure (kPa)", u"flow", u"c1"};
  // One flag per name, in the same order. Because the first column is a date-time, deriv and integ
  // over [Time] step in seconds, not in days: 10/86400 day between rows is 10 s.
  std::vector<bool> dates = {true, false, false, false};
  XyColumn time = {0,
                   45000,
                   45000 + 10 / 86400.0,
                   45000 + 20 / 86400.0,
                   45000 + 30 / 86400.0,
                   45000 + 40 / 86400.0,
                   45000 + 50 / 86400.0};
  // Row 0 is the header's row and holds 0; row 3 is the gap.
  XyColumn p = {0, 1, 2, kNan, 4, 5, 6};
  XyColumn flow = {0, 10, 8, 6, 4, 2, 1};
  // In "c2 + c1" the header's name wins over position: c1 reads this column (index 3), not p at
  // index 1, while c2, which no header names, reads flow at index 2.
  XyColumn one = {0, 1, 1, 1, 1, 1, 1};
  // The pointers refer to this object's own members, so index i here is column ci and the fixture
  // is used in place.
  std::vector<const XyColumn*> columns = {&time, &p, &flow, &one};
  // Seven rows: the header's row plus six data rows.
  std::size_t rows = 7;

  // firstRow 1 leaves row 0 to the header; passing 0 makes row 0 data and lets windows take it.
  XyColumn Run(const std::u16string& text, std::size_t firstRow = 1) const {
    return CDerivedExpression(text, names, dates).Evaluate(columns, rows, firstRow);
  }
};

// The mean of v[max(1, r-n+1) .. r] without gaps, counted afresh for every row.
double Mean(const XyColumn& v, std::size_t r, std::size_t n) {
  double sum = 0;
  int count = 0;
  // k + n > r is k > r - n written without subtracting, so an unsigned r - n cannot wrap; k >= 1
  // keeps the header's row out. For r = 2, n = 3 this takes rows 2 and 1 only.
  for (std::size_t k = r; k >= 1 && k + n > r; --k) {
    if (!std::isnan(v[k])) {
      sum += v[k];
      ++count;
    }
  }
  // Gaps are neither summed nor counted, so a window of only gaps gives NaN.
  return count ? sum / count : kNan;
}

struct ValueCase {
  std::u16string text;
  std::function<double(const Fixture&, std::size_t)> expected;  // for data rows 1..6
};

TEST(DerivedExpressionTest, ValuesMatchAComputationRowByRow) {
  // The rows are 10 s apart.
  const auto seconds = [](const Fixture&, std::size_t a, std::size_t b) {
    // Callers pass a < b, so b - a never wraps.
    return 10.0 * static_cast<double>(b - a);
  };
  // Worked date: 2021 through 2024 add 365 + 365 + 365 + 366 days to 44197, giving 45658 for the
  // first day of 2025. Day 366 of 2024 at hour 24 reaches the same value. 2023 has no day 366 and
  // no year has day 0, so both are gaps.
  const std::vector<ValueCase> cases = {
      {u"[Pressure (kPa)] * flow",
       [](const Fixture& f, std::size_t r) { return f.p[r] * f.flow[r]; }},
      {u"c2 + c1", [](const Fixture& f, std::size_t r) { return f.flow[r] + f.one[r]; }},
      {u"c0", [](const Fixture& f, std::size_t r) { return f.time[r]; }},
      {u"2^3 + -flow/2 - 1", [](const Fixture& f, std::size_t r) { return 8 - f.flow[r] / 2 - 1; }},
      {u"flow > 5 and [Pressure (kPa)] <= 2 ? 1 : -1",
       [](const Fixture& f, std::size_t r) {
         // A gap in p makes row 3 a gap whatever flow says.
         if (std::isnan(f.p[r])) return kNan;
         return f.flow[r] > 5 && f.p[r] <= 2 ? 1.0 : -1.0;
       }},
      {u"flow == 8 or flow != flow",
       [](const Fixture& f, std::size_t r) { return f.flow[r] == 8 ? 1.0 : 0.0; }},
      {u"abs(-flow) + sqrt(flow) + exp(1) + ln(flow) + log10(flow)",
       [](const Fixture& f, std::size_t r) {
         const double v = f.flow[r];
         // Flow is never 0 or negative, so ln and log10 stay defined.
         return std::abs(-v) + std::sqrt(v) + std::exp(1) + std::log(v) + std::log10(v);
       }},
      {u"sin(flow) + cos(flow) + tan(flow) + asin(1/flow) + acos(1/flow) + atan(flow)",
       [](const Fixture& f, std::size_t r) {
         // Flow runs from 10 down to 1, so 1/v stays within [-1, 1] and asin and acos are defined.
         const double v = f.flow[r];
         return std::sin(v) + std::cos(v) + std::tan(v) + std::asin(1 / v) + std::acos(1 / v) +
                std::atan(v);
       }},
      {u"atan2(flow, 3) + min(flow, 3) + max(flow, 3, 5)",
       [](const Fixture& f, std::size_t r) {
         const double v = f.flow[r];
         // max takes three arguments here; with 5 > 3, max(v, 3, 5) equals max(v, 5).
         return std::atan2(v, 3) + std::min(v, 3.0) + std::max(v, 5.0);
       }},
      {u"floor(flow / 3) + 10 * ceil(flow / 3) + 100 * round(flow / 4)",
       [](const Fixture& f, std::size_t r) {
         const double v = f.flow[r];
         // At flow 10, v / 4 is 2.5 and std::round gives 3 (halves away from zero), so the
         // expression's round must match.
         return std::floor(v / 3) + 10 * std::ceil(v / 3) + 100 * std::round(v / 4);
       }},
      {u"7", [](const Fixture&, std::size_t) { return 7.0; }},
      // 2021-01-01 is day 44197; day flow of 2021 at 18:30 (HHMM 1830).
      {u"yearday(2021, flow, floor(1830 / 100), 1830 - 100 * floor(1830 / 100))",
       [](const Fixture& f, std::size_t r) { return 44197 + f.flow[r] - 1 + 18.5 / 24; }},
      {u"yearday(2024, 366, 24)", [](const Fixture&, std::size_t) { return 45658.0; }},
      {u"yearday(2023, 366) + yearday(2023, 0)", [](const Fixture&, std::size_t) { return kNan; }},
      {u"datetime([Time])", [](const Fixture& f, std::size_t r) { return f.time[r]; }},
      {u"avg(flow, 3)", [](const Fixture& f, std::size_t r) { return Mean(f.flow, r, 3); }},
      {u"avg([Pressure (kPa)], 2)",
       [](const Fixture& f, std::size_t r) { return Mean(f.p, r, 2); }},
      {u"avg(flow, 100)", [](const Fixture& f, std::size_t r) { return Mean(f.flow, r, 100); }},
      {u"deriv(flow, [Time])",
       [=](const Fixture& f, std::size_t r) {
         // Central difference clamped at the data ends: row 1 uses rows 1 and 2, row 6 uses rows 5
         // and 6.
         const std::size_t lo = r == 1 ? 1 : r - 1, hi = r == 6 ? 6 : r + 1;
         return (f.flow[hi] - f.flow[lo]) / seconds(f, lo, hi);
       }},
      {u"deriv([Pressure (kPa)], flow)",
       [](const Fixture& f, std::size_t r) {
         const std::size_t lo = r == 1 ? 1 : r - 1, hi = r == 6 ? 6 : r + 1;
         // Only row 3 needs the explicit check; rows 2 and 4 become NaN through arithmetic with
         // p[3].
         if (std::isnan(f.p[r])) return kNan;
         return (f.p[hi] - f.p[lo]) / (f.flow[hi] - f.flow[lo]);
       }},
      {u"integ(flow, [Time])",
       [=](const Fixture& f, std::size_t r) {
         // Trapezoids begin at row 2, so row 1 is 0; for row 2 the sum is (8 + 10) / 2 * 10 = 90.
         double sum = 0;
         for (std::size_t k = 2; k <= r; ++k)
           sum += (f.flow[k] + f.flow[k - 1]) / 2 * seconds(f, k - 1, k);
         return sum;
       }},
      {u"integ([Pressure (kPa)], flow)",
       [](const Fixture&, std::size_t r) {
         // 1 to 2, then over the gap from 2 to 4, then on.
         const double steps[] = {0,
                                 0,
                                 (1 + 2) / 2.0 * (8 - 10),
                                 kNan,
                                 (2 + 4) / 2.0 * (4 - 8),
                                 (4 + 5) / 2.0 * (2 - 4),
                                 (5 + 6) / 2.0 * (1 - 2)};
         // The step into row 3 is skipped, and the step at row 4 spans rows 2 to 4. Row 4 is
         // therefore -3 + (2 + 4) / 2 * (4 - 8) = -15.
         if (r == 3) return kNan;
         double sum = 0;
         for (std::size_t k = 2; k <= r; ++k) sum += k == 3 ? 0 : steps[k];
         return sum;
       }},
      {u"avg(integ(flow, c2), 2) + 1",
       [](const Fixture& f, std::size_t r) {
         // integral[0] stays 0 but is never read, because Mean stops at row 1.
         XyColumn integral(7, 0.0);
         for (std::size_t k = 2; k < 7; ++k)
           integral[k] =
               integral[k - 1] + (f.flow[k] + f.flow[k - 1]) / 2 * (f.flow[k] - f.flow[k - 1]);
         return Mean(integral, r, 2) + 1;
       }},
  };
  const Fixture fixture;
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    const XyColumn result = fixture.Run(c.text);
    // Every case must return one value per row, the header's row included.
    ASSERT_EQ(result.size(), fixture.rows);
    EXPECT_EQ(result[0], 0.0) << "the header's row";
    for (std::size_t r = 1; r < fixture.rows; ++r) {
      const double expected = c.expected(fixture, r);
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(result[r])) << "row " << r << ": " << result[r];
      } else {
        // The tolerance is relative above magnitude 1 and absolute below it.
        EXPECT_NEAR(result[r], expected, 1e-12 * std::max(1.0, std::abs(expected))) << "row " << r;
      }
    }
  }
}

// A header row of zeros and 1600 data rows, more than the rows evaluated at a time, so that
// windows and running sums go on from one block of rows to the next: a time every 1/1024 day
// (84.375 s, held exactly), p with
// gaps (alone, at and around the 512th and 1024th rows, a run longer than any window below),
// a positive flow and a small whole x from -2 to 2.
struct LongFixture {
  // The header's row plus 1600 data rows.
  static constexpr std::size_t kRows = 1601;
  std::vector<std::u16string> names = {u"Time", u"p", u"flow", u"x"};
  std::vector<bool> dates = {true, false, false, false};
  XyColumn time = XyColumn(kRows, 0.0), p = XyColumn(kRows, 0.0), flow = XyColumn(kRows, 0.0),
           x = XyColumn(kRows, 0.0);
  std::vector<const XyColumn*> columns = {&time, &p, &flow, &x};

  LongFixture() {
    for (std::size_t r = 1; r < kRows; ++r) {
      const auto v = static_cast<double>(r);
      // 1/1024 is exact in binary, so the stored times are exact and one row steps 86400 / 1024 =
      // 84.375 s.
      time[r] = 45000 + v / 1024;
      // The run from 700 to 760 spans 61 rows, so a 40-row window that falls wholly inside it has
      // no values and gives NaN. The last row is a gap too.
      const bool gap = r == 3 || (r >= 511 && r <= 513) || (r >= 700 && r <= 760) || r == 1024 ||
                       r == 1025 || r == kRows - 1;
      p[r] = gap ? kNan : std::sin(v * 0.05) * 10 + 20;
      // Flow runs from 1 to 5 in steps of 0.25, so it is always positive and ln stays defined.
      flow[r] = 1 + static_cast<double>(r % 17) * 0.25;
      // x cycles through -2, -1, 0, 1, 2, so sqrt(x - 1) is NaN for x < 1.
      x[r] = static_cast<double>(r % 5) - 2;
    }
  }
  XyColumn Run(const std::u16string& text) const {
    return CDerivedExpression(text, names, dates).Evaluate(columns, kRows, 1);
  }
};

using RowFunction = std::function<double(const LongFixture&, std::size_t)>;
using Expected = std::function<XyColumn(const LongFixture&)>;

// The values of f at every row (0 before the first data row).
XyColumn Rows(const LongFixture& f, const RowFunction& value) {
  XyColumn v(LongFixture::kRows, 0.0);
  for (std::size_t r = 1; r < LongFixture::kRows; ++r) v[r] = value(f, r);
  return v;
}

Expected PerRow(RowFunction value) {
  return [value](const LongFixture& f) { return Rows(f, value); };
}

// The step from row a to row b of x: for the date-times of the time column the seconds that
// it steps by, 84.375 a row.
double Step(const XyColumn& x, std::size_t a, std::size_t b, bool dateX) {
  // For date-times the step is the row distance times 84.375, not a difference of day values.
  return dateX ? 84.375 * (static_cast<double>(b) - static_cast<double>(a)) : x[b] - x[a];
}

// The trapezoid integral of y over x from the first row with both values, going on over gaps.
XyColumn Integral(const XyColumn& y, const XyColumn& x, bool dateX) {
  XyColumn v(LongFixture::kRows, 0.0);
  double sum = 0;
  // last = 0 means no earlier row has had both values, so the first such row gets 0.
  std::size_t last = 0;
  for (std::size_t k = 1; k < LongFixture::kRows; ++k) {
    // A gap row leaves sum and last untouched, so the next trapezoid bridges it. After the gap at
    // row 3 of p, the step at row 4 runs from row 2 over 2 * 84.375 s.
    if (std::isnan(y[k]) || std::isnan(x[k])) {
      v[k] = kNan;
      continue;
    }
    if (last > 0) sum += (y[k] + y[last]) / 2 * Step(x, last, k, dateX);
    v[k] = sum;
    last = k;
  }
  return v;
}

// dy/dx by central differences over the data rows, one-sided at their ends.
XyColumn Slope(const XyColumn& y, const XyColumn& x, bool dateX) {
  XyColumn v(LongFixture::kRows, 0.0);
  for (std::size_t r = 1; r < LongFixture::kRows; ++r) {
    // lo and hi are clamped to the data rows, so the first and last rows take one-sided
    // differences.
    const std::size_t lo = r == 1 ? 1 : r - 1, hi = r + 1 == LongFixture::kRows ? r : r + 1;
    const double dx = Step(x, lo, hi, dateX);
    // A gap at a neighbour reaches the result through the arithmetic; a zero step gives NaN, not
    // an infinity.
    v[r] = std::isnan(y[r]) || std::isnan(x[r]) || dx == 0 ? kNan : (y[hi] - y[lo]) / dx;
  }
  return v;
}

// The means of avg(v, n) at every data row.
XyColumn Means(const XyColumn& v, std::size_t n) {
  XyColumn means(LongFixture::kRows, 0.0);
  for (std::size_t r = 1; r < LongFixture::kRows; ++r) means[r] = Mean(v, r, n);
  return means;
}

double Truth(bool b) { return b ? 1.0 : 0.0; }

TEST(DerivedExpressionTest, ValuesOverManyBlocksOfRowsMatchARowByRowComputation) {
  using F = const LongFixture&;
  using R = std::size_t;
  // p * 2 - x per row, shared by the cases that average, integrate or differentiate it.
  const auto pTwiceLessX = [](F f) {
    return Rows(f, [](F g, R r) { return g.p[r] * 2 - g.x[r]; });
  };
  const std::vector<std::pair<std::u16string, Expected>> cases = {
      {u"p * flow + x", PerRow([](F f, R r) { return f.p[r] * f.flow[r] + f.x[r]; })},
      {u"x * 2 + 3 + (3 - x) * flow - x / 4",
       PerRow([](F f, R r) { return f.x[r] * 2 + 3 + (3 - f.x[r]) * f.flow[r] - f.x[r] / 4; })},
      {u"-p^2 + x^3 - flow^4 + flow^x", PerRow([](F f, R r) {
         return -(f.p[r] * f.p[r]) + std::pow(f.x[r], 3) - std::pow(f.flow[r], 4) +
                std::pow(f.flow[r], f.x[r]);
       })},
      {u"((p + flow) * (p - flow)) / ((flow * x) + (flow - x) + 10) + (p + x) * (flow - p)",
       PerRow([](F f, R r) {
         const double p = f.p[r], fl = f.flow[r], x = f.x[r];
         return ((p + fl) * (p - fl)) / ((fl * x) + (fl - x) + 10) + (p + x) * (fl - p);
       })},
      {u"(p < flow * 2) + 2 * (x >= 1) + 4 * (x <= -1) + 8 * (x > 0) + 16 * (x < 0) + "
       u"32 * (x == 0) + 64 * (x != 1)",
       PerRow([](F f, R r) {
         // In C++, NaN < x is simply false, so the reference has to place the gap itself.
         if (std::isnan(f.p[r])) return kNan;
         const double x = f.x[r];
         return Truth(f.p[r] < f.flow[r] * 2) + 2 * Truth(x >= 1) + 4 * Truth(x <= -1) +
                8 * Truth(x > 0) + 16 * Truth(x < 0) + 32 * Truth(x == 0) + 64 * Truth(x != 1);
       })},
      {u"flow < 2 or x >= 1 and flow != 2",
       PerRow([](F f, R r) { return Truth(f.flow[r] < 2 || (f.x[r] >= 1 && f.flow[r] != 2)); })},
      // A gap in a column that only the branch not taken reads still makes the row a gap.
      {u"x <= 0 ? p : flow > 3 ? -flow : 2 * x", PerRow([](F f, R r) {
         // Without this check the reference would give NaN only when x <= 0 picks p.
         if (std::isnan(f.p[r])) return kNan;
         return f.x[r] <= 0 ? f.p[r] : f.flow[r] > 3 ? -f.flow[r] : 2 * f.x[r];
       })},
      {u"x ? flow : p", PerRow([](F f, R r) {
         return std::isnan(f.p[r]) ? kNan : f.x[r] != 0 ? f.flow[r] : f.p[r];
       })},
      // A value that is no number counts as true, as every value but 0.
      {u"(sqrt(x - 1) ? 10 : 20) + (sqrt(x - 1) and 1) + 2 * (sqrt(x) or 0)", PerRow([](F f, R r) {
         // A NaN computed inside the expression does not make the row a gap, unlike a gap read
         // from p. At x = -2 the result is 10 + 1 + 2 = 13; at x = 1 it is 20 + 0 + 2 = 22.
         const double a = std::sqrt(f.x[r] - 1), b = std::sqrt(f.x[r]);
         return (a != 0 ? 10 : 20) + Truth(a != 0) + 2 * Truth(b != 0);
       })},
      {u"min(p, flow, x) + max(x, 1) + atan2(x, flow) + floor(flow) * abs(x) - ceil(-flow) + "
       u"round(flow) + exp(x) + ln(flow) + sin(x) * cos(flow)",
       PerRow([](F f, R r) {
         const double p = f.p[r], fl = f.flow[r], x = f.x[r];
         if (std::isnan(p)) return kNan;
         return std::min({p, fl, x}) + std::max(x, 1.0) + std::atan2(x, fl) +
                std::floor(fl) * std::abs(x) - std::ceil(-fl) + std::round(fl) + std::exp(x) +
                std::log(fl) + std::sin(x) * std::cos(fl);
       })},
      // February 2024 (from day 45323) has 29 days: the 30th is a gap.
      {u"datetime(2024, 2, x + 28) + epoch(flow * 86400)", PerRow([](F f, R r) {
         // The day runs from 26 to 30. At x = -2 the date part is 45323 + 25 = 45348, and
         // epoch(flow * 86400) adds flow days plus 25569.
         const double day = f.x[r] + 28;
         return day > 29 ? kNan : 45323 + (day - 1) + f.flow[r] + 25569;
       })},
      {u"avg(p, 5)", [](F f) { return Means(f.p, 5); }},
      {u"avg(p, 32) - avg(flow, 33)",
       [](F f) {
         // Means of different window lengths, taken per row and then subtracted.
         XyColumn v = Means(f.p, 32);
         const XyColumn w = Means(f.flow, 33);
         for (R r = 1; r < LongFixture::kRows; ++r) v[r] -= w[r];
         return v;
       }},
      {u"avg(p * 2 - x, 40)", [=](F f) { return Means(pTwiceLessX(f), 40); }},
      {u"avg(p * 2 - x, 7) + 1",
       [=](F f) {
         XyColumn v = Means(pTwiceLessX(f), 7);
         for (R r = 1; r < LongFixture::kRows; ++r) v[r] += 1;
         return v;
       }},
      {u"integ(p, [Time])", [](F f) { return Integral(f.p, f.time, true); }},
      {u"integ(p * 2 - x, x + 0)", [=](F f) { return Integral(pTwiceLessX(f), f.x, false); }},
      {u"deriv(p * 2 - x, [Time])", [=](F f) { return Slope(pTwiceLessX(f), f.time, true); }},
      {u"deriv(flow, x * 1)", [](F f) { return Slope(f.flow, f.x, false); }},
      {u"avg(integ(flow, [Time]), 3) - p",
       [](F f) {
         // The gap rows of p make those rows gaps after the subtraction.
         XyColumn v = Means(Integral(f.flow, f.time, true), 3);
         for (R r = 1; r < LongFixture::kRows; ++r) v[r] -= f.p[r];
         return v;
       }},
  };
  const LongFixture fixture;
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(ToUtf8(text));
    const XyColumn result = fixture.Run(text);
    const XyColumn want = expected(fixture);
    ASSERT_EQ(result.size(), LongFixture::kRows);
    EXPECT_EQ(result[0], 0.0) << "the header's row";
    int faults = 0;
    // Reporting stops after five differing rows, so one wrong case cannot flood the output.
    for (R r = 1; r < LongFixture::kRows && faults < 5; ++r) {
      const bool same = std::isnan(want[r]) ? std::isnan(result[r])
                                            : std::abs(result[r] - want[r]) <=
                                                  1e-9 * std::max(1.0, std::abs(want[r]));
      if (!same) {
        ADD_FAILURE() << "row " << r << ": " << result[r] << " instead of " << want[r];
        ++faults;
      }
    }
  }
}

TEST(DerivedExpressionTest, WindowsStartAtTheFirstDataRowAndHandleOneRow) {
  const Fixture fixture;
  // Without a header the first row is data: the windows take it.
  const XyColumn noHeader = fixture.Run(u"integ(flow, flow) + 1000 * avg(flow, 2)", 0);
  EXPECT_DOUBLE_EQ(noHeader[0], 0.0);
  EXPECT_DOUBLE_EQ(noHeader[1], (10 + 0) / 2.0 * 10 + 1000 * 5.0);
  const XyColumn ends = fixture.Run(u"deriv(flow, flow)", 0);
  // Both ends are one-sided: row 0 gives (10 - 0) / (10 - 0) and row 6 gives (1 - 2) / (1 - 2),
  // both 1.
  EXPECT_DOUBLE_EQ(ends[0], 1.0);
  EXPECT_DOUBLE_EQ(ends[6], 1.0);

  // One data row: no neighbour for deriv, an integral of 0, a mean of the row itself.
  CDerivedExpression both(u"deriv(flow, [Time])", fixture.names, fixture.dates);
  // Two rows from row 1 leave one data row, with no neighbour to difference against.
  EXPECT_TRUE(std::isnan(both.Evaluate(fixture.columns, 2, 1)[1]));
  CDerivedExpression integral(u"integ(flow, [Time]) + avg(flow, 5)", fixture.names, fixture.dates);
  // The one data row gives 0 for the integral plus the mean of flow[1] alone, so 10. With a single
  // row, only the header's zero comes back.
  const XyColumn one = integral.Evaluate(fixture.columns, 2, 1);
  EXPECT_EQ(one.size(), 2u);
  EXPECT_DOUBLE_EQ(one[1], 10.0);
  // A header and nothing else: only the header's row.
  EXPECT_EQ(integral.Evaluate(fixture.columns, 1, 1), XyColumn({0.0}));
}

TEST(DerivedExpressionTest, UsedColumnsAreTheOnesNamed) {
  const Fixture fixture;
  // c2 and flow name the same column and count once; the result comes out in index order, not in
  // the order of the text.
  EXPECT_EQ(
      CDerivedExpression(u"avg(c2, 3) + [Time] * flow", fixture.names, fixture.dates).UsedColumns(),
      (std::vector<std::size_t>{0, 2}));
  // An expression of constants reads no column.
  EXPECT_TRUE(CDerivedExpression(u"1 + 2", fixture.names, fixture.dates).UsedColumns().empty());
}

struct ErrorCase {
  std::u16string text;
  // Position is 0-based, while the message counts characters from 1: position 7 in "flow + speed"
  // reads "at character 8".
  std::size_t position;
  std::string message;  // a part of the message
};

TEST(DerivedExpressionTest, FaultsSayWhere) {
  // Positions point at the offending token or at the end of the text. "flow +" and "flow * (2"
  // fail at their lengths, 6 and 9; "min(flow, 2), 3" fails at its second comma, 12.
  const std::vector<ErrorCase> cases = {
      {u"[Nope] + 1", 0, "no column named \"Nope\" at character 1"},
      {u"flow + speed", 7, "no column named \"speed\" at character 8"},
      {u"flow +", 6, "at character 7"},
      {u"flow * (2", 9, "at character 10"},
      {u"2 * c9", 4, "no column c9 (the columns are c0 to c3) at character 5"},
      {u"sqr(flow)", 0, "no function named \"sqr\""},
      {u"sum(flow)", 0, "no function named \"sum\""},
      {u"avg(flow, 0)", 9, "the length of avg must be a constant whole number from 1"},
      {u"avg(flow, flow)", 9, "the length of avg"},
      {u"avg(flow, 1.5)", 9, "the length of avg"},
      {u"deriv(flow)", 0, "deriv takes two arguments, not 1"},
      {u"integ(flow, c0", 5, "a ( without its )"},
      {u"flow = 3", 5, "unexpected \"=\" at character 6"},
      {u"[Time * 2", 0, "a [ without its ]"},
      {u"flow \u00b2", 5, "unexpected \"\u00b2\""},
      {u"flow flow", 5, "at character 6"},
      {u"min(flow, 2), 3", 12, "a \",\" outside a function's arguments at character 13"},
      {u"", 0, "an empty expression"},
  };
  const Fixture fixture;
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    try {
      // The constructor is expected to throw; returning normally counts as a failure.
      CDerivedExpression(c.text, fixture.names, fixture.dates);
      ADD_FAILURE() << "parsed";
    } catch (const CExpressionError& e) {
      EXPECT_EQ(e.Position(), c.position) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace vexaplot
