// Graph pages in windows of their own: taken out of the document's tabs by the tab's menu or by
// dragging the tab off the strip, put back by "Back to Tabs" or by closing the window; the page
// keeps working there and stays a page of its document.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "ChildFrame.h"
#include "ClassView.h"
#include "GraphPage.h"
#include "MainFrame.h"
#include "MeasurementsWnd.h"
#include "MyTabCtrl.h"
#include "Resource.h"
#include "ShellFixture.h"
#include "WorkspaceHistory.h"
#include "WorkspaceOutput.h"

namespace vexaplot {
namespace {

class GraphWindowTest : public ShellFixture {
 protected:
  // A loaded document with the pages Graph-1 and Graph-2, Graph-1 in front.
  CChildFrame* OpenTwoPages() {
    const QString path = WriteFile(QStringLiteral("w.csv"), "n,level\n1,1\n2,3\n3,2\n4,6\n");
    CChildFrame* document = Frame()->OpenDataFile(path);
    if (!WaitLoaded(document)) return nullptr;
    document->AddGraphPage();
    Frame()->ClassView()->SyncDocumentNode(*document);
    document->TabStrip()->setCurrentIndex(0);
    return document;
  }
  // The shown window a page stands in outside the tabs, or nullptr.
  static QMainWindow* OwnWindowOf(CGraphPage* page) {
    auto* window = qobject_cast<QMainWindow*>(page->window());
    return window != nullptr && window->objectName() == QLatin1String("GraphWindow") &&
                   window->isVisible()
               ? window
               : nullptr;
  }
  static QStringList TabTexts(CChildFrame* document) {
    QStringList texts;
    for (int i = 0; i < document->TabStrip()->count(); ++i) {
      texts << document->TabStrip()->tabText(i);
    }
    return texts;
  }
  // Right-clicks tab index and picks "Open in Own Window" with the mouse.
  static void OpenByTabMenu(CChildFrame* document, int index) {
    QTabBar* bar = document->TabStrip()->tabBar();
    const QPoint at = bar->tabRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the tab has a context menu";
    QAction* entry = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->text() == QLatin1String("Open in Own Window")) entry = action;
    }
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
  }
  // The names of the graph nodes under the document's node in the workspace tree.
  QStringList TreeGraphs() const {
    auto* tree = Frame()->ClassView()->findChild<QTreeWidget*>();
    QStringList names;
    if (tree == nullptr || tree->topLevelItemCount() == 0) return names;
    QTreeWidgetItem* document = tree->topLevelItem(0);
    for (int i = 0; i < document->childCount(); ++i) {
      const QString name = document->child(i)->text(0);
      if (name != QLatin1String("Columns")) names << name;  // the document's columns follow
    }
    return names;
  }
};

