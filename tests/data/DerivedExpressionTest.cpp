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

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// A file with a header (row 0 holds 0 in every column) and six data rows: a time every 10 s,
// a pressure with a gap, a flow, and a column that the header names "c1".
struct Fixture {
  std::vector<std::u16string> names = {u"Time", u"Pressure (kPa)", u"flow", u"c1"};
  std::vector<bool> dates = {true, false, false, false};
  XyColumn time = {0,
                   45000,
                   45000 + 10 / 86400.0,
                   45000 + 20 / 86400.0,
                   45000 + 30 / 86400.0,
                   45000 + 40 / 86400.0,
                   45000 + 50 / 86400.0};
  XyColumn p = {0, 1, 2, kNan, 4, 5, 6};
  XyColumn flow = {0, 10, 8, 6, 4, 2, 1};
  XyColumn one = {0, 1, 1, 1, 1, 1, 1};
  std::vector<const XyColumn*> columns = {&time, &p, &flow, &one};
  std::size_t rows = 7;

  XyColumn Run(const std::u16string& text, std::size_t firstRow = 1) const {
    return CDerivedExpression(text, names, dates).Evaluate(columns, rows, firstRow);
  }
};

// The mean of v[max(1, r-n+1) .. r] without gaps, counted afresh for every row.
double Mean(const XyColumn& v, std::size_t r, std::size_t n) {
  double sum = 0;
  int count = 0;
  for (std::size_t k = r; k >= 1 && k + n > r; --k) {
    if (!std::isnan(v[k])) {
      sum += v[k];
      ++count;
    }
  }
  return count ? sum / count : kNan;
}

struct ValueCase {
  std::u16string text;
  std::function<double(const Fixture&, std::size_t)> expected;  // for data rows 1..6
};

TEST(DerivedExpressionTest, ValuesMatchAComputationRowByRow) {
  // The rows are 10 s apart.
  const auto seconds = [](const Fixture&, std::size_t a, std::size_t b) {
    return 10.0 * static_cast<double>(b - a);
  };
  const std::vector<ValueCase> cases = {
      {u"[Pressure (kPa)] * flow",
       [](const Fixture& f, std::size_t r) { return f.p[r] * f.flow[r]; }},
      {u"c2 + c1", [](const Fixture& f, std::size_t r) { return f.flow[r] + f.one[r]; }},
      {u"c0", [](const Fixture& f, std::size_t r) { return f.time[r]; }},
      {u"2^3 + -flow/2 - 1", [](const Fixture& f, std::size_t r) { return 8 - f.flow[r] / 2 - 1; }},
      {u"flow > 5 and [Pressure (kPa)] <= 2 ? 1 : -1",
       [](const Fixture& f, std::size_t r) {
         if (std::isnan(f.p[r])) return kNan;
         return f.flow[r] > 5 && f.p[r] <= 2 ? 1.0 : -1.0;
       }},
      {u"flow == 8 or flow != flow",
       [](const Fixture& f, std::size_t r) { return f.flow[r] == 8 ? 1.0 : 0.0; }},
      {u"abs(-flow) + sqrt(flow) + exp(1) + ln(flow) + log10(flow)",
       [](const Fixture& f, std::size_t r) {
         const double v = f.flow[r];
         return std::abs(-v) + std::sqrt(v) + std::exp(1) + std::log(v) + std::log10(v);
       }},
      {u"sin(flow) + cos(flow) + tan(flow) + asin(1/flow) + acos(1/flow) + atan(flow)",
       [](const Fixture& f, std::size_t r) {
         const double v = f.flow[r];
         return std::sin(v) + std::cos(v) + std::tan(v) + std::asin(1 / v) + std::acos(1 / v) +
                std::atan(v);
       }},
      {u"atan2(flow, 3) + min(flow, 3) + max(flow, 3, 5)",
       [](const Fixture& f, std::size_t r) {
         const double v = f.flow[r];
         return std::atan2(v, 3) + std::min(v, 3.0) + std::max(v, 5.0);
       }},
      {u"floor(flow / 3) + 10 * ceil(flow / 3) + 100 * round(flow / 4)",
       [](const Fixture& f, std::size_t r) {
         const double v = f.flow[r];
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
         const std::size_t lo = r == 1 ? 1 : r - 1, hi = r == 6 ? 6 : r + 1;
         return (f.flow[hi] - f.flow[lo]) / seconds(f, lo, hi);
       }},
      {u"deriv([Pressure (kPa)], flow)",
       [](const Fixture& f, std::size_t r) {
         const std::size_t lo = r == 1 ? 1 : r - 1, hi = r == 6 ? 6 : r + 1;
         if (std::isnan(f.p[r])) return kNan;
         return (f.p[hi] - f.p[lo]) / (f.flow[hi] - f.flow[lo]);
       }},
      {u"integ(flow, [Time])",
       [=](const Fixture& f, std::size_t r) {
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
         if (r == 3) return kNan;
         double sum = 0;
         for (std::size_t k = 2; k <= r; ++k) sum += k == 3 ? 0 : steps[k];
         return sum;
       }},
      {u"avg(integ(flow, c2), 2) + 1",
       [](const Fixture& f, std::size_t r) {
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
    ASSERT_EQ(result.size(), fixture.rows);
    EXPECT_EQ(result[0], 0.0) << "the header's row";
    for (std::size_t r = 1; r < fixture.rows; ++r) {
      const double expected = c.expected(fixture, r);
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(result[r])) << "row " << r << ": " << result[r];
      } else {
        EXPECT_NEAR(result[r], expected, 1e-12 * std::max(1.0, std::abs(expected))) << "row " << r;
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
  EXPECT_DOUBLE_EQ(ends[0], 1.0);
  EXPECT_DOUBLE_EQ(ends[6], 1.0);

  // One data row: no neighbour for deriv, an integral of 0, a mean of the row itself.
  CDerivedExpression both(u"deriv(flow, [Time])", fixture.names, fixture.dates);
  EXPECT_TRUE(std::isnan(both.Evaluate(fixture.columns, 2, 1)[1]));
  CDerivedExpression integral(u"integ(flow, [Time]) + avg(flow, 5)", fixture.names, fixture.dates);
  const XyColumn one = integral.Evaluate(fixture.columns, 2, 1);
  EXPECT_EQ(one.size(), 2u);
  EXPECT_DOUBLE_EQ(one[1], 10.0);
  // A header and nothing else: only the header's row.
  EXPECT_EQ(integral.Evaluate(fixture.columns, 1, 1), XyColumn({0.0}));
}

TEST(DerivedExpressionTest, UsedColumnsAreTheOnesNamed) {
  const Fixture fixture;
  EXPECT_EQ(
      CDerivedExpression(u"avg(c2, 3) + [Time] * flow", fixture.names, fixture.dates).UsedColumns(),
      (std::vector<std::size_t>{0, 2}));
  EXPECT_TRUE(CDerivedExpression(u"1 + 2", fixture.names, fixture.dates).UsedColumns().empty());
}

struct ErrorCase {
  std::u16string text;
  std::size_t position;
  std::string message;  // a part of the message
};

TEST(DerivedExpressionTest, FaultsSayWhere) {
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
