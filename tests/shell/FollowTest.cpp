// Reloading a document's file and following it as it grows, as a user does it: F5, the
// Follow button, files written by the test while the program follows them.
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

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

}  // namespace
}  // namespace vexaplot
