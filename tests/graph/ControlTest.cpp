#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QPainter>
#include <QPicture>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <set>

#include "Colorref.h"
#include "WGraph.h"

namespace vexaplot {
namespace {

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graph.resize(640, 400);
    graph.show();
  }
  QCustomPlot* Canvas() { return graph.findChild<QCustomPlot*>(); }
  QRect PlotArea() {
    int l = 0, t = 0, w = 0, h = 0;
    graph.GetPlotArea(l, t, w, h);
    return QRect(l, t, w, h);
  }
  static std::vector<XYELMEM> Line(int n, double slope = 1) {
    std::vector<XYELMEM> points;
    for (int i = 0; i < n; ++i) points.push_back({double(i), slope * i});
    return points;
  }
  CWGraph graph;
};

TEST_F(ControlTest, StartsWithOnePlotAndTwoAxes) {
  ASSERT_EQ(graph.Axes().Count(), 2);
  EXPECT_EQ(graph.Axes().Item(1).Name(), QStringLiteral("XAxis"));
  EXPECT_EQ(graph.Axes().Item(2).Name(), QStringLiteral("YAxis-1"));
  EXPECT_TRUE(graph.Axes().Item(1).IsXAxis());
  EXPECT_FALSE(graph.Axes().Item(2).IsXAxis());
  ASSERT_EQ(graph.Plots().Count(), 1);
  EXPECT_FALSE(graph.Plots().Item(1).Name().isEmpty());
  EXPECT_EQ(&graph.Plots().Item(1).YAxis(), &graph.Axes().Item(2));
  EXPECT_EQ(graph.Cursors().Count(), 0);
  EXPECT_EQ(graph.Labels().Count(), 0);
  EXPECT_TRUE(graph.Axes().Item(2).FirstSide().OnNormalSide());
}

TEST_F(ControlTest, ItemsByNumberAndName) {
  auto& plots = graph.Plots();
  CWPlot& second = plots.Add();
  CWPlot& third = plots.Add();
  EXPECT_EQ(plots.Count(), 3);
  EXPECT_EQ(&plots.Item(3), &third);
  EXPECT_EQ(&plots.Item(second.Name()), &second);
  const std::set<QString> names{plots.Item(1).Name(), second.Name(), third.Name()};
  EXPECT_EQ(names.size(), 3u) << "every new plot has a name of its own";
  const std::set<std::uint32_t> colors{plots.Item(1).Color(), second.Color(), third.Color()};
  EXPECT_EQ(colors.size(), 3u) << "and a colour of its own";

  for (const int bad : {0, -1, 4}) EXPECT_THROW(plots.Item(bad), CInvalidArgument) << bad;
  EXPECT_THROW(plots.Item(QStringLiteral("no such plot")), CInvalidArgument);

  const QString thirdName = third.Name();
  plots.Remove(2);
  EXPECT_EQ(plots.Count(), 2);
  EXPECT_EQ(plots.Item(2).Name(), thirdName) << "later items move up";
  plots.Remove(thirdName);
  EXPECT_EQ(plots.Count(), 1);
  EXPECT_THROW(plots.Remove(QStringLiteral("Plot-99")), CInvalidArgument);
  EXPECT_THROW(plots.Remove(5), CInvalidArgument);
  EXPECT_EQ(plots.Count(), 1);
  EXPECT_EQ(plots.Add().Name(), QStringLiteral("Plot-4")) << "names are not reused";
}

TEST_F(ControlTest, YAxesComeAndGoWithTheirPlots) {
  auto& axes = graph.Axes();
  CWAxis& second = axes.Add();
  EXPECT_EQ(second.Name(), QStringLiteral("YAxis-2"));
  EXPECT_EQ(axes.Count(), 3);
  CWPlot& plot = graph.Plots().Item(1);
  plot.SetYAxis(second);
  plot.SetPoints(Line(11, 100));
  EXPECT_DOUBLE_EQ(second.Max(), 1000 * (1 + CWAxis::kValueMargin))
      << "the new axis fits the plot's data";
  EXPECT_THROW(plot.SetYAxis(axes.Item(1)), CInvalidArgument) << "X axis is no Y axis";

  axes.Remove(QStringLiteral("YAxis-2"));
  EXPECT_EQ(axes.Count(), 2);
  EXPECT_EQ(&plot.YAxis(), &axes.Item(2)) << "the plot falls back to the remaining Y axis";
  EXPECT_THROW(axes.Remove(1), CInvalidArgument) << "XAxis stays";
  EXPECT_THROW(axes.Remove(2), CInvalidArgument) << "the last Y axis stays";
  EXPECT_EQ(axes.Count(), 2);
  EXPECT_FALSE(graph.GetImage().isNull());
}

TEST_F(ControlTest, AutomaticYAxesFollowAPlotThatMovesBetweenThem) {
  CWPlot& large = graph.Plots().Item(1);
  CWPlot& small = graph.Plots().Add();
  large.SetPoints(Line(11, 100));
  small.SetPoints(Line(11, 1));
  CWAxis& left = graph.Axes().Item(2);
  CWAxis& right = graph.Axes().Add();
  right.SetOpposite(true);
  const double m = 1 + CWAxis::kValueMargin;  // the top of an automatic range over 0 .. max
  ASSERT_DOUBLE_EQ(left.Max(), 1000 * m);

  large.SetYAxis(right);
  EXPECT_DOUBLE_EQ(right.Max(), 1000 * m) << "the axis the plot moved onto fits its data at once";
  EXPECT_DOUBLE_EQ(left.Max(), 10 * m) << "the axis it left fits the plot that stayed";
  large.SetYAxis(left);
  EXPECT_DOUBLE_EQ(left.Max(), 1000 * m);

  left.SetAuto(false);  // a range the user chose stays
  left.SetRange(-5, 5);
  small.SetYAxis(right);
  EXPECT_EQ(left.Min(), -5);
  EXPECT_EQ(left.Max(), 5);
}

TEST_F(ControlTest, AxisMovesToTheOppositeSideAndBack) {
  CWAxis& y = graph.Axes().Item(2);
  y.SetRange(-5, 5);
  graph.Plots().Item(1).SetPoints(Line(10));
  const QRect before = PlotArea();
  y.FirstSide().SetOnNormalSide(false);
  y.SecondSide().SetOnOppositeSide(true);
  EXPECT_TRUE(y.FirstSide().OnOppositeSide());
  EXPECT_FALSE(y.SecondSide().OnNormalSide());
  const QRect moved = PlotArea();
  EXPECT_LT(moved.left(), before.left()) << "tick labels left the left side";
  EXPECT_LT(moved.right(), before.right()) << "and need room on the right";
  EXPECT_DOUBLE_EQ(y.Min(), -9 * CWAxis::kValueMargin) << "settings and data follow the axis";
  EXPECT_DOUBLE_EQ(y.Max(), 9 * (1 + CWAxis::kValueMargin));
  EXPECT_EQ(graph.Plots().Item(1).PointCount(), 10);

  y.FirstSide().SetOnNormalSide(true);
  EXPECT_TRUE(y.SecondSide().OnNormalSide());
  EXPECT_EQ(PlotArea(), before);
}

