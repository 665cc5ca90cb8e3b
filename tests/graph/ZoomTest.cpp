/*
 * Checks when a page draws point markers and how zooming, panning and keys change the axes.
 * MarkersVisible and PointStep are tested directly; the rest goes through a CGraphPage. The
 * fixture gives the page one document column of 1000 rows (sin + 2) and plot 0 with Point 9, so
 * the row number is X from 0 to 999. A marker decision follows a range change only once
 * UpdatePointMarkers runs, whether it is called directly, from ViewChanged, or from a zoom
 * command. BoxCounter closes the message boxes a failing decision raises, and counts them.
 */
#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <limits>

#include "ChildFrameData.h"
#include "GraphPage.h"

namespace vexaplot {
namespace {

// One row of the marker rule: the visible X span, the plot width in pixels, the first and last X,
// the row count, and the expected answer.
struct MarkerCase {
  const char* name;
  double span, width, firstX, lastX;
  std::size_t rows;
  bool visible;
};

// PointStep is |lastX - firstX| / rows. Markers show when width * step / span exceeds 10. For
// example, 500 * 0.999 / 100 gives 4.995 px, so no markers, while exactly 10 px is not enough.
// With no span, any step above zero shows markers; zero rows, or equal first and last X, give step
// 0 and none.
TEST(MarkerRule, PointsMoreThanTenPixelsApart) {
  const double inf = std::numeric_limits<double>::infinity();
  const MarkerCase cases[] = {
      {"1000 rows over 100 on 500 pixels: 4.995 px", 100, 500, 0, 999, 1000, false},
      {"zoomed to 40: 12.5 px", 40, 500, 0, 999, 1000, true},
      {"exactly 10 px", 50, 500, 0, 1000, 1000, false},
      {"just above 10 px", 49.99, 500, 0, 1000, 1000, true},
      {"all X equal", 10, 500, 3, 3, 100, false},
      {"no span, points apart", 0, 500, 0, 10, 10, true},
      {"no span, no step", 0, 500, 2, 2, 10, false},
      {"descending X like ascending", 40, 500, 999, 0, 1000, true},
      {"no rows", 10, 500, 0, 0, 0, false},
      {"infinite X", 10, 500, 0, inf, 10, true},
  };
  // SCOPED_TRACE puts the case name on any failure inside the loop, so a failing row can be told
  // apart from the others.
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CGraphPage::MarkersVisible(c.span, c.width,
                                         CGraphPage::PointStep(c.firstX, c.lastX, c.rows)),
              c.visible);
  }
}

class ZoomTest : public ::testing::Test {
 protected:
  // The page is shown so that its plot area has a real width for the marker rule to measure.
  void SetUp() override {
    page.resize(700, 450);
    page.show();
    XyColumn column;
    for (int i = 0; i < 1000; ++i) column.push_back(std::sin(i * 0.05) + 2);
    document.AddColumn(std::move(column));
    _PlotData& p = page.Plot(0);
    p.document = &document;
    p.Data = 0;
    p.Point = 9;
    // ApplyColumns must run after the plot has its document and column, or plot 0 gets no points.
    page.ApplyColumns(document.SharedColumns());
  }
  // Returns the plot area's width in pixels; the tests size X ranges from it to get a chosen pixel
  // spacing per row.
  int PlotWidth() {
    int l = 0, t = 0, w = 0, h = 0;
    page.Graph()->GetPlotArea(l, t, w, h);
    return w;
  }
  // Axis 1 is X and axis 2 the first Y; Add appends further axes after them.
  CWAxis& X() { return page.Graph()->Axes().Item(1); }
  CWAxis& Y() { return page.Graph()->Axes().Item(2); }
  CChildFrameData document;
  CGraphPage page;
};

TEST_F(ZoomTest, MarkersFollowTheZoom) {
  CWPlot& plot = *page.Plot(0).plot;
  EXPECT_EQ(plot.MarkerStyle(), 0) << "1000 points across the whole width";
  // The step PointStep gives for rows 0 to 999: 999 / 1000.
  const double step = 999.0 / 1000.0;
  // With a range of width / 8 * step, each point spans 8 pixels, under the 10-pixel threshold;
  // width / 12 * step gives 12 pixels, above it.
  const double wide = PlotWidth() / 8.0 * step;     // 8 pixels per point
  const double narrow = PlotWidth() / 12.0 * step;  // 12 pixels per point
  X().SetRange(100, 100 + wide);
  page.UpdatePointMarkers();
  EXPECT_EQ(plot.MarkerStyle(), 0);
  X().SetRange(100, 100 + narrow);
  page.UpdatePointMarkers();
  EXPECT_EQ(plot.MarkerStyle(), 9);
  // Style 0 draws no marker, so even a close zoom leaves the plot without markers.
  page.Plot(0).Point = 0;
  page.UpdatePointMarkers();
  EXPECT_EQ(plot.MarkerStyle(), 0) << "Point 0 never shows markers";
}

