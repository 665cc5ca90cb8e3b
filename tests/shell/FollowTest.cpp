// Reloading a document's file and following it as it grows, as a user does it: F5, the
// Follow button, files written by the test while the program follows them.
#include <qcustomplot.h>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include "ChildFrame.h"
#include "GraphPage.h"
#include "MainFrame.h"
#include "MeasurementsWnd.h"
#include "ProgStatusBar.h"
#include "ReadoutFormat.h"
#include "Resource.h"
#include "ShellFixture.h"

namespace vexaplot {
namespace {

void Append(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
  ASSERT_EQ(file.write(text), text.size());
}

void Rewrite(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(text), text.size());
}

std::size_t Rows(const CChildFrame* document) {
  return document->ColumnCount() == 0 ? 0 : document->Column(0).size();
}

CWAxis& XAxis(CGraphPage* page) { return page->Graph()->Axes().Item(1); }
CWAxis& YAxis(CGraphPage* page) { return page->Graph()->Axes().Item(2); }

class FollowTest : public ShellFixture {
 protected:
  // Opens a data file and turns following on with a click on the toolbar's Follow button.
  CChildFrame* OpenAndFollow(const QString& path);
};

CChildFrame* FollowTest::OpenAndFollow(const QString& path) {
  CMainFrame* frame = Frame();
  CChildFrame* document = frame->OpenDataFile(path);
  EXPECT_TRUE(WaitLoaded(document));
  QAction* follow = frame->Action(res::kIdFileFollow);
  auto* button = qobject_cast<QToolButton*>(frame->StandardToolbar()->widgetForAction(follow));
  EXPECT_NE(button, nullptr);
  if (!button) return document;
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(follow->isChecked());
  EXPECT_TRUE(document->Follows());
  return document;
}

TEST_F(FollowTest, F5ReadsTheFileAgainAndKeepsAZoomedAxis) {
  const QString path = WriteFile("reload.csv", "t,a\n0,1\n1,2\n2,3\n3,4\n");
  CChildFrame* document = Frame()->OpenDataFile(path);
  ASSERT_TRUE(WaitLoaded(document));
  CGraphPage* page = document->GraphPage(0);
  QTest::keyClick(page, Qt::Key_Plus);  // zooms X in: the X axis is the user's now
  ASSERT_FALSE(XAxis(page).Auto());
  const double min = XAxis(page).Min();
  const double max = XAxis(page).Max();
  Rewrite(path, "t,a\n0,1\n1,2\n2,3\n3,4\n4,500\n5,6\n");
  QSignalSpy applied(document, &CChildFrame::DataApplied);
  QTest::keyClick(Frame(), Qt::Key_F5);
  ASSERT_TRUE(applied.wait(20000) || applied.count() > 0);
  EXPECT_EQ(Rows(document), 7u);
  EXPECT_EQ(document->Column(1)[5], 500.0);
  EXPECT_EQ(XAxis(page).Min(), min);
  EXPECT_EQ(XAxis(page).Max(), max);
  EXPECT_EQ(page->Plot(0).plot->PointCount(), 6);  // the header's row is not drawn
}

// A file read again that detection now reads otherwise (another separator, a decimal comma, more
// columns) is offered "Detect Again" in the status bar; a click reads it so, as one step of undo.
// Read again as it was written, it is offered nothing.
TEST_F(FollowTest, F5OnAFileWrittenOtherwiseOffersDetectAgain) {
  const QString path = WriteFile("changed.csv", "t,a\n0,1\n1,2\n2,3\n3,4\n");
  CChildFrame* document = Frame()->OpenDataFile(path);
  ASSERT_TRUE(WaitLoaded(document));
  QWidget* notice = Frame()->DetectNotice();
  auto* button = notice->findChild<QPushButton*>(QStringLiteral("DetectAgain"));
  ASSERT_NE(button, nullptr);
  const auto reload = [&] {
    QSignalSpy applied(document, &CChildFrame::DataApplied);
    QTest::keyClick(Frame(), Qt::Key_F5);
    return applied.wait(20000) || applied.count() > 0;
  };
  Rewrite(path, "t,a\n0,1\n1,2\n2,3\n3,4\n4,5\n");
  ASSERT_TRUE(reload());
  EXPECT_FALSE(notice->isVisible());

  Rewrite(path, "t;a;b\n0;1,5;7\n1;2,5;8\n2;3,5;6\n3;4,5;9\n");
  ASSERT_TRUE(reload());
  ASSERT_TRUE(WaitFor([&] { return notice->isVisible(); }));
  const QString text = notice->findChild<QLabel*>(QStringLiteral("DetectNoticeText"))->text();
  EXPECT_TRUE(text.contains("changed.csv")) << text.toStdString();
  EXPECT_TRUE(text.contains("separator \";\"")) << text.toStdString();
  EXPECT_TRUE(text.contains("decimal comma")) << text.toStdString();
  // Its plot of a column that is not there any more is told here, not in a box.
  EXPECT_TRUE(text.contains("data column 1 does not exist")) << text.toStdString();
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
  EXPECT_EQ(document->Separator(), 44);

  QSignalSpy applied(document, &CChildFrame::DataApplied);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(applied.wait(20000) || applied.count() > 0);
  EXPECT_FALSE(notice->isVisible());
  EXPECT_EQ(document->Separator(), 59);
  EXPECT_TRUE(document->Import().decimalComma);
  ASSERT_EQ(document->ColumnCount(), 3u);
  EXPECT_EQ(document->Column(1)[1], 1.5);
  EXPECT_EQ(document->Column(2)[4], 9.0);

  // One step back: the settings the document had, and no offer while they stay the user's.
  QSignalSpy undone(document, &CChildFrame::DataApplied);
  QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(undone.wait(20000) || undone.count() > 0);
  EXPECT_EQ(document->Separator(), 44);
  EXPECT_FALSE(document->Import().decimalComma);
  EXPECT_FALSE(notice->isVisible());
  // Read as before, the plot of a column the file no longer has is told as any such fault.
  const QStringList boxes = TakeMessageBoxes();
  EXPECT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes.join(u'\n').contains("data column 1 does not exist"));
}

