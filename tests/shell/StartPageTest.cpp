// Coming back to files: the recent file list, the File menus' recent files and the start page
// of the empty window.
#include <QApplication>
#include <QCommandLinkButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <memory>

#include "ChildFrame.h"
#include "GraphPage.h"
#include "ImportDialog.h"
#include "MainFrame.h"
#include "RecentFileList.h"
#include "ShellFixture.h"
#include "StartPage.h"

namespace vexaplot {
namespace {

// An organisation and application of their own, so the list tests do not touch the settings the
// application uses.
constexpr char kTestOrganisation[] = "QuorvantTest";
constexpr char kTestApplication[] = "RecentFilesTest";

// Tests CRecentFileList directly on those settings, cleared before and after each test so no
// entries leak into another.
class RecentFileListTest : public ::testing::Test {
 protected:
  void SetUp() override { QSettings(kTestOrganisation, kTestApplication).clear(); }
  void TearDown() override { QSettings(kTestOrganisation, kTestApplication).clear(); }
  // Expected paths are made absolute against the current directory, as the list turns relative
  // additions into absolute ones.
  static QString Abs(const char* name) { return QDir::current().absoluteFilePath(name); }
};

TEST_F(RecentFileListTest, NewestFirstEachOnceAtMostFour) {
  struct Row {
    const char* name;
    std::vector<const char*> added;
    std::vector<const char*> expected;
  };
  // For example a, b, c, a gives a, c, b: the second a takes the first one out and goes to the
  // front.
  const Row rows[] = {
      {"newest first", {"a.csv", "b.gph", "c.csv"}, {"c.csv", "b.gph", "a.csv"}},
      {"a file opened again moves to the top",
       {"a.csv", "b.csv", "c.csv", "a.csv"},
       {"a.csv", "c.csv", "b.csv"}},
      {"the same file by another path is one entry",
       {"a.csv", "sub/../a.csv", "./a.csv"},
       {"a.csv"}},
      {"the oldest leaves beyond four", {"a", "b", "c", "d", "e"}, {"e", "d", "c", "b"}},
      {"an empty path is ignored", {"a", ""}, {"a"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared for each row as well as in SetUp, since all rows run within one test.
    QSettings(kTestOrganisation, kTestApplication).clear();
    CRecentFileList list(kTestOrganisation, kTestApplication);
    for (const char* path : row.added) list.Add(QString::fromLatin1(path));
    QStringList expected;
    for (const char* path : row.expected) expected << Abs(path);
    EXPECT_EQ(list.Files(), expected);
    // Another instance on the same settings reads the same list.
    EXPECT_EQ(CRecentFileList(kTestOrganisation, kTestApplication).Files(), expected);
  }
}

// The list in the inner block is destroyed before the checks, so what is read afterwards comes
// only from settings.
TEST_F(RecentFileListTest, RemovalIsKeptAndForeignSettingsStayApart) {
  {
    CRecentFileList list(kTestOrganisation, kTestApplication);
    list.Add("/data/a.csv");
    list.Add("/data/b.csv");
    list.Add("/data/c.csv");
    list.Remove("/data/b.csv");
    list.Remove("/data/never.csv");  // not there: nothing changes
  }
  EXPECT_EQ(CRecentFileList(kTestOrganisation, kTestApplication).Files(),
            QStringList({"/data/c.csv", "/data/a.csv"}));
  // The entries are plain settings values, File1 the newest.
  QSettings settings(kTestOrganisation, kTestApplication);
  EXPECT_EQ(settings.value("Recent File List/File1").toString(), "/data/c.csv");
  EXPECT_EQ(settings.value("Recent File List/File2").toString(), "/data/a.csv");
  // Three entries were written before the removal; File3 must be gone, not left stale.
  EXPECT_FALSE(settings.contains("Recent File List/File3"));
  // A list of fewer entries reads only as many.
  EXPECT_EQ(CRecentFileList(kTestOrganisation, kTestApplication, 1).Files(),
            QStringList({"/data/c.csv"}));
  // The same application name under another organisation is a separate store and holds no entries.
  EXPECT_TRUE(CRecentFileList("QuorvantOther", kTestApplication).Files().isEmpty());
}

using StartPageTest = ShellFixture;

// The texts of the Recent Files menu's actions in menu order, with their &n prefixes.
QStringList MenuEntries(CMainFrame* frame) {
  QStringList texts;
  for (QAction* action : frame->RecentFilesMenu()->actions()) texts << action->text();
  return texts;
}

// Each recent button reads as its file name, then "in", then its folder, as in "a.csv in" followed
// by the test's folder.
QStringList StartEntries(CMainFrame* frame) {
  QStringList texts;
  for (QCommandLinkButton* button : frame->StartPage()->RecentButtons()) {
    texts << button->text() + " in " + button->description();
  }
  return texts;
}

// Answers the next file dialog named name with path once it is shown; the check runs from the
// event loop, so it also reaches a dialog that a click runs modally. A dialog that does not take
// the answer is cancelled (and a message it shows closed), so that a fault fails the test
// instead of leaving it waiting.
void AnswerFileDialog(const QString& name, const QString& path) {
  auto* timer = new QTimer(qApp);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, name, path, tries] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      // The question about unsaved changes comes after the dialog, from the command itself.
      if (box && box->isVisible() && box->objectName() != QStringLiteral("SaveChangesBox")) {
        ADD_FAILURE() << "the file dialog said: " << box->text().toStdString();
        box->close();
        return;
      }
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      // Matching on the object name keeps a watch for one dialog from answering another.
      if (!dialog || dialog->objectName() != name || !dialog->isVisible()) continue;
      // tries counts the answers typed; past 50, about one second of retries at 20 ms, the dialog
      // is taken to refuse the path.
      if (++*tries > 50) {
        ADD_FAILURE() << "the file dialog did not take " << path.toStdString();
        dialog->reject();
        timer->stop();
        timer->deleteLater();
        return;
      }
      // As a user does: the path typed into the file name box, then Return.
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      // A dialog without a child named fileNameEdit is passed over and tried again on the next
      // tick.
      if (!edit) continue;
      edit->setText(path);
      QTest::keyClick(edit, Qt::Key_Return);
      return;
    }
    if (*tries > 0) {  // answered: the dialog has gone
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(20);
}

void Click(QWidget* widget) {
  // A hidden widget would not take the click, so visibility is asserted first; the failure ends
  // only this helper.
  ASSERT_TRUE(widget->isVisible());
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

TEST_F(StartPageTest, ShownWhileNoDocumentIsOpen) {
  CStartPage* start = Frame()->StartPage();
  EXPECT_TRUE(start->isVisible());
  // The start page covers the whole MDI area.
  EXPECT_EQ(start->geometry(), Frame()->MdiArea()->rect());
  EXPECT_TRUE(start->findChild<QLabel*>("StartDropHint")->isVisible());
  EXPECT_EQ(start->OpenDataButton()->text(), "Open a CSV file...");
  EXPECT_EQ(start->OpenWorkspaceButton()->text(), "Open a workspace...");
  EXPECT_EQ(start->findChild<QLabel*>("StartDropHint")->text(), "or drop a file here");

  m_app->OnFileNew();
  EXPECT_FALSE(start->isVisible());
  CChildFrame* data = Frame()->OpenDataFile(WriteFile("a.csv", "t,v\n1,2\n2,3\n"));
  ASSERT_TRUE(WaitLoaded(data));
  Frame()->Action(57602)->trigger();  // Close
  // The close finishes through the event loop, hence the wait; with one document still open the
  // page stays hidden.
  EXPECT_TRUE(WaitFor([&] { return Frame()->Documents().size() == 1; }));
  EXPECT_FALSE(start->isVisible());
  Frame()->Action(57602)->trigger();
  EXPECT_TRUE(WaitFor([&] { return Frame()->Documents().empty(); }));
  // The page shows again only once no document is open.
  EXPECT_TRUE(WaitFor([&] { return start->isVisible(); }));
}

TEST_F(StartPageTest, OpenButtonsOpenWhatTheDialogsChoose) {
  const QString csv = WriteFile("run.csv", "t,v\n1,2\n2,3\n");
  // Both answers are armed before the click, because the button runs the file dialog and then the
  // import dialog modally, and the click returns only when both are done.
  AnswerFileDialog("DataFileDialog", csv);
  AnswerImportDialog([](CImportDialog& dialog) { ClickImportButton(dialog, true); });
  Click(Frame()->StartPage()->OpenDataButton());
  // The document exists when the modal flow ends, though its data load finishes later, hence
  // WaitLoaded after.
  ASSERT_EQ(Frame()->Documents().size(), 1u);
  EXPECT_EQ(QString::fromStdU16String(Frame()->Documents()[0]->File()), csv);
  ASSERT_TRUE(WaitLoaded(Frame()->Documents()[0]));
  EXPECT_FALSE(Frame()->StartPage()->isVisible());

  const QString workspace = m_dir.filePath("two.gph");
  m_app->SaveWorkspace(workspace);
  Frame()->CloseAllDocuments();
  ASSERT_TRUE(WaitFor([&] { return Frame()->StartPage()->isVisible(); }));
  AnswerFileDialog("WorkspaceFileDialog", workspace);
  AnswerSaveQuestion(QMessageBox::Discard);  // the documents closed are a change
  Click(Frame()->StartPage()->OpenWorkspaceButton());
  // The saved workspace held the one document, which refers to the same CSV file.
  ASSERT_EQ(Frame()->Documents().size(), 1u);
  EXPECT_EQ(QString::fromStdU16String(m_app->WorkspacePath()), workspace);
  EXPECT_EQ(QString::fromStdU16String(Frame()->Documents()[0]->File()), csv);
}

TEST_F(StartPageTest, FileOpenOfACsvFileAsksThroughTheImportDialog) {
  const QString csv = WriteFile("asked.csv", "t;v\n1;2\n2;3\n");
  auto filters = std::make_shared<QStringList>();
  auto* look = new QTimer(qApp);  // notes the filters of the Open dialog while it shows
  QObject::connect(look, &QTimer::timeout, look, [look, filters] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      if (!dialog || !dialog->isVisible()) continue;
      *filters = dialog->nameFilters();
      look->stop();
      look->deleteLater();
    }
  });
  // At 5 ms this polls more often than the 20 ms answer timer, so it can read the filters before
  // the dialog is answered.
  look->start(5);
  // The Open command shows the dialog named WorkspaceFileDialog even for a data file; a CSV chosen
  // there goes on through the import dialog.
  AnswerFileDialog("WorkspaceFileDialog", csv);
  auto asked = std::make_shared<bool>(false);
  AnswerImportDialog([asked](CImportDialog& dialog) {
    *asked = true;
    // The import dialog is expected to propose ';' from the file's content, which nothing in the
    // test sets.
    EXPECT_EQ(dialog.Separator(), ';');
    ClickImportButton(dialog, true);
  });
  Frame()->Action(57601)->trigger();  // Open
  EXPECT_EQ(*filters, QStringList({"CSV files (*.csv *.tsv *.txt *.dat *.dsv *.lvm *.log)",
                                   "Gph File (*.gph)", "All File (*.*)"}));
  EXPECT_TRUE(*asked);
  ASSERT_EQ(Frame()->Documents().size(), 1u);
  CChildFrame* document = Frame()->Documents()[0];
  ASSERT_TRUE(WaitLoaded(document));
  EXPECT_EQ(document->Separator(), ';');
  EXPECT_EQ(document->GraphPage(0)->Plot(0).Data, 1);
}

TEST_F(StartPageTest, OpenedAndSavedFilesComeBackAfterARestart) {
  const QString a = WriteFile("a.csv", "t,v\n1,2\n2,3\n");
  const QString b = WriteFile("b.csv", "t,v\n1,5\n2,6\n");
  m_app->OpenFiles({a, b});
  m_app->SaveWorkspace(m_dir.filePath("both.gph"));
  m_app->OpenFiles({a});  // again: moves to the top, once
  // a was opened last, both.gph was saved before it and b opened before that; a appears once
  // although it was opened twice.
  const QStringList menu = {"&1 " + a, "&2 " + m_dir.filePath("both.gph"), "&3 " + b};
  EXPECT_EQ(MenuEntries(Frame()), menu);

  // The restart keeps the settings, so the menu and the start page are rebuilt from the saved
  // entries.
  Restart();
  EXPECT_EQ(MenuEntries(Frame()), menu);
  EXPECT_EQ(StartEntries(Frame()),
            QStringList({"a.csv in " + m_dir.path(), "both.gph in " + m_dir.path(),
                         "b.csv in " + m_dir.path()}));
  // Both File menus, with and without a document, hold the list.
  for (QAction* top : Frame()->menuBar()->actions()) {
    if (top->text() == "&File") {
      EXPECT_TRUE(top->menu()->actions().contains(Frame()->RecentFilesMenu()->menuAction()));
    }
  }

  // A click on a recent workspace opens it as Open does.
  Click(Frame()->StartPage()->RecentButtons()[1]);
  EXPECT_EQ(QString::fromStdU16String(m_app->WorkspacePath()), m_dir.filePath("both.gph"));
  ASSERT_EQ(Frame()->Documents().size(), 2u);
  EXPECT_FALSE(Frame()->StartPage()->isVisible());
  // Opening the workspace moves it to the top of the list.
  EXPECT_EQ(MenuEntries(Frame()).front(), "&1 " + m_dir.filePath("both.gph"));
  // The menu entry of a data file opens it beside the open documents.
  Frame()->RecentFilesMenu()->actions()[2]->trigger();
  // The workspace brought two documents, so b becomes the third.
  ASSERT_EQ(Frame()->Documents().size(), 3u);
  EXPECT_EQ(QString::fromStdU16String(Frame()->Documents()[2]->File()), b);
  // Opening b beside the workspace's documents raises no message.
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

TEST_F(StartPageTest, AMissingFileLeavesTheListWhenChosenAndTheUserIsTold) {
  const QString gone = WriteFile("gone.csv", "t,v\n1,2\n");
  const QString kept = WriteFile("kept.csv", "t,v\n1,2\n");
  m_app->OpenFiles({gone, kept});
  // Opening and then closing both leaves both in the list while no document is open, so the start
  // page shows them.
  Frame()->CloseAllDocuments();
  ASSERT_TRUE(QFile::remove(gone));
  ASSERT_TRUE(WaitFor([&] { return Frame()->StartPage()->isVisible(); }));
  // kept.csv was added last, so it is button 0 and gone.csv is button 1.
  ASSERT_EQ(Frame()->StartPage()->RecentButtons().size(), 2);

  Click(Frame()->StartPage()->RecentButtons()[1]);  // gone.csv
  const QStringList told = TakeMessageBoxes();
  // Choosing the missing file shows exactly one message, which names its path.
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(gone)) << told[0].toStdString();
  // No document is opened for a file that is gone.
  EXPECT_TRUE(Frame()->Documents().empty());
  EXPECT_EQ(MenuEntries(Frame()), QStringList({"&1 " + kept}));
  ASSERT_EQ(Frame()->StartPage()->RecentButtons().size(), 1);
  EXPECT_EQ(Frame()->StartPage()->RecentButtons()[0]->text(), "kept.csv");
  Restart();
  // The entry is still absent after a restart, so its removal was written to settings.
  EXPECT_EQ(MenuEntries(Frame()), QStringList({"&1 " + kept}));
}

}  // namespace
}  // namespace vexaplot