TEST_F(ZoomTest, MarkersNeedADocumentWithTheColumn) {
  X().SetRange(0, 5);
  // Without a document there is nothing to measure, and the markers stay off instead of failing.
  page.Plot(0).document = nullptr;
  page.UpdatePointMarkers();
  EXPECT_EQ(page.Plot(0).plot->MarkerStyle(), 0);
  page.Plot(0).document = &document;
  // Data 4 names a column the one-column document lacks; called directly, UpdatePointMarkers
  // throws instead of showing a box.
  page.Plot(0).Data = 4;
  EXPECT_THROW(page.UpdatePointMarkers(), CInvalidArgument);
}

// 10..20 has centre 15 and span 10, which tripled to 30 gives 0..30; a second zoom gives -30..60.
// Only X and the first Y change.
TEST_F(ZoomTest, ZoomOutTriplesTheRangeAroundItsCentre) {
  X().SetRange(10, 20);
  Y().SetRange(-1, 1);
  CWAxis& second = page.Graph()->Axes().Add();
  second.SetAuto(false);
  second.SetRange(5, 6);
  // OnCommand(kZoomOut) and ZoomOut() are checked to act alike, one after the other.
  page.OnCommand(CGraphPage::kZoomOut);
  EXPECT_EQ(X().Min(), 0);
  EXPECT_EQ(X().Max(), 30);
  EXPECT_EQ(Y().Min(), -3);
  EXPECT_EQ(Y().Max(), 3);
  page.ZoomOut();
  EXPECT_EQ(X().Min(), -30);
  EXPECT_EQ(X().Max(), 60);
  EXPECT_EQ(second.Min(), 5) << "further Y axes stay";
  EXPECT_EQ(second.Max(), 6);
}

// A logarithmic first Y keeps its range while X still widens.
TEST_F(ZoomTest, ZoomOutKeepsALogarithmicY) {
  X().SetRange(10, 20);
  Y().SetLog(true);
  Y().SetRange(1, 100);
  page.ZoomOut();
  EXPECT_EQ(X().Min(), 0);
  EXPECT_EQ(Y().Min(), 1);
  EXPECT_EQ(Y().Max(), 100);
}

// In decades, 10..1000 is 1..3. Tripled around 2 it becomes -1..5, which is 0.1 to 1e5. Again:
// span 6 becomes 18, giving -7..11.
TEST_F(ZoomTest, ZoomOutWidensALogarithmicXInDecades) {
  X().SetLog(true);
  X().SetRange(10, 1000);
  page.ZoomOut();
  EXPECT_DOUBLE_EQ(X().Min(), 0.1);
  EXPECT_DOUBLE_EQ(X().Max(), 100000);
  page.ZoomOut();
  EXPECT_DOUBLE_EQ(X().Min(), 1e-7);
  EXPECT_DOUBLE_EQ(X().Max(), 1e11);
}

// Two plots on one column with X values of their own: each is judged by its own points, not
// by the X values the later one left in the column.
TEST_F(ZoomTest, MarkersOfPlotsSharingAColumnFollowTheirOwnPoints) {
  // Column 1 holds 0, 0.1, …, 99.9 and serves as X for plot 1, which also draws column 0 as its Y.
  XyColumn tenths;
  for (int i = 0; i < 1000; ++i) tenths.push_back(i / 10.0);
  document.AddColumn(std::move(tenths));
  page.AddPlot();
  _PlotData& byTenths = page.Plot(1);
  byTenths.document = &document;
  byTenths.Data = 0;
  byTenths.XData = 1;
  byTenths.Point = 2;
  page.ApplyColumns(document.SharedColumns());
  // On this range, rows one apart are 20 px apart, but plot 1's X steps of 0.1 are only 2 px
  // apart.
  X().SetRange(0, PlotWidth() / 20.0);  // rows 20 pixels apart, tenths 2 pixels apart
  page.UpdatePointMarkers();
  EXPECT_EQ(page.Plot(0).plot->MarkerStyle(), 9);
  EXPECT_EQ(byTenths.plot->MarkerStyle(), 0);
}