// A followed file replaced by one written otherwise is offered Detect Again without a question.
TEST_F(FollowTest, AFollowedFileReplacedByOneWrittenOtherwiseOffersDetectAgain) {
  QByteArray before = "t,a\n";
  for (int r = 0; r < 12; ++r)
    before += QByteArray::number(r) + "," + QByteArray::number(r % 5) + "\n";
  const QString path = WriteFile("swap.csv", before);
  CChildFrame* document = OpenAndFollow(path);
  ASSERT_TRUE(WaitFor([&] {
    return Frame()->ProgStatusBar()->MessageText().contains(QStringLiteral("swap.csv: 13 rows"));
  }));
  EXPECT_FALSE(Frame()->DetectNotice()->isVisible());
  // Shorter, so that the follow reads it again whole.
  Rewrite(path, "t;a;b\n0;7,5;1\n1;8,5;2\n2;6,5;4\n3;9,5;3\n4;5,5;5\n");
  QWidget* notice = Frame()->DetectNotice();
  ASSERT_TRUE(WaitFor([&] { return notice->isVisible(); }))
      << TakeMessageBoxes().join(u'\n').toStdString() << " / "
      << document->RedetectedChanges().join(u',').toStdString() << " rows " << Rows(document);
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
  EXPECT_TRUE(document->Follows());
  QTest::mouseClick(notice->findChild<QPushButton*>(QStringLiteral("DetectAgain")), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return document->ColumnCount() == 3 && Rows(document) == 6; }));
  EXPECT_EQ(document->Separator(), 59);
  EXPECT_EQ(document->Column(1)[2], 8.5);
  EXPECT_EQ(document->Column(2)[5], 5.0);
  EXPECT_TRUE(document->Follows());
  EXPECT_FALSE(notice->isVisible());
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