TEST_F(ControlTest, RangesFollowDataWhileAuto) {
  CWAxis& x = graph.Axes().Item(1);
  CWAxis& y = graph.Axes().Item(2);
  CWPlot& plot = graph.Plots().Item(1);
  const double m = CWAxis::kValueMargin;
  plot.SetPoints(Line(101, -2));
  EXPECT_EQ(x.Min(), 0);
  EXPECT_EQ(x.Max(), 100);
  EXPECT_DOUBLE_EQ(y.Min(), -200 * (1 + m));
  EXPECT_DOUBLE_EQ(y.Max(), 200 * m);

  y.SetAuto(false);
  y.SetRange(5, 1);  // either order
  EXPECT_EQ(y.Min(), 1);
  EXPECT_EQ(y.Max(), 5);
  plot.SetPoints(Line(51, 3));
  EXPECT_EQ(x.Max(), 50) << "X is still automatic";
  EXPECT_EQ(y.Max(), 5) << "Y keeps its fixed range";
  y.RescaleToData();
  EXPECT_DOUBLE_EQ(y.Max(), 150 * (1 + m));

  y.SetLog(true);
  y.RescaleToData();
  EXPECT_DOUBLE_EQ(y.Min(), 3 / std::pow(50, m)) << "a logarithmic axis fits the positive values";
  EXPECT_DOUBLE_EQ(y.Max(), 150 * std::pow(50, m));
}

// An automatic Y range leaves a margin of kValueMargin of its span (of its decades on a
// logarithmic axis) below and above the values; X runs from the first to the last X.
TEST_F(ControlTest, AutomaticRangesLeaveAMarginAroundTheValues) {
  const double m = CWAxis::kValueMargin;
  struct Case {
    const char* name;
    std::vector<XYELMEM> points;
    bool logY;
    double yMin, yMax;
  };
  const Case cases[] = {
      {"linear", {{0, -200}, {50, -200}, {100, 0}}, false, -200 - 200 * m, 200 * m},
      {"logarithmic",
       {{0, 3}, {50, 3}, {100, 300}},
       true,
       3 / std::pow(100, m),
       300 * std::pow(100, m)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWAxis& x = graph.Axes().Item(1);
    CWAxis& y = graph.Axes().Item(2);
    graph.Plots().Item(1).SetPoints(c.points);
    y.SetLog(c.logY);
    EXPECT_EQ(x.Min(), 0);
    EXPECT_EQ(x.Max(), 100);
    EXPECT_NEAR(y.Min(), c.yMin, 1e-9 * std::fabs(c.yMin));
    EXPECT_NEAR(y.Max(), c.yMax, 1e-9 * std::fabs(c.yMax));
  }
}

// A flat run at the minimum is drawn above the X axis line, the maximum below the frame.
TEST_F(ControlTest, ValuesAtTheEdgesOfAnAutomaticRangeShow) {
  CWPlot& plot = graph.Plots().Item(1);
  plot.SetColor(0x0000FF);  // red
  plot.SetWidth(1);
  plot.SetPoints(std::vector<XYELMEM>{{0, 0}, {60, 0}, {80, 10}, {100, 10}});
  const QImage image = graph.GetImage().toImage();
  const QRect area = PlotArea();
  int lowest = -1, highest = image.height();
  for (int row = 0; row < image.height(); ++row) {
    for (int col = area.left() + 5; col < area.left() + area.width() / 2; ++col) {
      const QColor c = image.pixelColor(col, row);
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) lowest = std::max(lowest, row);
    }
    for (int col = area.right() - area.width() / 8; col < area.right() - 5; ++col) {
      const QColor c = image.pixelColor(col, row);
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) highest = std::min(highest, row);
    }
  }
  ASSERT_GE(lowest, 0) << "the flat run at the minimum is drawn";
  EXPECT_LE(lowest, area.bottom() - 4) << "clear of the X axis line";
  ASSERT_LT(highest, image.height()) << "the flat run at the maximum is drawn";
  EXPECT_GE(highest, area.top() + 4) << "clear of the frame";
}

TEST_F(ControlTest, PointListsKeepTheirOrder) {
  CWPlot& plot = graph.Plots().Item(1);
  const std::vector<XYELMEM> loop{{0.5, 0}, {2, 1}, {1, 2}, {3, 0}, {0, 0}};
  plot.SetPoints(loop);
  EXPECT_TRUE(plot.DrawsInListOrder());
  EXPECT_EQ(plot.FirstX(), 0.5);
  EXPECT_EQ(plot.LastX(), 0);
  const auto back = plot.GetPoints();
  ASSERT_EQ(back.size(), loop.size());
  for (std::size_t i = 0; i < loop.size(); ++i) {
    EXPECT_EQ(back[i].x, loop[i].x) << i;
    EXPECT_EQ(back[i].y, loop[i].y) << i;
  }
  plot.SetPoints(Line(5));
  EXPECT_FALSE(plot.DrawsInListOrder());
  EXPECT_EQ(plot.PointCount(), 5);
  EXPECT_EQ(plot.FirstX(), 0);
  EXPECT_EQ(plot.LastX(), 4);
  plot.ClearPoints();
  EXPECT_EQ(plot.PointCount(), 0);
  EXPECT_TRUE(std::isnan(plot.FirstX()));
}

TEST_F(ControlTest, PlotSettingsAreChecked) {
  CWPlot& plot = graph.Plots().Item(1);
  EXPECT_THROW(plot.SetDrawStyle(2), CInvalidArgument);
  EXPECT_THROW(plot.SetWidth(-1), CInvalidArgument);
  EXPECT_THROW(graph.SetMouseMode(4), CInvalidArgument);
  EXPECT_THROW(graph.Cursors().Add().SetKind(3), CInvalidArgument);
  EXPECT_EQ(graph.MouseMode(), CWGraph::kCursorMove);
}

// Every marker style draws a shape of its own.
TEST(Markers, EveryStyleLooksDifferent) {
  std::vector<QImage> shapes;
  for (int style = 0; style < kMarkerStyleCount; ++style) {
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QCPScatterStyle marker = MakeMarker(style, Qt::black);
    marker.applyTo(&painter, QPen(Qt::black));
    marker.drawShape(&painter, 12, 12);
    painter.end();
    for (int other = 0; other < style; ++other) {
      EXPECT_NE(image, shapes[static_cast<std::size_t>(other)])
          << "styles " << other << " and " << style;
    }
    shapes.push_back(image);
  }
}

// Counts the pixels of an image region that have exactly the colour.
int CountColor(const QImage& image, const QRect& region, QColor color) {
  int n = 0;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    for (int x = region.left(); x <= region.right(); ++x) {
      n += image.pixelColor(x, y) == color ? 1 : 0;
    }
  }
  return n;
}