TEST_F(GraphWindowTest, TabMenuOpensAWindowAndBackToTabsOrClosingReturnsThePage) {
  CChildFrame* document = OpenTwoPages();
  ASSERT_NE(document, nullptr);
  QPointer<CGraphPage> first = document->GraphPage(0);
  const QStringList graphs = TreeGraphs();
  ASSERT_EQ(graphs.size(), 2);

  OpenByTabMenu(document, 0);
  QMainWindow* window = OwnWindowOf(first);
  ASSERT_NE(window, nullptr) << "Graph-1 stands in a window of its own";
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(TabTexts(document), QStringList{QStringLiteral("Graph-2")});
  EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Graph-1")));
  EXPECT_EQ(document->GraphPageCount(), 2);
  EXPECT_EQ(document->GraphPage(0), first.data());
  EXPECT_EQ(TreeGraphs(), graphs) << "the tree still lists it under its document";

  // "Back to Tabs", clicked on the window's toolbar, puts it back in its place.
  QAction* back = window->findChild<QAction*>(QStringLiteral("BackToTabs"));
  ASSERT_NE(back, nullptr);
  QWidget* button = window->findChild<QToolBar*>()->widgetForAction(back);
  ASSERT_NE(button, nullptr);
  QPointer<QMainWindow> gone(window);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(TabTexts(document),
            (QStringList{QStringLiteral("Graph-1"), QStringLiteral("Graph-2")}));
  EXPECT_EQ(document->TabStrip()->currentWidget(), first.data());
  EXPECT_EQ(OwnWindowOf(first), nullptr);
  EXPECT_TRUE(WaitFor([&] { return gone.isNull(); })) << "the empty window goes";

  // Closing the window returns the page too, rather than deleting it.
  OpenByTabMenu(document, 0);
  window = OwnWindowOf(first);
  ASSERT_NE(window, nullptr);
  gone = window;
  EXPECT_TRUE(window->close());
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(TabTexts(document),
            (QStringList{QStringLiteral("Graph-1"), QStringLiteral("Graph-2")}));
  EXPECT_EQ(document->GraphPageCount(), 2);
  EXPECT_TRUE(WaitFor([&] { return gone.isNull(); }));
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

TEST_F(GraphWindowTest, ATabDraggedOffTheStripOpensItsWindow) {
  CChildFrame* document = OpenTwoPages();
  ASSERT_NE(document, nullptr);
  CGraphPage* second = document->GraphPage(1);
  QTabBar* bar = document->TabStrip()->tabBar();
  const QPoint start = bar->tabRect(1).center();
  QTest::mousePress(bar, Qt::LeftButton, {}, start);
  QTest::mouseMove(bar, start + QPoint(4, 0));
  EXPECT_EQ(OwnWindowOf(second), nullptr) << "a move along the strip keeps the tab";
  QTest::mouseMove(bar, start - QPoint(0, 120));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, start - QPoint(0, 120));
  EXPECT_NE(OwnWindowOf(second), nullptr);
  EXPECT_EQ(TabTexts(document), QStringList{QStringLiteral("Graph-1")});
}

TEST_F(GraphWindowTest, CommandsOnTheActiveGraphReachThePageInItsWindow) {
  CChildFrame* document = OpenTwoPages();
  ASSERT_NE(document, nullptr);
  CGraphPage* first = document->GraphPage(0);
  CGraphPage* second = document->GraphPage(1);
  OpenByTabMenu(document, 1);
  QMainWindow* window = OwnWindowOf(second);
  ASSERT_NE(window, nullptr);
  window->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == window; }));
  EXPECT_EQ(Frame()->ActiveGraphPage(), second);
  EXPECT_EQ(Frame()->ActiveDocument(), document);
  ASSERT_TRUE(WaitFor([&] { return Frame()->MeasurementsWnd()->Page() == second; }))
      << "the measurements follow the window's page";

  // Follow the End, by its key in the graph's window, then from the View menu.
  ASSERT_FALSE(second->FollowsEnd());
  QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier);
  EXPECT_TRUE(second->FollowsEnd());
  EXPECT_FALSE(first->FollowsEnd());
  Frame()->Action(res::kIdViewFollowEnd)->trigger();
  EXPECT_FALSE(second->FollowsEnd());
  EXPECT_FALSE(first->FollowsEnd());

  // The main window active again: its document window's page is the active graph.
  Frame()->activateWindow();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == Frame(); }));
  EXPECT_EQ(Frame()->ActiveGraphPage(), first);
  Frame()->Action(res::kIdViewFollowEnd)->trigger();
  EXPECT_TRUE(first->FollowsEnd());
  EXPECT_FALSE(second->FollowsEnd());
}

TEST_F(GraphWindowTest, TheWorkspaceKeepsThePageAndClosingTheDocumentClosesItsWindow) {
  CChildFrame* document = OpenTwoPages();
  ASSERT_NE(document, nullptr);
  const auto written = [&] {
    CWorkspaceOutput file(u"");
    Frame()->WriteXml(file);
    return file.Text();
  };
  const std::u16string inTabs = written();
  OpenByTabMenu(document, 0);
  QPointer<QMainWindow> window = OwnWindowOf(document->GraphPage(0));
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(written(), inTabs) << "written as a page of its document, as before";

  Frame()->History().MarkSaved();
  document->CloseFrame();
  EXPECT_TRUE(WaitFor([&] { return window.isNull() && Frame()->Documents().empty(); }));
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

}  // namespace
}  // namespace vexaplot
