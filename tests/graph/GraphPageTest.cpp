/*
 * Tests the graph page widget through a fixture that shows a 700 by 450 page and turns pixel
 * offsets from the plot area's bottom left corner into screen and canvas points. The cases cover
 * the first plot record and its legend label, added plots, the legend's layout in pictures and on
 * small pages with a "+N more" entry, the line height, tab titles and page types. They also cover
 * how screen points map to data on linear and log axes, and the context menu opened by a call, a
 * right click or the Menu key. Menus opened by events are read and closed through TakeOpenMenu, so
 * each case starts with no popup open.
 */
#include <gtest/gtest.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QPicture>
#include <QTest>
#include <QToolTip>
#include <cmath>

#include "GraphPage.h"
#include "TabStrip.h"

namespace vexaplot {
namespace {

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Showing the page lays out the graph, so PlotArea has a real size and the mouse and menu
    // cases act on a visible canvas.
    page.resize(700, 450);
    page.show();
  }
  QRect PlotArea() {
    int l = 0, t = 0, w = 0, h = 0;
    // GetPlotArea writes left, top, width and height through its reference parameters, in the
    // graph widget's pixels; Screen maps them with that widget's mapToGlobal.
    page.Graph()->GetPlotArea(l, t, w, h);
    return QRect(l, t, w, h);
  }
  // A screen point at pixel offsets (dx to the right, dy upwards) from the plot area's
  // bottom left corner.
  QPoint Screen(int dx, int dy) {
    const QRect a = PlotArea();
    // Rows grow downwards, so dy is taken from the bottom edge: with the area's top at 20 and a
    // height of 300, dy 0 gives row 320 and dy 300 gives row 20.
    return page.Graph()->mapToGlobal(QPoint(a.left() + dx, a.top() + a.height() - dy));
  }
  // findChild returns the first QCustomPlot among the graph's descendants; that canvas is the
  // widget the mouse tests click on.
  QCustomPlot* Canvas() { return page.Graph()->findChild<QCustomPlot*>(); }
  // The same point in the canvas's own pixels.
  QPoint OnCanvas(int dx, int dy) { return Canvas()->mapFromGlobal(Screen(dx, dy)); }
  // The graph menu standing open, if any; it is closed as it is taken.
  static QString TakeOpenMenu() {
    // The graph menu opens as a popup, so it is looked for as the active popup; any popup that is
    // not a QMenu yields an empty title.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return QString();
    const QString title = menu->title();
    // The menu is closed here so a later click or case does not meet a popup still standing open.
    menu->close();
    return title;
  }
  CGraphPage page;
};

int PointSizeHeight(double points) {
  QFont font = QApplication::font();
  font.setPointSizeF(points);
  // This is the height of the application font at that point size, which LineHeight is compared
  // against.
  return QFontMetrics(font).height();
}

TEST_F(PageTest, NewPageHasOnePlotWithItsLegendLine) {
  EXPECT_EQ(page.Name(), QStringLiteral("Graph-1"));
  EXPECT_EQ(page.Type(), CGraphPage::kXyPlot);
  ASSERT_EQ(page.PlotCount(), 1);
  const _PlotData& p = page.Plot(0);
  // Plots().Item counts from 1, so record 0 points at item 1.
  EXPECT_EQ(p.plot, &page.Graph()->Plots().Item(1));
  EXPECT_EQ(p.axes, &page.Graph()->Axes());
  EXPECT_EQ(p.page, &page);
  EXPECT_EQ(p.document, nullptr);
  // A column index of -1 binds no column; an End of -1 runs the rows to their end.
  EXPECT_EQ(p.Data, -1);
  EXPECT_EQ(p.XData, -1);
  EXPECT_EQ(p.BinWidth, 0.01);
  EXPECT_EQ(p.nBin, 2048);
  EXPECT_EQ(p.Start, 0);
  EXPECT_EQ(p.End, -1);
  EXPECT_EQ(p.Point, 0);

  const int h = page.LineHeight();
  EXPECT_EQ(h, PointSizeHeight(10)) << "label font of 10 points";
  ASSERT_EQ(page.Graph()->Labels().Count(), 1);
  // Each plot's legend label is named "L" followed by its record's plotIndex.
  CWLabel& legend = page.Graph()->Labels().Item(QStringLiteral("L0"));
  EXPECT_EQ(legend.Text().Value(), p.plot->Name());
  EXPECT_EQ(legend.Text().Color(), p.plot->Color());
  EXPECT_EQ(legend.Text().Left(), 10.0);
  EXPECT_EQ(legend.Text().Top(), h) << "the first line is one line below the top";
  EXPECT_EQ(legend.Placement(), 2);
  EXPECT_EQ(legend.Frame().FrameStyle(), 0);
  EXPECT_EQ(page.LegendLineCount(), 1);
  // Plot throws for any index outside 0 to PlotCount() - 1.
  EXPECT_THROW(page.Plot(1), CInvalidArgument);
  EXPECT_THROW(page.Plot(-1), CInvalidArgument);
}