// A line with gaps breaks at them, unless the plot connects its points across the gaps: then
// the stretch between the two values is drawn, for points in X order and in list order alike.
TEST_F(ControlTest, ConnectGapsDrawsTheLineAcrossTheGaps) {
  constexpr double kGap = std::numeric_limits<double>::quiet_NaN();
  std::vector<XYELMEM> ascending{{0, 0}};
  for (int x = 1; x < 10; ++x) ascending.push_back({double(x), kGap});
  ascending.push_back({10, 10});
  const std::vector<XYELMEM> descending(ascending.rbegin(), ascending.rend());
  struct Row {
    const char* name;
    const std::vector<XYELMEM>* points;
    bool connect;
    bool drawn;
  };
  const Row rows[] = {{"X order, broken", &ascending, false, false},
                      {"X order, connected", &ascending, true, true},
                      {"list order, broken", &descending, false, false},
                      {"list order, connected", &descending, true, true}};
  CWPlot& plot = graph.Plots().Item(1);
  plot.SetColor(0x0000FF);  // red
  plot.SetWidth(2);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    plot.SetConnectGaps(row.connect);
    EXPECT_EQ(plot.ConnectGaps(), row.connect);
    plot.SetPoints(*row.points);
    graph.Axes().Item(1).SetAuto(false);
    graph.Axes().Item(2).SetAuto(false);
    graph.Axes().Item(1).SetRange(0, 10);
    graph.Axes().Item(2).SetRange(0, 10);
    const QImage image = graph.GetImage().toImage();
    const QRect area = PlotArea();
    // The middle of the gap, where the diagonal crosses the centre of the plot area.
    const QRect middle(area.center().x() - 20, area.top() + 10, 40, area.height() - 20);
    int red = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
      for (int x = middle.left(); x <= middle.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
      }
    }
    EXPECT_EQ(red > 0, row.drawn) << red << " red pixels in the middle of the gap";
  }
}

// With plots on several Y axes, an axis that carries one plot only is drawn in that plot's
// colour; an axis of several plots, and the only axis in use, keep the look's colour.
TEST_F(ControlTest, AxisOfOnePlotTakesItsColourWhenThereAreSeveral) {
  CWPlot& first = graph.Plots().Item(1);
  CWPlot& second = graph.Plots().Add();
  first.SetColor(0x0000FF);
  second.SetColor(0x00FF00);
  CWAxis& left = graph.Axes().Item(2);
  const auto drawn = [](const CWAxis& axis) {
    return axis.Handle()->basePen().color().name() + " " + axis.Handle()->tickLabelColor().name() +
           " " + axis.Handle()->labelColor().name();
  };
  const auto tinted = [](std::uint32_t color) {
    const QString name = FromColorref(color).name();
    return name + " " + name + " " + name;
  };
  Canvas()->replot();
  const QString plain = drawn(left);
  EXPECT_NE(plain, tinted(0x0000FF));
  EXPECT_FALSE(left.Tint().has_value()) << "two plots on the only axis";

  CWAxis& right = graph.Axes().Add();
  right.SetOpposite(true);
  second.SetYAxis(right);
  // An image taken before the control was redrawn shows the colours too.
  graph.GetImage();
  EXPECT_EQ(drawn(left), tinted(0x0000FF));
  EXPECT_EQ(drawn(right), tinted(0x00FF00));

  // "Default" draws with the plot's palette colour, and so does its axis.
  second.SetColor(0xFFFFFFFF);
  Canvas()->replot();
  EXPECT_EQ(drawn(right), tinted(second.DrawnColor()));
  EXPECT_NE(second.DrawnColor(), 0xFFFFFFFFu);

  // A second plot on the left axis: it is no longer one plot's axis.
  graph.Plots().Add();
  Canvas()->replot();
  EXPECT_EQ(drawn(left), plain);
  EXPECT_EQ(drawn(right), tinted(second.DrawnColor()));
  // The look changes: the tint stays.
  graph.SetBackgroundColor(0x202020);
  Canvas()->replot();
  EXPECT_EQ(drawn(right), tinted(second.DrawnColor()));
}

TEST_F(ControlTest, ColoursHaveRedInTheLowestByte) {
  graph.SetBackgroundColor(0x0000FF);
  EXPECT_EQ(graph.BackgroundColor(), 0x0000FFu);
  const QImage image = graph.GetImage().toImage();
  EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 0, 0));
  EXPECT_EQ(FromColorref(0x00FF00), QColor(0, 255, 0));
  EXPECT_EQ(ToColorref(QColor(1, 2, 3)), 0x030201u);
}

// A dark look's light axis text on a white background (the background of a printed or
// exported graph) turns dark; on the look's own dark background it stays light. Going back to
// the look's background brings the look's text back.
TEST_F(ControlTest, AxisTextStaysReadableOnItsBackground) {
  QPalette dark = graph.palette();
  dark.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
  dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
  graph.setPalette(dark);
  QCPAxis* x = graph.Canvas()->xAxis;
  EXPECT_EQ(x->tickLabelColor(), QColor(0xe8, 0xe8, 0xe8));
  graph.SetBackgroundColor(0xFFFFFF);
  EXPECT_LT(x->tickLabelColor().lightness(), 60);
  EXPECT_LT(x->basePen().color().lightness(), 60);
  EXPECT_TRUE(graph.HasBackgroundColor());
  graph.ClearBackgroundColor();
  EXPECT_FALSE(graph.HasBackgroundColor());
  EXPECT_EQ(graph.BackgroundColor(), 0x232323u);
  EXPECT_EQ(x->tickLabelColor(), QColor(0xe8, 0xe8, 0xe8));
}

// The picture fills the rectangle it is drawn into, text and all, whatever the pixels per inch
// of the device: an image of 300 dpi shows what one of 96 dpi shows, and the picture drawn
// twice as large shows the graph's image twice as large.
TEST_F(ControlTest, PictureFillsItsRectangleOnEveryDevice) {
  graph.SetBackgroundColor(0xFFFFFF);
  const std::vector<XYELMEM> points{{0, 1}, {5, 9}, {10, 3}};
  graph.Plots().Item(1).SetPoints(points);
  const QPicture picture = graph.GetPicture();
  EXPECT_EQ(picture.boundingRect(), QRect(0, 0, 640, 400));
  const auto draw = [&picture](int dpi, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::red);
    QPainter painter(&image);
    CWGraph::DrawPicture(painter, picture, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
  };
  const auto differing = [](const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
        n += std::abs(p.lightness() - q.lightness()) > 96 || p == Qt::red || q == Qt::red;
      }
    }
    return n;
  };
  const QImage screen = graph.GetImage().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage at96 = draw(96, QSize(640, 400));
  const QImage at300 = draw(300, QSize(640, 400));
  const QImage large =
      draw(96, QSize(1280, 800)).scaled(640, 400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // A few pixels of text and line edges differ; a wrong scale leaves most of them wrong.
  EXPECT_LT(differing(screen, at96), 640 * 400 / 100);
  EXPECT_LT(differing(at96, at300), 640 * 400 / 100);
  EXPECT_LT(differing(at96, large), 640 * 400 / 50);
}

TEST_F(ControlTest, LabelsStandWhereTheirTextSays) {
  CWLabel& label = graph.Labels().Add();
  label.SetName(QStringLiteral("L0"));
  label.Text().SetValue(QStringLiteral("XXXX"));
  label.Text().SetColor(0x0000FF);
  label.Text().Font().SetSize(20);
  label.Text().SetLeft(300);
  label.Text().SetTop(150);
  EXPECT_EQ(&graph.Labels().Item(QStringLiteral("L0")), &label);
  const QColor red(255, 0, 0);
  QImage image = graph.GetImage().toImage();
  EXPECT_GT(CountColor(image, QRect(300, 150, 120, 40), red), 20);
  EXPECT_EQ(CountColor(image, QRect(0, 0, 640, 145), red), 0);
  EXPECT_EQ(CountColor(image, QRect(0, 0, 295, 400), red), 0);

  label.SetVisible(false);
  image = graph.GetImage().toImage();
  EXPECT_EQ(CountColor(image, image.rect(), red), 0);
  label.SetVisible(true);
  label.SetEnabled(false);
  image = graph.GetImage().toImage();
  EXPECT_EQ(CountColor(image, image.rect(), red), 0);
}