TEST_F(FollowTest, AppendedLinesShowInTheDocumentThePlotAndTheStatusBar) {
  const QString path = WriteFile("grow.csv", "t,a\n0,1\n1,2\n");
  CChildFrame* document = OpenAndFollow(path);
  CGraphPage* page = document->GraphPage(0);
  const int points = page->Plot(0).plot->PointCount();
  Append(path, "2,3\n3,1000\n4,");
  ASSERT_TRUE(WaitFor([&] { return Rows(document) == 5; }));
  // The partial line waits for its end: the row it makes holds all it says.
  Append(path, "7\n");
  ASSERT_TRUE(WaitFor([&] { return Rows(document) == 6; }));
  EXPECT_EQ(document->Column(1)[5], 7.0);
  EXPECT_EQ(document->Column(1)[4], 1000.0);
  ASSERT_TRUE(WaitFor([&] { return page->Plot(0).plot->PointCount() == points + 3; }));
  EXPECT_GE(YAxis(page).Max(), 1000.0);
  const QString status = Frame()->ProgStatusBar()->MessageText();
  EXPECT_TRUE(status.contains(QStringLiteral("grow.csv: 6 rows, updated"))) << status.toStdString();
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

TEST_F(FollowTest, TheMeasurementTableReadsTheAppendedRows) {
  const QString path = WriteFile("cursor.csv", "t,a\n0,1\n1,2\n");
  CChildFrame* document = OpenAndFollow(path);
  ASSERT_TRUE(WaitFor([&] {
    return Frame()->ProgStatusBar()->MessageText().contains(QStringLiteral("cursor.csv: 3 rows"));
  }));
  QTest::mouseClick(
      Frame()->StandardToolbar()->widgetForAction(Frame()->Action(res::kIdViewMeasurements)),
      Qt::LeftButton);
  CMeasurementsWnd* pane = Frame()->MeasurementsWnd();
  ASSERT_TRUE(WaitFor([&] { return pane->isVisible() && pane->Page() != nullptr; }));
  CGraphPage* page = document->GraphPage(0);
  page->AddCursor(2);
  page->Graph()->Cursors().Item(1).SetX(4);  // beyond the rows read so far
  page->UpdateAllCursorReadouts();
  const QString value = FormatEngineering(1000.0);
  const auto rowOfA = [&] {
    for (const QStringList& row : pane->Table().rows) {
      if (!row.isEmpty() && row.front() == QStringLiteral("a")) return row.join(u'|');
    }
    return QString();
  };
  ASSERT_FALSE(rowOfA().contains(value)) << rowOfA().toStdString();
  Append(path, "2,3\n3,1000\n4,1000\n5,1000\n");
  EXPECT_TRUE(WaitFor([&] { return rowOfA().contains(value); })) << rowOfA().toStdString();
}

TEST_F(FollowTest, AFileThatShrinksIsReadAgainWhole) {
  const QString path = WriteFile("shrink.csv", "t,a\n0,1\n1,2\n2,3\n");
  CChildFrame* document = OpenAndFollow(path);
  ASSERT_TRUE(WaitFor([&] {
    return Frame()->ProgStatusBar()->MessageText().contains(QStringLiteral("shrink.csv: 4 rows"));
  }));
  Rewrite(path, "t,a\n0,9\n");
  ASSERT_TRUE(WaitFor([&] { return Rows(document) == 2; }));
  EXPECT_EQ(document->Column(1)[1], 9.0);
  ASSERT_TRUE(WaitFor([&] {
    return Frame()->ProgStatusBar()->MessageText().contains(QStringLiteral("read again whole"));
  })) << Frame()->ProgStatusBar()->MessageText().toStdString();
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

TEST_F(FollowTest, AFileThatGoesAwayPausesTheFollowUntilItIsBack) {
  const QString path = WriteFile("away.csv", "t,a\n0,1\n1,2\n");
  CChildFrame* document = OpenAndFollow(path);
  ASSERT_TRUE(WaitFor([&] { return Rows(document) == 3; }));
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(WaitFor(
      [&] { return Frame()->ProgStatusBar()->MessageText().contains(QStringLiteral("paused")); }));
  EXPECT_EQ(Rows(document), 3u);
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
  WriteFile("away.csv", "t,a\n0,1\n1,2\n2,42\n");
  ASSERT_TRUE(WaitFor([&] { return Rows(document) == 4; }));
  EXPECT_EQ(document->Column(1)[3], 42.0);
  EXPECT_TRUE(WaitFor([&] {
    return Frame()->ProgStatusBar()->MessageText().contains(QStringLiteral("away.csv: 4 rows"));
  }));
  EXPECT_FALSE(Frame()->ProgStatusBar()->MessageText().contains(QStringLiteral("paused")));
}

// Lines "i,v" for rows first .. first + count - 1, v = 1 except big at row bigAt.
QByteArray Lines(int first, int count, int bigAt = -1) {
  QByteArray text;
  for (int i = first; i < first + count; ++i) {
    text += QByteArray::number(i) + ',' + (i == bigAt ? "1000" : QByteArray::number(i % 7)) + '\n';
  }
  return text;
}

// Follows the end of a followed file with Ctrl+E, the X axis given a span of 5 rows.
CGraphPage* FollowTheEnd(CMainFrame* frame, CChildFrame* document) {
  CGraphPage* page = document->GraphPage(0);
  XAxis(page).SetSpan(QStringLiteral("5"));
  QTest::keyClick(frame, Qt::Key_E, Qt::ControlModifier);
  EXPECT_TRUE(page->FollowsEnd());
  EXPECT_TRUE(frame->Action(res::kIdViewFollowEnd)->isChecked());
  return page;
}

// The X range is the span of 5 ending at the last point drawn.
bool AtEnd(CGraphPage* page) {
  const double last = page->Plot(0).plot->LastX();
  return XAxis(page).Max() == last && XAxis(page).Min() == last - 5;
}

TEST_F(FollowTest, FollowingTheEndKeepsTheSpanAsRowsAreAppended) {
  const QString path = WriteFile("window.csv", "t,a\n" + Lines(0, 20, 2));
  CChildFrame* document = OpenAndFollow(path);
  ASSERT_TRUE(WaitFor([&] { return Rows(document) == 21; }));
  CGraphPage* page = FollowTheEnd(Frame(), document);
  EXPECT_TRUE(AtEnd(page));
  // The value 1000 of row 2 is far behind the window: the Y axis fits the rows shown.
  EXPECT_LT(YAxis(page).Max(), 100.0);
  for (int first : {20, 30}) {
    Append(path, Lines(first, 10));
    ASSERT_TRUE(WaitFor([&] { return page->Plot(0).plot->PointCount() == first + 10; }));
    EXPECT_TRUE(AtEnd(page)) << XAxis(page).Min() << " " << XAxis(page).Max();
    EXPECT_TRUE(XAxis(page).Auto());
    EXPECT_LT(YAxis(page).Max(), 100.0);
  }
  Append(path, Lines(40, 3, 41));
  ASSERT_TRUE(WaitFor([&] { return page->Plot(0).plot->PointCount() == 43; }));
  EXPECT_TRUE(AtEnd(page));
  EXPECT_GE(YAxis(page).Max(), 1000.0);
}

// A drag in pan mode or a wheel turn over the plot area leaves the end; Zoom All (Home)
// returns to it while the file is followed.
TEST_F(FollowTest, AZoomByHandLeavesTheEndAndZoomAllReturnsToIt) {
  for (const bool wheel : {false, true}) {
    SCOPED_TRACE(wheel ? "wheel" : "drag");
    const QString path = WriteFile(wheel ? "wheel.csv" : "drag.csv", "t,a\n" + Lines(0, 20));
    CChildFrame* document = OpenAndFollow(path);
    ASSERT_TRUE(WaitFor([&] { return Rows(document) == 21; }));
    CGraphPage* page = FollowTheEnd(Frame(), document);
    QCustomPlot* canvas = page->Graph()->findChild<QCustomPlot*>();
    int l = 0, t = 0, w = 0, h = 0;
    page->Graph()->GetPlotArea(l, t, w, h);
    const QPoint at = canvas->mapFrom(page->Graph(), QPoint(l + w / 2, t + h / 2));
    if (wheel) {
      QWheelEvent turn(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(canvas, &turn);
    } else {
      page->OnCommand(CGraphPage::kPan);
      QTest::mousePress(canvas, Qt::LeftButton, {}, at);
      for (int step = 1; step <= 4; ++step) QTest::mouseMove(canvas, at + QPoint(10 * step, 0));
      QTest::mouseRelease(canvas, Qt::LeftButton, {}, at + QPoint(40, 0));
    }
    EXPECT_FALSE(page->FollowsEnd());
    const double min = XAxis(page).Min();
    const double max = XAxis(page).Max();
    Append(path, Lines(20, 10));
    ASSERT_TRUE(WaitFor([&] { return page->Plot(0).plot->PointCount() == 30; }));
    EXPECT_EQ(XAxis(page).Min(), min);  // the range chosen by hand stays
    EXPECT_EQ(XAxis(page).Max(), max);
    QTest::keyClick(page, Qt::Key_Home);
    EXPECT_TRUE(page->FollowsEnd());
    EXPECT_TRUE(AtEnd(page));
    document->close();
  }
}

TEST_F(FollowTest, ZoomAllShowsEverythingWhenTheFileIsNotFollowed) {
  CChildFrame* document = Frame()->OpenDataFile(WriteFile("still.csv", "t,a\n" + Lines(0, 20)));
  ASSERT_TRUE(WaitLoaded(document));
  CGraphPage* page = FollowTheEnd(Frame(), document);
  EXPECT_TRUE(AtEnd(page));
  QTest::keyClick(page, Qt::Key_Home);
  EXPECT_FALSE(page->FollowsEnd());
  EXPECT_EQ(XAxis(page).Max() - XAxis(page).Min(),
            page->Plot(0).plot->LastX() - page->Plot(0).plot->FirstX());
}

}  // namespace
}  // namespace vexaplot
