/*
 * Drives a plot page through its cursor features and checks the results: cursors added from the
 * right-click menu or by command, their colours, their readout labels and difference lines, and
 * where those labels stand. The fixture shows one page with both axes at 0..10, so a pixel offset
 * in the plot area converts directly into a value. Helpers turn offsets from the plot area's
 * bottom left corner into canvas points and pick menu items the way a user would. Tests check
 * label names, texts, colours and tops, which are multiples of the page's line height.
 */
#include <gtest/gtest.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "ChildFrameData.h"
#include "Colorref.h"
#include "GraphPage.h"
#include "ReadoutFormat.h"

namespace vexaplot {
namespace {

class CursorTest : public ::testing::Test {
 protected:
  // The page is shown so that clicks, popup menus and the global mapping act on a laid-out window;
  // ranges of 0..10 make a click at a quarter of the width read as 2.5.
  void SetUp() override {
    page.resize(700, 450);
    page.show();
    X().SetRange(0, 10);
    Y().SetRange(0, 10);
  }
  // Closes any message box left by a failed command, so that none carries over into the next test.
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMessageBox*>(w)) w->close();
    }
  }
  // Axes are numbered from 1: item 1 is the X axis and item 2 the first Y axis.
  CWAxis& X() { return page.Graph()->Axes().Item(1); }
  CWAxis& Y() { return page.Graph()->Axes().Item(2); }
  CWCollection<CWLabel>& Labels() { return page.Graph()->Labels(); }
  CWCollection<CWCursor>& Cursors() { return page.Graph()->Cursors(); }
  QCustomPlot* Canvas() { return page.Graph()->findChild<QCustomPlot*>(); }
  QRect PlotArea() {
    int l = 0, t = 0, w = 0, h = 0;
    page.Graph()->GetPlotArea(l, t, w, h);
    return QRect(l, t, w, h);
  }
  // A point of the canvas at pixel offsets (dx to the right, dy upwards) from the plot area's
  // bottom left corner.
  QPoint OnCanvas(int dx, int dy) {
    // QRect::bottom() is top + height - 1, so dy 0 falls one pixel below the last row and dy =
    // height falls on the top row; for example, top 20 and height 300 give y 320 and 20. The point
    // goes through global coordinates because the canvas is a child widget with its own origin.
    const QRect a = PlotArea();
    const QPoint global = page.Graph()->mapToGlobal(QPoint(a.left() + dx, a.bottom() + 1 - dy));
    return Canvas()->mapFromGlobal(global);
  }
  // Right-clicks the canvas and clicks the menu item with that text, as the user does.
  void ChooseFromMenu(QPoint at, const QString& text) {
    QTest::mouseClick(Canvas(), Qt::RightButton, {}, at);
    // The right click is expected to open a popup menu synchronously, which is then the active
    // popup widget.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu for " << text.toStdString();
    QAction* item = nullptr;
    // If two actions have the same text, the last one wins.
    for (QAction* a : menu->actions()) {
      if (a->text() == text) item = a;
    }
    // ASSERT in a void helper only returns from the helper; the calling test goes on, with the
    // failure recorded.
    ASSERT_NE(item, nullptr) << text.toStdString();
    ASSERT_TRUE(item->isEnabled()) << text.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  }
  // Adds cursors of the given kinds and puts them at the given values (X for kind 2, Y for 6).
  void AddCursors(const std::vector<std::pair<int, double>>& cursors) {
    // Each new cursor is the last item of the 1-based collection, so Item(Count()) is the one just
    // added. Readouts are refreshed once after all the values are set.
    for (const auto& [kind, value] : cursors) {
      page.OnCommand(kind == CWCursor::kVertical ? CGraphPage::kAddCursorX
                                                 : CGraphPage::kAddCursorY);
      CWCursor& c = Cursors().Item(Cursors().Count());
      if (kind == CWCursor::kVertical) {
        c.SetX(value);
      } else {
        c.SetY(value);
      }
    }
    page.UpdateAllCursorReadouts();
  }
  QStringList LabelNames() {
    QStringList names;
    for (const auto& l : Labels()) names << l->Name();
    return names;
  }
  bool MessageShown() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMessageBox*>(w) && w->isVisible()) return true;
    }
    return false;
  }
  CGraphPage page;
};