TEST_F(PageTest, AddPlotAppendsRecordAndLegendLine) {
  // AddPlot returns the new record's index, so the first plot added after the default one gets 1.
  EXPECT_EQ(page.AddPlot(), 1);
  EXPECT_EQ(page.AddPlot(), 2);
  ASSERT_EQ(page.PlotCount(), 3);
  EXPECT_EQ(page.Plot(2).plotIndex, 2);
  EXPECT_EQ(page.Plot(2).plot, &page.Graph()->Plots().Item(3));
  const CWLabel& third = page.Graph()->Labels().Item(QStringLiteral("L2"));
  const CWLabel& second = page.Graph()->Labels().Item(QStringLiteral("L1"));
  // Short names share the legend's first row, one line below the top.
  EXPECT_EQ(third.Text().Top(), page.LineHeight());
  // Entries in the same row are laid out left to right in record order.
  EXPECT_GT(third.Text().Left(), second.Text().Left());
  EXPECT_EQ(third.Text().Value(), page.Plot(2).plot->Name());
  EXPECT_NE(page.Plot(2).plot->Color(), page.Plot(1).plot->Color());
  EXPECT_EQ(page.LegendLineCount(), 3);
}

// Pixels of a picture of the page drawn in a colour of their own (not black, white or grey):
// with no plot fed, only the legend lines.
std::vector<QPoint> ColouredPixels(const QPicture& picture, const QSize& size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // The picture is drawn into a rectangle covering the whole image.
  CWGraph::DrawPicture(painter, picture, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  std::vector<QPoint> points;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Black, white and greys have an HSV saturation of 0 on a scale of 0 to 255, so a threshold
      // of 100 keeps only clearly coloured pixels.
      if (image.pixelColor(x, y).hsvSaturation() > 100) points.emplace_back(x, y);
    }
  }
  return points;
}

// A picture (export or print) lays the legend out at its own size: above the plot area and
// its top tick labels, whatever size the page had on the screen.
TEST_F(PageTest, PictureLaysTheLegendOutAboveThePlotAreaAtItsSize) {
  // Twenty plots in all, so the legend needs more than one row.
  for (int i = 1; i < 20; ++i) page.AddPlot();
  const QSize sizes[] = {{800, 600}, {400, 300}, {1200, 400}};
  for (const QSize& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    // The picture is taken before the resize, so its layout follows the requested size and not the
    // page's size on the screen.
    const QPicture picture = page.GetPicture(size);
    // The same layout on the screen at that size tells where the plot area is.
    page.resize(size);
    const QRect area = PlotArea();
    const int h = page.LineHeight();
    const std::vector<QPoint> coloured = ColouredPixels(picture, size);
    ASSERT_FALSE(coloured.empty());
    int lowest = 0;
    for (const QPoint& p : coloured) lowest = std::max(lowest, p.y());
    // The lowest coloured row must stay more than half a line above the plot area's top, which
    // leaves room for the top tick labels.
    EXPECT_LT(lowest, area.top() - h / 2) << "the legend reaches the plot area or tick labels";
    // For 400 by 300, a fifth is 60; with a line height of 16 the bound is max(60, 48) = 60.
    EXPECT_LE(area.top(), std::max(size.height() / 5, 3 * h)) << "the legend takes too much";
    // The size is restored so each size starts from the fixture's layout.
    page.resize(700, 450);
  }
}