TEST_F(ControlTest, DragPansInPanMode) {
  graph.SetMouseMode(CWGraph::kPan);
  graph.Axes().Item(1).SetRange(0, 100);
  graph.Axes().Item(2).SetRange(0, 100);
  QSignalSpy viewChanged(&graph, &CWGraph::ViewChanged);
  graph.GetImage();
  const QRect area = PlotArea();
  const QPoint from = area.center();
  QTest::mousePress(Canvas(), Qt::LeftButton, {}, from);
  QTest::mouseMove(Canvas(), from + QPoint(area.width() / 4, 0));
  QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, from + QPoint(area.width() / 4, 0));
  EXPECT_NEAR(graph.Axes().Item(1).Min(), -25, 1.0);
  EXPECT_NEAR(graph.Axes().Item(1).Max(), 75, 1.0);
  EXPECT_GE(viewChanged.count(), 1);
  EXPECT_FALSE(graph.Axes().Item(1).Auto()) << "the user's view outlives new data";
}

TEST_F(ControlTest, OnlyAPressToItsReleaseIsAUserZoom) {
  graph.SetMouseMode(CWGraph::kPan);
  graph.Plots().Item(1).SetPoints(Line(101));
  CWAxis& x = graph.Axes().Item(1);
  CWAxis& y = graph.Axes().Item(2);
  graph.GetImage();
  QSignalSpy viewChanged(&graph, &CWGraph::ViewChanged);
  const QPoint from = PlotArea().center();
  QTest::mousePress(Canvas(), Qt::LeftButton, {}, from);
  for (int step = 1; step <= 5; ++step) QTest::mouseMove(Canvas(), from + QPoint(10 * step, 0));
  QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, from + QPoint(50, 0));
  EXPECT_EQ(viewChanged.count(), 1) << "one pan, one report";
  EXPECT_FALSE(x.Auto());
  // The program fits the axes again (as Zoom All does); the mouse then only passes over.
  x.SetAuto(true);
  y.SetAuto(true);
  const double xMin = x.Min();
  QTest::mouseMove(Canvas(), from + QPoint(-20, 10));
  QTest::mouseMove(Canvas(), from);
  EXPECT_EQ(viewChanged.count(), 1) << "hovering is no zoom";
  EXPECT_TRUE(x.Auto());
  EXPECT_TRUE(y.Auto());
  EXPECT_EQ(x.Min(), xMin);
}

struct ZoomCase {
  int mode;
  bool xChanges, yChanges;
};

TEST_F(ControlTest, RubberBandZoomsTheModesAxes) {
  for (const ZoomCase c : {ZoomCase{CWGraph::kZoomXY, true, true},
                           {CWGraph::kZoomX, true, false},
                           {CWGraph::kZoomY, false, true}}) {
    SCOPED_TRACE(c.mode);
    graph.SetMouseMode(c.mode);
    graph.Axes().Item(1).SetRange(0, 100);
    graph.Axes().Item(2).SetRange(0, 100);
    graph.GetImage();
    QSignalSpy viewChanged(&graph, &CWGraph::ViewChanged);
    const QRect area = PlotArea();
    const QPoint a = area.topLeft() + QPoint(area.width() / 4, area.height() / 4);
    const QPoint b = area.topLeft() + QPoint(area.width() / 2, area.height() / 2);
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, a);
    QTest::mouseMove(Canvas(), b);
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, b);
    const double xSpan = graph.Axes().Item(1).Max() - graph.Axes().Item(1).Min();
    const double ySpan = graph.Axes().Item(2).Max() - graph.Axes().Item(2).Min();
    EXPECT_EQ(xSpan < 30, c.xChanges) << xSpan;
    EXPECT_EQ(ySpan < 30, c.yChanges) << ySpan;
    if (c.xChanges) {
      EXPECT_NEAR(graph.Axes().Item(1).Min(), 25, 1.0);
    }
    if (c.yChanges) {
      EXPECT_NEAR(graph.Axes().Item(2).Max(), 75, 1.0);
    }
    EXPECT_EQ(viewChanged.count(), 1);
  }
}

TEST_F(ControlTest, WheelZoomsAroundTheMouse) {
  graph.SetMouseMode(CWGraph::kPan);
  graph.Axes().Item(1).SetRange(0, 100);
  graph.Axes().Item(2).SetRange(0, 100);
  graph.GetImage();
  QSignalSpy viewChanged(&graph, &CWGraph::ViewChanged);
  const QRect area = PlotArea();
  const QPointF at(area.left() + area.width() * 0.2, area.top() + area.height() * 0.5);
  QWheelEvent wheel(at, Canvas()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Canvas(), &wheel);
  const CWAxis& x = graph.Axes().Item(1);
  EXPECT_LT(x.Max() - x.Min(), 100);
  // The value under the mouse stays under the mouse.
  EXPECT_NEAR(x.Min() + (x.Max() - x.Min()) * 0.2, 20, 0.5);
  EXPECT_EQ(viewChanged.count(), 1);
}

TEST_F(ControlTest, CursorsAreDraggedInCursorMode) {
  graph.Axes().Item(1).SetRange(0, 100);
  graph.Axes().Item(2).SetRange(0, 100);
  CWCursor& vertical = graph.Cursors().Add();
  vertical.SetKind(CWCursor::kVertical);
  vertical.SetX(50);
  CWCursor& horizontal = graph.Cursors().Add();
  horizontal.SetKind(CWCursor::kHorizontal);
  horizontal.SetY(50);
  graph.SetMouseMode(CWGraph::kCursorMove);
  graph.GetImage();
  QSignalSpy moved(&graph, &CWGraph::CursorMoved);
  const QRect area = PlotArea();
  const QPoint onVertical(area.left() + area.width() / 2 + 2, area.top() + area.height() / 4);
  const QPoint to = onVertical + QPoint(area.width() / 4, 0);
  QTest::mousePress(Canvas(), Qt::LeftButton, {}, onVertical);
  QTest::mouseMove(Canvas(), to);
  QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, to);
  EXPECT_NEAR(vertical.X(), 75, 1.0);
  EXPECT_EQ(horizontal.Y(), 50);
  ASSERT_GE(moved.count(), 1);
  EXPECT_EQ(moved.last().at(0).toInt(), 1);

  const QPoint onHorizontal(area.left() + area.width() / 8, area.top() + area.height() / 2);
  QTest::mousePress(Canvas(), Qt::LeftButton, {}, onHorizontal);
  QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, onHorizontal - QPoint(0, area.height() / 4));
  EXPECT_NEAR(horizontal.Y(), 75, 1.0);
  EXPECT_EQ(moved.last().at(0).toInt(), 2);
  EXPECT_EQ(graph.Axes().Item(1).Min(), 0) << "dragging a cursor does not pan";
}

}  // namespace
}  // namespace vexaplot

