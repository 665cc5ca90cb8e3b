// The workspace tree pane, driven as a user drives it: nodes picked with the mouse and keys,
// commands given with the pane's toolbar buttons.
#include <gtest/gtest.h>

#include <qcustomplot.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "ChildFrame.h"
#include "ClassView.h"
#include "Colorref.h"
#include "DerivedColumnDialog.h"
#include "GraphPage.h"
#include "ImportDialog.h"
#include "MFCPropertyGridCtrl.h"
#include "MFCPropertyGridProperty.h"
#include "MainFrame.h"
#include "MyTabCtrl.h"
#include "PropertiesWnd.h"
#include "Resource.h"
#include "ShellFixture.h"
#include "WorkspaceHistory.h"
#include "WorkspaceOutput.h"
#include "WorkspaceWriter.h"
#include "control/WAxis.h"
#include "control/WPlot.h"

namespace vexaplot {
namespace {

class ClassViewTest : public ShellFixture {
 protected:
  CClassView* View() const { return Frame()->ClassView(); }
  CViewTree* Tree() const { return View()->Tree(); }

  CChildFrame* NewDocument() {
    Frame()->Action(res::kIdFileNew)->trigger();
    return Frame()->Documents().back();
  }
  // The node reached from the root node of document doc by the texts of path.
  QTreeWidgetItem* Node(int doc, const QStringList& path) const {
    QTreeWidgetItem* node = Tree()->topLevelItem(doc);
    for (const QString& text : path) {
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; node && i < node->childCount() && !next; ++i) {
        if (node->child(i)->text(0) == text) next = node->child(i);
      }
      node = next;
    }
    return node;
  }
  void Click(QTreeWidgetItem* node) const {
    ASSERT_NE(node, nullptr);
    Tree()->scrollToItem(node);
    const QRect rect = Tree()->visualItemRect(node);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_EQ(Tree()->currentItem(), node);
  }
  void Press(int id) const {
    QWidget* button = View()->ToolBar()->widgetForAction(View()->ToolBar()->Action(id));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Which of the commands 500 to 503 are enabled, as "1" and "0".
  QString EnabledCommands() const {
    QString flags;
    for (int id = res::kIdAddNewGraph; id <= res::kIdDeleteSelectedItem; ++id) {
      flags += View()->ToolBar()->Action(id)->isEnabled() ? u'1' : u'0';
    }
    return flags;
  }
  // One line per node: depth, kind and text.
  QStringList Describe() const {
    QStringList lines;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* node, int depth) {
      lines << QStringLiteral("%1%2 %3")
                   .arg(QString(depth, u' '))
                   .arg(CViewTree::Kind(node))
                   .arg(node->text(0));
      for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), depth + 1);
    };
    for (int i = 0; i < Tree()->topLevelItemCount(); ++i) walk(Tree()->topLevelItem(i), 0);
    return lines;
  }
  // The document as a workspace file holds it, the tree and the tabs: what undo must restore.
  std::string Snapshot(CChildFrame* document) const {
    CWorkspaceOutput out(u"");
    WriteXml(static_cast<CWorkspaceDocument&>(*document), out);
    QStringList tabs;
    for (int i = 0; i < document->TabStrip()->count(); ++i)
      tabs << document->TabStrip()->tabText(i);
    return (QString::fromStdU16String(out.Text()) + Describe().join(u'\n') + u'\n' +
            tabs.join(u','))
        .toStdString();
  }
  // The entries of the menu a right-click on node opens, as "text" or "(text)" when disabled;
  // the entry pick, if given, is then clicked, else the menu is closed.
  QStringList RightClick(QTreeWidgetItem* node, const QString& pick = {}) const {
    Tree()->scrollToItem(node);
    const QPoint at = Tree()->visualItemRect(node).center();
    QTest::mouseClick(Tree()->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Tree()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(Tree()->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return {};
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    QApplication::processEvents();  // the menu is shown and has taken the activation
    QStringList entries;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      entries << (action->isEnabled() ? action->text() : "(" + action->text() + ")");
      if (action->text() == pick) chosen = action;
    }
    if (chosen != nullptr) {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    } else {
      menu->close();
    }
    QApplication::processEvents();
    // The window under the closed menu is active again, as with a window manager.
    Frame()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Frame()));
    return entries;
  }
  void Undo() const { QTest::keyClick(Frame(), Qt::Key_Z, Qt::ControlModifier); }
  void Redo() const { QTest::keyClick(Frame(), Qt::Key_Y, Qt::ControlModifier); }
  static QStringList ChildTexts(QTreeWidgetItem* node) {
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i) texts << node->child(i)->text(0);
    return texts;
  }
  static QStringList PlotNames(CGraphPage& page) {
    QStringList names;
    for (const auto& plot : page.Graph()->Plots()) names << plot->Name();
    return names;
  }
};

TEST_F(ClassViewTest, NewDocumentShowsItsGraphAxesAndPlotExpanded) {
  CChildFrame* document = NewDocument();
  EXPECT_EQ(Describe(), (QStringList{"10 empty", " 7 Graph-1", "  0 Axes", "   5 XAxis",
                                     "   5 YAxis-1", "  1 Plots", "   3 Plot-1"}));
  QTreeWidgetItem* root = Tree()->topLevelItem(0);
  EXPECT_TRUE(root->font(0).bold());
  EXPECT_FALSE(root->child(0)->font(0).bold());
  EXPECT_TRUE(Tree()->selectedItems().isEmpty());
  EXPECT_EQ(EnabledCommands(), "0000");
  CGraphPage* page = document->GraphPage(0);
  const std::vector<std::pair<QTreeWidgetItem*, void*>> references{
      {root, static_cast<CWorkspaceDocument*>(document)},
      {Node(0, {"Graph-1"}), page},
      {Node(0, {"Graph-1", "Axes"}), &page->Graph()->Axes()},
      {Node(0, {"Graph-1", "Axes", "YAxis-1"}), &page->Graph()->Axes().Item(2)},
      {Node(0, {"Graph-1", "Plots"}), &page->Graph()->Plots()},
      {Node(0, {"Graph-1", "Plots", "Plot-1"}), &page->Plot(0)}};
  for (const auto& [node, reference] : references) {
    SCOPED_TRACE(node->text(0).toStdString());
    EXPECT_EQ(CViewTree::Reference(node), reference);
    EXPECT_FALSE(node->icon(0).isNull());
    EXPECT_EQ(node->isExpanded(), node->childCount() > 0);
  }
  EXPECT_EQ(page->Plot(0).document, static_cast<CChildFrameData*>(document));
}