TEST(CursorColor, ByCursorNumber) {
  struct Row {
    int n;
    std::uint32_t r, g, b;
  };
  const Row rows[] = {
      {1, 0xFF, 0x00, 0x00},  {2, 0x00, 0xFF, 0x00},  {3, 0xFF, 0xFF, 0x00},
      {4, 0x00, 0x00, 0xFF},  {5, 0xFF, 0x00, 0xFF},  {6, 0x00, 0xFF, 0xFF},
      {7, 0xFF, 0xFF, 0xFF},  {8, 0x80, 0x80, 0x80},  {9, 0xFF, 0x80, 0x80},
      {10, 0x80, 0xFF, 0x80}, {11, 0xFF, 0xFF, 0x80}, {12, 0x80, 0x80, 0xFF},
      {13, 0xFF, 0x80, 0xFF}, {14, 0x80, 0xFF, 0xFF}, {15, 0xFF, 0xFF, 0xFF},
      {16, 0x40, 0x40, 0x40}, {17, 0x80, 0x40, 0x40}, {18, 0x40, 0x80, 0x40},
      {19, 0x80, 0x80, 0x40}, {20, 0x40, 0x40, 0x80}, {21, 0x80, 0x40, 0x80},
      {22, 0x40, 0x80, 0x80}, {23, 0x80, 0x80, 0x80}, {24, 0xC0, 0xC0, 0xC0},
      {25, 0xFF, 0xC0, 0xC0}, {26, 0xC0, 0xFF, 0xC0}, {27, 0xFF, 0xFF, 0xC0},
      {28, 0xC0, 0xC0, 0xFF}, {29, 0xFF, 0xC0, 0xFF}, {30, 0xC0, 0xFF, 0xFF},
      {31, 0xFF, 0xFF, 0xFF}, {32, 0x40, 0x80, 0xC0}, {33, 0xFF, 0x00, 0x00},
      {64, 0x40, 0x80, 0xC0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.n);
    EXPECT_EQ(CGraphPage::CursorColor(row.n), row.r | row.g << 8 | row.b << 16);
  }
}

TEST_F(CursorTest, MenuAddsCursorsAtTheRightClickWithTheirColours) {
  const QRect a = PlotArea();
  // Three cursors are added in turn, X, Y, X, so their numbers 1 and 3 fall in the X list and 2 in
  // the Y list.
  ChooseFromMenu(OnCanvas(a.width() / 4, a.height() / 2), QStringLiteral("Add Cursor X"));
  ChooseFromMenu(OnCanvas(a.width() / 2, a.height() / 4), QStringLiteral("Add Cursor Y"));
  ChooseFromMenu(OnCanvas(a.width() * 3 / 4, a.height() / 2), QStringLiteral("Add Cursor X"));
  ASSERT_EQ(Cursors().Count(), 3);
  EXPECT_EQ(page.XCursorNumbers(), (std::vector<int>{1, 3}));
  EXPECT_EQ(page.YCursorNumbers(), (std::vector<int>{2}));
  const int kinds[] = {2, 6, 2};
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Cursors().Item(n).Kind(), kinds[n - 1]);
    EXPECT_EQ(Cursors().Item(n).Color(), CGraphPage::CursorColor(n));
    // Readout labels count from 0 while cursors count from 1, so cursor n owns label C(n-1).
    EXPECT_EQ(Labels().Item(QStringLiteral("C%1").arg(n - 1)).Text().Color(),
              CGraphPage::CursorColor(n));
  }
  // The click was at a.width()/4 pixels, using the same integer division, over a 0..10 axis, so
  // the value is 10 times that fraction; an X cursor also takes a Y value from its click.
  EXPECT_NEAR(Cursors().Item(1).X(), 10.0 * (a.width() / 4) / a.width(), 1e-9);
  EXPECT_NEAR(Cursors().Item(1).Y(), 10.0 * (a.height() / 2) / a.height(), 1e-9);
  EXPECT_NEAR(Cursors().Item(2).Y(), 10.0 * (a.height() / 4) / a.height(), 1e-9);
  EXPECT_NEAR(Cursors().Item(3).X(), 10.0 * (a.width() * 3 / 4) / a.width(), 1e-9);
  EXPECT_EQ(Labels().Item(QStringLiteral("C0")).Text().Value(),
            "X=" + FormatEngineering(Cursors().Item(1).X()));
  EXPECT_EQ(Labels().Item(QStringLiteral("DCX0")).Text().Value(),
            "DX=" + FormatEngineering(Cursors().Item(3).X() - Cursors().Item(1).X()));
  // The difference line takes the colour of the later cursor of the pair, cursor 3.
  EXPECT_EQ(Labels().Item(QStringLiteral("DCX0")).Text().Color(), CGraphPage::CursorColor(3));
  EXPECT_EQ(page.DifferenceLineCount(), 1);
}