namespace vexaplot {
namespace {

// Top and bottom row of the plot's colour in each pixel column (-1 where there is none).
std::vector<std::pair<int, int>> ColumnExtents(const QImage& image, const QRect& area) {
  std::vector<std::pair<int, int>> extents;
  for (int x = area.left() + 1; x < area.right(); ++x) {
    int top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      const QColor c = image.pixelColor(x, y);
      if (c.blue() > c.red() + 60) {
        if (top < 0) top = y;
        bottom = y;
      }
    }
    extents.emplace_back(top, bottom);
  }
  return extents;
}

// A long ascending list draws from coarser copies, yet every pixel column reaches the same
// lowest and highest value as when every point is drawn one by one.
TEST(LongLists, CoarseDrawingKeepsEveryExtreme) {
  std::vector<XYELMEM> points;
  unsigned seed = 7;
  for (int i = 0; i < 300000; ++i) {
    seed = seed * 1103515245u + 12345u;
    double y = std::sin(i * 2e-5) + ((seed >> 8) % 1000) / 2000.0;
    if (i % 7919 == 0) y += 3;  // lone spikes
    points.push_back({double(i), y});
  }
  CWGraph sampled, everyPoint;
  for (CWGraph* g : {&sampled, &everyPoint}) {
    g->resize(640, 400);
    g->SetBackgroundColor(0xFFFFFF);
  }
  sampled.Plots().Item(1).SetPoints(points);
  // A trailing point without X makes the list unordered: it is then drawn point by point.
  points.push_back({std::nan(""), 0});
  everyPoint.Plots().Item(1).SetPoints(points);
  ASSERT_TRUE(everyPoint.Plots().Item(1).DrawsInListOrder());
  for (CWGraph* g : {&sampled, &everyPoint}) {
    g->Axes().Item(1).SetRange(0, 300000);
    g->Axes().Item(2).SetRange(-0.5, 4.5);
  }
  const QImage a = sampled.GetImage().toImage();
  const QImage b = everyPoint.GetImage().toImage();
  const CWPlot& plot = sampled.Plots().Item(1);
  EXPECT_LT(plot.DrawnPointCount(), plot.PointCount() / 4) << "a coarser copy is drawn";
  EXPECT_EQ(plot.PointCount(), 300000);
  int l = 0, t = 0, w = 0, h = 0;
  sampled.GetPlotArea(l, t, w, h);
  const auto ea = ColumnExtents(a, QRect(l, t, w, h));
  const auto eb = ColumnExtents(b, QRect(l, t, w, h));
  // A lone spike may land one column over when drawn point by point.
  const auto near = [&](std::size_t i, auto part) {
    for (std::size_t j = i > 0 ? i - 1 : 0; j <= std::min(i + 1, eb.size() - 1); ++j) {
      if (std::abs(part(ea[i]) - part(eb[j])) <= 2) return true;
    }
    return false;
  };
  int differing = 0;
  for (std::size_t i = 0; i < ea.size(); ++i) {
    const bool same = near(i, [](const auto& e) { return e.first; }) &&
                      near(i, [](const auto& e) { return e.second; });
    differing += same ? 0 : 1;
  }
  EXPECT_LE(differing, static_cast<int>(ea.size()) / 100) << "of " << ea.size() << " columns";

  // Zoomed in far enough, every point is drawn again.
  sampled.Axes().Item(1).SetRange(1000, 2000);
  sampled.GetImage();
  EXPECT_EQ(plot.DrawnPointCount(), plot.PointCount());
}

// Index of the first point that differs bit for bit (a NaN equals itself), or -1.
long FirstDifference(const std::vector<XYELMEM>& a, const std::vector<XYELMEM>& b) {
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof(XYELMEM)) != 0) return static_cast<long>(i);
  }
  return -1;
}

// A plot drawn straight from columns draws the pictures of a plot given a copy of the same
// points: the same pixels wherever the view needs every point (also after panning, markers
// included), the same lowest and highest value per pixel column when zoomed out, X taken
// from row numbers or from an ascending X column.
TEST(LongLists, ColumnDrawingMatchesTheCopy) {
  const std::size_t n = 300007;
  auto columns = std::make_shared<ColumnSet>(2);
  unsigned seed = 11;
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    double y = std::sin(i * 3e-5) + ((seed >> 8) % 1000) / 2000.0;
    if (i % 7919 == 0) y += 3;
    (*columns)[0].push_back(y);
    (*columns)[1].push_back(0.5 * double(i) + 0.25 * double(i % 2));
  }
  for (const bool ownX : {false, true}) {
    SCOPED_TRACE(ownX ? "X column" : "row numbers");
    const std::size_t first = 5;
    ColumnPoints source;
    source.owner = columns;
    source.ys = std::span<const double>((*columns)[0]).subspan(first);
    source.xs = ownX ? (*columns)[1].data() + first : nullptr;
    source.firstX = double(first);
    std::vector<XYELMEM> copy;
    for (std::size_t i = 0; i < source.size(); ++i) copy.push_back({source.X(i), source.ys[i]});
    CWGraph copied, direct;
    for (CWGraph* g : {&copied, &direct}) {
      g->resize(640, 400);
      g->SetBackgroundColor(0xFFFFFF);
      g->Plots().Item(1).SetMarkerStyle(9);
    }
    copied.Plots().Item(1).SetPoints(copy);
    CWPlot& plot = direct.Plots().Item(1);
    plot.TakePoints(*CWPlot::PrepareColumnPoints(source, 3));
    ASSERT_TRUE(plot.DrawsFromColumns());
    EXPECT_EQ(FirstDifference(plot.GetPoints(), copy), -1);
    EXPECT_EQ(plot.FirstX(), copy.front().x);
    EXPECT_EQ(plot.LastX(), copy.back().x);
    const double scale = ownX ? 0.5 : 1.0;
    // Fitted to the data alike, then views that need every point, panned step by step.
    EXPECT_EQ(direct.Axes().Item(1).Min(), copied.Axes().Item(1).Min());
    EXPECT_EQ(direct.Axes().Item(1).Max(), copied.Axes().Item(1).Max());
    EXPECT_EQ(direct.Axes().Item(2).Min(), copied.Axes().Item(2).Min());
    EXPECT_EQ(direct.Axes().Item(2).Max(), copied.Axes().Item(2).Max());
    for (const auto& [lo, hi] : std::vector<std::pair<double, double>>{{1000, 1100},
                                                                       {1040, 1140},
                                                                       {1300, 1400},
                                                                       {100000, 100400},
                                                                       {0, 60},
                                                                       {299900, 300100}}) {
      SCOPED_TRACE(lo);
      for (CWGraph* g : {&copied, &direct}) {
        g->Axes().Item(1).SetRange(lo * scale, hi * scale);
        g->Axes().Item(2).SetRange(-0.5, 4.5);
      }
      EXPECT_TRUE(direct.GetImage().toImage() == copied.GetImage().toImage());
      EXPECT_LT(plot.DrawnPointCount(), plot.PointCount() / 4) << "only the rows near the view";
    }
    // Zoomed out, both draw from coarser copies.
    for (CWGraph* g : {&copied, &direct}) g->Axes().Item(1).SetRange(0, double(n) * scale);
    const QImage a = direct.GetImage().toImage();
    const QImage b = copied.GetImage().toImage();
    int l = 0, t = 0, w = 0, h = 0;
    direct.GetPlotArea(l, t, w, h);
    const auto ea = ColumnExtents(a, QRect(l, t, w, h));
    const auto eb = ColumnExtents(b, QRect(l, t, w, h));
    int differing = 0;
    for (std::size_t i = 0; i < ea.size(); ++i) {
      differing +=
          std::abs(ea[i].first - eb[i].first) > 2 || std::abs(ea[i].second - eb[i].second) > 2;
    }
    EXPECT_LE(differing, static_cast<int>(ea.size()) / 100) << "of " << ea.size() << " columns";
  }
}

