// The file commands on the real main frame: Open, Save and About through their actions and
// dialogs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ChildFrame.h"
#include "ClassView.h"
#include "GraphPage.h"
#include "ImportDialog.h"
#include "MainFrame.h"
#include "Resource.h"
#include "ShellFixture.h"
#include "ViewTree.h"

namespace vexaplot {
namespace {

class FileCommands : public ShellFixture {
 protected:
  // Triggers a command; once its modal dialog shows, hands it to act.
  void Trigger(int id, std::function<void(QWidget*)> act = {}) {
    if (act) {
      QTimer::singleShot(0, [act] {
        if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000)) {
          ADD_FAILURE() << "no dialog";
          return;
        }
        act(QApplication::activeModalWidget());
      });
    }
    Frame()->Action(id)->trigger();
  }
  // Answers the file dialog with a name in the test's folder (or cancels it); proposed receives
  // the file the dialog offered.
  void TriggerFile(int id, const QString& name, QString* proposed = nullptr) {
    Trigger(id, [this, id, name, proposed](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      // Open takes data files too; Save writes workspaces only.
      const QStringList filters =
          id == res::kIdFileOpen
              ? QStringList(
                    {QStringLiteral("CSV files (*.csv *.tsv *.txt *.dat *.dsv *.lvm *.log)"),
                     QStringLiteral("Gph File (*.gph)"), QStringLiteral("All File (*.*)")})
              : QStringList({QStringLiteral("Gph File (*.gph)"), QStringLiteral("All File (*.*)")});
      EXPECT_EQ(dialog->nameFilters(), filters);
      if (proposed) *proposed = dialog->selectedFiles().value(0);
      if (name.isEmpty()) {
        dialog->reject();
        return;
      }
      dialog->selectFile(m_dir.filePath(name));
      static_cast<QDialog*>(dialog)->accept();
    });
  }
  QByteArray Read(const QString& name) const {
    QFile file(m_dir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void NewDocuments(int count) {
    for (int i = 0; i < count; ++i) Frame()->Action(res::kIdFileNew)->trigger();
  }
  QString Title() const { return Frame()->windowTitle(); }
  // Clicks the node of the first document reached by the texts of path, then the tree's
  // toolbar button of the command.
  void PressOnNode(const QStringList& path, int id) const {
    CViewTree* tree = Frame()->ClassView()->Tree();
    QTreeWidgetItem* node = tree->topLevelItem(0);
    for (const QString& text : path) {
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; node && i < node->childCount() && !next; ++i) {
        if (node->child(i)->text(0) == text) next = node->child(i);
      }
      node = next;
    }
    ASSERT_NE(node, nullptr) << path.join(u'/').toStdString();
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    ASSERT_EQ(tree->currentItem(), node);
    CClassToolBar* bar = Frame()->ClassView()->ToolBar();
    QWidget* button = bar->widgetForAction(bar->Action(id));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  }
  // Answers the Save dialog, once it shows, by typing a name in the test's folder into its
  // file name field and pressing Enter.
  void AnswerSaveDialog(const QString& name) {
    WhenShown(QStringLiteral("WorkspaceFileDialog"), [this, name](QWidget& dialog) {
      auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!field) {
        ADD_FAILURE() << "the Save dialog has no file name field";
        static_cast<QDialog&>(dialog).reject();
        return;
      }
      // Keys go to the window that is active: a dialog not yet active has no default button
      // for Enter to press.
      if (!QTest::qWaitForWindowActive(&dialog)) {
        ADD_FAILURE() << "the Save dialog did not become the active window";
        static_cast<QDialog&>(dialog).reject();
        return;
      }
      field->clear();
      QTest::keyClicks(field, m_dir.filePath(name));
      // The name's completion list may open over the field as the folder's entries arrive
      // and take the first Return: close it and press Return again.
      for (int tries = 0; tries < 5 && dialog.isVisible(); ++tries) {
        QCompleter* completer = field->completer();
        if (completer && completer->popup() && completer->popup()->isVisible())
          completer->popup()->hide();
        QTest::keyClick(field, Qt::Key_Return);
        if (dialog.isVisible()) QTest::qWait(50);
      }
      if (dialog.isVisible()) {
        ADD_FAILURE() << "the Save dialog did not take " << name.toStdString();
        static_cast<QDialog&>(dialog).reject();
      }
    });
  }
};

