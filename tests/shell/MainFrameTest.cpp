// The main window: commands, menus, the list of documents, opening files.
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "ChildFrame.h"
#include "ClassView.h"
#include "DocumentTabs.h"
#include "GraphPage.h"
#include "ImportDialog.h"
#include "MFCPropertyGridCtrl.h"
#include "MainFrame.h"
#include "MeasurementsWnd.h"
#include "MyTabCtrl.h"
#include "ProgStatusBar.h"
#include "PropertiesWnd.h"
#include "Resource.h"
#include "ShellFixture.h"
#include "WindowsDialog.h"
#include "WorkspaceHistory.h"

namespace vexaplot {
namespace {

using MainFrameTest = ShellFixture;

// Returns the texts of the menu bar's top-level entries, in bar order.
QStringList MenuTitles(QMainWindow* frame) {
  QStringList titles;
  for (QAction* action : frame->menuBar()->actions()) titles << action->text();
  return titles;
}

// Returns the command ids, held as action data, of the plain entries of the menu titled title.
// Separators and submenus are skipped. The list is empty when no menu has that title.
QList<int> MenuCommands(QMainWindow* frame, const QString& title) {
  QList<int> ids;
  for (QAction* menu : frame->menuBar()->actions()) {
    if (menu->text() != title) continue;
    for (QAction* action : menu->menu()->actions()) {
      if (!action->isSeparator() && !action->menu()) ids << action->data().toInt();
    }
  }
  return ids;
}

TEST_F(MainFrameTest, CommandsCarryTheirTextsAndKeys) {
  struct Row {
    int id;
    const char* text;
    const char* key;
  };
  // An empty key string builds an empty QKeySequence, so rows with "" assert that the command has
  // no shortcut.
  const Row rows[] = {
      {57600, "&New", "Ctrl+N"},        {57601, "&Open...", "Ctrl+O"},
      {57603, "&Save", "Ctrl+S"},       {57607, "&Print...", "Ctrl+P"},
      {57606, "P&rint Setup...", ""},   {57664, "&About Vexaplot...", ""},
      {57602, "&Close", "Ctrl+W"},      {57604, "Save &As...", ""},
      {57609, "Print Pre&view", ""},    {57643, "&Undo", "Ctrl+Z"},
      {57635, "Cu&t", "Ctrl+X"},        {57634, "&Copy", "Ctrl+C"},
      {57637, "&Paste", "Ctrl+V"},      {57648, "&New Window", ""},
      {131, "&Windows...", ""},         {205, "Windows &2000", ""},
      {206, "Office &XP", ""},          {207, "&Windows XP", ""},
      {208, "Office 200&3", ""},        {209, "Visual Studio 200&5", ""},
      {210, "Visual Studio 200&8", ""}, {215, "&Blue Style", ""},
      {216, "B&lack Style", ""},        {217, "&Silver Style", ""},
      {218, "&Aqua Style", ""},         {57644, "&Redo", "Ctrl+Y"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    QAction* action = Frame()->Action(row.id);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromLatin1(row.text));
    EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(row.key)));
  }
}

// With no document the bar has three menus. The first new document adds Edit and Window and
// lengthens File, and 57665 stays last in File either way.
TEST_F(MainFrameTest, MenusFollowWhetherADocumentIsActive) {
  EXPECT_EQ(MenuTitles(Frame()), (QStringList{"&File", "&View", "&Help"}));
  EXPECT_EQ(MenuCommands(Frame(), "&File"), (QList<int>{57600, 57601, 57602, 57606, 57665}));

  m_app->OnFileNew();
  QApplication::processEvents();
  EXPECT_EQ(MenuTitles(Frame()), (QStringList{"&File", "&Edit", "&View", "&Window", "&Help"}));
  EXPECT_EQ(MenuCommands(Frame(), "&File"),
            (QList<int>{57600, 57601, 57602, 57603, 57604, 32800, 32803, 32801, 32802, 57607, 57609,
                        57606, 57665}));
  EXPECT_EQ(MenuCommands(Frame(), "&Edit"), (QList<int>{57643, 57644, 57635, 57634, 57637}));

  // Closing the sub-windows takes effect through events, so the return to three menus is polled
  // instead of checked at once.
  Frame()->MdiArea()->closeAllSubWindows();
  EXPECT_TRUE(WaitFor([&] { return MenuTitles(Frame()).size() == 3; }));
}