// Rows appended to the columns a plot draws from are folded on from its last run: the plot
// then draws and answers exactly as one prepared afresh from all the rows, whether the columns
// grew in place or were copied into a larger set, however many rows came, also when the last
// row held changed (a derivative at the end of a column does). New rows whose X goes back are
// left to a whole preparation.
TEST(LongLists, AppendedRowsDrawAsAFreshPreparation) {
  const std::size_t held = 150001;
  const auto value = [](std::size_t i) {
    return std::sin(double(i) * 1e-4) + double((i * 7919) % 1000) / 3000.0 + (i % 5003 == 0 ? 2 : 0);
  };
  for (const bool ownX : {false, true}) {
    for (const std::size_t added : {std::size_t{1}, std::size_t{62}, std::size_t{64},
                                    std::size_t{65}, std::size_t{9000}}) {
      for (const bool copied : {false, true}) {
        SCOPED_TRACE(testing::Message() << (ownX ? "X column, " : "row numbers, ") << added
                                        << " rows" << (copied ? ", copied set" : ""));
        auto columns = std::make_shared<ColumnSet>(2);
        for (XyColumn& c : *columns) c.reserve(held + added);
        for (std::size_t i = 0; i < held; ++i) {
          (*columns)[0].push_back(value(i));
          (*columns)[1].push_back(0.5 * double(i) + 0.25 * double(i % 2));
        }
        const auto sourceOf = [ownX](const std::shared_ptr<ColumnSet>& set) {
          return ColumnPoints{set, (*set)[0], ownX ? (*set)[1].data() : nullptr, 0};
        };
        CWGraph grown, fresh;
        for (CWGraph* g : {&grown, &fresh}) {
          g->resize(640, 400);
          g->SetBackgroundColor(0xFFFFFF);
        }
        CWPlot& plot = grown.Plots().Item(1);
        plot.TakePoints(*CWPlot::PrepareColumnPoints(sourceOf(columns), 2));
        (*columns)[0].back() += 0.5;
        for (std::size_t i = held; i < held + added; ++i) {
          (*columns)[0].push_back(value(i));
          (*columns)[1].push_back(0.5 * double(i) + 0.25 * double(i % 2));
        }
        if (copied) columns = std::make_shared<ColumnSet>(*columns);
        const auto prepared = plot.PrepareGrown(sourceOf(columns));
        ASSERT_TRUE(prepared);
        plot.TakePoints(*prepared);
        fresh.Plots().Item(1).TakePoints(*CWPlot::PrepareColumnPoints(sourceOf(columns), 3));
        EXPECT_EQ(plot.PointCount(), static_cast<int>(held + added));
        for (const int axis : {1, 2}) {
          EXPECT_EQ(grown.Axes().Item(axis).Min(), fresh.Axes().Item(axis).Min());
          EXPECT_EQ(grown.Axes().Item(axis).Max(), fresh.Axes().Item(axis).Max());
        }
        const double scale = ownX ? 0.5 : 1.0;
        const double end = double(held + added) * scale;
        for (const auto& [lo, hi] : std::vector<std::pair<double, double>>{
                 {0, end}, {end - 60000, end + 100}, {end * 0.3, end * 0.7}, {end - 500, end}}) {
          for (CWGraph* g : {&grown, &fresh}) {
            g->Axes().Item(1).SetRange(lo, hi);
            g->Axes().Item(2).SetRange(-1.5, 3.5);
          }
          EXPECT_TRUE(grown.GetImage().toImage() == fresh.GetImage().toImage()) << lo;
          EXPECT_EQ(plot.ValuesBetween(lo, hi), fresh.Plots().Item(1).ValuesBetween(lo, hi)) << lo;
        }
      }
    }
  }
  // New rows whose X goes back: not for folding on.
  auto columns = std::make_shared<ColumnSet>(2);
  for (std::size_t i = 0; i < held; ++i) {
    (*columns)[0].push_back(value(i));
    (*columns)[1].push_back(double(i));
  }
  CWGraph graph;
  CWPlot& plot = graph.Plots().Item(1);
  plot.TakePoints(*CWPlot::PrepareColumnPoints({columns, (*columns)[0], (*columns)[1].data(), 0}));
  auto back = std::make_shared<ColumnSet>(*columns);
  (*back)[0].push_back(1);
  (*back)[1].push_back(10);
  EXPECT_FALSE(plot.PrepareGrown({back, (*back)[0], (*back)[1].data(), 0}));
}

// Points drawn from columns whose X goes back and forth (or has a gap) are copied, to be drawn
// in their order; the plot then holds no columns.
TEST(LongLists, ColumnsWithUnorderedXAreCopied) {
  const std::size_t n = 200003;
  for (const unsigned threads : {1u, 3u}) {
    for (const std::size_t k : {std::size_t{1}, n / 3 / 64 * 64, n - 1}) {
      for (const double bad : {-1.0, std::nan("")}) {
        auto columns = std::make_shared<ColumnSet>(2);
        for (std::size_t i = 0; i < n; ++i) {
          (*columns)[0].push_back(std::cos(i * 1e-3));
          (*columns)[1].push_back(double(i));
        }
        (*columns)[1][k] = bad;
        ColumnPoints source{columns, (*columns)[0], (*columns)[1].data(), 0};
        std::vector<XYELMEM> expected;
        for (std::size_t i = 0; i < n; ++i) expected.push_back({source.X(i), source.ys[i]});
        CWGraph graph;
        CWPlot& plot = graph.Plots().Item(1);
        plot.TakePoints(*CWPlot::PrepareColumnPoints(source, threads));
        std::weak_ptr<ColumnSet> held = columns;
        columns.reset();
        source = ColumnPoints();
        EXPECT_TRUE(held.expired()) << threads << " threads, bad X at " << k;
        EXPECT_TRUE(plot.DrawsInListOrder());
        EXPECT_FALSE(plot.DrawsFromColumns());
        EXPECT_EQ(FirstDifference(plot.GetPoints(), expected), -1) << threads << ", " << k;
      }
    }
  }
}

// Indices around the starts of the parts of a list of n points copied on several threads:
// parts start at whole runs of 16 points.
std::vector<std::size_t> NearPartStarts(std::size_t n, unsigned threads) {
  std::vector<std::size_t> near;
  for (unsigned p = 1; p < threads; ++p) {
    const std::size_t start = n * p / threads / 16 * 16;
    for (const std::size_t k : {start - 1, start, start + 1}) near.push_back(k);
  }
  return near;
}