// A change made by the user marks the title; leaving the workspace (Exit, Open of another one,
// closing the window) asks first. Cancel keeps everything as it is, Save writes the change.
TEST_F(FileCommands, LeavingAChangedWorkspaceAsksToSaveIt) {
  WriteFile(QStringLiteral("a.csv"), "x,y\n1,2\n2,4\n");
  WriteFile(QStringLiteral("other.gph"),
            "<?xml version=\"1.0\"?>\n<Documents>\n<Document File=\"a.csv\"/>\n</Documents>\n");
  NewDocuments(1);
  EXPECT_TRUE(Title().startsWith(QStringLiteral("Vexaplot* - "))) << Title().toStdString();
  TriggerFile(res::kIdFileSave, QStringLiteral("run"));
  EXPECT_TRUE(Title().startsWith(QStringLiteral("Vexaplot - run.gph - "))) << Title().toStdString();

  PressOnNode({QStringLiteral("Graph-1"), QStringLiteral("Plots")}, res::kIdAddNewPlot);
  EXPECT_TRUE(Title().startsWith(QStringLiteral("Vexaplot - run.gph* - ")))
      << Title().toStdString();

  std::shared_ptr<QString> asked = AnswerSaveQuestion(QMessageBox::Cancel);
  Frame()->Action(res::kIdAppExit)->trigger();
  EXPECT_EQ(*asked, QStringLiteral("Save changes to run.gph?"));
  EXPECT_TRUE(Frame()->isVisible());

  asked = AnswerSaveQuestion(QMessageBox::Cancel);
  TriggerFile(res::kIdFileOpen, QStringLiteral("other.gph"));
  EXPECT_EQ(*asked, QStringLiteral("Save changes to run.gph?"));
  ASSERT_EQ(Frame()->Documents().size(), 1u);
  EXPECT_EQ(Frame()->Documents()[0]->File(), u"empty");
  EXPECT_EQ(m_app->WorkspacePath(), m_dir.filePath(QStringLiteral("run.gph")).toStdU16String());
  EXPECT_TRUE(Title().startsWith(QStringLiteral("Vexaplot - run.gph* - ")))
      << Title().toStdString();
  EXPECT_EQ(Read(QStringLiteral("run.gph")).count("<Plot "), 1);

  asked = AnswerSaveQuestion(QMessageBox::Save);
  Frame()->close();
  EXPECT_EQ(*asked, QStringLiteral("Save changes to run.gph?"));
  EXPECT_FALSE(Frame()->isVisible());
  EXPECT_EQ(Read(QStringLiteral("run.gph")).count("<Plot "), 2);
}

// A workspace without a file is given a name when the user chooses Save on the question;
// cancelling the name keeps the window open.
TEST_F(FileCommands, SaveOnTheQuestionAsksForANameFirst) {
  NewDocuments(1);
  std::shared_ptr<QString> asked = AnswerSaveQuestion(QMessageBox::Save);
  WhenShown(QStringLiteral("WorkspaceFileDialog"),
            [](QWidget& dialog) { static_cast<QDialog&>(dialog).reject(); });
  Frame()->close();
  EXPECT_EQ(*asked, QStringLiteral("Save changes to the workspace?"));
  EXPECT_TRUE(Frame()->isVisible());

  asked = AnswerSaveQuestion(QMessageBox::Save);
  AnswerSaveDialog(QStringLiteral("fresh"));
  Frame()->close();
  EXPECT_FALSE(Frame()->isVisible());
  EXPECT_EQ(Read(QStringLiteral("fresh.gph")).count("<Document File=\"empty\""), 1);
}