TEST_F(ClassViewTest, CommandsAreEnabledByTheSelectedNode) {
  NewDocument();
  Click(Node(0, {}));
  Press(res::kIdAddNewGraph);
  Click(Node(0, {"Graph-1", "Plots"}));
  Press(res::kIdAddNewPlot);
  Click(Node(0, {"Graph-1", "Axes"}));
  Press(res::kIdAddNewAxis);

  struct Row {
    QStringList path;
    const char* enabled;  // 500, 501, 502, 503
  };
  // Additions go to the document or graph the node is or lies in.
  const Row rows[] = {
      {{}, "1000"},
      {{"Graph-1"}, "1110"},
      {{"Graph-2"}, "1111"},
      {{"Graph-1", "Axes"}, "1110"},
      {{"Graph-1", "Axes", "XAxis"}, "1110"},
      {{"Graph-1", "Axes", "YAxis-1"}, "1110"},
      {{"Graph-1", "Axes", "YAxis-2"}, "1111"},
      {{"Graph-1", "Plots"}, "1110"},
      {{"Graph-1", "Plots", "Plot-1"}, "1110"},
      {{"Graph-1", "Plots", "Plot-2"}, "1111"},
      {{"Graph-2", "Plots", "Plot-1"}, "1110"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path.join(u'/').toStdString());
    Click(Node(0, row.path));
    EXPECT_EQ(EnabledCommands(), QString::fromLatin1(row.enabled));
  }

  // The keys move the selection and the commands follow.
  Click(Node(0, {}));
  QTest::keyClick(Tree(), Qt::Key_Down);
  EXPECT_EQ(Tree()->currentItem(), Node(0, {"Graph-1"}));
  EXPECT_EQ(EnabledCommands(), "1110");
  Click(Node(0, {"Graph-1", "Axes", "YAxis-2"}));
  EXPECT_EQ(EnabledCommands(), "1111");
  QTest::keyClick(Tree(), Qt::Key_Up);
  EXPECT_EQ(EnabledCommands(), "1110");

  // A later axis or plot that bears the name of a first one counts at that one's position.
  CGraphPage* page = Frame()->Documents()[0]->GraphPage(0);
  QTreeWidgetItem* thirdAxis = Node(0, {"Graph-1", "Axes", "YAxis-2"});
  QTreeWidgetItem* secondPlot = Node(0, {"Graph-1", "Plots", "Plot-2"});
  page->Graph()->Axes().Item(3).SetName(QStringLiteral("XAxis"));
  page->Plot(1).plot->SetName(QStringLiteral("Plot-1"));
  Click(thirdAxis);
  EXPECT_EQ(EnabledCommands(), "1110");
  Click(secondPlot);
  EXPECT_EQ(EnabledCommands(), "1110");
  // A disabled button does nothing.
  Press(res::kIdDeleteSelectedItem);
  EXPECT_EQ(page->PlotCount(), 2);
}

// A command that cannot act on the selected node looks disabled and says why: in its tip, and
// in the status bar when its button is clicked anyway or Delete is pressed in the tree.
TEST_F(ClassViewTest, RefusedCommandsLookDisabledAndSayWhy) {
  CChildFrame* document = NewDocument();
  CWCollection<CWAxis>& axes = document->GraphPage(0)->Graph()->Axes();
  struct Row {
    QStringList path;
    int id;
    const char* why;
  };
  const Row rows[] = {
      {{}, res::kIdAddNewAxis, "select a graph or one of its plots or axes to add an axis"},
      {{}, res::kIdAddNewPlot, "select a graph or one of its plots or axes to add a plot"},
      {{"Graph-1", "Axes", "YAxis-1"},
       res::kIdDeleteSelectedItem,
       "first Y axis cannot be deleted"},
      {{"Graph-1", "Axes", "XAxis"}, res::kIdDeleteSelectedItem, "X axis cannot be deleted"},
      {{"Graph-1"}, res::kIdDeleteSelectedItem, "first graph of a document"},
      {{"Graph-1", "Plots", "Plot-1"}, res::kIdDeleteSelectedItem, "first plot of a graph"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path.join(u'/').toStdString() + " " + std::to_string(row.id));
    Click(Node(0, row.path));
    Frame()->statusBar()->clearMessage();
    QAction* action = View()->ToolBar()->Action(row.id);
    QWidget* button = View()->ToolBar()->widgetForAction(action);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(action->toolTip().contains(QString::fromLatin1(row.why)))
        << action->toolTip().toStdString();
    const QStringList before = Describe();
    Press(row.id);
    EXPECT_TRUE(Frame()->statusBar()->currentMessage().contains(QString::fromLatin1(row.why)))
        << Frame()->statusBar()->currentMessage().toStdString();
    EXPECT_EQ(Describe(), before);
  }

  // The Delete key in the tree: refused with its reason, or the node is deleted.
  Click(Node(0, {"Graph-1", "Axes", "YAxis-1"}));
  Frame()->statusBar()->clearMessage();
  QTest::keyClick(Tree(), Qt::Key_Delete);
  EXPECT_TRUE(Frame()->statusBar()->currentMessage().contains("first Y axis"));
  EXPECT_EQ(axes.Count(), 2);
  Click(Node(0, {"Graph-1", "Axes"}));
  Press(res::kIdAddNewAxis);
  Click(Node(0, {"Graph-1", "Axes", "YAxis-2"}));
  EXPECT_FALSE(View()->ToolBar()->Action(res::kIdDeleteSelectedItem)->toolTip().contains(":"));
  QTest::keyClick(Tree(), Qt::Key_Delete);
  EXPECT_EQ(axes.Count(), 2);
  EXPECT_EQ(ChildTexts(Node(0, {"Graph-1", "Axes"})), (QStringList{"XAxis", "YAxis-1"}));
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

TEST_F(ClassViewTest, PlotsAreAddedAndDeletedOnThePageAndInTheTree) {
  CChildFrame* document = NewDocument();
  CGraphPage& page = *document->GraphPage(0);
  QSignalSpy selections(View(), &CClassView::TreeSelection);
  QTreeWidgetItem* plots = Node(0, {"Graph-1", "Plots"});
  Click(plots);
  Press(res::kIdAddNewPlot);
  Press(res::kIdAddNewPlot);
  ASSERT_EQ(page.PlotCount(), 3);
  EXPECT_EQ(ChildTexts(plots), PlotNames(page));
  EXPECT_EQ(page.Plot(2).document, static_cast<CChildFrameData*>(document));
  EXPECT_EQ(CViewTree::Reference(plots->child(2)), &page.Plot(2));

  Click(plots->child(1));
  ASSERT_EQ(selections.last().at(0).toInt(), kNodePlot);
  EXPECT_EQ(selections.last().at(1).value<void*>(), &page.Plot(1));
  Press(res::kIdDeleteSelectedItem);

  EXPECT_EQ(PlotNames(page), (QStringList{"Plot-1", "Plot-3"}));
  EXPECT_EQ(ChildTexts(plots), (QStringList{"Plot-1", "Plot-3"}));
  ASSERT_EQ(page.PlotCount(), 2);
  EXPECT_EQ(page.Plot(1).plot, &page.Graph()->Plots().Item(2));
  EXPECT_EQ(page.Plot(1).plotIndex, 2);
  // Exactly the deleted plot's legend line goes; the others keep their names.
  CWCollection<CWLabel>& labels = page.Graph()->Labels();
  EXPECT_NE(labels.IndexOf(QStringLiteral("L0")), 0);
  EXPECT_EQ(labels.IndexOf(QStringLiteral("L1")), 0);
  EXPECT_NE(labels.IndexOf(QStringLiteral("L2")), 0);
  EXPECT_EQ(page.LegendLineCount(), 2);
  // The plots group is selected and handed on.
  EXPECT_EQ(Tree()->currentItem(), plots);
  EXPECT_EQ(selections.last().at(0).toInt(), kNodePlots);
  EXPECT_EQ(selections.last().at(1).value<void*>(), &page.Graph()->Plots());
}

// Pixels of the graph as the screen shows it now that come near a colour (red lowest).
int PixelsNear(CGraphPage& page, std::uint32_t colorref) {
  auto* canvas = page.Graph()->findChild<QCustomPlot*>();
  const QImage image = canvas->grab().toImage();
  const QColor want = FromColorref(colorref);
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
              std::abs(c.blue() - want.blue()) <
          40) {
        ++count;
      }
    }
  }
  return count;
}