// A long list is copied in parts on several threads. However it is split, every point arrives
// in its order, an order broken just where two parts meet is noticed, and the coarse copies
// draw the same picture as when the list is copied in one piece.
TEST(LongLists, SplitCopiesKeepEveryPointInOrder) {
  const std::size_t n = 300007;
  std::vector<XYELMEM> points;
  for (std::size_t i = 0; i < n; ++i) points.push_back({double(i), std::sin(i * 3e-5)});
  // Spikes on the points around every start of a part, for any split below.
  for (const unsigned threads : {2u, 3u, 4u}) {
    for (const std::size_t k : NearPartStarts(n, threads)) points[k].y = k % 2 ? 4.0 : -3.0;
  }
  CWGraph oneThread;
  oneThread.resize(640, 400);
  oneThread.Plots().Item(1).TakePoints(*CWPlot::PreparePoints(points, false, 1));
  const QImage expected = oneThread.GetImage().toImage();
  for (const unsigned threads : {2u, 3u, 4u}) {
    CWGraph graph;
    graph.resize(640, 400);
    CWPlot& plot = graph.Plots().Item(1);
    plot.TakePoints(*CWPlot::PreparePoints(points, false, threads));
    EXPECT_FALSE(plot.DrawsInListOrder()) << threads;
    EXPECT_EQ(FirstDifference(plot.GetPoints(), points), -1) << threads;
    EXPECT_TRUE(graph.GetImage().toImage() == expected) << threads;
    EXPECT_EQ(plot.DrawnPointCount(), oneThread.Plots().Item(1).DrawnPointCount()) << threads;

    for (const std::size_t k : NearPartStarts(n, threads)) {
      for (const double x : {points[k - 1].x - 0.5, std::nan("")}) {
        std::vector<XYELMEM> broken = points;
        broken[k].x = x;
        plot.TakePoints(*CWPlot::PreparePoints(broken, false, threads));
        EXPECT_TRUE(plot.DrawsInListOrder()) << threads << " threads, x " << x << " at " << k;
        EXPECT_EQ(FirstDifference(plot.GetPoints(), broken), -1) << threads << " threads, " << k;
      }
    }
  }
}

}  // namespace
}  // namespace vexaplot

namespace vexaplot {
namespace {

TEST_F(ControlTest, NewYAxesPanAtOnce) {
  graph.SetMouseMode(CWGraph::kPan);
  CWAxis& second = graph.Axes().Add();
  for (int i : {1, 2, 3}) graph.Axes().Item(i).SetRange(0, 100);
  graph.GetImage();
  const QRect area = PlotArea();
  const QPoint from = area.center();
  const QPoint to = from + QPoint(0, area.height() / 4);
  QTest::mousePress(Canvas(), Qt::LeftButton, {}, from);
  QTest::mouseMove(Canvas(), to);
  QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, to);
  EXPECT_NEAR(graph.Axes().Item(2).Min(), 25, 1.0);
  EXPECT_NEAR(second.Min(), 25, 1.0);
}

}  // namespace
}  // namespace vexaplot

namespace vexaplot {
namespace {

void Wheel(QWidget* canvas, QPointF at, int delta, Qt::KeyboardModifiers keys) {
  QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &wheel);
}

struct WheelCase {
  const char* name;
  int mode;
  Qt::KeyboardModifiers keys;
  bool x, y;  // which axes zoom
};

// The wheel zooms X, with Shift every Y axis, with Ctrl both, whatever a drag does; the value
// under the mouse stays under it.
TEST_F(ControlTest, WheelZoomsTheAxesItsKeysChoose) {
  const WheelCase cases[] = {
      {"plain, cursor mode", CWGraph::kCursorMove, Qt::NoModifier, true, false},
      {"plain, pan mode", CWGraph::kPan, Qt::NoModifier, true, false},
      {"plain, zoom Y mode", CWGraph::kZoomY, Qt::NoModifier, true, false},
      {"Shift, zoom X mode", CWGraph::kZoomX, Qt::ShiftModifier, false, true},
      {"Shift, zoom XY mode", CWGraph::kZoomXY, Qt::ShiftModifier, false, true},
      {"Ctrl, zoom X mode", CWGraph::kZoomX, Qt::ControlModifier, true, true},
      {"Ctrl, cursor mode", CWGraph::kCursorMove, Qt::ControlModifier, true, true},
  };
  CWAxis& second = graph.Axes().Add();
  for (const WheelCase& c : cases) {
    SCOPED_TRACE(c.name);
    graph.SetMouseMode(c.mode);
    for (int i : {1, 2, 3}) {
      graph.Axes().Item(i).SetAuto(true);
      graph.Axes().Item(i).SetRange(0, 100);
    }
    second.SetRange(200, 400);
    graph.GetImage();
    QSignalSpy viewChanged(&graph, &CWGraph::ViewChanged);
    const QRect area = PlotArea();
    const QPointF at(area.left() + area.width() * 0.2, area.top() + area.height() * 0.25);
    Wheel(Canvas(), at, 120, c.keys);
    const CWAxis& x = graph.Axes().Item(1);
    const CWAxis& y = graph.Axes().Item(2);
    EXPECT_EQ(x.Max() - x.Min() < 100, c.x);
    EXPECT_EQ(y.Max() - y.Min() < 100, c.y);
    EXPECT_EQ(second.Max() - second.Min() < 200, c.y) << "every Y axis";
    if (c.x) {
      EXPECT_NEAR(x.Min() + (x.Max() - x.Min()) * 0.2, 20, 0.5);
    }
    if (c.y) {
      EXPECT_NEAR(y.Min() + (y.Max() - y.Min()) * 0.75, 75, 0.5);
      EXPECT_NEAR(second.Min() + (second.Max() - second.Min()) * 0.75, 350, 1.0);
    }
    EXPECT_EQ(x.Auto(), !c.x);
    EXPECT_EQ(viewChanged.count(), 1);
    // Turned back, the wheel zooms out again.
    Wheel(Canvas(), at, -120, c.keys);
    EXPECT_NEAR(x.Max() - x.Min(), 100, 1e-6);
    EXPECT_NEAR(y.Max() - y.Min(), 100, 1e-6);
  }
}

// Zooming into X keeps the values in view: the automatic Y axes fit what the X range shows,
// the ones the user fixed stay, and without the setting nothing follows.
TEST_F(ControlTest, AutomaticYFitsTheVisibleXAfterAnXZoom) {
  std::vector<XYELMEM> points;
  for (int i = 0; i <= 1000; ++i) points.push_back({double(i), i < 500 ? 0.001 * i : 100.0 + i});
  CWAxis& fixed = graph.Axes().Add();
  graph.Plots().Item(1).SetPoints(points);
  CWPlot& other = graph.Plots().Add();
  other.SetYAxis(fixed);
  other.SetPoints(points);
  fixed.SetAuto(false);
  fixed.SetRange(-5, 5);
  graph.GetImage();
  const QRect area = PlotArea();
  const CWAxis& y = graph.Axes().Item(2);
  const double m = CWAxis::kValueMargin;
  // The wheel zooms X into the first tenth, around the left edge of the plot area.
  const QPointF left(area.left() + 1, area.center().y());
  for (int turn = 0; turn < 15; ++turn) Wheel(Canvas(), left, 120, Qt::NoModifier);
  const CWAxis& x = graph.Axes().Item(1);
  ASSERT_LT(x.Max(), 100);
  const double bottom = 0.001 * std::ceil(x.Min()), top = 0.001 * std::floor(x.Max());
  EXPECT_NEAR(y.Min(), bottom - (top - bottom) * m, 1e-9);
  EXPECT_NEAR(y.Max(), top + (top - bottom) * m, 1e-9);
  EXPECT_TRUE(y.Auto());
  EXPECT_EQ(fixed.Min(), -5) << "an axis the user fixed stays";
  EXPECT_EQ(fixed.Max(), 5);

  // A band zoomed in X only does the same.
  graph.Axes().Item(1).SetAuto(true);
  graph.SetMouseMode(CWGraph::kZoomX);
  graph.GetImage();
  const QPoint a(area.left() + area.width() * 3 / 4, area.center().y());
  const QPoint b(area.right() - 1, area.center().y() + 10);
  QTest::mousePress(Canvas(), Qt::LeftButton, {}, a);
  QTest::mouseMove(Canvas(), b);
  QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, b);
  ASSERT_GT(x.Min(), 500);
  const double lo = 100 + std::ceil(x.Min()), hi = 100 + std::floor(x.Max());
  EXPECT_NEAR(y.Min(), lo - (hi - lo) * m, 1e-6);
  EXPECT_NEAR(y.Max(), hi + (hi - lo) * m, 1e-6);