// Discard opens the other workspace without writing anything; a workspace opened and loaded has
// nothing to ask about when the window closes.
TEST_F(FileCommands, DiscardWritesNothingAndAnOpenedWorkspaceAsksNothing) {
  WriteFile(QStringLiteral("a.csv"), "x,y\n1,2\n2,4\n");
  WriteFile(QStringLiteral("run.gph"),
            "<?xml version=\"1.0\"?>\n<Documents>\n<Document File=\"a.csv\"><Graphs><Graph>"
            "<Plots><Plot Data=\"1\"/></Plots></Graph></Graphs></Document>\n</Documents>\n");
  NewDocuments(1);
  std::shared_ptr<QString> asked = AnswerSaveQuestion(QMessageBox::Discard);
  TriggerFile(res::kIdFileOpen, QStringLiteral("run.gph"));
  EXPECT_EQ(*asked, QStringLiteral("Save changes to the workspace?"));
  EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.gph")}),
            QStringList({QStringLiteral("run.gph")}));
  ASSERT_EQ(Frame()->Documents().size(), 1u);
  ASSERT_TRUE(WaitLoaded(Frame()->Documents()[0]));
  EXPECT_EQ(Title(), QStringLiteral("Vexaplot - run.gph - a.csv"));

  asked = AnswerSaveQuestion(QMessageBox::Cancel);
  Frame()->close();
  EXPECT_EQ(*asked, QString());
  EXPECT_FALSE(Frame()->isVisible());
}

TEST_F(FileCommands, SaveWritesTheWorkspaceAndTitlesTheWindow) {
  EXPECT_FALSE(Frame()->Action(res::kIdFileSave)->isEnabled());
  NewDocuments(2);
  EXPECT_TRUE(Frame()->Action(res::kIdFileSave)->isEnabled());
  TriggerFile(res::kIdFileSave, QStringLiteral("run"));
  const QByteArray saved = Read(QStringLiteral("run.gph"));
  EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Documents>\n"));
  EXPECT_EQ(saved.count("<Document File=\"empty\" Separator=\",\""), 2);
  EXPECT_TRUE(Title().startsWith(QStringLiteral("Vexaplot - run.gph"))) << Title().toStdString();
  EXPECT_EQ(m_app->WorkspacePath(), m_dir.filePath(QStringLiteral("run.gph")).toStdU16String());

  // Another extension is kept; the dialog starts at the workspace path.
  TriggerFile(res::kIdFileSave, QStringLiteral("run.xml"));
  EXPECT_EQ(Read(QStringLiteral("run.xml")), saved);
  EXPECT_TRUE(Title().startsWith(QStringLiteral("Vexaplot - run.xml")));

  // Cancelling changes neither the path nor the title. Save proposes a workspace name only.
  QString proposed;
  TriggerFile(res::kIdFileSave, QString(), &proposed);
  EXPECT_EQ(proposed, m_dir.filePath(QStringLiteral("run.gph")));
  EXPECT_TRUE(Title().startsWith(QStringLiteral("Vexaplot - run.xml")));
  EXPECT_EQ(m_app->WorkspacePath(), m_dir.filePath(QStringLiteral("run.xml")).toStdU16String());
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

// A save that cannot be written leaves what was there and tells the user why; the workspace
// keeps its name in the title and in the next Save dialog.
TEST_F(FileCommands, FailedSaveIsToldAndKeepsTheOldFile) {
  NewDocuments(1);
  TriggerFile(res::kIdFileSave, QStringLiteral("good.gph"));
  ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("run.gph/keep")));
  m_app->SaveWorkspace(m_dir.filePath(QStringLiteral("run.gph")));
  const QStringList boxes = TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(m_dir.filePath(QStringLiteral("run.gph"))))
      << boxes[0].toStdString();
  EXPECT_TRUE(QDir(m_dir.filePath(QStringLiteral("run.gph/keep"))).exists());
  EXPECT_TRUE(Title().startsWith(QStringLiteral("Vexaplot - good.gph"))) << Title().toStdString();
  EXPECT_EQ(m_app->WorkspacePath(), m_dir.filePath(QStringLiteral("good.gph")).toStdU16String());
  QString proposed;
  TriggerFile(res::kIdFileSave, QString(), &proposed);
  EXPECT_EQ(proposed, m_dir.filePath(QStringLiteral("good.gph")));
}

