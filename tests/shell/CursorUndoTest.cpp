// Cursor drags as steps of the workspace's history: Undo and Redo move the cursor and its
// readouts, and the modified mark follows.
#include <qcustomplot.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "ChildFrame.h"
#include "GraphPage.h"
#include "MainFrame.h"
#include "ReadoutFormat.h"
#include "Resource.h"
#include "ShellFixture.h"
#include "WorkspaceHistory.h"

namespace vexaplot {
namespace {

using CursorUndoTest = ShellFixture;

QString LabelText(CGraphPage& page, const char* name) {
  return page.Graph()->Labels().Item(QString::fromLatin1(name)).Text().Value();
}

TEST_F(CursorUndoTest, ADragIsOneStepThatUndoAndRedoMoveWithTheReadouts) {
  const QString path = WriteFile(QStringLiteral("c.csv"), "n,level\n1,1\n2,3\n3,2\n4,6\n5,4\n");
  CChildFrame* document = Frame()->OpenDataFile(path);
  ASSERT_TRUE(WaitLoaded(document));
  CGraphPage* page = Frame()->ActiveGraphPage();
  ASSERT_NE(page, nullptr);

  // Two X cursors by the graph's menu.
  AddTwoXCursorsByMenu(*page);
  const PlotArea area = PlotAreaOf(*page);
  QCustomPlot* canvas = area.canvas;
  const int w = area.width;
  const auto& at = area.at;
  ASSERT_EQ(page->XCursorNumbers().size(), 2u);
  const CWCursor& first = page->Graph()->Cursors().Item(1);
  const CWCursor& second = page->Graph()->Cursors().Item(2);
  const double before = second.X();
  const QString readoutBefore = LabelText(*page, "C1");
  const QString differenceBefore = LabelText(*page, "DCX0");
  EXPECT_EQ(readoutBefore, "X=" + FormatEngineering(before));

  CWorkspaceHistory& history = Frame()->History();
  history.MarkSaved();
  const int steps = history.Stack().count();
  page->Graph()->GetImage();  // lays the cursor lines out
  QTest::mousePress(canvas, Qt::LeftButton, {}, at(w / 2));
  for (const int dx : {w * 5 / 8, w * 2 / 3, w * 3 / 4}) QTest::mouseMove(canvas, at(dx));
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, at(w * 3 / 4));
  const double after = second.X();
  ASSERT_GT(after, before + 0.5);
  const QString readoutAfter = LabelText(*page, "C1");
  const QString differenceAfter = LabelText(*page, "DCX0");
  EXPECT_EQ(history.Stack().count(), steps + 1) << "one step for the whole drag";
  EXPECT_TRUE(history.IsModified());
  EXPECT_TRUE(Frame()->windowTitle().contains(u'*'));

  QAction* undo = Frame()->Action(res::kIdEditUndo);
  QAction* redo = Frame()->Action(res::kIdEditRedo);
  ASSERT_TRUE(undo->isEnabled());
  undo->trigger();
  EXPECT_DOUBLE_EQ(second.X(), before);
  EXPECT_EQ(LabelText(*page, "C1"), readoutBefore);
  EXPECT_EQ(LabelText(*page, "DCX0"), differenceBefore);
  EXPECT_EQ(LabelText(*page, "DCX0"), "DX=" + FormatEngineering(second.X() - first.X()));
  EXPECT_FALSE(history.IsModified()) << "back where it was saved";
  EXPECT_FALSE(Frame()->windowTitle().contains(u'*'));

  ASSERT_TRUE(redo->isEnabled());
  redo->trigger();
  EXPECT_DOUBLE_EQ(second.X(), after);
  EXPECT_EQ(LabelText(*page, "C1"), readoutAfter);
  EXPECT_EQ(LabelText(*page, "DCX0"), differenceAfter);
  EXPECT_TRUE(history.IsModified());
}

}  // namespace
}  // namespace vexaplot
