// The measurements pane: shown from the toolbar, follows the active page's cursors, copies.
#include <qcustomplot.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include "ChildFrame.h"
#include "GraphPage.h"
#include "MainFrame.h"
#include "MeasurementsWnd.h"
#include "ReadoutFormat.h"
#include "Resource.h"
#include "ShellFixture.h"

namespace vexaplot {
namespace {

using MeasurementsWndTest = ShellFixture;

// The value of the "level" column (rows 1 to 5 of the file) at row position x, by hand.
double LevelAt(double x) {
  const double level[] = {1, 3, 2, 6, 4};
  const auto i = static_cast<int>(x) - 1;
  return level[i] + (level[i + 1] - level[i]) * (x - static_cast<int>(x));
}

TEST_F(MeasurementsWndTest, FollowsTheCursorsOfTheActivePageAndCopies) {
  const QString path = WriteFile(QStringLiteral("m.csv"), "n,level\n1,1\n2,3\n3,2\n4,6\n5,4\n");
  CChildFrame* document = Frame()->OpenDataFile(path);
  ASSERT_TRUE(WaitLoaded(document));
  CMeasurementsWnd* pane = Frame()->MeasurementsWnd();
  EXPECT_FALSE(pane->isVisible());
  QWidget* button = Frame()->StandardToolbar()->widgetForAction(Frame()->Action(151));
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return pane->isVisible() && pane->Page() != nullptr; }));
  CGraphPage* page = Frame()->ActiveGraphPage();
  EXPECT_EQ(pane->Page(), page);
  EXPECT_TRUE(pane->Table().header.isEmpty()) << "no X cursor yet";
  EXPECT_TRUE(Frame()->Action(151)->isChecked());

  // Two X cursors by the graph's menu, then the second dragged with the mouse.
  auto* canvas = page->Graph()->findChild<QCustomPlot*>();
  int l = 0, t = 0, w = 0, h = 0;
  page->Graph()->GetPlotArea(l, t, w, h);
  const auto at = [&](int dx) { return canvas->mapFrom(page->Graph(), QPoint(l + dx, t + h / 2)); };
  for (const int dx : {w / 3, w / 2}) {
    QTest::mouseClick(canvas, Qt::RightButton, {}, at(dx));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
  }
  ASSERT_EQ(page->XCursorNumbers().size(), 2u);
  const QTableWidget* view = pane->TableWidget();
  ASSERT_EQ(view->columnCount(), 11);
  int levelRow = -1;
  for (int r = 0; r < view->rowCount(); ++r) {
    if (view->item(r, 0)->text() == QStringLiteral("level")) levelRow = r;
  }
  ASSERT_GE(levelRow, 0);
  const CWCursor& second = page->Graph()->Cursors().Item(2);
  EXPECT_EQ(view->item(levelRow, 2)->text(), FormatEngineering(LevelAt(second.X())));

  page->Graph()->GetImage();  // lays the cursor lines out
  QTest::mousePress(canvas, Qt::LeftButton, {}, at(w / 2));
  QTest::mouseMove(canvas, at(w * 3 / 4));
  EXPECT_GT(second.X(), 3.5);
  EXPECT_EQ(view->item(levelRow, 2)->text(), FormatEngineering(LevelAt(second.X())))
      << "the table follows while the button is down";
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, at(w * 3 / 4));

  auto* copy = pane->findChild<QPushButton*>();
  ASSERT_NE(copy, nullptr);
  QTest::mouseClick(copy, Qt::LeftButton);
  const QString copied = QApplication::clipboard()->text();
  EXPECT_EQ(copied, pane->Table().ToTabSeparated());
  EXPECT_TRUE(copied.startsWith(QStringLiteral("Plot\tC1 at "))) << copied.toStdString();
}

}  // namespace
}  // namespace vexaplot