TEST_F(MainFrameTest, NewByKeyMakesAnEmptyDocumentWithGraph1) {
  // Ctrl+N only reaches the frame's shortcut when the window is active, so activation is awaited
  // before the key is sent.
  Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  QTest::keyClick(Frame(), Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(Frame()->Documents().size(), 1u);

  CChildFrame* document = Frame()->Documents().front();
  EXPECT_EQ(document->windowTitle(), "empty");
  EXPECT_EQ(document->File(), u"empty");
  EXPECT_FALSE(document->HasLoadThread());
  EXPECT_EQ(document->ColumnCount(), 0u);
  ASSERT_EQ(document->GraphPageCount(), 1);
  EXPECT_EQ(document->GraphPage(0)->Name(), "Graph-1");
  EXPECT_EQ(document->GraphPage(0)->PlotCount(), 1);
  // Data -1 marks a plot that shows no column, since a new document has no columns.
  EXPECT_EQ(document->GraphPage(0)->Plot(0).Data, -1);
  CMyTabCtrl* tabs = document->TabStrip();
  EXPECT_EQ(tabs->count(), 1);
  EXPECT_EQ(tabs->tabText(0), "Graph-1");
  EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
  EXPECT_EQ(Frame()->ActiveDocument(), document);
  EXPECT_EQ(Frame()->windowTitle(), "Vexaplot* - empty");

  // A second document also starts at "Graph-1", so page names are counted per document, and the
  // newest document becomes the active one.
  QTest::keyClick(Frame(), Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(Frame()->Documents().size(), 2u);
  EXPECT_EQ(Frame()->Documents()[1]->TabStrip()->tabText(0), "Graph-1");
  EXPECT_EQ(Frame()->ActiveDocument(), Frame()->Documents()[1]);
}

TEST_F(MainFrameTest, EnableRulesFollowTheDocuments) {
  // New is enabled at all times; Close, Print and Save need an active document.
  EXPECT_TRUE(Frame()->Action(57600)->isEnabled());
  EXPECT_FALSE(Frame()->Action(57602)->isEnabled());  // Close: no active document
  EXPECT_FALSE(Frame()->Action(57607)->isEnabled());
  EXPECT_FALSE(Frame()->Action(57603)->isEnabled());

  m_app->OnFileNew();
  QApplication::processEvents();
  EXPECT_TRUE(Frame()->Action(57607)->isEnabled());
  EXPECT_TRUE(Frame()->Action(57603)->isEnabled());
  EXPECT_TRUE(Frame()->Action(57602)->isEnabled());
  // Ctrl+P asks for the printer; its Print button, clicked, prints the document's one graph
  // page to the file chosen. It saves nothing: no workspace file is asked for.
  Frame()->Documents().front()->GraphPage(0)->Graph()->Labels().Item(1).Text().SetValue(
      QStringLiteral("PrintedByCtrlP"));
  const QString pdf = m_dir.filePath(QStringLiteral("print.pdf"));
  // Printing goes to a PDF file instead of a device, so the result can be inspected.
  m_app->Printer().setOutputFormat(QPrinter::PdfFormat);
  m_app->Printer().setOutputFileName(pdf);
  bool asked = false;
  // Handles the dialog with that object name when it is shown by clicking its Ok button. If that
  // button is missing, the test fails and rejects the dialog so that it does not block the test.
  WhenShown(QStringLiteral("PrintDialog"), [&asked](QWidget& dialog) {
    asked = true;
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QPushButton* print = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    if (!print) {
      ADD_FAILURE() << "the print dialog has no Print button";
      static_cast<QDialog&>(dialog).reject();
      return;
    }
    QTest::mouseClick(print, Qt::LeftButton, {}, print->rect().center());
  });
  // Any workspace file dialog shown during printing fails the test and is rejected.
  WhenShown(QStringLiteral("WorkspaceFileDialog"), [](QWidget& dialog) {
    ADD_FAILURE() << "Print asked for a workspace file";
    static_cast<QDialog&>(dialog).reject();
  });
  Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  QTest::keyClick(Frame(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(asked);
  // The document stays marked as modified, which shows that printing did not save it.
  EXPECT_TRUE(Frame()->History().IsModified());
  // The page count is read from an external PDF tool. One page is expected, matching the
  // document's single graph page, and the 30 second timeout turns a missing tool into a failure
  // instead of a hang.
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  ASSERT_TRUE(info.waitForFinished(30000)) << "pdfinfo (Debian package poppler-utils) did not run";
  const QString told = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(told.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
      << told.toStdString();
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  // The label text set before printing must appear in the text extracted from the PDF.
  EXPECT_TRUE(text.readAllStandardOutput().contains("PrintedByCtrlP"));
  // Undo, Cut, Paste and New Window stay disabled even with a document open.
  for (int id : {57643, 57635, 57637, 57648}) {
    EXPECT_FALSE(Frame()->Action(id)->isEnabled()) << id;  // no handler
  }
  // Copy, Save As, Print Preview and 32800 are enabled once a document is open.
  for (int id : {57634, 57604, 57609, 32800}) EXPECT_TRUE(Frame()->Action(id)->isEnabled()) << id;

  Frame()->Action(57602)->trigger();  // Close closes the active document
  // The document list shrinks only after the close events have run, so it is polled.
  EXPECT_TRUE(WaitFor([&] { return Frame()->Documents().empty(); }));
  EXPECT_TRUE(WaitFor([&] { return !Frame()->Action(57607)->isEnabled(); }));
  EXPECT_FALSE(Frame()->Action(57603)->isEnabled());
}

TEST_F(MainFrameTest, ClosedDocumentsLeaveTheListInOrder) {
  for (int i = 0; i < 3; ++i) m_app->OnFileNew();
  const std::vector<CChildFrame*> made = Frame()->Documents();
  ASSERT_EQ(made.size(), 3u);

  // A notice about a document that is not in the list changes nothing.
  CChildFrameData stranger;
  // A close notice for an object that is not in the list is ignored. The list keeps the same
  // pointers in the same order.
  Frame()->OnDocumentClosed(&stranger);
  EXPECT_EQ(Frame()->Documents(), made);

  // Closing the middle sub-window removes only made[1], and the other two documents keep their
  // order.
  Frame()->MdiArea()->subWindowList()[1]->close();
  EXPECT_TRUE(WaitFor([&] { return Frame()->Documents().size() == 2; }));
  EXPECT_EQ(Frame()->Documents(), (std::vector<CChildFrame*>{made[0], made[2]}));
}

TEST_F(MainFrameTest, OpenedFileLoadsAndShowsItsColumns) {
  const QString path = WriteFile("run1.csv",
                                 "stamp,temp,hum,flag\n"
                                 "14/06/2023 00:00:00,8.5,80,1\n"
                                 "14/06/2023 00:00:30,8.7,79,0\n"
                                 "14/06/2023 00:01:00,8.9,78,1\n");
  // OpenDataFile returns while the load thread is still running, so WaitLoaded must pass before
  // columns or plots are read.
  CChildFrame* document = Frame()->OpenDataFile(path);
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(Frame()->Documents().size(), 1u);
  EXPECT_TRUE(document->HasLoadThread());
  ASSERT_TRUE(WaitLoaded(document));

  EXPECT_EQ(document->windowTitle(), "run1.csv");
  EXPECT_EQ(Frame()->windowTitle(), "Vexaplot* - run1.csv");
  ASSERT_EQ(document->ColumnCount(), 4u);
  CGraphPage* page = document->GraphPage(0);
  // Four columns give three plots. Column 0, the time stamps, is the X data of each plot, and
  // columns 1 to 3 become Data 1 to 3.
  ASSERT_EQ(page->PlotCount(), 3);
  for (int plot = 0; plot < 3; ++plot) {
    SCOPED_TRACE(plot);
    EXPECT_EQ(page->Plot(plot).Data, plot + 1);
    EXPECT_EQ(page->Plot(plot).XData, 0);
    EXPECT_EQ(page->Plot(plot).Start, 1);  // the header's empty row is left out
    EXPECT_EQ(page->Plot(plot).document, document);
    const QString column = QString::fromStdU16String(document->ColumnName(plot + 1));
    EXPECT_EQ(page->Plot(plot).plot->Name(), column);
    // Labels L0, L1 and L2 carry the names of the plotted columns, in plot order.
    EXPECT_EQ(page->Graph()->Labels().Item(QStringLiteral("L%1").arg(plot)).Text().Value(), column);
  }
  // A first column of dates gives axis 1 a date-and-time format.
  EXPECT_EQ(page->Graph()->Axes().Item(1).Format(), "dd/mm/yy hh:nn:ss");
}

// With no header and no dates every column is plotted. XData -1 means no X column, and Start 0
// keeps the first row.
TEST_F(MainFrameTest, OpenedFileWithoutHeaderOrDatesPlotsAgainstTheRow) {
  const QString path = WriteFile("plain.csv", "1,2,3\n4,0,6\n2,8,1\n");
  CChildFrame* document = Frame()->OpenDataFile(path);
  ASSERT_TRUE(WaitLoaded(document));
  CGraphPage* page = document->GraphPage(0);
  ASSERT_EQ(page->PlotCount(), 3);
  for (int plot = 0; plot < 3; ++plot) {
    EXPECT_EQ(page->Plot(plot).Data, plot);
    EXPECT_EQ(page->Plot(plot).XData, -1);
    EXPECT_EQ(page->Plot(plot).Start, 0);
  }
  EXPECT_NE(page->Graph()->Axes().Item(1).Format(), "dd/mm/yy hh:nn:ss");
}

TEST_F(MainFrameTest, OpenedFileWithManyColumnsShowsTheFirstEight) {
  QByteArray header;
  QByteArray row;
  for (int column = 0; column < 40; ++column) {
    // The comma goes before every column but the first, giving c0,c1,...,c39 and 0,1,...,39.
    header += (column ? "," : "") + QByteArray("c") + QByteArray::number(column);
    row += (column ? "," : "") + QByteArray::number(column);
  }
  CChildFrame* document = Frame()->OpenDataFile(WriteFile("wide.csv", header + '\n' + row + '\n'));
  ASSERT_TRUE(WaitLoaded(document));
  ASSERT_EQ(document->ColumnCount(), 40u);  // every column stays in the document
  CGraphPage* page = document->GraphPage(0);
  // All 40 columns load, but only columns 0 to 7 get plots; with no date column the first plot
  // shows column 0.
  ASSERT_EQ(page->PlotCount(), 8);
  EXPECT_EQ(page->Plot(0).Data, 0);
  EXPECT_EQ(page->Plot(7).Data, 7);
  EXPECT_EQ(page->Plot(7).plot->Name(), "c7");
  EXPECT_EQ(page->Graph()->Plots().Count(), 8);
}

// Loading a file into a document made by New keeps its single empty plot at Data -1, so the two
// loaded columns are not plotted.
TEST_F(MainFrameTest, DocumentMadeByNewKeepsItsSinglePlotWhenLoaded) {
  m_app->OnFileNew();
  CChildFrame* document = Frame()->Documents().front();
  document->SetFile(WriteFile("a.csv", "x,y\n1,2\n3,4\n").toStdU16String());
  ASSERT_TRUE(document->StartLoad());
  ASSERT_TRUE(WaitLoaded(document));
  EXPECT_EQ(document->windowTitle(), "a.csv");
  EXPECT_EQ(document->ColumnCount(), 2u);
  ASSERT_EQ(document->GraphPage(0)->PlotCount(), 1);
  EXPECT_EQ(document->GraphPage(0)->Plot(0).Data, -1);
}

TEST_F(MainFrameTest, LoadTheUserStartedBringsItsWindowToTheFront) {
  CChildFrame* first = Frame()->OpenDataFile(WriteFile("first.csv", "a\n1\n2\n"));
  ASSERT_TRUE(WaitLoaded(first));
  CChildFrame* second = Frame()->OpenDataFile(WriteFile("second.csv", "b\n3\n4\n"));
  ASSERT_TRUE(WaitLoaded(second));
  ASSERT_EQ(Frame()->ActiveDocument(), second);

  // LoadFile counts as a load the user started, so on completion the first document becomes active
  // and the frame title follows it.
  ASSERT_TRUE(first->LoadFile());
  ASSERT_TRUE(WaitLoaded(first));
  EXPECT_EQ(Frame()->ActiveDocument(), first);
  EXPECT_EQ(Frame()->windowTitle(), "Vexaplot* - first.csv");
}

// The user works in the second window: a load the program started (a workspace being opened)
// and a re-apply of the first document's data leave it there.
TEST_F(MainFrameTest, ReapplyAndProgramLoadsLeaveTheActiveWindow) {
  CChildFrame* first = Frame()->OpenDataFile(WriteFile("first.csv", "a\n1\n2\n"));
  ASSERT_TRUE(WaitLoaded(first));
  CChildFrame* second = Frame()->OpenDataFile(WriteFile("second.csv", "b\n3\n4\n"));
  ASSERT_TRUE(WaitLoaded(second));
  ASSERT_EQ(Frame()->ActiveDocument(), second);

  // StartLoad counts as a load the program started and leaves the second window active;
  // ReapplyData does the same.
  ASSERT_TRUE(first->StartLoad());
  ASSERT_TRUE(WaitLoaded(first));
  EXPECT_EQ(Frame()->ActiveDocument(), second);
  first->ReapplyData();
  EXPECT_EQ(Frame()->ActiveDocument(), second);
}

TEST_F(MainFrameTest, DroppedCsvFilesOpenAsDocuments) {
  const QString csv = WriteFile("dropped.csv", "v\n1\n2\n");
  const QString other = WriteFile("picture.png", "not data");
  QMimeData onlyOther;
  onlyOther.setUrls({QUrl::fromLocalFile(other)});
  // The enter event is refused when none of the dropped files is a CSV file.
  QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &onlyOther, Qt::LeftButton,
                          Qt::NoModifier);
  QApplication::sendEvent(Frame(), &refused);
  EXPECT_FALSE(refused.isAccepted());

  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(other), QUrl::fromLocalFile(csv)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Frame(), &enter);
  // A drop with at least one CSV file is accepted, even when other files are in it.
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // A dropped file is opened through the import dialog.
  AnswerImportDialog([](CImportDialog& dialog) { ClickImportButton(dialog, true); });
  QApplication::sendEvent(Frame(), &drop);

  // Only the CSV file becomes a document; the other file is skipped.
  ASSERT_EQ(Frame()->Documents().size(), 1u);
  CChildFrame* document = Frame()->Documents().front();
  ASSERT_TRUE(WaitLoaded(document));
  EXPECT_EQ(document->windowTitle(), "dropped.csv");
  EXPECT_EQ(document->GraphPage(0)->Plot(0).Data, 0);
}

TEST_F(MainFrameTest, WindowsDialogActivatesAndClosesDocuments) {
  for (int i = 0; i < 3; ++i) m_app->OnFileNew();
  const std::vector<CChildFrame*> made = Frame()->Documents();
  made[0]->setWindowTitle("one");
  made[1]->setWindowTitle("two");
  made[2]->setWindowTitle("three");

  {
    // The first dialog is scoped so that it is destroyed before the second one lists the windows
    // again.
    CWindowsDialog dialog(Frame()->MdiArea(), Frame());
    ASSERT_EQ(dialog.List()->count(), 3);
    EXPECT_EQ(dialog.List()->item(0)->text(), "one");
    // The list follows the window order and preselects the active window, item 2.
    EXPECT_TRUE(dialog.List()->item(2)->isSelected());  // the active window
    dialog.List()->clearSelection();
    dialog.List()->item(1)->setSelected(true);
    dialog.ActivateSelected();
    EXPECT_EQ(Frame()->ActiveDocument(), made[1]);
  }
  CWindowsDialog dialog(Frame()->MdiArea(), Frame());
  dialog.List()->clearSelection();
  dialog.List()->item(0)->setSelected(true);
  dialog.List()->item(2)->setSelected(true);
  dialog.CloseSelected();
  // The dialog's list shrinks at once to "two", while the documents close through events and are
  // polled.
  ASSERT_EQ(dialog.List()->count(), 1);
  EXPECT_EQ(dialog.List()->item(0)->text(), "two");
  EXPECT_TRUE(WaitFor([&] { return Frame()->Documents().size() == 1; }));
  EXPECT_EQ(Frame()->Documents().front(), made[1]);
}

// Tabs of the document tab area that carry a close button.
QList<int> TabsWithCloseButton(QTabBar* tabs) {
  // Collects the index of each tab with a visible right-side button. Any left-side button adds -1
  // - i, so tab 0 gives -1 and never collides with a right-side index.
  QList<int> with;
  for (int i = 0; i < tabs->count(); ++i) {
    if (QWidget* button = tabs->tabButton(i, QTabBar::RightSide); button && button->isVisible()) {
      with << i;
    }
    if (tabs->tabButton(i, QTabBar::LeftSide)) with << -1 - i;
  }
  return with;
}

// Picks the entry of that text from the menu that opens when button is pressed.
void PickFromButtonMenu(QToolButton* button, const QString& text) {
  // The timer is queued before the click so that it fires while the menu opened by the click is
  // the active popup. ASSERT_NE leaves only this lambda. When no entry matches, the menu is closed
  // so that the click can return, and the test fails.
  QTimer::singleShot(0, [text] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions()) {
      if (action->text() == text) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return;
      }
    }
    menu->close();
    ADD_FAILURE() << "no entry " << text.toStdString();
  });
  QTest::mouseClick(button, Qt::LeftButton);
}