// Many plots: the legend stays within a fifth of the height, in as many columns as fit, and a
// last entry "+N more" names the plots left out in its tool tip.
TEST_F(PageTest, LegendOfManyPlotsStaysInAFifthAndNamesTheRestInATooltip) {
  // At 400 by 300 the twenty entries cannot all fit within a fifth of the height.
  page.resize(400, 300);
  for (int i = 1; i < 20; ++i) page.AddPlot();
  const int h = page.LineHeight();
  QStringList shown;
  QStringList left;
  for (int i = 0; i < page.PlotCount(); ++i) {
    const CWLabel* legend =
        &page.Graph()->Labels().Item(QStringLiteral("L%1").arg(page.Plot(i).plotIndex));
    (legend->Visible() ? shown : left) << legend->Text().Value();
  }
  // Some plots must be left out at this size, or there is no "+N more" entry to test.
  ASSERT_FALSE(left.isEmpty());
  EXPECT_GT(shown.size(), 6) << "several columns";
  const CWLabel* more = nullptr;
  for (const auto& label : page.Graph()->Labels()) {
    // The "+N more" entry is found by its visible text, because it is not a plot's "L" label.
    if (label->Visible() && label->Text().Value().endsWith(" more")) more = label.get();
  }
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->Text().Value(), QStringLiteral("+%1 more").arg(left.size()));
  // A fifth of 300 is 60.
  EXPECT_LE(PlotArea().top(), 300 / 5);
  EXPECT_LT(more->Text().Top() + h, PlotArea().top());

  // The mouse resting on "+N more" shows the names left out.
  QApplication::processEvents();
  QWidget* canvas = Canvas();
  // The point is 6 pixels to the right of the entry's left edge and half a line below its top,
  // inside its text; the label's position is used as canvas pixels.
  const QPoint at(static_cast<int>(more->Text().Left()) + 6,
                  static_cast<int>(more->Text().Top()) + h / 2);
  // A QHelpEvent carries both the local and the global position that the tooltip handler reads.
  QHelpEvent help(QEvent::ToolTip, at, canvas->mapToGlobal(at));
  QApplication::sendEvent(canvas, &help);
  // The tooltip lists the names that were left out, one per line, in record order.
  EXPECT_EQ(QToolTip::text(), left.join(u'\n'));
  // Hiding the tooltip keeps its text from carrying over into later checks.
  QToolTip::hideText();

  // With room again every plot is shown and "+N more" goes.
  page.resize(1400, 900);
  for (int i = 0; i < page.PlotCount(); ++i) {
    EXPECT_TRUE(
        page.Graph()->Labels().Item(QStringLiteral("L%1").arg(page.Plot(i).plotIndex)).Visible());
  }
  for (const auto& label : page.Graph()->Labels()) {
    EXPECT_FALSE(label->Text().Value().endsWith(" more"));
  }
}

TEST_F(PageTest, LineHeightComesFromTheFirstLabelOrTheDefaults) {
  // Labels().Item counts from 1, so this is the first label, the first plot's legend.
  page.Graph()->Labels().Item(1).Text().Font().SetSize(24);
  // LineHeight is read after ComputeLineHeight has worked it out again from the font.
  page.ComputeLineHeight();
  EXPECT_EQ(page.LineHeight(), PointSizeHeight(24));
  // With the only label removed, the line height falls back to the 10 point default.
  page.Graph()->Labels().Remove(1);
  page.ComputeLineHeight();
  EXPECT_EQ(page.LineHeight(), PointSizeHeight(10));
}

TEST_F(PageTest, TabTitleGoesToTheTabStrip) {
  // This stub strip records the page and the text of the last call it received.
  struct Strip : CTabStrip {
    void SetTabText(CGraphPage* p, const QString& text) override {
      page = p;
      title = text;
    }
    CGraphPage* page = nullptr;
    QString title;
  } strip;
  // Without a strip, SetTabTitle has nothing to pass the text to and must not fail.
  page.SetTabTitle(QStringLiteral("ignored without a strip"));
  page.SetTabStrip(&strip);
  page.SetTabTitle(QStringLiteral("Pressure"));
  EXPECT_EQ(strip.page, &page);
  EXPECT_EQ(strip.title, QStringLiteral("Pressure"));
  // SetTabTitle only passes the text on; the page's Name stays as it was.
  EXPECT_EQ(page.Name(), QStringLiteral("Graph-1")) << "the caller stores the name";
}

TEST_F(PageTest, SetTypeTakesXyHistogramOrSpectrum) {
  page.SetType(CGraphPage::kHistogram);
  EXPECT_EQ(page.Type(), 1);
  page.SetType(CGraphPage::kSpectrum);
  EXPECT_EQ(page.Type(), 2);
  // Only types 0, 1 and 2 are accepted; 3 throws and leaves the type as it was.
  EXPECT_THROW(page.SetType(3), CInvalidArgument);
  EXPECT_EQ(page.Type(), 2);
}

