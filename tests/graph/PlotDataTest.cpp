#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>

#include "ChildFrameData.h"
#include "GraphPage.h"
#include "Histogram.h"
#include "TabStrip.h"

namespace vexaplot {
namespace {

// A column of the given y values, x set to a marker that the apply must overwrite.
XyColumn Column(std::initializer_list<double> ys) {
  XyColumn c;
  for (const double y : ys) c.push_back(y);
  return c;
}

std::vector<std::pair<double, double>> Points(const CWPlot& plot) {
  std::vector<std::pair<double, double>> out;
  for (const XYELMEM& p : plot.GetPoints()) out.emplace_back(p.x, p.y);
  return out;
}

using PointList = std::vector<std::pair<double, double>>;

// A set of columns as a document hands it to its pages.
std::shared_ptr<ColumnSet> Set(ColumnSet columns) {
  return std::make_shared<ColumnSet>(std::move(columns));
}

class PlotDataTest : public ::testing::Test {
 protected:
  void SetUp() override { page.resize(600, 400); }
  CGraphPage page;
  std::shared_ptr<ColumnSet> columns;
};

struct XyCase {
  const char* name;
  int xData, start, end;
  PointList expected;
};

TEST_F(PlotDataTest, XyRowsFromStartToEnd) {
  const XyCase cases[] = {
      {"row numbers", -1, 0, -1, {{0, 0}, {1, 10}, {2, 20}, {3, 30}, {4, 40}}},
      {"row numbers from a later start", -1, 2, -1, {{2, 20}, {3, 30}, {4, 40}}},
      {"end inside", -1, 1, 3, {{1, 10}, {2, 20}}},
      {"end beyond the rows", -1, 3, 99, {{3, 30}, {4, 40}}},
      {"start equal to end", -1, 2, 2, {}},
      {"end before start", -1, 3, 1, {}},
      {"X from another column", 1, 0, -1, {{5, 0}, {4, 10}, {3, 20}, {2, 30}, {1, 40}}},
      {"X from another column, later start", 1, 3, -1, {{2, 30}, {1, 40}}},
  };
  for (const XyCase& c : cases) {
    SCOPED_TRACE(c.name);
    columns = Set({Column({0, 10, 20, 30, 40}), Column({5, 4, 3, 2, 1, 0})});
    _PlotData& p = page.Plot(0);
    p.Data = 0;
    p.XData = c.xData;
    p.Start = c.start;
    p.End = c.end;
    page.ApplyColumns(columns);
    EXPECT_EQ(Points(*p.plot), c.expected);
    EXPECT_EQ(p.plot->DrawStyle(), CWPlot::kLine);
    EXPECT_FALSE(p.plot->HistogramFill());
    EXPECT_FALSE(p.plot->HistogramBase());
    // The columns are only read: the values stay as loaded.
    EXPECT_EQ((*columns)[0], Column({0, 10, 20, 30, 40}));
    EXPECT_EQ((*columns)[1], Column({5, 4, 3, 2, 1, 0}));
  }
}

TEST_F(PlotDataTest, HeaderElementIsPlottedUnlessStartSkipsIt) {
  columns = Set({Column({0, 7, 8})});  // row 0 is the header's (0, 0)
  _PlotData& p = page.Plot(0);
  p.Data = 0;
  page.ApplyColumns(columns);
  EXPECT_EQ(Points(*p.plot), (PointList{{0, 0}, {1, 7}, {2, 8}}));
  p.Start = 1;
  page.ApplyColumns(columns);
  EXPECT_EQ(Points(*p.plot), (PointList{{1, 7}, {2, 8}}));
}

struct ErrorCase {
  const char* name;
  int data, xData, start;
};

TEST_F(PlotDataTest, BadIndexesStopTheApplyAtThatPlot) {
  const ErrorCase cases[] = {
      {"data column beyond the columns", 3, -1, 0},
      {"X column beyond the columns", 0, 3, 0},
      {"X column shorter than the data", 0, 2, 0},
      {"start beyond the rows", 0, -1, 5},
      {"negative start", 0, -1, -1},
      {"column without rows", 1, -1, 0},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    CGraphPage fresh;
    fresh.AddPlot();
    fresh.AddPlot();
    columns = Set({Column({1, 2, 3, 4, 5}), Column({}), Column({9, 9})});
    for (int i : {0, 2}) fresh.Plot(i).Data = 0;
    fresh.Plot(2).plot->SetPoints(std::vector<XYELMEM>{{0, 42}});
    _PlotData& bad = fresh.Plot(1);
    bad.Data = c.data;
    bad.XData = c.xData;
    bad.Start = c.start;
    EXPECT_THROW(fresh.ApplyColumns(columns), CInvalidArgument);
    EXPECT_EQ(fresh.Plot(0).plot->PointCount(), 5) << "plots before keep their new points";
    EXPECT_EQ(Points(*fresh.Plot(2).plot), (PointList{{0, 42}})) << "plots after keep theirs";
  }
}

TEST_F(PlotDataTest, PlotsWithoutDataAreNotFed) {
  page.AddPlot();
  columns = Set({Column({1, 2})});
  page.Plot(0).plot->SetPoints(std::vector<XYELMEM>{{0, 5}});
  page.Plot(1).Data = 0;
  page.ApplyColumns(columns);
  EXPECT_EQ(Points(*page.Plot(0).plot), (PointList{{0, 5}}));
  EXPECT_EQ(page.Plot(1).plot->PointCount(), 2);

  // A page none of whose plots is fed changes nothing (a new document's page after its load).
  page.Plot(1).Data = -1;
  page.ApplyColumns(columns);
  EXPECT_EQ(Points(*page.Plot(0).plot), (PointList{{0, 5}}));
  EXPECT_EQ(page.Plot(1).plot->PointCount(), 2);
}

TEST_F(PlotDataTest, TwoPlotsOnOneColumnEachGetTheirX) {
  page.AddPlot();
  columns = Set({Column({1, 2, 3}), Column({10, 20, 30})});
  page.Plot(0).Data = 0;
  page.Plot(1).Data = 0;
  page.Plot(1).XData = 1;
  page.ApplyColumns(columns);
  EXPECT_EQ(Points(*page.Plot(0).plot), (PointList{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_EQ(Points(*page.Plot(1).plot), (PointList{{10, 1}, {20, 2}, {30, 3}}));
}

// Plots of the same rows of one column share one set of coarser copies (and the Y range worked
// out from them); a plot with other X values, or of another column, has its own.
TEST_F(PlotDataTest, PlotsOfOneColumnShareTheirCoarserCopies) {
  constexpr int kRows = 300000;  // long enough for coarser copies
  XyColumn values, xs, other;
  for (int r = 0; r < kRows; ++r) {
    values.push_back(std::sin(r * 0.001));
    xs.push_back(2.0 * r);
    other.push_back(std::cos(r * 0.001));
  }
  columns = Set({values, xs, other});
  struct Binding {
    int data, xData, start;
  };
  // Row numbers; the other column; a later start; the X column; row numbers again, last.
  const Binding bindings[] = {{0, -1, 0}, {2, -1, 0}, {0, -1, 5}, {0, 1, 0}, {0, -1, 0}};
  for (std::size_t i = 0; i < std::size(bindings); ++i) {
    _PlotData& p = page.Plot(i == 0 ? 0 : page.AddPlot());
    p.Data = bindings[i].data;
    p.XData = bindings[i].xData;
    p.Start = bindings[i].start;
  }
  page.ApplyColumns(columns);
  const auto levels = [&](int i) { return page.Plot(i).plot->Levels(); };
  ASSERT_NE(levels(0), nullptr);
  EXPECT_EQ(levels(0), levels(4)) << "same column, same rows, row numbers as X";
  for (const int i : {1, 2, 3}) {
    SCOPED_TRACE("plot " + std::to_string(i));
    ASSERT_NE(levels(i), nullptr);
    EXPECT_NE(levels(i), levels(0));
  }
  EXPECT_EQ(page.Plot(3).plot->FirstX(), 0);
  EXPECT_EQ(page.Plot(3).plot->LastX(), 2.0 * (kRows - 1));
  EXPECT_EQ(page.Plot(4).plot->LastX(), kRows - 1);
  // Both automatic axes take in every plot.
  const CWAxis& y = page.Graph()->Axes().Item(2);
  EXPECT_LE(y.Min(), -1 + 1e-6);
  EXPECT_GE(y.Max(), 1 - 1e-6);
  EXPECT_GE(page.Graph()->Axes().Item(1).Max(), 2.0 * (kRows - 1));
}

struct HistogramCase {
  const char* name;
  std::vector<double> values;
  double binWidth, offset;
  int nBin, start, end;
  PointList expected;
};

TEST_F(PlotDataTest, HistogramCounts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const HistogramCase cases[] = {
      {"all values at the offset", {3, 3, 3}, 0.5, 3, 10, 0, -1, {{3, 3}, {3.5, 0}}},
      {"one bin only", {3, 3, 3}, 0.5, 3, 1, 0, -1, {{3, 3}}},
      {"nothing in range", {-50, 99}, 1, 0, 10, 0, -1, {{0, 0}, {1, 0}}},
      {"two empty bins before, one after",
       {5, 5, 6},
       1,
       0,
       10,
       0,
       -1,
       {{3, 0}, {4, 0}, {5, 2}, {6, 1}, {7, 0}}},
      {"half a bin above a centre goes up", {0.5, 1.49}, 1, 0, 4, 0, -1, {{1, 2}, {2, 0}}},
      {"last bin, nothing after it", {3, 3.4}, 1, 0, 4, 0, -1, {{1, 0}, {2, 0}, {3, 2}}},
      {"index nBin is ignored", {3.5, 2}, 1, 0, 4, 0, -1, {{0, 0}, {1, 0}, {2, 1}, {3, 0}}},
      {"below bin 0 is ignored", {-1, -0.6, -0.5, 0}, 1, 0, 3, 0, -1, {{0, 2}, {1, 0}}},
      {"not a number is ignored", {nan, 1}, 1, 0, 3, 0, -1, {{1, 1}, {2, 0}}},
      {"bin width 0", {1, 2}, 0, 7, 5, 0, -1, {{7, 0}, {7, 0}}},
      {"start beyond the rows counts nothing", {0, 1, 1}, 1, 0, 4, 9, -1, {{0, 0}, {1, 0}}},
      {"start at the row count counts nothing", {0, 1, 1}, 1, 0, 4, 3, -1, {{0, 0}, {1, 0}}},
      {"start on the last row", {0, 1, 2}, 1, 0, 4, 2, -1, {{0, 0}, {1, 0}, {2, 1}, {3, 0}}},
      {"negative start counts from row 0", {0, 1}, 1, 0, 4, -3, -1, {{0, 1}, {1, 1}, {2, 0}}},
      {"start and end", {1, 2, 2, 3}, 1, 0, 5, 1, 3, {{0, 0}, {1, 0}, {2, 2}, {3, 0}}},
      {"end beyond the rows", {1}, 1, 0, 4, 0, 99, {{1, 1}, {2, 0}}},
  };
  for (const HistogramCase& c : cases) {
    SCOPED_TRACE(c.name);
    page.SetType(CGraphPage::kHistogram);
    columns = Set({XyColumn()});
    for (const double v : c.values) (*columns)[0].push_back(v);
    _PlotData& p = page.Plot(0);
    p.Data = 0;
    p.BinWidth = c.binWidth;
    p.Offset = c.offset;
    p.nBin = c.nBin;
    p.Start = c.start;
    p.End = c.end;
    page.ApplyColumns(columns);
    EXPECT_EQ(Points(*p.plot), c.expected);
    EXPECT_EQ(p.plot->DrawStyle(), CWPlot::kHistogram);
    EXPECT_TRUE(p.plot->HistogramFill());
    EXPECT_TRUE(p.plot->HistogramBase());
    EXPECT_EQ(p.histogram.counts.size(), static_cast<std::size_t>(c.nBin));
  }
}

TEST_F(PlotDataTest, HistogramOfAColumnWithoutRowsAndWithoutBins) {
  page.SetType(CGraphPage::kHistogram);
  columns = Set({XyColumn()});
  _PlotData& p = page.Plot(0);
  p.Data = 0;
  page.ApplyColumns(columns);
  EXPECT_EQ(Points(*p.plot), (PointList{{0, 0}, {0.01, 0}}));
  p.nBin = 0;
  EXPECT_THROW(page.ApplyColumns(columns), CInvalidArgument);
}

// The bars as drawn: each bin a step of its count's height, filled in the plot's FillColor,
// standing on a base line in its LineBaseColor.
TEST_F(PlotDataTest, HistogramBarsAsDrawn) {
  page.SetType(CGraphPage::kHistogram);
  columns = Set({Column({0, 0, 0, 1})});  // bin 0 holds 3, bin 1 holds 1
  _PlotData& p = page.Plot(0);
  p.Data = 0;
  p.BinWidth = 1;
  p.nBin = 4;
  CWPlot& plot = *p.plot;
  plot.SetColor(0x000000);
  plot.SetFillColor(0x00FF00);      // green
  plot.SetLineBaseColor(0x0000FF);  // red
  page.ApplyColumns(columns);
  ASSERT_EQ(Points(plot), (PointList{{0, 3}, {1, 1}, {2, 0}}));
  CWAxis& x = page.Graph()->Axes().Item(1);
  CWAxis& y = page.Graph()->Axes().Item(2);
  x.SetAuto(false);
  y.SetAuto(false);
  x.SetRange(-1, 4);
  y.SetRange(-1, 4);
  const QImage image = page.Graph()->GetImage().toImage();
  int left = 0, top = 0, width = 0, height = 0;
  page.Graph()->GetPlotArea(left, top, width, height);
  const auto at = [&](double vx, double vy) {
    return image.pixelColor(left + static_cast<int>((vx + 1) / 5 * width),
                            top + height - 1 - static_cast<int>((vy + 1) / 5 * height));
  };
  const auto green = [](QColor c) { return c.green() > 200 && c.red() < 80 && c.blue() < 80; };
  const auto red = [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
  struct Probe {
    const char* name;
    double x, y;
    bool filled;
  };
  const Probe probes[] = {
      {"bin 0, low", 0.2, 0.3, true},
      {"bin 0, below its count", 0.2, 2.7, true},
      {"bin 0, above its count", 0.2, 3.3, false},
      {"bin 1, below its count", 1, 0.7, true},
      {"bin 1, above its count", 1, 1.3, false},
      {"bin 2, empty", 2, 0.5, false},
      {"below the base", 1, -0.5, false},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.name);
    EXPECT_EQ(green(at(probe.x, probe.y)), probe.filled)
        << at(probe.x, probe.y).name().toStdString();
  }
  // The base line runs along the value 0, also beyond the bars (within a pixel of it).
  const int baseRow = top + height - 1 - static_cast<int>(1.0 / 5 * height);
  const int column = left + static_cast<int>(4.2 / 5 * width);
  int redRows = 0;
  for (int row = baseRow - 2; row <= baseRow + 2; ++row) {
    redRows += red(image.pixelColor(column, row)) ? 1 : 0;
  }
  EXPECT_GE(redRows, 1) << "the base line beyond the bars";
}

// The tab strip of a document window: one graph page shown at a time.
class Tabs : public QTabWidget, public CTabStrip {
 public:
  void SetTabText(CGraphPage* page, const QString& text) override {
    setTabText(indexOf(page), text);
  }
};

// Histogram pages of a million bins each: only the page on the screen holds bins and points;
// the others count theirs when shown, or for the time they are drawn (export, print).
TEST(HiddenHistogramPages, HoldBinsOnlyWhileShownOrDrawn) {
  constexpr int kBins = 1 << 20;
  constexpr int kPages = 4;
  constexpr int kPlots = 3;
  auto columns = std::make_shared<ColumnSet>(1);
  for (int i = 0; i < 4096; ++i) (*columns)[0].push_back(i * 0.001);  // one per bin
  Tabs tabs;
  tabs.resize(640, 480);
  std::vector<CGraphPage*> pages;
  for (int n = 0; n < kPages; ++n) {
    auto* page = new CGraphPage(&tabs);
    page->SetTabStrip(&tabs);
    page->SetType(CGraphPage::kHistogram);
    tabs.addTab(page, QStringLiteral("Graph-%1").arg(n + 1));
    for (int k = 0; k < kPlots; ++k) {
      _PlotData& p = page->Plot(k == 0 ? 0 : page->AddPlot());
      p.Data = 0;
      p.BinWidth = 0.001;
      p.nBin = kBins;
      p.binsFromData = false;
      p.plot->SetFillColor(0x00FF00);  // green
    }
    pages.push_back(page);
  }
  tabs.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
  for (CGraphPage* page : pages) page->ApplyColumns(columns);

  // Bins and points a page holds, over all its plots.
  const auto held = [](CGraphPage& page) {
    std::size_t n = 0;
    for (int k = 0; k < page.PlotCount(); ++k) {
      n += page.Plot(k).histogram.counts.size() +
           static_cast<std::size_t>(page.Plot(k).plot->PointCount());
    }
    return n;
  };
  // Each plot: its bins, and a point per occupied bin and one empty bin after them.
  const std::size_t shown = kPlots * (std::size_t{kBins} + 4096 + 1);
  const auto expectOnlyShown = [&](int current) {
    for (int n = 0; n < kPages; ++n) {
      SCOPED_TRACE("page " + std::to_string(n));
      EXPECT_EQ(held(*pages[n]), n == current ? shown : 0);
    }
  };
  {
    SCOPED_TRACE("after the data arrived");
    expectOnlyShown(0);
  }
  QTabBar* bar = tabs.tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
  ASSERT_EQ(tabs.currentIndex(), 2);
  {
    SCOPED_TRACE("after a click on the third tab");
    expectOnlyShown(2);
  }
  EXPECT_EQ(pages[2]->Plot(0).histogram.counts[4095], 1u);

  // Green pixels of the bars in what a hidden page draws, on a white sheet.
  const auto green = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += c.green() > 200 && c.red() < 80 && c.blue() < 80 ? 1 : 0;
      }
    }
    return n;
  };
  const struct {
    const char* name;
    std::function<void(CGraphPage&, QImage&)> draw;
  } drawings[] = {
      {"picture (export)",
       [](CGraphPage& page, QImage& image) {
         QPainter painter(&image);
         CWGraph::DrawPicture(painter, page.GetPicture(QSize(640, 480)), QRectF(image.rect()));
       }},
      {"printed sheet",
       [](CGraphPage& page, QImage& image) {
         QPainter painter(&image);
         page.PrintPage(painter, image);
       }},
  };
  for (const auto& drawing : drawings) {
    SCOPED_TRACE(drawing.name);
    QImage image(640, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    drawing.draw(*pages[1], image);
    EXPECT_GT(green(image), 10000) << "the bars of the hidden page";
    EXPECT_EQ(held(*pages[1]), 0u) << "let go after drawing";
    EXPECT_EQ(held(*pages[2]), shown);
  }
}

TEST(Histogram, CountsStopAtTheLargestCount) {
  std::vector<std::uint32_t> counts{std::numeric_limits<std::uint32_t>::max() - 1, 0};
  const std::vector<double> rows{0, 0, 0, 1};
  CountHistogram(rows, 0, 1, counts);
  EXPECT_EQ(counts[0], std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(counts[1], 1u);
}

}  // namespace
}  // namespace vexaplot

namespace vexaplot {
namespace {

// The counting loop works in blocks, pairs and four tallies; it must count exactly as the
// rule does one value at a time, also on bin edges, outside values and gaps.
TEST(Histogram, BlockCountingMatchesTheRuleValueByValue) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const std::size_t nBin :
       {std::size_t{1}, std::size_t{7}, std::size_t{2048}, std::size_t{70000}}) {
    SCOPED_TRACE(nBin);
    const double offset = -3.25, binWidth = 0.125, scale = 1.0 / binWidth;
    std::vector<double> rows;
    unsigned seed = 99;
    for (int i = 0; i < 100003; ++i) {
      seed = seed * 1103515245u + 12345u;
      const double u = static_cast<double>(seed >> 8) / (1u << 24);
      double y = offset + (u * 1.2 - 0.1) * static_cast<double>(nBin) * binWidth;
      if (i % 97 == 0) y = offset + (static_cast<int>(seed % 9) - 1.5) * binWidth;  // edges
      if (i % 1009 == 0) y = std::nan("");
      if (i % 2003 == 0) y = i % 2 ? inf : -inf;
      rows.push_back(y);
    }
    std::vector<std::uint32_t> expected(nBin), counted(nBin);
    std::uint64_t below = 0, above = 0;
    for (const double r : rows) {
      const double k = (r - offset) * scale + 0.5;
      if (k >= 0.0 && k < static_cast<double>(nBin)) ++expected[static_cast<std::size_t>(k)];
      if (k < 0.0) ++below;
      if (k >= static_cast<double>(nBin)) ++above;
    }
    const HistogramOutside outside = CountHistogram(rows, offset, scale, counted);
    EXPECT_EQ(counted, expected);
    EXPECT_EQ(outside.below, below);
    EXPECT_EQ(outside.above, above);
  }
}

// A plot of an ascending column draws straight from the document's columns and holds them:
// a load that hands the document shorter columns leaves each plot drawing the columns it holds
// (also a plot that the next apply fails to feed) until it is fed again, which lets them go.
TEST_F(PlotDataTest, AReloadWithShorterColumnsFeedsThePlotsAgain) {
  CChildFrameData document;
  for (int c = 0; c < 2; ++c) {
    XyColumn column;
    for (int i = 0; i < 250000; ++i) column.push_back(std::sin(i * 1e-4) + c);
    document.AddColumn(std::move(column));
  }
  page.AddPlot();
  for (int i : {0, 1}) {
    page.Plot(i).document = &document;
    page.Plot(i).Data = i;
  }
  page.Plot(1).Start = 200000;
  page.ApplyColumns(document.SharedColumns());
  ASSERT_TRUE(page.Plot(0).plot->DrawsFromColumns());
  ASSERT_TRUE(page.Plot(1).plot->DrawsFromColumns());
  const std::weak_ptr<ColumnSet> loaded = document.SharedColumns();
  CWAxis& x = page.Graph()->Axes().Item(1);
  x.SetRange(240000, 240100);  // every point shown: rows read from the columns
  page.Graph()->GetImage();

  LoadResult reload;
  reload.columns.assign(2, XyColumn());
  reload.names = {u"a", u"b"};
  for (int i = 0; i < 100; ++i) {
    for (XyColumn& column : reload.columns) column.push_back(2.0);
  }
  document.AcceptLoad(std::move(reload));
  EXPECT_FALSE(loaded.expired()) << "the plots still hold the columns they draw";
  x.SetRange(210000, 210100);  // panned before the new columns are applied
  page.Graph()->GetImage();
  EXPECT_EQ(page.Plot(0).plot->PointCount(), 250000);

  // The second plot's start is beyond the new rows: it keeps its points and their columns.
  EXPECT_THROW(page.ApplyColumns(document.SharedColumns()), CInvalidArgument);
  EXPECT_EQ(Points(*page.Plot(0).plot).back(), (std::pair{99.0, 2.0}));
  EXPECT_EQ(page.Plot(1).plot->PointCount(), 50000);
  x.SetRange(220000, 220100);
  page.Graph()->GetImage();
  EXPECT_FALSE(loaded.expired());

  page.Plot(1).Start = 0;
  page.ApplyColumns(document.SharedColumns());
  EXPECT_TRUE(loaded.expired()) << "no plot holds the old columns";
  EXPECT_EQ(page.Plot(1).plot->PointCount(), 100);
  x.SetRange(0, 200);
  page.Graph()->GetImage();
}

// Bins a histogram chooses from its values: a readable width, centres on whole multiples of
// it, every finite value inside.
TEST(Histogram, ChosenBinsCoverTheValuesWithAReadableWidth) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> ramp;  // 100 values from 22 to 26
  for (int i = 0; i < 100; ++i) ramp.push_back(22 + 4 * i / 99.0);
  std::vector<double> rampWithGaps = ramp;
  rampWithGaps.insert(rampWithGaps.begin(), {nan, -std::numeric_limits<double>::infinity()});
  std::vector<double> outlier(1000, 0.5);
  for (int i = 0; i < 1000; ++i) outlier[static_cast<std::size_t>(i)] = i / 1000.0;
  outlier.push_back(1e6);
  struct Case {
    const char* name;
    std::vector<double> values;
    double width;  // 0: no bins chosen
    int nBin;
    double offset;
  };
  const Case cases[] = {
      {"22 to 26: by the quartiles", ramp, 1, 5, 22},
      {"gaps and infinities are not values", rampWithGaps, 1, 5, 22},
      {"quartiles equal: by the spread", {1, 1, 1, 1, 1, 1, 1, 1, 1, 10}, 5, 3, 0},
      {"all zero", {0, 0, 0}, 1, 1, 0},
      {"one far value: at most about 2048 bins", outlier, 500, 2001, 0},
      {"negative values", {-7.2, -3.1, -5, -4.4}, 2.5, 3, -7.5},
      {"no value", {nan, nan}, 0, 0, 0},
      {"no rows", {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> rows(c.values.begin(), c.values.end());
    const std::optional<HistogramBins> bins = ChooseBins(rows);
    if (c.width == 0) {
      EXPECT_FALSE(bins.has_value());
      continue;
    }
    ASSERT_TRUE(bins.has_value());
    EXPECT_DOUBLE_EQ(bins->binWidth, c.width);
    EXPECT_EQ(bins->nBin, c.nBin);
    EXPECT_DOUBLE_EQ(bins->offset, c.offset);
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(bins->nBin));
    const HistogramOutside outside = CountHistogram(rows, bins->offset, 1 / bins->binWidth, counts);
    std::size_t finite = 0, counted = 0;
    for (const double v : c.values) finite += std::isfinite(v) ? 1 : 0;
    for (const std::uint32_t n : counts) counted += n;
    EXPECT_EQ(counted, finite) << "every finite value in a bin";
    EXPECT_EQ(outside.above, 0u);
  }
}

TEST(Histogram, ReadableWidthsAreNearestInRatio) {
  const struct {
    double width, atLeast, expected;
  } cases[] = {
      {0.87, 0, 1},       {0.3, 0, 0.25},      {3.3, 0, 2.5},  {7.5, 0, 10}, {12, 0, 10},
      {0.0013, 0, 0.001}, {488.3, 488.3, 500}, {1.1, 1.05, 2}, {1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_DOUBLE_EQ(ReadableBinWidth(c.width, c.atLeast), c.expected);
  }
}

// A new plot on a histogram page takes its bins from its values; bins that the user set, or
// that a workspace file stored, stay; the values outside them are told on the page.
TEST_F(PlotDataTest, HistogramBinsFromTheValuesUnlessSet) {
  XyColumn values;
  for (int i = 0; i < 100; ++i) values.push_back(22 + 4 * i / 99.0);
  values.push_back(40);
  const auto note = [this]() -> QString {
    const int n = page.Graph()->Labels().IndexOf(QString::fromLatin1(CGraphPage::kOutsideNote));
    if (n == 0 || !page.Graph()->Labels().Item(n).Visible()) return {};
    return page.Graph()->Labels().Item(n).Text().Value();
  };
  const auto total = [](const _PlotData& p) {
    std::uint64_t sum = 0;
    for (const std::uint32_t n : p.histogram.counts) sum += n;
    return sum;
  };
  page.SetType(CGraphPage::kHistogram);
  columns = Set({values});
  _PlotData& p = page.Plot(0);
  const QString name = p.plot->Name();
  p.Data = 0;
  p.End = 100;  // 22 to 26
  page.ApplyColumns(columns);
  EXPECT_EQ(p.BinWidth, 1);
  EXPECT_EQ(p.nBin, 5);
  EXPECT_EQ(p.Offset, 22);
  EXPECT_EQ(total(p), 100u);
  EXPECT_EQ(note(), QString());

  p.End = -1;  // the chosen bins follow the values: 40 is in
  page.ApplyColumns(columns);
  EXPECT_EQ(total(p), 101u);
  EXPECT_EQ(note(), QString());

  p.nBin = 5;  // the user's bins stay, and what they leave out is told
  page.ApplyColumns(columns);
  EXPECT_EQ(p.nBin, 5);
  EXPECT_EQ(p.histogram.counts.size(), 5u);
  EXPECT_EQ(total(p), 100u);
  EXPECT_EQ(note(), QStringLiteral("%1: 0 below the bins, 1 above").arg(name));

  // Bins as a workspace file stores them, also the defaults, stay as they are.
  p.binsFromData = false;
  p.BinWidth = kDefaultBinWidth;
  p.nBin = kDefaultBinCount;
  p.Offset = 0;
  page.ApplyColumns(columns);
  EXPECT_EQ(p.BinWidth, kDefaultBinWidth);
  EXPECT_EQ(total(p), 0u);
  EXPECT_EQ(note(), QStringLiteral("%1: 0 below the bins, 101 above").arg(name));

  page.SetType(CGraphPage::kXyPlot);
  page.ApplyColumns(columns);
  EXPECT_EQ(note(), QString()) << "an XY page tells nothing of bins";
}

}  // namespace
}  // namespace vexaplot