// The graph follows a delete at once: the plot's line and legend line leave the screen without
// a switch of tabs, and the cursor readouts are written again for the legend line gone.
TEST_F(ClassViewTest, DeletedPlotLeavesTheScreenAndTheReadoutsAreRefreshed) {
  QByteArray csv = "p,q,r\n";
  for (int i = 0; i < 40; ++i) {
    csv += QByteArray::number(i % 7) + ',' + QByteArray::number((i * 3) % 5 + 10) + ',' +
           QByteArray::number(20 - i % 4) + '\n';
  }
  CChildFrame* document = Frame()->OpenDataFile(WriteFile("three.csv", csv));
  ASSERT_TRUE(WaitLoaded(document));
  CGraphPage& page = *document->GraphPage(0);
  ASSERT_EQ(page.PlotCount(), 3);
  for (int i = 0; i < page.PlotCount(); ++i) page.Plot(i).plot->SetWidth(3);
  page.OnCommand(CGraphPage::kAddCursorX);
  QApplication::processEvents();
  const std::uint32_t deleted = page.Plot(1).plot->Color();
  ASSERT_GT(PixelsNear(page, deleted), 20) << "the plot is drawn before the delete";

  QStringList readouts;
  CGraphPage::SetReadoutWatcher(
      [&readouts](const QString& label, const QString&) { readouts << label; });
  QSignalSpy refreshed(&page, &CGraphPage::ReadoutsChanged);
  Click(Node(0, {"Graph-1", "Plots", "q"}));
  Press(res::kIdDeleteSelectedItem);
  QApplication::processEvents();  // one turn of the event loop, as after any click
  CGraphPage::SetReadoutWatcher({});

  ASSERT_EQ(page.PlotCount(), 2);
  EXPECT_EQ(PixelsNear(page, deleted), 0) << "line and legend of the deleted plot still shown";
  EXPECT_GT(PixelsNear(page, page.Plot(1).plot->Color()), 20);
  EXPECT_EQ(refreshed.count(), 1);
  EXPECT_TRUE(readouts.contains(QStringLiteral("C0")));
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

TEST_F(ClassViewTest, AxesAreAddedWithAutomaticScalingAndDeleted) {
  CChildFrame* document = NewDocument();
  CWCollection<CWAxis>& axes = document->GraphPage(0)->Graph()->Axes();
  QTreeWidgetItem* group = Node(0, {"Graph-1", "Axes"});
  Click(group);
  Press(res::kIdAddNewAxis);
  ASSERT_EQ(axes.Count(), 3);
  EXPECT_TRUE(axes.Item(3).Auto());
  EXPECT_EQ(ChildTexts(group), (QStringList{"XAxis", "YAxis-1", axes.Item(3).Name()}));
  EXPECT_EQ(axes.Item(3).Name(), "YAxis-2");

  Click(group->child(2));
  Press(res::kIdDeleteSelectedItem);
  EXPECT_EQ(axes.Count(), 2);
  EXPECT_EQ(ChildTexts(group), (QStringList{"XAxis", "YAxis-1"}));
  EXPECT_EQ(Tree()->currentItem(), group);
}

TEST_F(ClassViewTest, GraphsAreAddedWithTheirTabAndDeletedWithIt) {
  CChildFrame* document = NewDocument();
  QSignalSpy selections(View(), &CClassView::TreeSelection);
  QTreeWidgetItem* root = Node(0, {});
  Click(root);
  Press(res::kIdAddNewGraph);
  ASSERT_EQ(document->GraphPageCount(), 2);
  EXPECT_EQ(document->TabStrip()->count(), 2);
  EXPECT_EQ(document->TabStrip()->currentIndex(), 1);
  EXPECT_EQ(ChildTexts(root), (QStringList{"Graph-1", "Graph-2"}));
  EXPECT_EQ(ChildTexts(Node(0, {"Graph-2"})), (QStringList{"Axes", "Plots"}));
  EXPECT_TRUE(Node(0, {"Graph-2", "Plots"})->isExpanded());

  Click(Node(0, {"Graph-2"}));
  Press(res::kIdDeleteSelectedItem);
  EXPECT_EQ(document->GraphPageCount(), 1);
  EXPECT_EQ(document->TabStrip()->count(), 1);
  EXPECT_EQ(document->TabStrip()->tabText(0), "Graph-1");
  EXPECT_EQ(ChildTexts(root), (QStringList{"Graph-1"}));
  EXPECT_EQ(Tree()->currentItem(), root);
  EXPECT_EQ(selections.last().at(0).toInt(), kNodeDocument);
  EXPECT_EQ(selections.last().at(1).value<void*>(), static_cast<CWorkspaceDocument*>(document));
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

TEST_F(ClassViewTest, OpenedWorkspaceListsItsDocumentsInOrder) {
  WriteFile("a.csv", "x,y\n1,2\n3,4\n");
  WriteFile("b.csv", "u\n5\n6\n");
  const QString path = WriteFile(
      "two.gph",
      "<?xml version=\"1.0\"?>\n<Documents>"
      "<Document File=\"a.csv\"><Graphs>"
      "<Graph Name=\"First\"><Axes><Axis Name=\"X\"/><Axis Name=\"Y\"/><Axis Name=\"Right\"/>"
      "</Axes><Plots><Plot Name=\"p\" Data=\"1\"/><Plot Name=\"q\"/></Plots></Graph>"
      "<Graph Name=\"Second\"><Axes/><Plots/></Graph>"
      "</Graphs></Document>"
      "<Document File=\"b.csv\"><Graphs><Graph Name=\"Only\"><Axes/><Plots><Plot Name=\"r\"/>"
      "</Plots></Graph></Graphs></Document>"
      "</Documents>\n");
  NewDocument();  // closed by the open, its changes discarded
  AnswerSaveQuestion(QMessageBox::Discard);
  m_app->OpenWorkspace(path);
  const QStringList expected{
      "10 a.csv",     " 7 First",     "  0 Axes",    "   5 X",    "   5 Y",   "   5 Right",
      "  1 Plots",    "   3 p",       "   3 q",      " 7 Second", "  0 Axes", "   5 XAxis",
      "   5 YAxis-1", "  1 Plots",    "   3 Plot-1", "10 b.csv",  " 7 Only",  "  0 Axes",
      "   5 XAxis",   "   5 YAxis-1", "  1 Plots",   "   3 r"};
  EXPECT_EQ(Describe(), expected);
  for (int d = 0; d < 2; ++d) {
    EXPECT_EQ(CViewTree::Reference(Tree()->topLevelItem(d)),
              static_cast<CWorkspaceDocument*>(Frame()->Documents()[static_cast<std::size_t>(d)]));
  }
  // The loads add only the columns of each file, after its graphs.
  ASSERT_TRUE(WaitLoaded(Frame()->Documents()[1]));
  WaitFor([&] { return !Frame()->Documents()[0]->IsLoading(); });
  QApplication::processEvents();
  QStringList loaded = expected;
  loaded.insert(15, "  14 y (number)");
  loaded.insert(15, "  14 x (number)");
  loaded.insert(15, " 13 Columns");
  loaded << " 13 Columns"
         << "  14 u (number)";
  EXPECT_EQ(Describe(), loaded);
}

TEST_F(ClassViewTest, LoadedFileShowsThePlotsMadeForIt) {
  CChildFrame* document =
      Frame()->OpenDataFile(WriteFile("three.csv", "t,a,b\n1,2,3\n3,1,4\n2,5,1\n"));
  ASSERT_TRUE(WaitLoaded(document));
  CGraphPage& page = *document->GraphPage(0);
  ASSERT_EQ(page.PlotCount(), 3);
  QTreeWidgetItem* plots = Node(0, {"Graph-1", "Plots"});
  EXPECT_EQ(Tree()->topLevelItem(0)->text(0), "three.csv");
  EXPECT_EQ(ChildTexts(plots), (QStringList{"t", "a", "b"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CViewTree::Reference(plots->child(i)), &page.Plot(i));
  // The plots made for the file can be deleted like any other.
  Click(plots->child(2));
  Press(res::kIdDeleteSelectedItem);
  EXPECT_EQ(page.PlotCount(), 2);
  EXPECT_EQ(ChildTexts(plots), (QStringList{"t", "a"}));
}

// The columns of a file are listed under its document with what they hold; a double-click on a
// number column (or Add Plot on its menu) plots it on the active graph against the graph's X, on
// the Y axis its scale fits or a new one, as one step of undo. Text columns are not plotted.
TEST_F(ClassViewTest, ColumnsLeftOutOfTheFirstGraphAreAddedWithADoubleClick) {
  // t rises (X); a to h fill the first graph's eight plots; big and k are left out; big is a
  // hundred thousand times larger than the rest.
  QByteArray csv = "t,name,a,b,c,d,e,f,g,h,big,k\n";
  const char* const names[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"};
  for (int r = 0; r < 6; ++r) {
    csv += QByteArray::number(r + 1) + "," + names[r];
    for (int c = 0; c < 10; ++c) {
      const int v = (r * 7 + c * 3 + r * r) % 11 + 1;
      csv += "," + QByteArray::number(c == 8 ? v * 100000 : v);
    }
    csv += "\n";
  }
  CChildFrame* document = Frame()->OpenDataFile(WriteFile("many.csv", csv));
  ASSERT_TRUE(WaitLoaded(document));
  QApplication::processEvents();
  CGraphPage& page = *document->GraphPage(0);
  ASSERT_EQ(page.PlotCount(), 8);
  ASSERT_EQ(page.Graph()->Axes().Count(), 2);
  ASSERT_EQ(page.Plot(0).XData, 0);
  QTreeWidgetItem* columns = Node(0, {"Columns"});
  ASSERT_NE(columns, nullptr);
  EXPECT_EQ(CViewTree::Kind(columns), kNodeColumns);
  EXPECT_EQ(ChildTexts(columns),
            (QStringList{"t (number)", "name (text)", "a (number)", "b (number)", "c (number)",
                         "d (number)", "e (number)", "f (number)", "g (number)", "h (number)",
                         "big (number)", "k (number)"}));
  EXPECT_TRUE(Node(0, {"Columns", "k (number)"})->toolTip(0).contains("not plotted"));
  EXPECT_TRUE(Node(0, {"Columns", "a (number)"})->toolTip(0).contains("is plotted"));

  const auto doubleClick = [&](const QString& text) {
    QTreeWidgetItem* node = Node(0, {"Columns", text});
    ASSERT_NE(node, nullptr) << text.toStdString();
    Tree()->scrollToItem(node);
    const QPoint at = Tree()->visualItemRect(node).center();
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
  };
  const std::string before = Snapshot(document);
  const auto plotted = [&](int i) {
    const _PlotData& plot = page.Plot(i);
    return std::tuple(plot.Data, plot.XData, plot.plot->Name().toStdString(),
                      page.Graph()->Axes().IndexOf(plot.plot->YAxis().Name()));
  };

  // k fits the axis of the other small columns; its plot is drawn and selected.
  doubleClick("k (number)");
  ASSERT_EQ(page.PlotCount(), 9);
  EXPECT_EQ(plotted(8), std::tuple(11, 0, std::string("k"), 2));
  EXPECT_EQ(page.Graph()->Axes().Count(), 2);
  EXPECT_GT(page.Plot(8).plot->PointCount(), 0);
  EXPECT_EQ(Tree()->currentItem(), Node(0, {"Graph-1", "Plots", "k"}));
  EXPECT_TRUE(Node(0, {"Columns", "k (number)"})->toolTip(0).contains("is plotted"));
  const std::string withK = Snapshot(document);

  // big fits none: it gets an axis of its own, which goes and comes back with it.
  RightClick(Node(0, {"Columns", "big (number)"}), "Add Plot");
  ASSERT_EQ(page.PlotCount(), 10);
  ASSERT_EQ(page.Graph()->Axes().Count(), 3);
  EXPECT_EQ(plotted(9), std::tuple(10, 0, std::string("big"), 3));
  EXPECT_EQ(ChildTexts(Node(0, {"Graph-1", "Axes"})).size(), 3);
  const std::string withBig = Snapshot(document);
  Undo();
  EXPECT_EQ(Snapshot(document), withK);
  Undo();
  EXPECT_EQ(Snapshot(document), before);
  Redo();
  EXPECT_EQ(Snapshot(document), withK);
  Redo();
  EXPECT_EQ(Snapshot(document), withBig);

  // A text column is refused, with the reason told.
  doubleClick("name (text)");
  EXPECT_EQ(page.PlotCount(), 10);
  EXPECT_TRUE(Frame()->statusBar()->currentMessage().contains("holds text"))
      << Frame()->statusBar()->currentMessage().toStdString();
  EXPECT_EQ(RightClick(Node(0, {"Columns", "name (text)"})), (QStringList{"(Add Plot)"}));

  // The plot goes to the graph shown: a second graph, with the row number for X.
  RightClick(Node(0, {}), "Add Graph");
  ASSERT_EQ(document->GraphPageCount(), 2);
  CGraphPage& second = *document->GraphPage(1);
  doubleClick("a (number)");
  EXPECT_EQ(page.PlotCount(), 10);
  ASSERT_EQ(second.PlotCount(), 2);
  EXPECT_EQ(second.Plot(1).Data, 2);
  EXPECT_EQ(second.Plot(1).XData, -1);
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

TEST_F(ClassViewTest, ClosingADocumentRemovesItsNode) {
  CChildFrame* first = NewDocument();
  CChildFrame* second = NewDocument();
  QSignalSpy cleared(View(), &CClassView::PropertiesCleared);
  Click(Node(0, {"Graph-1", "Plots"}));
  second->parentWidget()->close();
  ASSERT_TRUE(WaitFor([&] { return Frame()->Documents().size() == 1; }));
  ASSERT_EQ(Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(CViewTree::Reference(Tree()->topLevelItem(0)), static_cast<CWorkspaceDocument*>(first));
  EXPECT_EQ(Tree()->currentItem(), Node(0, {"Graph-1", "Plots"}));
  EXPECT_EQ(cleared.count(), 0);

  // With the selected node gone, nothing is selected and the properties are cleared.
  first->parentWidget()->close();
  ASSERT_TRUE(WaitFor([&] { return Frame()->Documents().empty(); }));
  EXPECT_EQ(Tree()->topLevelItemCount(), 0);
  EXPECT_TRUE(Tree()->selectedItems().isEmpty());
  EXPECT_EQ(cleared.count(), 1);
  EXPECT_EQ(EnabledCommands(), "0000");
}

TEST_F(ClassViewTest, ClosingADocumentWhileItLoadsRemovesItsNode) {
  QByteArray text = "a,b\n";
  for (int i = 0; i < 400000; ++i)
    text += QByteArray::number(i) + ',' + QByteArray::number(-i) + '\n';
  CChildFrame* document = Frame()->OpenDataFile(WriteFile("big.csv", text));
  ASSERT_EQ(Tree()->topLevelItemCount(), 1);
  Click(Node(0, {"Graph-1"}));
  ASSERT_TRUE(document->IsLoading());
  document->parentWidget()->close();
  ASSERT_TRUE(WaitFor([&] { return Frame()->Documents().empty(); }));
  EXPECT_EQ(Tree()->topLevelItemCount(), 0);
  QTest::qWait(50);
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

TEST_F(ClassViewTest, ToolbarShowsNoMenuAndThePanePassesTheFocusToTheTree) {
  NewDocument();
  QWidget* toolbar = View()->ToolBar();
  const QPoint at = toolbar->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, toolbar->mapToGlobal(at));
  QApplication::sendEvent(toolbar, &event);
  QApplication::processEvents();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    EXPECT_FALSE(qobject_cast<QMenu*>(widget) && widget->isVisible());
  }
  Frame()->activateWindow();
  View()->setFocus();
  EXPECT_TRUE(WaitFor([&] { return Tree()->hasFocus(); }, 2000));
}

// A right-click on a node offers what applies to it; what is not possible there is disabled.
TEST_F(ClassViewTest, RightClickOffersWhatAppliesToTheNode) {
  CChildFrame* empty = NewDocument();
  CChildFrame* loaded = Frame()->OpenDataFile(WriteFile("two.csv", "x,y\n1,2\n3,4\n"));
  ASSERT_TRUE(WaitLoaded(loaded));
  Click(Node(0, {"Graph-1", "Plots"}));
  Press(res::kIdAddNewPlot);
  struct Row {
    int doc;
    QStringList path;
    QStringList entries;
  };
  const Row rows[] = {
      {0, {}, {"Add Graph", "Add Derived Column...", "(Import Settings...)", "(Reload)", "Close"}},
      {1, {}, {"Add Graph", "Add Derived Column...", "Import Settings...", "Reload", "Close"}},
      {0, {"Graph-1"}, {"Add Axis", "Add Plot", "(Delete)", "Rename", "Properties"}},
      {0, {"Graph-1", "Axes"}, {"Add Axis", "Properties"}},
      {0, {"Graph-1", "Axes", "XAxis"}, {"Add Plot", "(Delete)", "Properties"}},
      {0, {"Graph-1", "Plots"}, {"Add Plot", "Properties"}},
      {0, {"Graph-1", "Plots", "Plot-1"}, {"(Delete)", "Properties"}},
      {0, {"Graph-1", "Plots", "Plot-2"}, {"Delete", "Properties"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path.join(u'/').toStdString());
    QTreeWidgetItem* node = Node(row.doc, row.path);
    EXPECT_EQ(RightClick(node), row.entries);
    EXPECT_EQ(Tree()->currentItem(), node);  // the node clicked is the one acted on
  }

  // Rename opens the editor of the graph's name in the properties pane.
  RightClick(Node(0, {"Graph-1"}), "Rename");
  ASSERT_TRUE(WaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }, 5000));
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  editor->selectAll();
  QTest::keyClicks(editor, "Temps");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the editor hands its text over once the key is handled
  EXPECT_EQ(empty->GraphPage(0)->Name(), "Temps");
  EXPECT_EQ(empty->TabStrip()->tabText(0), "Temps");
  EXPECT_EQ(Node(0, {})->child(0)->text(0), "Temps");
  Undo();
  EXPECT_EQ(empty->GraphPage(0)->Name(), "Graph-1");
  EXPECT_EQ(Node(0, {})->child(0)->text(0), "Graph-1");

  // Properties shows the node's settings in the properties pane, which has the keyboard.
  Frame()->PropertiesWnd()->hide();
  RightClick(Node(0, {"Graph-1", "Axes", "XAxis"}), "Properties");
  EXPECT_TRUE(Frame()->PropertiesWnd()->isVisible());
  EXPECT_EQ(Frame()->PropertiesWnd()->ShownKind(), CPropertiesWnd::kShowAxis);
  EXPECT_TRUE(Frame()->PropertiesWnd()->isAncestorOf(QApplication::focusWidget()));

  // Add Plot on an axis draws the new plot against that axis; Add Axis on a graph adds to it.
  CGraphPage& page = *empty->GraphPage(0);
  RightClick(Node(0, {"Graph-1"}), "Add Axis");
  ASSERT_EQ(page.Graph()->Axes().Count(), 3);
  RightClick(Node(0, {"Graph-1", "Axes", "YAxis-2"}), "Add Plot");
  ASSERT_EQ(page.PlotCount(), 3);
  EXPECT_EQ(&page.Plot(2).plot->YAxis(), &page.Graph()->Axes().Item(3));
  EXPECT_EQ(ChildTexts(Node(0, {"Graph-1", "Plots"})).size(), 3);

  // Reload loads the file again; Close closes the document.
  QSignalSpy reloaded(loaded, &CChildFrame::DataApplied);
  RightClick(Node(1, {}), "Reload");
  EXPECT_TRUE(reloaded.count() > 0 || reloaded.wait(20000));
  // What was done in a document cannot be undone once it is closed: the steps go, the mark
  // stays.
  EXPECT_TRUE(Frame()->Action(res::kIdEditUndo)->isEnabled());
  RightClick(Node(0, {}), "Close");
  EXPECT_TRUE(WaitFor([&] { return Frame()->Documents().size() == 1; }));
  EXPECT_FALSE(Frame()->Action(res::kIdEditUndo)->isEnabled());
  EXPECT_TRUE(Frame()->windowTitle().startsWith("Vexaplot*"));
  EXPECT_EQ(Frame()->Documents().front(), loaded);
  EXPECT_EQ(Tree()->topLevelItemCount(), 1);
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

// Import Settings opens the import dialog on the document's settings, without the first graph's
// columns; OK reads the file again with the settings chosen, graphs kept, and the properties
// pane shows them; the change is undone and redone, each time reading the file again. Cancel
// changes nothing.
TEST_F(ClassViewTest, ImportSettingsReadsTheFileAgainWithTheSettingsChosen) {
  CChildFrame* document = Frame()->OpenDataFile(WriteFile("comma.csv", "t;v\n1;2,5\n2;3,5\n"));
  ASSERT_TRUE(WaitLoaded(document));
  ASSERT_TRUE(document->Import().decimalComma);
  ASSERT_EQ(document->Column(1)[1], 2.5);
  RightClick(Node(0, {}), "Add Graph");
  ASSERT_EQ(document->GraphPageCount(), 2);
  const int plotted = document->GraphPage(0)->Plot(0).Data;

  const auto values = [&] {
    return std::vector<double>{document->Column(1)[1], document->Column(1)[2]};
  };
  const auto shownDecimalComma = [&] {
    CMFCPropertyGridProperty* item = Frame()->PropertiesWnd()->Grid()->FindItemByData(3039);
    return item != nullptr && item->GetValue().toBool();
  };
  const auto read = [&](const std::function<void()>& act) {
    QSignalSpy applied(document, &CChildFrame::DataApplied);
    act();
    return applied.count() > 0 || applied.wait(20000);
  };
  bool asked = false;
  AnswerImportDialog([&](CImportDialog& dialog) {
    asked = true;
    EXPECT_EQ(dialog.Separator(), 59);
    EXPECT_TRUE(dialog.DecimalCommaBox()->isChecked());
    EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("ImportFirstGraph"))->isVisible());
    QTest::mouseClick(dialog.DecimalCommaBox(), Qt::LeftButton, {},
                      dialog.DecimalCommaBox()->rect().center());
    ClickImportButton(dialog, true);
  });
  ASSERT_TRUE(read([&] { RightClick(Node(0, {}), "Import Settings..."); }));
  EXPECT_TRUE(asked);
  EXPECT_FALSE(document->Import().decimalComma);
  EXPECT_EQ(values(), (std::vector<double>{2, 3}));
  EXPECT_EQ(document->GraphPageCount(), 2);
  EXPECT_EQ(document->GraphPage(0)->Plot(0).Data, plotted);
  EXPECT_FALSE(shownDecimalComma());

  ASSERT_TRUE(read([&] { Undo(); }));
  EXPECT_TRUE(document->Import().decimalComma);
  EXPECT_EQ(values(), (std::vector<double>{2.5, 3.5}));
  EXPECT_TRUE(shownDecimalComma());
  ASSERT_TRUE(read([&] { Redo(); }));
  EXPECT_FALSE(document->Import().decimalComma);
  EXPECT_EQ(values(), (std::vector<double>{2, 3}));

  // Cancel: the settings, the values and the steps stay.
  const int steps = Frame()->History().Stack().count();
  AnswerImportDialog([&](CImportDialog& dialog) {
    QTest::mouseClick(dialog.DecimalCommaBox(), Qt::LeftButton, {},
                      dialog.DecimalCommaBox()->rect().center());
    ClickImportButton(dialog, false);
  });
  RightClick(Node(0, {}), "Import Settings...");
  EXPECT_FALSE(document->Import().decimalComma);
  EXPECT_EQ(Frame()->History().Stack().count(), steps);
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

// A workspace's derived columns are listed under their document and computed when its data
// arrive: a plot of one draws its values, and one that names a column the file lacks shows its
// fault.
TEST_F(ClassViewTest, OpenedWorkspaceComputesItsDerivedColumns) {
  WriteFile("a.csv", "x,y\n1,2\n3,4\n5,8\n");
  const QString path = WriteFile(
      "derived.gph",
      "<?xml version=\"1.0\"?>\n<Documents>"
      "<Document File=\"a.csv\"><Graphs>"
      "<Graph Name=\"First\"><Axes/><Plots><Plot Name=\"s\" Data=\"2\" XData=\"0\"/></Plots>"
      "</Graph></Graphs><Derived Name=\"s\" Expr=\"x + y\"/><Derived Name=\"bad\" Expr=\"z\"/>"
      "</Document></Documents>\n");
  NewDocument();
  AnswerSaveQuestion(QMessageBox::Discard);
  m_app->OpenWorkspace(path);
  CChildFrame* document = Frame()->Documents().front();
  ASSERT_TRUE(WaitLoaded(document));
  QApplication::processEvents();
  EXPECT_EQ(ChildTexts(Node(0, {})), (QStringList{"First", "Columns", "Derived Columns"}));
  QTreeWidgetItem* group = Node(0, {"Derived Columns"});
  EXPECT_EQ(ChildTexts(group), (QStringList{"s = x + y", "bad = z"}));
  EXPECT_EQ(group->child(1)->toolTip(0), "no column named \"z\" at character 1");
  EXPECT_EQ(document->Column(2), XyColumn({0, 3, 7, 13}));
  const CWPlot& plot = *document->GraphPage(0)->Plot(0).plot;
  std::vector<std::pair<double, double>> points;
  for (const XYELMEM& p : plot.GetPoints()) points.emplace_back(p.x, p.y);
  EXPECT_EQ(points, (std::vector<std::pair<double, double>>{{0, 0}, {1, 3}, {3, 7}, {5, 13}}));
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

// A derived column is added from the document's menu with a dialog that keeps a faulty
// expression without change and says where the fault is; it shows under the document after its
// graphs, feeds plots like a column of the file, is edited and deleted from its own menu, and
// every step is undone and redone.
TEST_F(ClassViewTest, DerivedColumnsAreAddedEditedAndDeletedFromTheTree) {
  CChildFrame* document =
      Frame()->OpenDataFile(WriteFile("power.csv", "t,U,I\n1,2,3\n2,4,5\n3,6,7\n"));
  ASSERT_TRUE(WaitLoaded(document));
  const auto dialog = [this] {
    auto* found = View()->findChild<CDerivedColumnDialog*>();
    if (found != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(found));
    }
    return found;
  };
  const auto type = [](QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  };

  RightClick(Node(0, {}), "Add Derived Column...");
  CDerivedColumnDialog* add = dialog();
  ASSERT_NE(add, nullptr);
  type(add->NameEdit(), "P");
  type(add->ExpressionEdit(), "U * J");
  QTest::keyClick(add->ExpressionEdit(), Qt::Key_Return);
  EXPECT_TRUE(add->isVisible());
  EXPECT_EQ(add->FaultLabel()->text(), "no column named \"J\" at character 5");
  EXPECT_EQ(add->ExpressionEdit()->cursorPosition(), 4);
  EXPECT_TRUE(document->Derived().empty());
  EXPECT_EQ(document->ColumnCount(), 3u);
  type(add->ExpressionEdit(), "[U] * I");
  QTest::keyClick(add->ExpressionEdit(), Qt::Key_Return);
  EXPECT_TRUE(WaitFor([&] { return View()->findChild<CDerivedColumnDialog*>() == nullptr; }));

  ASSERT_EQ(document->ColumnCount(), 4u);
  EXPECT_EQ(document->Column(3), XyColumn({0, 6, 20, 42}));
  EXPECT_EQ(ChildTexts(Node(0, {})), (QStringList{"Graph-1", "Columns", "Derived Columns"}));
  EXPECT_EQ(ChildTexts(Node(0, {"Derived Columns"})), (QStringList{"P = [U] * I"}));
  // A plot draws it as it draws a column of the file.
  CGraphPage& page = *document->GraphPage(0);
  page.Plot(0).Data = 3;
  document->ReapplyData();
  EXPECT_EQ(page.Plot(0).plot->PointCount(), 3);
  // Not deleted while a plot draws it.
  RightClick(Node(0, {"Derived Columns", "P = [U] * I"}), "Delete");
  const QStringList boxes = TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains("P cannot be deleted: the plot U of Graph-1 draws it"))
      << boxes[0].toStdString();
  EXPECT_EQ(document->ColumnCount(), 4u);
  page.Plot(0).Data = 0;
  document->ReapplyData();
  // A graph added goes before the derived columns.
  Click(Node(0, {"Graph-1"}));
  Press(res::kIdAddNewGraph);
  EXPECT_EQ(ChildTexts(Node(0, {})),
            (QStringList{"Graph-1", "Graph-2", "Columns", "Derived Columns"}));
  Undo();
  EXPECT_EQ(ChildTexts(Node(0, {})), (QStringList{"Graph-1", "Columns", "Derived Columns"}));

  QTreeWidgetItem* node = Node(0, {"Derived Columns", "P = [U] * I"});
  EXPECT_EQ(RightClick(node), (QStringList{"Edit...", "Delete"}));
  RightClick(node, "Edit...");
  CDerivedColumnDialog* edit = dialog();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->ExpressionEdit()->text(), "[U] * I");
  type(edit->NameEdit(), "U");
  QTest::keyClick(edit->NameEdit(), Qt::Key_Return);
  EXPECT_EQ(edit->FaultLabel()->text(), "a column named \"U\" exists");
  type(edit->NameEdit(), "Q");
  type(edit->ExpressionEdit(), "avg(U, 2)");
  QTest::keyClick(edit->ExpressionEdit(), Qt::Key_Return);
  EXPECT_TRUE(WaitFor([&] { return View()->findChild<CDerivedColumnDialog*>() == nullptr; }));
  EXPECT_EQ(document->Column(3), XyColumn({0, 2, 3, 5}));
  EXPECT_EQ(ChildTexts(Node(0, {"Derived Columns"})), (QStringList{"Q = avg(U, 2)"}));

  RightClick(Node(0, {"Derived Columns", "Q = avg(U, 2)"}), "Delete");
  EXPECT_EQ(document->ColumnCount(), 3u);
  EXPECT_EQ(ChildTexts(Node(0, {})), (QStringList{"Graph-1", "Columns"}));

  Undo();  // the deletion
  EXPECT_EQ(ChildTexts(Node(0, {"Derived Columns"})), (QStringList{"Q = avg(U, 2)"}));
  Undo();  // the edit
  EXPECT_EQ(ChildTexts(Node(0, {"Derived Columns"})), (QStringList{"P = [U] * I"}));
  EXPECT_EQ(document->Column(3), XyColumn({0, 6, 20, 42}));
  Undo();  // the addition
  EXPECT_EQ(document->ColumnCount(), 3u);
  EXPECT_EQ(ChildTexts(Node(0, {})), (QStringList{"Graph-1", "Columns"}));
  Redo();
  Redo();
  EXPECT_EQ(document->Derived(), (std::vector<DerivedColumn>{{u"Q", u"avg(U, 2)"}}));
  EXPECT_EQ(document->Column(3), XyColumn({0, 2, 3, 5}));
}

// Adding and deleting are steps of Undo and Redo: a graph, axis or plot deleted comes back in
// its place with all it held (its settings, its plots, the data they draw), and one added goes
// again; the tree and the tabs follow.
TEST_F(ClassViewTest, AdditionsAndDeletionsAreUndoneAndRedoneWithAllTheyHeld) {
  QByteArray csv = "p,q,r\n";
  for (int i = 0; i < 40; ++i) {
    csv += QByteArray::number(i % 7) + ',' + QByteArray::number((i * 3) % 5 + 10) + ',' +
           QByteArray::number(20 - i % 4) + '\n';
  }
  CChildFrame* document = Frame()->OpenDataFile(WriteFile("three.csv", csv));
  ASSERT_TRUE(WaitLoaded(document));
  CGraphPage& page = *document->GraphPage(0);
  ASSERT_EQ(page.PlotCount(), 3);
  // Settings a plot made anew would not have.
  page.Plot(1).plot->SetWidth(4);
  page.Plot(1).Point = 9;
  page.Plot(1).Start = 3;
  document->ReapplyData();
  ASSERT_TRUE(m_app->SaveWorkspace(m_dir.filePath("run.gph")));
  const QString saved = Frame()->windowTitle();
  const std::string initial = Snapshot(document);

  const int drawn = page.Plot(1).plot->PointCount();
  ASSERT_GT(drawn, 0);
  struct Row {
    const char* name;
    std::function<void()> act;
    std::function<void()> prepare = [] {};  // before the step, not part of it
  };
  const Row rows[] = {
      {"delete the middle plot",
       [&] {
         Click(Node(0, {"Graph-1", "Plots", "q"}));
         Press(res::kIdDeleteSelectedItem);
       }},
      {"add an axis with a plot selected",
       [&] {
         Click(Node(0, {"Graph-1", "Plots", "r"}));
         Press(res::kIdAddNewAxis);
       }},
      {"add a plot on that axis from the menu",
       [&] {
         RightClick(Node(0, {"Graph-1", "Axes", "YAxis-2"}), "Add Plot");
       }},
      {"delete the axis with its plot on it",
       [&] {
         RightClick(Node(0, {"Graph-1", "Axes", "YAxis-2"}), "Delete");
       }},
      {"add a graph with a plot selected",
       [&] {
         Click(Node(0, {"Graph-1", "Plots", "r"}));
         Press(res::kIdAddNewGraph);
       }},
      {"add a graph from the menu", [&] { RightClick(Node(0, {}), "Add Graph"); }},
      {"delete the middle graph, a histogram", [&] { RightClick(Node(0, {"Graph-2"}), "Delete"); },
       [&] {
         CGraphPage& second = *document->GraphPage(1);
         second.SetType(CGraphPage::kHistogram);
         second.Plot(0).Data = 1;
         document->ReapplyData();
         document->ActivatePage(&second);  // a histogram is counted once shown
         QApplication::processEvents();
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.prepare();
    const std::string before = Snapshot(document);
    row.act();
    const std::string after = Snapshot(document);
    ASSERT_NE(after, before);
    EXPECT_EQ(Frame()->windowTitle(), "Vexaplot - run.gph* - three.csv");
    Undo();
    EXPECT_EQ(Snapshot(document), before);
    Redo();
    EXPECT_EQ(Snapshot(document), after);
  }
  // The graph deleted in the middle comes back between the others, fed with its column.
  Undo();
  ASSERT_EQ(document->GraphPageCount(), 3);
  EXPECT_EQ(document->GraphPage(1)->Type(), CGraphPage::kHistogram);
  EXPECT_GT(document->GraphPage(1)->Plot(0).plot->PointCount(), 0);
  EXPECT_EQ(Tree()->currentItem(), Node(0, {"Graph-2"}));

  // Undone to the start: the saved workspace, the deleted plot drawn with its legend line.
  while (Frame()->Action(res::kIdEditUndo)->isEnabled()) Undo();
  EXPECT_EQ(Snapshot(document), initial);
  EXPECT_EQ(Frame()->windowTitle(), saved);
  EXPECT_EQ(page.Plot(1).plot->PointCount(), drawn);
  EXPECT_NE(page.LegendLabel(page.Plot(1)), nullptr);
  EXPECT_EQ(page.LegendLineCount(), 3);
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

}  // namespace
}  // namespace vexaplot