struct ReadoutCase {
  const char* name;
  const char* xFormat;
  bool secondYAxis;
  std::vector<std::pair<int, double>> cursors;
  // line is the label's expected row: its Top must be LineHeight() times this number.
  std::vector<std::tuple<const char*, const char*, int>> labels;  // name, text, line
};

TEST_F(CursorTest, ReadoutTextsAndLines) {
  constexpr int X = CWCursor::kVertical, Y = CWCursor::kHorizontal;
  const double noon = 43252.5;  // 2018-06-01 12:00
  const ReadoutCase cases[] = {
      {"one X cursor", "", false, {{X, 1234.6}}, {{"C0", "X=1.235e+3", 2}}},
      {"two X cursors",
       "",
       false,
       {{X, 2}, {X, 5.5}},
       {{"C0", "X=2.000", 2}, {"C1", "X=5.500", 3}, {"DCX0", "DX=3.500", 4}}},
      {"Y cursors on one Y axis",
       ".##0",
       false,
       {{Y, 2.5}, {Y, 7.5}},
       {{"C0", "Y=2.500 ", 2}, {"C1", "Y=7.500 ", 3}, {"DCY0", "DY=5.000 ", 4}}},
      {"X and Y cursors on two Y axes",
       "",
       true,
       {{X, 2}, {X, 5.5}, {Y, 2.5}, {Y, 7.5}, {X, 1}},
       {{"C0", "X=2.000", 2},
        {"C1", "X=5.500", 3},
        {"C2", "Y=2.500 125.0 ", 4},
        {"C3", "Y=7.500 175.0 ", 5},
        {"C4", "X=1.000", 6},
        {"DCX0", "DX=3.500", 7},
        {"DCX1", "DX=-1.000", 8},
        {"DCY0", "DY=5.000 50.00 ", 9}}},
      {"date-time X axis",
       "hh:nn:ss",
       false,
       {{X, noon}, {X, noon + 90.0 / 86400}, {X, noon - 0.5}},
       {{"C0", "01/06/2018 12:00:00", 2},
        {"C1", "01/06/2018 12:01:30", 3},
        {"C2", "01/06/2018 00:00:00", 4},
        {"DCX0", "DX=1 min 30 s", 5},
        {"DCX1", "DX=-12 h 0 min 0 s", 6}}},
      {"the automatic date format reads out as its ticks write dates",
       "dd/mm/yy hh:nn:ss",
       false,
       {{X, noon}, {X, noon + 90.0 / 86400}},
       {{"C0", "1 Jun 2018 12:00:00", 2},
        {"C1", "1 Jun 2018 12:01:30", 3},
        {"DCX0", "DX=1 min 30 s", 4}}},
  };
  for (const ReadoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    CGraphPage fresh;
    CChildFrameData document;
    // A document is attached to the first plot because date readouts fail without one, as the last
    // test shows.
    fresh.Plot(0).document = &document;
    CWCollection<CWAxis>& axes = fresh.Graph()->Axes();
    axes.Item(1).SetFormat(QString::fromLatin1(c.xFormat));
    axes.Item(1).SetRange(0, 10);
    axes.Item(2).SetRange(0, 10);
    if (c.secondYAxis) axes.Add().SetRange(100, 200);
    for (const auto& [kind, value] : c.cursors) {
      fresh.OnCommand(kind == X ? CGraphPage::kAddCursorX : CGraphPage::kAddCursorY);
      CWCursor& cursor = fresh.Graph()->Cursors().Item(fresh.Graph()->Cursors().Count());
      if (kind == X) {
        cursor.SetX(value);
      } else {
        cursor.SetY(value);
      }
      // Each readout is also updated as soon as its cursor is placed, and then all of them again.
      fresh.UpdateCursorReadout(fresh.Graph()->Cursors().Count());
    }
    fresh.UpdateAllCursorReadouts();
    const int h = fresh.LineHeight();
    ASSERT_GT(h, 0);
    EXPECT_EQ(fresh.Graph()->Labels().Count(), 1 + static_cast<int>(c.labels.size()));
    for (const auto& [name, text, line] : c.labels) {
      SCOPED_TRACE(name);
      const CWLabel& label = fresh.Graph()->Labels().Item(QString::fromLatin1(name));
      EXPECT_EQ(label.Text().Value().toStdString(), text);
      EXPECT_EQ(label.Text().Top(), h * line);
      EXPECT_EQ(label.Text().Left(), 10.0);
    }
  }
}