TEST_F(ZoomTest, MarkersOfAHistogramFollowItsBins) {
  page.SetType(CGraphPage::kHistogram);
  _PlotData& p = page.Plot(0);
  p.BinWidth = 0.5;
  p.nBin = 10;
  p.Offset = 0;
  // The histogram's points are its bins, 0.5 apart in X, so the step comes from the bin width and
  // not from the rows.
  page.ApplyColumns(document.SharedColumns());  // the values 1 .. 3 fill bins 2 to 6
  ASSERT_GT(p.plot->PointCount(), 2);
  // Sizing the range by width / 20 * 0.5 puts bins 20 px apart; width / 8 * 0.5 puts them 8 px
  // apart.
  X().SetRange(0, PlotWidth() / 20.0 * 0.5);  // bins 20 pixels apart
  page.UpdatePointMarkers();
  EXPECT_EQ(p.plot->MarkerStyle(), 9);
  X().SetRange(0, PlotWidth() / 8.0 * 0.5);  // 8 pixels apart
  page.UpdatePointMarkers();
  EXPECT_EQ(p.plot->MarkerStyle(), 0);
}

TEST_F(ZoomTest, ZoomOutShowsMarkersNoMore) {
  X().SetRange(0, PlotWidth() / 20.0);  // about 20 pixels per point
  page.UpdatePointMarkers();
  ASSERT_EQ(page.Plot(0).plot->MarkerStyle(), 9);
  // Each ZoomOut triples the span, so 20 px per point falls to about 2 after two calls. ZoomOut
  // decides the markers itself, without an UpdatePointMarkers call.
  page.ZoomOut();
  page.ZoomOut();  // about 2 pixels per point
  EXPECT_EQ(page.Plot(0).plot->MarkerStyle(), 0);
}

// Plot 1, on a second Y axis, spans Y -50..50, so the refit of that axis can be checked on its own
// values.
TEST_F(ZoomTest, ZoomAllFitsEveryAxisAgain) {
  CWAxis& second = page.Graph()->Axes().Add();
  page.AddPlot();
  page.Plot(1).plot->SetYAxis(second);
  page.Plot(1).plot->SetPoints(std::vector<XYELMEM>{{0, -50}, {10, 50}});
  for (CWAxis* axis : {&X(), &Y(), &second}) {
    axis->SetAuto(false);
    axis->SetRange(1, 2);
  }
  // A close zoom with its marker decision, which ZoomAll must undo.
  X().SetRange(100, 105);
  page.UpdatePointMarkers();
  page.OnCommand(CGraphPage::kZoomAll);
  for (CWAxis* axis : {&X(), &Y(), &second})
    EXPECT_TRUE(axis->Auto()) << axis->Name().toStdString();
  EXPECT_EQ(X().Min(), 0);
  EXPECT_EQ(X().Max(), 999);
  // Each end gets the margin times the span: Y values 1..3 have span 2, giving 1 - 2m and 3 + 2m;
  // -50..50 gives 100m.
  const double m = CWAxis::kValueMargin;  // of the span, below and above the values
  EXPECT_NEAR(Y().Min(), 1 - 2 * m, 1e-3);
  EXPECT_NEAR(Y().Max(), 3 + 2 * m, 1e-3);
  EXPECT_DOUBLE_EQ(second.Min(), -50 - 100 * m);
  EXPECT_DOUBLE_EQ(second.Max(), 50 + 100 * m);
  EXPECT_EQ(page.Plot(0).plot->MarkerStyle(), 0) << "markers are decided again";
}

// Counts the message boxes that come up, closing each: a box that waits for an answer is
// closed from its own event loop, one shown without waiting at the next count.
class BoxCounter {
 public:
  // A zero-interval timer fires on each pass of any event loop, including the loop of a modal box,
  // so a box waiting for an answer is closed while it waits.
  BoxCounter() {
    m_sweep.callOnTimeout([this] { Sweep(); });
    m_sweep.start(0);
  }
  // Runs pending events and one more sweep, to catch a box shown without waiting, then hands over
  // the texts so far and starts an empty list.
  QStringList Take() {
    QApplication::processEvents();
    Sweep();
    QStringList texts;
    texts.swap(m_texts);
    return texts;
  }