TEST_F(MainFrameTest, DocumentTabsCloseTheActiveOneAndListEveryDocument) {
  for (int i = 0; i < 3; ++i) m_app->OnFileNew();
  const std::vector<CChildFrame*> made = Frame()->Documents();
  made[0]->setWindowTitle("one");
  made[1]->setWindowTitle("two");
  made[2]->setWindowTitle("three");
  QApplication::processEvents();
  QTabBar* tabs = Frame()->DocumentTabs()->TabBar();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->currentIndex(), 2);
  // Only the current tab, the newest document, shows a close button.
  EXPECT_EQ(TabsWithCloseButton(tabs), QList<int>{2});

  // The list stands at the right of the tabs and names every document.
  QToolButton* list = Frame()->DocumentTabs()->ListButton();
  ASSERT_TRUE(list->isVisible());
  // The list button must lie to the right of the last tab, both by position in the frame and by
  // geometry.
  EXPECT_GT(list->mapTo(Frame(), QPoint(0, 0)).x(),
            tabs->mapTo(Frame(), tabs->tabRect(2).topRight()).x());
  EXPECT_LE(tabs->geometry().right(), list->geometry().left());
  PickFromButtonMenu(list, "one");
  EXPECT_EQ(Frame()->ActiveDocument(), made[0]);
  EXPECT_EQ(tabs->currentIndex(), 0);
  // Picking "one" from the list activates made[0], and the close button moves to tab 0.
  EXPECT_EQ(TabsWithCloseButton(tabs), QList<int>{0});

  // The tab's close button closes that document only.
  QWidget* close = tabs->tabButton(0, QTabBar::RightSide);
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
  EXPECT_TRUE(WaitFor([&] { return Frame()->Documents().size() == 2; }));
  EXPECT_EQ(Frame()->Documents(), (std::vector<CChildFrame*>{made[1], made[2]}));
  ASSERT_EQ(tabs->count(), 2);
  // After the close, the button follows whichever tab became current.
  EXPECT_EQ(TabsWithCloseButton(tabs), QList<int>{tabs->currentIndex()});
}

