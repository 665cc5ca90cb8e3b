#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ChildFrameData.h"
#include "GraphPage.h"
#include "Measurements.h"
#include "ReadoutFormat.h"

namespace vexaplot {
namespace {

QString E(double v) { return FormatEngineering(v); }

class MeasurementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Column 0: X values 0, 1, 2, 4, 8; column 1: Y of plot 1; column 2: Y of plot 2 (row X).
    const double xs[] = {0, 1, 2, 4, 8}, ys[] = {1, 3, 2, 6, 4}, zs[] = {10, 20, 30, 40, 50};
    rows.resize(3);
    for (int r = 0; r < 5; ++r) {
      rows[0].push_back(xs[r]);
      rows[1].push_back(ys[r]);
      rows[2].push_back(zs[r]);
    }
    MakeDocument();
    page.AddPlot();
    page.AddPlot();  // not fed: no row
    _PlotData& a = page.Plot(0);
    a.document = &*document;
    a.Data = 1;
    a.XData = 0;
    _PlotData& b = page.Plot(1);
    b.document = &*document;
    b.Data = 2;
    page.ApplyColumns(document->SharedColumns());
  }
  // The document anew, at the same address, with columns made from rows: a document never
  // changes columns it has handed out.
  void MakeDocument() {
    document.emplace();
    for (const XyColumn& column : rows) document->AddColumn(column);
  }
  void CursorsAt(std::initializer_list<double> xs) {
    for (const double x : xs) {
      page.OnCommand(CGraphPage::kAddCursorX);
      page.Graph()->Cursors().Item(page.Graph()->Cursors().Count()).SetX(x);
    }
  }
  ColumnSet rows;
  std::optional<CChildFrameData> document;
  CGraphPage page;
  CMeasurements measurements;
};

TEST_F(MeasurementsTest, NoTableWithoutAnXCursor) {
  page.OnCommand(CGraphPage::kAddCursorY);
  const MeasurementTable t = measurements.Measure(page);
  EXPECT_TRUE(t.header.isEmpty());
  EXPECT_TRUE(t.rows.empty());
}