TEST_F(PageTest, PointToDataAtThePlotAreaEdges) {
  // Axis 1 is X and axis 2 is Y.
  page.Graph()->Axes().Item(1).SetRange(100, 200);
  page.Graph()->Axes().Item(2).SetRange(-10, 10);
  const QRect a = PlotArea();
  const int w = a.width(), h = a.height();
  struct Case {
    const char* name;
    int dx, dy;
    bool inside;
    double x, y;
  };
  // Each pixel spans range / size, so x = 100 + 100 * dx / w; with w = 500, dx 499 gives 199.8.
  // Inside means dx from 0 to w - 1 and dy from 0 to h - 1.
  const Case cases[] = {
      {"bottom left corner", 0, 0, true, 100, -10},
      {"left edge, middle", 0, h / 2, true, 100, -10 + 20.0 * (h / 2) / h},
      {"last pixel column and row", w - 1, h - 1, true, 100 + 100.0 * (w - 1) / w,
       -10 + 20.0 * (h - 1) / h},
      {"right edge", w, 0, false, 0, 0},
      {"top edge", 0, h, false, 0, 0},
      {"left of the area", -1, 5, false, 0, 0},
      {"below the area", 5, -1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // PointToData returns an empty optional for points outside the plot area.
    const std::optional<QPointF> p = page.PointToData(Screen(c.dx, c.dy));
    ASSERT_EQ(p.has_value(), c.inside);
    if (!p) continue;
    EXPECT_NEAR(p->x(), c.x, 1e-9);
    EXPECT_NEAR(p->y(), c.y, 1e-9);
  }
}

TEST_F(PageTest, PointToDataOnALogAxisInterpolatesExponents) {
  CWAxis& y = page.Graph()->Axes().Item(2);
  y.SetLog(true);
  y.SetRange(1, 10000);
  const int h = PlotArea().height();
  const std::optional<QPointF> p = page.PointToData(Screen(3, h / 2));
  ASSERT_TRUE(p);
  // On a log axis the exponent is interpolated: for an even h, the middle row gives 10^(4 * 0.5) =
  // 100.
  EXPECT_NEAR(p->y(), std::pow(10.0, 4.0 * (h / 2) / h), 1e-9);
}

TEST_F(PageTest, ContextMenuTextsAndModeChecks) {
  std::unique_ptr<QMenu> menu(page.CreateContextMenu());
  EXPECT_EQ(menu->title(), QStringLiteral("Graph"));
  QStringList texts;
  for (QAction* a : menu->actions()) {
    if (!a->isSeparator()) texts << a->text() + "=" + QString::number(a->data().toInt());
  }
  // Each action stores its command id in data(); separators are skipped.
  EXPECT_EQ(texts, (QStringList{"Add Cursor X=2001", "Add Cursor Y=2010", "Delete Cursor=2002",
                                "Cursor Move=2003", "Pan=2004", "ZoomXY=2005", "ZoomX=2006",
                                "ZoomY=2007", "Zoom All=2008", "Zoom OUT=2009"}));
  // Each command is paired with the graph mouse mode it selects: 2003 sets mode 2, 2004 sets 3,
  // and 2005 to 2007 set 6 to 8.
  const std::pair<int, int> commandsToModes[] = {
      {2004, 3}, {2005, 6}, {2006, 7}, {2007, 8}, {2003, 2}};
  for (const auto& [command, mode] : commandsToModes) {
    SCOPED_TRACE(command);
    page.OnCommand(command);
    EXPECT_EQ(page.Graph()->MouseMode(), mode);
    std::unique_ptr<QMenu> m(page.CreateContextMenu());
    QStringList checked;
    for (QAction* a : m->actions()) {
      if (a->isChecked()) checked << QString::number(a->data().toInt());
    }
    // Exactly one action is checked, the one for the last mode command.
    EXPECT_EQ(checked, QStringList{QString::number(command)});
  }
  // A command id outside the menu's set throws.
  EXPECT_THROW(page.OnCommand(1999), CInvalidArgument);
}

TEST_F(PageTest, RightClickOutsideThePlotAreaShowsNoMenu) {
  page.Graph()->Axes().Item(1).SetRange(0, 10);
  page.Graph()->Axes().Item(2).SetRange(0, 10);
  const QRect a = PlotArea();
  // A point outside the area returns no menu and leaves ContextPoint at its initial value of (0,
  // 0).
  EXPECT_EQ(page.ShowContextMenu(Screen(a.width(), 3)), nullptr);
  EXPECT_EQ(page.ContextPoint(), QPointF(0, 0));
  QMenu* menu = page.ShowContextMenu(Screen(a.width() / 2, a.height() / 2));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  // X runs from 0 to 10, so the context point's x is 10 * dx / width.
  EXPECT_NEAR(page.ContextPoint().x(), 10.0 * (a.width() / 2) / a.width(), 1e-9);
  menu->close();
  EXPECT_EQ(page.ShowContextMenu(Screen(-2, 3)), nullptr);
  EXPECT_NEAR(page.ContextPoint().x(), 10.0 * (a.width() / 2) / a.width(), 1e-9)
      << "a click outside keeps the last context point";
}

TEST_F(PageTest, RightClickOnTheCanvasOpensTheMenuAndSetsTheContextPoint) {
  page.Graph()->Axes().Item(1).SetRange(0, 10);
  page.Graph()->Axes().Item(2).SetRange(0, 10);
  const QRect a = PlotArea();
  struct Case {
    const char* name;
    int dx, dy;
    bool menu;
  };
  const Case cases[] = {
      {"middle of the plot area", a.width() / 2, a.height() / 2, true},
      {"bottom left corner", 0, 0, true},
      {"right edge", a.width(), 3, false},
      {"top edge", 3, a.height(), false},
      {"left of the area, over the axis", -2, 3, false},
  };
  // expected keeps the last menu's point, because clicks outside do not move the context point.
  QPointF expected(0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTest::mouseClick(Canvas(), Qt::RightButton, {}, OnCanvas(c.dx, c.dy));
    EXPECT_EQ(TakeOpenMenu(), c.menu ? QStringLiteral("Graph") : QString());
    // dy counts upwards, so y is 10 * dy / height with no flip.
    if (c.menu) expected = QPointF(10.0 * c.dx / a.width(), 10.0 * c.dy / a.height());
    EXPECT_NEAR(page.ContextPoint().x(), expected.x(), 1e-9);
    EXPECT_NEAR(page.ContextPoint().y(), expected.y(), 1e-9);
  }
}

TEST_F(PageTest, RightPressInAZoomModeDrawsNoBand) {
  for (const int command : {CGraphPage::kZoomXY, CGraphPage::kZoomX, CGraphPage::kZoomY}) {
    SCOPED_TRACE(command);
    page.OnCommand(command);
    page.Graph()->Axes().Item(1).SetRange(0, 10);
    page.Graph()->Axes().Item(2).SetRange(0, 10);
    const QRect a = PlotArea();
    const QPoint from = OnCanvas(a.width() / 4, a.height() / 4);
    const QPoint to = OnCanvas(a.width() / 2, a.height() / 2);
    QTest::mousePress(Canvas(), Qt::RightButton, {}, from);
    // In a zoom mode a right press draws no selection band; it opens the menu instead.
    EXPECT_FALSE(Canvas()->selectionRect()->isActive());
    EXPECT_EQ(TakeOpenMenu(), QStringLiteral("Graph"));
    QTest::mouseMove(Canvas(), to);
    QTest::mouseRelease(Canvas(), Qt::RightButton, {}, to);
    // Because of that, the drag below does not zoom, and the axes keep their 0 to 10 range.
    EXPECT_EQ(page.Graph()->Axes().Item(1).Min(), 0);
    EXPECT_EQ(page.Graph()->Axes().Item(1).Max(), 10);
    EXPECT_EQ(page.Graph()->Axes().Item(2).Max(), 10);
  }
}

TEST_F(PageTest, MenuKeyOnTheFocusedGraphOpensTheMenu) {
  const QRect a = PlotArea();
  page.Graph()->Axes().Item(1).SetRange(0, 10);
  page.Graph()->Axes().Item(2).SetRange(0, 10);
  // The window must be active before a click can give a child widget the keyboard focus.
  page.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  QTest::mouseClick(Canvas(), Qt::LeftButton, {}, OnCanvas(a.width() / 2, a.height() / 2));
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr) << "a click gives the graph the keyboard";
  EXPECT_TRUE(page.isAncestorOf(focus));
  // As the window sends it for the Menu key: to the focus widget, at its input position.
  const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  QContextMenuEvent key(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at));
  QApplication::sendEvent(focus, &key);
  EXPECT_EQ(TakeOpenMenu(), QStringLiteral("Graph"));
}

}  // namespace
}  // namespace vexaplot