// How well text of one colour reads on another: the ratio of their relative luminances, from 1
// (the same) to 21 (black on white); 4.5 is the usual floor for small text.
double ContrastRatio(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto linear = [](double v) {
      // Turns a gamma-encoded channel in 0..1 into linear light before the channels are weighted.
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  // The +0.05 keeps pure black from dividing by zero: white (1) on black (0) gives 1.05/0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour that covers most of a rectangle of the image: what the text stands on.
QColor Backdrop(const QImage& image, const QRect& rect) {
  std::map<QRgb, int> counts;
  const QRect inside = rect.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    // Alpha is forced to opaque so that one colour counts once whatever its alpha.
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000];
  }
  const auto most =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  // A rectangle outside the image leaves the map empty and returns an invalid QColor.
  return most == counts.end() ? QColor() : QColor(most->first);
}

// Readouts stand inside the plot area, clear of the Y axes and their tick labels (wide ones, two
// axes on the left), also after the window changed its width; each stands on a box that its
// colour reads on, also yellow, white and bright green on a white page.
TEST_F(CursorTest, ReadoutsStandInsideThePlotAreaOnAContrastingBox) {
  // A white background with a wide Y format and a second Y axis spanning -5e6..5e6 puts wide tick
  // labels on the left, which the readouts must stay clear of.
  page.Graph()->SetBackgroundColor(0xFFFFFF);
  Y().SetFormat(QStringLiteral(".000"));
  Y().SetRange(0, 1e6);
  page.Graph()->Axes().Add().SetRange(-5e6, 5e6);
  const QRect a = PlotArea();
  // Odd n add X cursors and even n add Y cursors, which gives four X and three Y cursors.
  for (int n = 1; n <= 7; ++n) {
    ChooseFromMenu(OnCanvas(a.width() * n / 9, a.height() * n / 9),
                   n % 2 ? QStringLiteral("Add Cursor X") : QStringLiteral("Add Cursor Y"));
  }
  ASSERT_EQ(Cursors().Count(), 7);
  // After the window narrows to 420, the readouts must move with the smaller plot area.
  for (const int width : {700, 420}) {
    SCOPED_TRACE(width);
    page.resize(width, 450);
    const QImage image = page.Graph()->GetImage().toImage();
    const QRect area = Canvas()->axisRect()->rect();
    int readouts = 0;
    for (const auto& label : Labels()) {
      // Only the legend's label name starts with L; every other label is a readout.
      if (label->Name().startsWith(u'L')) continue;  // the legend
      SCOPED_TRACE(label->Name().toStdString());
      ++readouts;
      const QRectF bounds = label->Bounds();
      ASSERT_FALSE(bounds.isEmpty());
      EXPECT_GE(bounds.left(), area.left());
      const QColor text = FromColorref(label->Text().Color());
      // The rectangle is shrunk by a pixel on each side so that the box's border doesn't count as
      // its backdrop.
      const QColor backdrop = Backdrop(image, bounds.toRect().adjusted(1, 1, -1, -1));
      EXPECT_GE(ContrastRatio(text, backdrop), 4.5)
          << text.name().toStdString() << " on " << backdrop.name().toStdString();
    }
    // Seven cursor readouts, three X differences (four X cursors) and two Y differences (three Y
    // cursors).
    EXPECT_EQ(readouts, 7 + 3 + 2);
  }
}