TEST_F(MeasurementsTest, ValuesAndStatisticsAgainstAPlainComputation) {
  const QString name0 = page.Plot(0).plot->Name(), name1 = page.Plot(1).plot->Name();
  struct Case {
    const char* name;
    std::vector<double> cursors;
    QStringList header;
    std::vector<QStringList> rows;
  };
  const Case cases[] = {
      {"one cursor", {1.5}, {"Plot", "C1 at 1.500"}, {{name0, E(2.5)}, {name1, E(25)}}},
      {"two cursors",
       {1.5, 4},
       {"Plot", "C1 at 1.500", "C2 at 4.000", "ΔX", "1/ΔX", "Min", "Max", "Mean", "RMS",
        "Peak-to-peak", "Samples"},
       // plot 1 between X 1.5 and 4: samples at X 2 and 4 (2, 6); plot 2: rows 2 to 4.
       {{name0, E(2.5), E(6), E(2.5), E(0.4), E(2), E(6), E(4), E(std::sqrt(20.0)), E(4), "2"},
        {name1, E(25), E(50), E(2.5), E(0.4), E(30), E(50), E(40),
         E(std::sqrt((900 + 1600 + 2500) / 3.0)), E(20), "3"}}},
      {"a cursor outside the data",
       {9, 2},
       {"Plot", "C1 at 9.000", "C2 at 2.000", "ΔX", "1/ΔX", "Min", "Max", "Mean", "RMS",
        "Peak-to-peak", "Samples"},
       {{name0, "", E(2), E(-7), E(-1 / 7.0), E(2), E(6), E(4), E(std::sqrt(56 / 3.0)), E(4), "3"},
        {name1, "", E(30), E(-7), E(-1 / 7.0), E(30), E(50), E(40),
         E(std::sqrt((900 + 1600 + 2500) / 3.0)), E(20), "3"}}},
      {"two cursors at the same X",
       {4, 4},
       {"Plot", "C1 at 4.000", "C2 at 4.000", "ΔX", "1/ΔX", "Min", "Max", "Mean", "RMS",
        "Peak-to-peak", "Samples"},
       {{name0, E(6), E(6), "0.000", "inf", E(6), E(6), E(6), E(6), "0.000", "1"},
        {name1, E(50), E(50), "0.000", "inf", E(50), E(50), E(50), E(50), "0.000", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (page.Graph()->Cursors().Count() > 0) page.OnCommand(CGraphPage::kDeleteCursor);
    for (const double x : c.cursors) CursorsAt({x});
    const MeasurementTable t = measurements.Measure(page);
    EXPECT_EQ(t.header, c.header);
    ASSERT_EQ(t.rows.size(), c.rows.size());
    for (std::size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(t.rows[r], c.rows[r]) << r;
  }
}

TEST_F(MeasurementsTest, DateAxisGivesDatesAndSecondsAndCopiesAsTabSeparatedText) {
  const double noon = 43252.5;  // 2018-06-01 12:00
  for (int r = 0; r < 5; ++r) rows[0][static_cast<std::size_t>(r)] = noon + r / 24.0;
  MakeDocument();
  document->SetDataTimeFormat(u"%H:%M");
  page.ApplyColumns(document->SharedColumns());
  page.Graph()->Axes().Item(1).SetFormat(QStringLiteral("hh:nn"));
  CursorsAt({noon + 0.5 / 24, noon + 2.0 / 24});
  const MeasurementTable t = measurements.Measure(page);
  ASSERT_GE(t.header.size(), 4);
  EXPECT_EQ(t.header[1], QStringLiteral("C1 at 12:30"));
  EXPECT_EQ(t.header[2], QStringLiteral("C2 at 14:00"));
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0][1], E(2.0)) << "halfway between 1 and 3";
  EXPECT_EQ(t.rows[0][3], QStringLiteral("5.400e+3")) << "1.5 hours in seconds";
  const QString text = t.ToTabSeparated();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Plot\tC1 at 12:30\tC2 at 14:00\tΔX\t")));
  EXPECT_EQ(text.count(QLatin1Char('\n')), 3);
}

TEST_F(MeasurementsTest, NewDataIsMeasuredAfterItIsApplied) {
  CursorsAt({1});
  EXPECT_EQ(measurements.Measure(page).rows[0][1], E(3));
  rows[1][1] = 7;
  MakeDocument();
  page.ApplyColumns(document->SharedColumns());
  EXPECT_EQ(measurements.Measure(page).rows[0][1], E(7));
  page.Plot(0).Start = 2;
  EXPECT_EQ(measurements.Measure(page).rows[0][1], QString()) << "row 1 is no longer shown";
}

// The statistics of the samples with a value whose X lies between a and b, by a plain pass
// that leaves out gaps: min, max, mean, RMS, peak-to-peak and the count, as the table shows them.
QStringList PlainStatistics(const std::vector<double>& xs, const std::vector<double>& ys, double a,
                            double b) {
  const double lo = std::min(a, b), hi = std::max(a, b);
  std::vector<double> inside;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (!std::isnan(xs[i]) && !std::isnan(ys[i]) && xs[i] >= lo && xs[i] <= hi) {
      inside.push_back(ys[i]);
    }
  }
  if (inside.empty()) return {"", "", "", "", "", "0"};
  double sum = 0, squares = 0;
  for (const double y : inside) {
    sum += y;
    squares += y * y;
  }
  const double n = static_cast<double>(inside.size());
  const double min = *std::min_element(inside.begin(), inside.end());
  const double max = *std::max_element(inside.begin(), inside.end());
  return {E(min),       E(max),
          E(sum / n),   E(std::sqrt(squares / n)),
          E(max - min), QString::number(inside.size())};
}

// Gaps (empty fields read as NaN) in Y and in X: the statistics are those of the samples with
// a value, with their count; a cursor reads the drawn line, which breaks at a gap.
TEST_F(MeasurementsTest, GapsAreLeftOutAndCounted) {
  const std::vector<double> xs{0, 1, NAN, 4, 8}, ys{NAN, 3, 2, 6, 4}, zs{10, NAN, 30, 40, 50};
  const std::vector<double> rowX{0, 1, 2, 3, 4};
  for (std::size_t r = 0; r < 5; ++r) {
    rows[0][r] = xs[r];
    rows[1][r] = ys[r];
    rows[2][r] = zs[r];
  }
  MakeDocument();
  page.ApplyColumns(document->SharedColumns());
  struct Case {
    const char* name;
    double a, b;
    QStringList values0, values1;  // each plot's values at the two cursors
  };
  const Case cases[] = {
      {"first sample a gap, a gap in X", 0.5, 6, {"", E(5)}, {"", ""}},
      {"cursors on samples", 1, 4, {E(3), E(6)}, {"", E(50)}},
      {"a cursor in a gap of X", 1.5, 8, {"", E(4)}, {"", ""}},
      {"only gaps between", 0.2, 0.8, {"", ""}, {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (page.Graph()->Cursors().Count() > 0) page.OnCommand(CGraphPage::kDeleteCursor);
    CursorsAt({c.a, c.b});
    const MeasurementTable t = measurements.Measure(page);
    ASSERT_EQ(t.header.size(), 11);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].mid(1, 2), c.values0);
    EXPECT_EQ(t.rows[1].mid(1, 2), c.values1);
    EXPECT_EQ(t.rows[0].mid(5), PlainStatistics(xs, ys, c.a, c.b));
    EXPECT_EQ(t.rows[1].mid(5), PlainStatistics(rowX, zs, c.a, c.b));
  }
}

// On a logarithmic X axis the line between two samples is straight in log X: a cursor reads
// where the drawn line crosses it.
TEST_F(MeasurementsTest, ValueAtACursorOnALogarithmicXAxis) {
  page.Graph()->Axes().Item(1).SetLog(true);
  const double x = std::sqrt(8.0);  // halfway between X 2 and 4 in log X
  CursorsAt({x});
  const MeasurementTable t = measurements.Measure(page);
  ASSERT_EQ(t.rows.size(), 2u);
  const double t1 = (std::log(x) - std::log(2)) / (std::log(3) - std::log(2));
  EXPECT_EQ(t.rows[0][1], E(2 + (6 - 2) * 0.5));
  EXPECT_EQ(t.rows[1][1], E(30 + (40 - 30) * t1));
}

// One cell that cannot be made does not blank the table: a cursor beyond the dates that can be
// written is named by its number, a plot bound to a missing column gets an empty row and a note.
TEST_F(MeasurementsTest, ATableThatNeverBlanksForOneCell) {
  page.Graph()->Axes().Item(1).SetFormat(QStringLiteral("hh:nn"));
  page.Plot(1).Data = 7;
  CursorsAt({2, 3e6});  // OLE day 3e6 lies in the year 10113
  const MeasurementTable t = measurements.Measure(page);
  ASSERT_EQ(t.header.size(), 11);
  EXPECT_EQ(t.header[2], QStringLiteral("C2 at ") + E(3e6));
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0][1], E(2));
  EXPECT_EQ(t.rows[1],
            (QStringList{page.Plot(1).plot->Name(), "", "", "", "", "", "", "", "", "", ""}));
  ASSERT_EQ(t.notes.size(), 1);
  EXPECT_TRUE(t.notes[0].contains(page.Plot(1).plot->Name())) << t.notes[0].toStdString();
}

}  // namespace
}  // namespace vexaplot