// Tab stays inside a document window; F6 goes round the document and the shown panes, Shift+F6
// the other way.
TEST_F(MainFrameTest, F6MovesTheFocusBetweenTheDocumentAndThePanes) {
  Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  QTest::keyClick(Frame(), Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(Frame()->Documents().size(), 1u);
  CChildFrame* document = Frame()->Documents().front();
  QWidget* tree = Frame()->ClassView()->Tree();
  QWidget* grid = Frame()->PropertiesWnd()->Grid()->GetView();
  ASSERT_FALSE(Frame()->MeasurementsWnd()->isVisible());
  document->TabStrip()->tabBar()->setFocus();
  ASSERT_TRUE(
      WaitFor([&] { return QApplication::focusWidget() == document->TabStrip()->tabBar(); }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // Tab from the document's tab bar keeps the focus inside the document window.
  EXPECT_TRUE(document->isAncestorOf(QApplication::focusWidget())) << "Tab stays in the document";

  const auto press = [](Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, modifiers);
    return QApplication::focusWidget();
  };
  // The focus goes from the document to the tree and then to the grid. The measurements pane is
  // hidden, so it is skipped.
  EXPECT_EQ(press(Qt::NoModifier), tree);
  EXPECT_EQ(press(Qt::NoModifier), grid);
  QWidget* back = press(Qt::NoModifier);
  EXPECT_TRUE(back != nullptr && document->isAncestorOf(back));
  // From the document, Shift+F6 goes back to the last shown pane, the grid.
  EXPECT_EQ(press(Qt::ShiftModifier), grid);
  EXPECT_EQ(press(Qt::ShiftModifier), tree);

  Frame()->MeasurementsWnd()->show();
  // Once the measurements pane is shown it joins the cycle after the grid. The focus starts at the
  // tree left by the previous press.
  EXPECT_EQ(press(Qt::NoModifier), grid);
  QWidget* measurements = press(Qt::NoModifier);
  EXPECT_TRUE(measurements == Frame()->MeasurementsWnd() ||
              Frame()->MeasurementsWnd()->isAncestorOf(measurements));
}

TEST_F(MainFrameTest, PanesStartAt200PixelsAndCanBeMadeNarrower) {
  QDockWidget* tree = Frame()->ClassView();
  QDockWidget* properties = Frame()->PropertiesWnd();
  EXPECT_EQ(tree->width(), 200);
  EXPECT_EQ(properties->width(), 200);
  EXPECT_GE(tree->widget()->height(), 200);
  EXPECT_GE(properties->widget()->height(), 200);

  // Drag the separator between the panes and the documents 80 pixels to the left; the frame
  // moves the separator once the events of each step have run.
  const int separator = Frame()->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent);
  // Presses in the middle of the separator just right of the tree pane, halfway down that pane.
  const QPoint from(tree->geometry().right() + 1 + separator / 2, tree->geometry().center().y());
  QTest::mousePress(Frame(), Qt::LeftButton, {}, from);
  // The drag moves in eight steps of 10 pixels, and events run after each step so the frame moves
  // the separator. The result is 200 - 80 = 120.
  for (int dx = 10; dx <= 80; dx += 10) {
    QTest::mouseMove(Frame(), from - QPoint(dx, 0));
    QApplication::processEvents();
  }
  QTest::mouseRelease(Frame(), Qt::LeftButton, {}, from - QPoint(80, 0));
  QApplication::processEvents();
  EXPECT_EQ(tree->width(), 120);
  // Both panes share the dragged column, so both narrow to 120.
  EXPECT_EQ(properties->width(), 120);
}

TEST_F(MainFrameTest, PlacementAndPanesAreRestored) {
  const QRect free = Frame()->screen()->availableGeometry();
  // The window is three quarters of the free screen in each direction and is placed 40 and 50
  // pixels in from its corner.
  const QSize size(free.width() * 3 / 4, free.height() * 3 / 4);
  Frame()->setGeometry(QRect(free.topLeft() + QPoint(40, 50), size));
  Frame()->PropertiesWnd()->hide();
  Frame()->statusBar()->hide();
  Restart();
  // Restart restores the size, the hidden properties pane, the shown tree pane, the hidden status
  // bar and the unchecked status bar command.
  EXPECT_EQ(Frame()->size(), size);
  EXPECT_FALSE(Frame()->PropertiesWnd()->isVisible());
  EXPECT_TRUE(Frame()->ClassView()->isVisible());
  EXPECT_FALSE(Frame()->statusBar()->isVisible());
  EXPECT_FALSE(Frame()->Action(res::kIdViewStatusBar)->isChecked());
}

// The window never starts larger than the screen: not at its first start (its size in
// device-independent pixels grows with the scale factor), nor with a placement saved on a
// larger screen.
TEST_F(MainFrameTest, WindowStartsInsideTheScreen) {
  const QRect free = Frame()->screen()->availableGeometry();
  EXPECT_TRUE(free.contains(Frame()->frameGeometry()))
      << "first start: " << Frame()->frameGeometry().width() << "x"
      << Frame()->frameGeometry().height() << " on " << free.width() << "x" << free.height();
  // Saves a placement twice the size of the screen that starts halfway across it.
  Frame()->setGeometry(QRect(free.topLeft() + QPoint(free.width() / 2, 10), free.size() * 2));
  Restart();
  EXPECT_TRUE(free.contains(Frame()->frameGeometry()))
      << "restored: " << Frame()->frameGeometry().width() << "x"
      << Frame()->frameGeometry().height() << " on " << free.width() << "x" << free.height();
  // The window is kept inside the screen but no narrower than half its width.
  EXPECT_GE(Frame()->width(), free.width() / 2) << "still a window to work in";
}

}  // namespace
}  // namespace vexaplot