// The readouts stand in the lines right below the legend's rows: a plot whose legend line fits
// in the row leaves them, one that opens a new row moves them down a line, and back up when it
// goes.
TEST_F(CursorTest, ReadoutsStandBelowTheLegendRows) {
  AddCursors({{CWCursor::kVertical, 1}, {CWCursor::kVertical, 3}});
  const int h = page.LineHeight();
  ASSERT_EQ(page.LegendRowCount(), 1);
  EXPECT_EQ(Labels().Item(QStringLiteral("C1")).Text().Top(), 3 * h);
  EXPECT_EQ(Labels().Item(QStringLiteral("DCX0")).Text().Top(), 4 * h);
  page.AddPlot();
  EXPECT_EQ(Labels().Item(QStringLiteral("L1")).Text().Top(), h);  // beside the first
  EXPECT_EQ(Labels().Item(QStringLiteral("C1")).Text().Top(), 3 * h);
  while (page.LegendRowCount() == 1 && page.PlotCount() < 100) page.AddPlot();
  ASSERT_EQ(page.LegendRowCount(), 2);
  EXPECT_EQ(Labels().Item(QStringLiteral("C0")).Text().Top(), 3 * h);
  EXPECT_EQ(Labels().Item(QStringLiteral("C1")).Text().Top(), 4 * h);
  EXPECT_EQ(Labels().Item(QStringLiteral("DCX0")).Text().Top(), 5 * h);
  page.DeletePlot(page.PlotCount() - 1);
  ASSERT_EQ(page.LegendRowCount(), 1);
  EXPECT_EQ(Labels().Item(QStringLiteral("C1")).Text().Top(), 3 * h);
  EXPECT_EQ(Labels().Item(QStringLiteral("DCX0")).Text().Top(), 4 * h);
}

TEST_F(CursorTest, DeleteTakesTheNewestCursorAndItsLines) {
  AddCursors({{CWCursor::kVertical, 1},
              {CWCursor::kHorizontal, 2},
              {CWCursor::kVertical, 3},
              {CWCursor::kHorizontal, 4}});
  // Labels are created in the order they are added: each cursor's readout, followed by the
  // difference line it opens.
  EXPECT_EQ(LabelNames(), (QStringList{"L0", "C0", "C1", "C2", "DCX0", "C3", "DCY0"}));
  EXPECT_EQ(page.DifferenceLineCount(), 2);
  struct Step {
    QStringList labels;
    std::vector<int> xs, ys;
    int differenceLines;
  };
  // Each step removes the newest cursor with its readout and the difference line it opened.
  const Step steps[] = {
      {{"L0", "C0", "C1", "C2", "DCX0"}, {1, 3}, {2}, 1},
      {{"L0", "C0", "C1"}, {1}, {2}, 0},
      {{"L0", "C0"}, {1}, {}, 0},
      {{"L0"}, {}, {}, 0},
      {{"L0"}, {}, {}, 0},  // nothing left: only a refresh
  };
  const QRect a = PlotArea();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.labels.join(' ').toStdString());
    ChooseFromMenu(OnCanvas(a.width() / 2, a.height() / 2), QStringLiteral("Delete Cursor"));
    EXPECT_EQ(LabelNames(), s.labels);
    EXPECT_EQ(page.XCursorNumbers(), s.xs);
    EXPECT_EQ(page.YCursorNumbers(), s.ys);
    EXPECT_EQ(page.DifferenceLineCount(), s.differenceLines);
    EXPECT_EQ(Cursors().Count(), static_cast<int>(s.xs.size() + s.ys.size()));
  }
  EXPECT_FALSE(MessageShown());
  // The readouts of the cursors left stand where they belong after a delete.
  AddCursors({{CWCursor::kVertical, 1}, {CWCursor::kVertical, 2}, {CWCursor::kVertical, 4}});
  page.OnCommand(CGraphPage::kDeleteCursor);
  EXPECT_EQ(Labels().Item(QStringLiteral("DCX0")).Text().Top(), 4 * page.LineHeight());
  EXPECT_EQ(Labels().Item(QStringLiteral("DCX0")).Text().Value(), QStringLiteral("DX=1.000"));
}