TEST_F(FileCommands, OpenReplacesTheDocuments) {
  WriteFile(QStringLiteral("a.csv"), "x,y\n1,2\n2,4\n3,8\n");
  NewDocuments(1);
  Frame()->Documents()[0]->SetFile(m_dir.filePath(QStringLiteral("a.csv")).toStdU16String());
  Frame()->Documents()[0]->AddGraphPage();
  Frame()->Documents()[0]->GraphPage(1)->Plot(0).Data = 1;
  NewDocuments(1);
  TriggerFile(res::kIdFileSave, QStringLiteral("two.gph"));
  NewDocuments(1);
  ASSERT_EQ(Frame()->Documents().size(), 3u);

  AnswerSaveQuestion(QMessageBox::Discard);  // the third document was never saved
  TriggerFile(res::kIdFileOpen, QStringLiteral("two.gph"));
  ASSERT_EQ(Frame()->Documents().size(), 2u);
  CChildFrame* first = Frame()->Documents()[0];
  EXPECT_EQ(first->File(), m_dir.filePath(QStringLiteral("a.csv")).toStdU16String());
  ASSERT_EQ(first->GraphPageCount(), 2);
  EXPECT_EQ(first->GraphPage(1)->Plot(0).Data, 1);
  EXPECT_TRUE(WaitLoaded(first));
  EXPECT_EQ(first->ColumnCount(), 2u);
  EXPECT_EQ(first->GraphPage(1)->Graph()->Plots().Item(1).PointCount(),
            static_cast<int>(first->Column(1).size()));
  EXPECT_TRUE(Title().startsWith(QStringLiteral("Vexaplot - two.gph")));
  // The second document has the file "empty", which is not there: its load says so, when it
  // has ended.
  QStringList told;
  ASSERT_TRUE(WaitFor([&] {
    told += TakeMessageBoxes();
    return !told.isEmpty();
  }));
  EXPECT_TRUE(told[0].contains(QStringLiteral("empty not found"))) << told[0].toStdString();
}

// An XML file that is not a workspace still closes the documents and names the window; the
// user is told which file and why.
TEST_F(FileCommands, OpenOfAFileThatIsNoWorkspace) {
  NewDocuments(2);
  WriteFile(QStringLiteral("notes.gph"), "<?xml version=\"1.0\"?>\n<html><body/></html>\n");
  AnswerSaveQuestion(QMessageBox::Discard);
  TriggerFile(res::kIdFileOpen, QStringLiteral("notes.gph"));
  EXPECT_TRUE(Frame()->Documents().empty());
  EXPECT_EQ(Title(), QStringLiteral("Vexaplot - notes.gph"));
  const QStringList boxes = TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(m_dir.filePath(QStringLiteral("notes.gph"))));
}

// Open of a data file opens it as a data document beside the open ones: the workspace keeps
// its documents, its path and its title, and Save still proposes the workspace file.
TEST_F(FileCommands, OpenOfADataFileOpensADataDocument) {
  NewDocuments(2);
  TriggerFile(res::kIdFileSave, QStringLiteral("run.gph"));
  WriteFile(QStringLiteral("data.csv"), "x,y\n1,2\n2,4\n3,8\n");
  WriteFile(QStringLiteral("plain.gph"), "\xEF\xBB\xBF \n1;2\n3;4\n");
  // A data file is opened through the import dialog.
  AnswerImportDialog([](CImportDialog& dialog) { ClickImportButton(dialog, true); });
  TriggerFile(res::kIdFileOpen, QStringLiteral("data.csv"));
  ASSERT_EQ(Frame()->Documents().size(), 3u);
  CChildFrame* data = Frame()->Documents()[2];
  EXPECT_EQ(data->File(), m_dir.filePath(QStringLiteral("data.csv")).toStdU16String());
  EXPECT_TRUE(WaitLoaded(data));
  EXPECT_EQ(data->ColumnCount(), 2u);
  EXPECT_EQ(data->windowTitle(), QStringLiteral("data.csv"));
  // A file named like a workspace that holds no XML is a data file as well.
  AnswerImportDialog([](CImportDialog& dialog) { ClickImportButton(dialog, true); });
  TriggerFile(res::kIdFileOpen, QStringLiteral("plain.gph"));
  ASSERT_EQ(Frame()->Documents().size(), 4u);
  EXPECT_EQ(Frame()->Documents()[3]->File(),
            m_dir.filePath(QStringLiteral("plain.gph")).toStdU16String());
  EXPECT_EQ(m_app->WorkspacePath(), m_dir.filePath(QStringLiteral("run.gph")).toStdU16String());
  EXPECT_TRUE(Title().startsWith(QStringLiteral("Vexaplot - run.gph"))) << Title().toStdString();
  QString proposed;
  TriggerFile(res::kIdFileSave, QString(), &proposed);
  EXPECT_EQ(proposed, m_dir.filePath(QStringLiteral("run.gph")));
  TakeMessageBoxes();  // the documents of the workspace have the file "empty"
}