  // Without the setting the automatic axis keeps all its values in view.
  graph.SetFitYToVisible(false);
  EXPECT_NEAR(y.Min(), -1100 * m, 1e-6);
  EXPECT_NEAR(y.Max(), 1100 * (1 + m), 1e-6);
  graph.SetFitYToVisible(true);
  EXPECT_NEAR(y.Max(), hi + (hi - lo) * m, 1e-6) << "turned on, it fits at once";
}

// The values of an X range come from the coarser copies of a long list, exactly: the same as
// a look at every point, for ranges of every width and on every boundary, for a copy and for
// points drawn from columns, lone spikes and gaps included.
TEST(LongLists, ValuesOfAnXRangeAreThoseOfEveryPoint) {
  const std::size_t n = 2000003;
  auto columns = std::make_shared<ColumnSet>(1);
  std::vector<XYELMEM> copy;
  unsigned seed = 5;
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    double y = std::sin(double(i) * 1e-5) + ((seed >> 8) % 1000) / 1000.0;
    if (i % 104729 == 17) y = 40.0 + double(i % 7);  // lone spikes
    if (i % 99991 == 5) y = -30.0 - double(i % 5);
    if (i % 50021 == 0) y = std::nan("");  // gaps
    (*columns)[0].push_back(y);
    copy.push_back({double(i), y});
  }
  ColumnPoints source;
  source.owner = columns;
  source.ys = std::span<const double>((*columns)[0]);
  CWGraph copied, direct;
  copied.Plots().Item(1).SetPoints(copy);
  direct.Plots().Item(1).TakePoints(*CWPlot::PrepareColumnPoints(source, 2));
  ASSERT_TRUE(copied.Plots().Item(1).Levels());
  ASSERT_TRUE(direct.Plots().Item(1).Levels());
  const auto every = [&](double lo, double hi, int sign) {
    std::optional<std::pair<double, double>> r;
    const auto from = static_cast<std::size_t>(std::max(0.0, std::ceil(lo)));
    for (std::size_t i = from; i < n && double(i) <= hi; ++i) {
      const double v = copy[i].y;
      if (v != v || (sign > 0 && !(v > 0))) continue;
      if (!r) r.emplace(v, v);
      r->first = std::min(r->first, v);
      r->second = std::max(r->second, v);
    }
    return r;
  };
  std::vector<std::pair<double, double>> ranges{
      {0, double(n)},         {-100, 3e6},        {17, 17},
      {104729 + 17, 2e6},     {104729 + 18, 2e6}, {0, 104729 + 16.5},
      {99991 + 5, 99991 + 5}, {5.5, 1500000.25},  {1000, 1063},
      {123456, 654321},       {50021, 50021},     {3e6, 4e6}};
  for (int k = 0; k < 40; ++k) {
    seed = seed * 1103515245u + 12345u;
    const double a = double(seed % n);
    seed = seed * 1103515245u + 12345u;
    const double span = std::pow(10.0, (seed >> 8) % 700 / 100.0);
    ranges.push_back({a, a + span});
  }
  for (const auto& [lo, hi] : ranges) {
    SCOPED_TRACE(testing::Message() << lo << " .. " << hi);
    for (const int sign : {0, 1}) {
      const auto expected = every(lo, hi, sign);
      for (const CWGraph* g : {&copied, &direct}) {
        const auto got = g == &copied ? copied.Plots().Item(1).ValuesBetween(lo, hi, sign)
                                      : direct.Plots().Item(1).ValuesBetween(lo, hi, sign);
        ASSERT_EQ(got.has_value(), expected.has_value());
        if (!got) continue;
        if (sign == 0) {
          EXPECT_EQ(got->first, expected->first);
        }
        EXPECT_EQ(got->second, expected->second);
      }
    }
  }
}

}  // namespace
}  // namespace vexaplot

namespace vexaplot {
namespace {

// How a span typed in the grid reads: X units on a numeric axis, seconds or a time with its
// unit on a date-time axis (in days, the unit of such an axis).
TEST(AxisSpan, ParsedAsTyped) {
  constexpr double kDay = 86400;
  struct Row {
    const char* text;
    bool dateTime;
    std::optional<double> span;
  };
  const Row rows[] = {
      {"500", false, 500},
      {" 2.5 ", false, 2.5},
      {"1e3", false, 1000},
      {"10 min", false, std::nullopt},  // a unit on a numeric axis
      {"0", false, std::nullopt},
      {"-5", false, std::nullopt},
      {"", false, std::nullopt},
      {"rows", false, std::nullopt},
      {"500", true, 500 / kDay},  // seconds
      {"10 min", true, 600 / kDay},
      {"10min", true, 600 / kDay},
      {"2 h", true, 7200 / kDay},
      {"2 H", true, 7200 / kDay},
      {"1.5d", true, 1.5},
      {"30 s", true, 30 / kDay},
      {"250 ms", true, 0.25 / kDay},
      {"10 m", true, std::nullopt},  // minutes or months: neither
      {"10 min 5 s", true, std::nullopt},
      {"min", true, std::nullopt},
      {"nan s", true, std::nullopt},
      {"inf", false, std::nullopt},
      {"1,5 h", true, std::nullopt},  // a decimal point, whatever the locale
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text) + (row.dateTime ? " (date-time)" : ""));
    const std::optional<double> span = ParseAxisSpan(QString::fromLatin1(row.text), row.dateTime);
    ASSERT_EQ(span.has_value(), row.span.has_value());
    if (span) {
      EXPECT_DOUBLE_EQ(*span, *row.span);
    }
  }
}

}  // namespace
}  // namespace vexaplot