TEST_F(CursorTest, DraggingACursorMovesItsReadoutWhileTheButtonIsDown) {
  const QRect a = PlotArea();
  ChooseFromMenu(OnCanvas(a.width() / 5, a.height() / 2), QStringLiteral("Add Cursor X"));
  ChooseFromMenu(OnCanvas(a.width() / 2, a.height() / 2), QStringLiteral("Add Cursor X"));
  // The menu is opened on the second cursor, at half the width, where Cursor Move sets the mouse
  // mode.
  ChooseFromMenu(OnCanvas(a.width() / 2, a.height() / 2), QStringLiteral("Cursor Move"));
  ASSERT_EQ(page.Graph()->MouseMode(), CWGraph::kCursorMove);
  page.Graph()->GetImage();  // lays the cursor lines out
  const CWCursor& dragged = Cursors().Item(2);
  const CWLabel& readout = Labels().Item(QStringLiteral("C1"));
  const CWLabel& difference = Labels().Item(QStringLiteral("DCX0"));
  const double start = dragged.X();
  QTest::mousePress(Canvas(), Qt::LeftButton, {}, OnCanvas(a.width() / 2, a.height() / 3));
  for (const int dx : {a.width() * 3 / 5, a.width() * 7 / 10, a.width() * 4 / 5}) {
    SCOPED_TRACE(dx);
    QTest::mouseMove(Canvas(), OnCanvas(dx, a.height() / 3));
    // The tolerance of 10/width is the value of one pixel over the 0..10 axis.
    EXPECT_NEAR(dragged.X(), 10.0 * dx / a.width(), 10.0 / a.width());
    EXPECT_EQ(readout.Text().Value(), "X=" + FormatEngineering(dragged.X()));
    EXPECT_EQ(difference.Text().Value(),
              "DX=" + FormatEngineering(dragged.X() - Cursors().Item(1).X()));
  }
  QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, OnCanvas(a.width() * 9 / 10, a.height() / 3));
  // The release at nine tenths of the width sets 9.0, within one pixel.
  EXPECT_NEAR(dragged.X(), 9.0, 10.0 / a.width());
  EXPECT_NE(dragged.X(), start);
  EXPECT_EQ(readout.Text().Value(), "X=" + FormatEngineering(dragged.X()));
}

TEST_F(CursorTest, FailingReadoutsRaiseTheirErrorAndNeverCrash) {
  AddCursors({{CWCursor::kVertical, 1}});
  Labels().Remove(QStringLiteral("C0"));
  // C0 was removed, so cursor 1 has no readout label; numbers 2 and 0 are outside the 1-based
  // range of one cursor.
  EXPECT_THROW(page.UpdateCursorReadout(1), CInvalidArgument) << "no readout label";
  EXPECT_THROW(page.UpdateCursorReadout(2), CInvalidArgument) << "no such cursor";
  EXPECT_THROW(page.UpdateCursorReadout(0), CInvalidArgument);
  // The cursor goes, then removing its missing label fails; what was done stays done.
  EXPECT_THROW(page.OnCommand(CGraphPage::kDeleteCursor), CInvalidArgument);
  EXPECT_EQ(Cursors().Count(), 0);
  EXPECT_TRUE(page.XCursorNumbers().empty());
  page.OnCommand(CGraphPage::kDeleteCursor);  // nothing left: only a refresh
}

TEST_F(CursorTest, DateReadoutNeedsTheFirstPlotsDocument) {
  // A date format on the X axis makes the readout need the first plot's document, which is still
  // null here.
  X().SetFormat(QStringLiteral("dd/mm/yy"));
  X().SetRange(43252, 43253);
  EXPECT_THROW(page.OnCommand(CGraphPage::kAddCursorX), CInvalidArgument);
  EXPECT_EQ(Cursors().Count(), 1) << "the cursor stays, its readout failed";
  // Through the menu the user is told and the page goes on.
  const QRect a = PlotArea();
  ChooseFromMenu(OnCanvas(a.width() / 2, a.height() / 2), QStringLiteral("Add Cursor X"));
  // The menu path catches the same error and shows a message box, which TearDown closes.
  EXPECT_TRUE(MessageShown());
  CChildFrameData document;
  document.SetDataTimeFormat(u"%Y-%m-%d %H:%M");
  page.Plot(0).document = &document;
  // The cursor added through the menu is item 2, so its readout is C1.
  Cursors().Item(2).SetX(43252.5);
  page.UpdateAllCursorReadouts();
  EXPECT_EQ(Labels().Item(QStringLiteral("C1")).Text().Value(), QStringLiteral("2018-06-01 12:00"));
  // The document is a local that dies before the fixture's page, so the page must stop pointing at
  // it.
  page.Plot(0).document = nullptr;
}

}  // namespace
}  // namespace vexaplot