// A FIFO named like a workspace neither blocks Open (no writer ever comes) nor passes for a
// workspace: it opens as a data document whose load says it is not a regular file.
TEST_F(FileCommands, OpenOfAFifoNeitherBlocksNorReadsIt) {
  const QString fifo = m_dir.filePath(QStringLiteral("pipe.gph"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  TriggerFile(res::kIdFileOpen, QStringLiteral("pipe.gph"));
  ASSERT_EQ(Frame()->Documents().size(), 1u);
  EXPECT_EQ(Frame()->Documents()[0]->File(), fifo.toStdU16String());
  QStringList boxes;
  EXPECT_TRUE(WaitFor([&] { return !(boxes = TakeMessageBoxes()).isEmpty(); }, 10000));
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("is not a regular file"))) << boxes[0].toStdString();
}

// A comment after the root element leaves nothing unread: no message.
TEST_F(FileCommands, TrailingCommentIsNoFailure) {
  WriteFile(QStringLiteral("a.csv"), "x,y\n1,2\n");
  WriteFile(QStringLiteral("run.gph"),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Documents>\n"
            "<Document File=\"a.csv\"><Graphs><Graph/></Graphs></Document>\n"
            "</Documents>\n<!-- saved by hand -->\n");
  TriggerFile(res::kIdFileOpen, QStringLiteral("run.gph"));
  ASSERT_EQ(Frame()->Documents().size(), 1u);
  EXPECT_TRUE(WaitLoaded(Frame()->Documents()[0]));
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

TEST_F(FileCommands, CommandLineWorkspaceOpensLikeOpen) {
  const QString text = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF - 8\"?>\n<Documents>\n"
      "<Document File=\"b.csv\"><Graphs><Graph Name=\"First\"/><Graph/></Graphs></Document>\n"
      "<Document File=\"c.csv\"><Graphs/></Document>\n<Unknown/></Documents>\n");
  const QString path = WriteFile(QStringLiteral("cmd.GPH"), text.toLatin1());
  WriteFile(QStringLiteral("b.csv"), "x,y\n1,2\n");
  WriteFile(QStringLiteral("c.csv"), "x,y\n3,4\n");
  m_app->OpenFiles({path});
  ASSERT_EQ(Frame()->Documents().size(), 2u);
  EXPECT_EQ(Frame()->Documents()[0]->GraphPage(0)->Name(), QStringLiteral("First"));
  EXPECT_EQ(Frame()->Documents()[0]->GraphPageCount(), 2);
  EXPECT_TRUE(Title().startsWith(QStringLiteral("Vexaplot - cmd.GPH")));
  for (CChildFrame* document : Frame()->Documents()) {
    EXPECT_TRUE(WaitFor([document] { return !document->IsLoading(); }));
  }
  QApplication::processEvents();
  const QStringList boxes = TakeMessageBoxes();
  // The unknown element is reported, and nothing else; the documents before it are open.
  ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("Generate Data Error")));
}

TEST_F(FileCommands, AboutShowsTheBuildVersion) {
  QString shown;
  Trigger(res::kIdAppAbout, [&shown](QWidget* dialog) {
    auto* text = dialog->findChild<QLabel*>(QStringLiteral("AboutText1001"));
    if (text) shown = text->text();
    qobject_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(shown, QStringLiteral("Vexaplot " VEXAPLOT_VERSION));
}

}  // namespace
}  // namespace vexaplot