 private:
  // Only visible boxes count, so a box already closed is not counted twice.
  void Sweep() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
        m_texts << box->text();
        box->close();
      }
    }
  }
  QTimer m_sweep;
  QStringList m_texts;
};

// Pan mode lets a left-button drag on the canvas move the view, and each move asks for a new
// marker decision.
TEST_F(ZoomTest, AFailingMarkerRuleIsToldOnceNotAtEveryPan) {
  page.OnCommand(CGraphPage::kPan);
  QCustomPlot* canvas = page.Graph()->findChild<QCustomPlot*>();
  int l = 0, t = 0, w = 0, h = 0;
  page.Graph()->GetPlotArea(l, t, w, h);
  // The plot area's centre is in graph coordinates; the mouse events go to the QCustomPlot child,
  // so the point is mapped into it.
  const QPoint from = canvas->mapFrom(page.Graph(), QPoint(l + w / 2, t + h / 2));
  const auto pan = [&] {
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    // A drag of four 5-pixel moves ends 20 px to the right, giving several view changes per pan.
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(canvas, from + QPoint(5 * step, 0));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, from + QPoint(20, 0));
  };
  BoxCounter boxes;
  // Column 3 is absent, so the marker rule fails at every view change.
  page.Plot(0).Data = 3;  // the document was reloaded with fewer columns
  pan();
  EXPECT_EQ(boxes.Take().size(), 1) << "the error is told";
  pan();
  EXPECT_EQ(boxes.Take().size(), 0) << "and not again";
  // Going back to a valid column clears the told state, so a later failure is told again.
  page.Plot(0).Data = 0;
  pan();
  EXPECT_EQ(boxes.Take().size(), 0);
  page.Plot(0).Data = 3;
  pan();
  EXPECT_EQ(boxes.Take().size(), 1) << "told again once it had gone away";
}

TEST_F(ZoomTest, AnyPointValueIsAMarkerStyle) {
  // A workspace may hold any number as a plot's Point; styles without a shape draw none.
  X().SetRange(0, PlotWidth() / 20.0);  // about 20 pixels per point
  // 22 is the only value here whose marker has a shape; the others, including negative and large
  // values, are still taken as the style without throwing.
  for (const int point : {23, 1000, -4, 22}) {
    SCOPED_TRACE(point);
    page.Plot(0).Point = point;
    ASSERT_NO_THROW(page.UpdatePointMarkers());
    EXPECT_EQ(page.Plot(0).plot->MarkerStyle(), point);
    EXPECT_EQ(MakeMarker(point, Qt::black).isNone(), point != 22);
  }
}

TEST_F(ZoomTest, UserZoomUpdatesMarkers) {
  // ViewChanged from the control reaches the marker rule.
  X().SetRange(0, PlotWidth() / 20.0);
  // Emitting the signal stands for the control's own zoom or pan; the markers change with no
  // explicit UpdatePointMarkers call.
  emit page.Graph()->ViewChanged();
  EXPECT_EQ(page.Plot(0).plot->MarkerStyle(), 9);
}

}  // namespace
}  // namespace vexaplot

namespace vexaplot {
namespace {

// Pages in hidden tabs get their data too; the marker rule must see the page's own width.
TEST(HiddenPage, MarkersUseThePageWidth) {
  CChildFrameData document;
  XyColumn column;
  // Values 0 to 6 repeat; only the row count of 1000 matters for the spacing.
  for (int i = 0; i < 1000; ++i) column.push_back(double(i % 7));
  document.AddColumn(std::move(column));
  CGraphPage page;
  page.resize(1200, 500);  // never shown
  _PlotData& p = page.Plot(0);
  p.document = &document;
  p.Data = 0;
  p.Point = 2;
  page.ApplyColumns(document.SharedColumns());
  // With X 0..60 over a plot area of about 1000 px, rows are about 16 px apart. The page is never
  // shown, so the rule must use the size from resize.
  page.Graph()->Axes().Item(1).SetRange(0, 60);  // over 1000 pixels: about 16 per point
  page.UpdatePointMarkers();
  EXPECT_EQ(p.plot->MarkerStyle(), 2);
}

}  // namespace
}  // namespace vexaplot

