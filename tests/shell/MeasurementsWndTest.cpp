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
#include <algorithm>
#include <cmath>
#include <vector>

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
  AddTwoXCursorsByMenu(*page);
  const PlotArea area = PlotAreaOf(*page);
  QCustomPlot* canvas = area.canvas;
  const int w = area.width;
  const auto& at = area.at;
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
  // The lines copied against values worked out here from the file's numbers: the level at
  // each cursor, their distance and its inverse, and the statistics of the rows between them.
  const std::vector<int> numbers = page->XCursorNumbers();
  const double x1 = page->Graph()->Cursors().Item(numbers[0]).X();
  const double x2 = page->Graph()->Cursors().Item(numbers[1]).X();
  ASSERT_LT(x1, x2);
  const double level[] = {1, 3, 2, 6, 4};  // at n = 1 to 5
  double low = INFINITY, high = -INFINITY, sum = 0, squares = 0;
  int count = 0;
  for (int n = 1; n <= 5; ++n) {
    if (n < x1 || n > x2) continue;
    const double v = level[n - 1];
    low = std::min(low, v);
    high = std::max(high, v);
    sum += v;
    squares += v * v;
    ++count;
  }
  ASSERT_GE(count, 2);
  const auto f = [](double v) { return FormatEngineering(v); };
  const QStringList lines = copied.split(u'\n');
  ASSERT_EQ(lines.size(), 3) << copied.toStdString();  // the header, the level, the last end
  EXPECT_EQ(
      lines[0].toStdString(),
      (QStringList{QStringLiteral("Plot"), QStringLiteral("C%1 at %2").arg(numbers[0]).arg(f(x1)),
                   QStringLiteral("C%1 at %2").arg(numbers[1]).arg(f(x2)), QStringLiteral("ΔX"),
                   QStringLiteral("1/ΔX"), QStringLiteral("Min"), QStringLiteral("Max"),
                   QStringLiteral("Mean"), QStringLiteral("RMS"), QStringLiteral("Peak-to-peak"),
                   QStringLiteral("Samples")})
          .join(u'\t')
          .toStdString());
  EXPECT_EQ(lines[1].toStdString(),
            (QStringList{QStringLiteral("level"), f(LevelAt(x1)), f(LevelAt(x2)), f(x2 - x1),
                         f(1 / (x2 - x1)), f(low), f(high), f(sum / count),
                         f(std::sqrt(squares / count)), f(high - low), QString::number(count)})
                .join(u'\t')
                .toStdString());
  EXPECT_TRUE(lines[2].isEmpty());
}

}  // namespace
}  // namespace vexaplot