namespace vexaplot {
namespace {

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers keys;
  double xMin, xMax, yMin, yMax;  // the ranges after the key, from X 100 .. 200, Y 0 .. 10
};

// The graph's keys, pressed on the page as the user does after clicking the graph.
TEST_F(ZoomTest, KeysPanAndZoomTheGraph) {
  // From 100..200 and 0..10: arrows shift by a tenth of the span, and + removes a tenth of the
  // span at each end. - widens the span by a quarter, 100 to 125, so each end moves 12.5.
  const KeyCase cases[] = {
      {"Right shows greater X", Qt::Key_Right, Qt::NoModifier, 110, 210, 0, 10},
      {"Left shows smaller X", Qt::Key_Left, Qt::NoModifier, 90, 190, 0, 10},
      {"Up shows greater Y", Qt::Key_Up, Qt::NoModifier, 100, 200, 1, 11},
      {"Down shows smaller Y", Qt::Key_Down, Qt::NoModifier, 100, 200, -1, 9},
      {"+ zooms X in", Qt::Key_Plus, Qt::NoModifier, 110, 190, 0, 10},
      {"+ of the keypad", Qt::Key_Plus, Qt::KeypadModifier, 110, 190, 0, 10},
      {"= is + without Shift", Qt::Key_Equal, Qt::NoModifier, 110, 190, 0, 10},
      {"- zooms X out", Qt::Key_Minus, Qt::NoModifier, 87.5, 212.5, 0, 10},
      {"- of the keypad", Qt::Key_Minus, Qt::KeypadModifier, 87.5, 212.5, 0, 10},
  };
  // Y is kept from refitting to the visible rows, so the Y ranges the keys give can be checked as
  // they are.
  page.Graph()->SetFitYToVisible(false);
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    X().SetRange(100, 200);
    Y().SetAuto(false);
    Y().SetRange(0, 10);
    // Each key must emit ViewChanged exactly once, which is what makes the marker rule follow
    // keyboard zooms.
    QSignalSpy viewChanged(page.Graph(), &CWGraph::ViewChanged);
    QTest::keyClick(&page, c.key, c.keys);
    EXPECT_NEAR(X().Min(), c.xMin, 1e-9);
    EXPECT_NEAR(X().Max(), c.xMax, 1e-9);
    EXPECT_NEAR(Y().Min(), c.yMin, 1e-9);
    EXPECT_NEAR(Y().Max(), c.yMax, 1e-9);
    EXPECT_EQ(viewChanged.count(), 1);
  }
  // Home shows everything again.
  QTest::keyClick(&page, Qt::Key_Home);
  EXPECT_TRUE(X().Auto());
  EXPECT_TRUE(Y().Auto());
  EXPECT_EQ(X().Min(), 0);
  EXPECT_EQ(X().Max(), 999);
}

// A click on the graph gives the graph the keys, and panning X keeps the values in view.
TEST_F(ZoomTest, KeysReachThePageAfterAClickOnTheGraph) {
  // The page is put in a window of its own so that the window can become active and a click can
  // move the focus.
  QWidget window;
  page.setParent(&window);
  window.resize(700, 450);
  page.resize(700, 450);
  page.show();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QWidget* canvas = page.Graph()->findChild<QCustomPlot*>();
  int l = 0, t = 0, w = 0, h = 0;
  page.Graph()->GetPlotArea(l, t, w, h);
  // The click goes to the canvas, a child of the graph, as a user's click does; the page or one of
  // its children must then hold the focus.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(l + w / 2, t + h / 2));
  QWidget* focus = QApplication::focusWidget();
  ASSERT_TRUE(focus == &page || page.isAncestorOf(focus));
  X().SetAuto(false);
  // Right moves 0..60 by a tenth to 6..66. Y stays automatic and fits those rows, whose lowest
  // value, near sin(3.3) + 2, is above 1.
  X().SetRange(0, 60);  // sin(0.05 i) + 2 rises from 2 to 3 over rows 0 .. 31
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_NEAR(X().Min(), 6, 1e-9);
  EXPECT_TRUE(Y().Auto());
  EXPECT_GT(Y().Min(), 1.0) << "Y fits the rows shown, whose lowest value is above 1";
  // The local window is destroyed at the end of the test; detaching the page first keeps the
  // window from deleting the fixture's page.
  page.setParent(nullptr);
}

}  // namespace
}  // namespace vexaplot
