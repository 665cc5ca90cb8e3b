// Document windows: tabs, loading with progress, failures, closing during a load.
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <cmath>

#include "ChildFrame.h"
#include "GraphPage.h"
#include "LoadMemory.h"
#include "MainFrame.h"
#include "MyTabCtrl.h"
#include "ProgStatusBar.h"
#include "ShellFixture.h"

namespace vexaplot {
namespace {

using ChildFrameTest = ShellFixture;

// Counts how often a widget is shown.
class ShowCounter : public QObject {
 public:
  // Incremented by the filter, so a show that is undone before the test looks is still counted.
  int shows = 0;
  // Returns false so the Show event still reaches the watched widget and nothing about it changes.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shows;
    return false;
  }
};

// Threads of this process.
int ThreadCount() { return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).count()) - 2; }

// A header "t,a,b" followed by the given number of lines. t counts up from 0, a cycles through i %
// 977 * 0.25, and b is -i % 31, which C++ truncates toward zero (i = 33 gives -2). The reserve
// assumes roughly 24 bytes a line.
QByteArray NumericLines(int lines) {
  QByteArray text = "t,a,b\n";
  text.reserve(lines * 24);
  for (int i = 0; i < lines; ++i) {
    text += QByteArray::number(i) + ',' + QByteArray::number(i % 977 * 0.25) + ',' +
            QByteArray::number(-i % 31) + '\n';
  }
  return text;
}

// A new document starts with one page, so three AddGraphPage calls return 1, 2, 3 and leave four
// tabs, with the last one added being current. Index 4 is past the end and throws.
TEST_F(ChildFrameTest, GraphPagesGetNumberedTabsAlongTheBottom) {
  m_app->OnFileNew();
  CChildFrame* document = Frame()->Documents().front();
  EXPECT_EQ(document->AddGraphPage(), 1);
  EXPECT_EQ(document->AddGraphPage(), 2);
  EXPECT_EQ(document->AddGraphPage(), 3);
  CMyTabCtrl* tabs = document->TabStrip();
  ASSERT_EQ(tabs->count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tabs->tabText(i), QStringLiteral("Graph-%1").arg(i + 1));
    EXPECT_EQ(document->GraphPage(i)->Name(), tabs->tabText(i));
    EXPECT_EQ(tabs->widget(i), document->GraphPage(i));
  }
  EXPECT_EQ(tabs->currentIndex(), 3);
  EXPECT_THROW(document->GraphPage(4), CInvalidArgument);

  document->GraphPage(1)->SetTabTitle("Pressure");
  EXPECT_EQ(tabs->tabText(1), "Pressure");

  // The strip covers the window: the page shown follows a resize.
  QMdiSubWindow* window = Frame()->MdiArea()->currentSubWindow();
  // The window is made normal and resized, then events are processed, so the layout has run before
  // the strip's geometry is compared with the document's rect.
  window->showNormal();
  window->resize(500, 400);
  QApplication::processEvents();
  EXPECT_EQ(tabs->geometry(), document->rect());
}

// Only the current page holds paint buffers. Changing hidden page 0 does not give it any; clicking
// its tab moves the buffers to page 0, and the grab then shows the new background.
TEST_F(ChildFrameTest, OnlyTheShownGraphPageHoldsPaintBuffers) {
  m_app->OnFileNew();
  CChildFrame* document = Frame()->Documents().front();
  for (int i = 0; i < 3; ++i) document->AddGraphPage();
  CMyTabCtrl* tabs = document->TabStrip();
  const auto holding = [&] {
    QList<int> pages;
    for (int i = 0; i < document->GraphPageCount(); ++i) {
      if (document->GraphPage(i)->Graph()->HoldsPaintBuffers()) pages << i;
    }
    return pages;
  };
  // Lets pending show and paint events run, so buffers are allocated before they are counted.
  QApplication::processEvents();
  EXPECT_EQ(holding(), QList<int>{3});

  // A hidden page that changes is drawn when it is shown again.
  document->GraphPage(0)->Graph()->SetBackgroundColor(0x0000FF);  // red
  QApplication::processEvents();
  EXPECT_EQ(holding(), QList<int>{3});
  // Clicks the centre of tab 0's rectangle, so the switch goes through the tab bar as a user's
  // would.
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
  QApplication::processEvents();
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(holding(), QList<int>{0});
  CGraphPage* shown = document->GraphPage(0);
  const QImage image = shown->grab().toImage();
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));
}

// 300000 lines keep the load running long enough for the progress bar to appear. The counter is
// installed before the file is opened, so the show is counted even though the bar is hidden again
// by the time the load ends.
TEST_F(ChildFrameTest, LoadShowsProgressAndEndsWithReady) {
  const QString path = WriteFile("big.csv", NumericLines(300000));
  CProgStatusBar* bar = Frame()->ProgStatusBar();
  ShowCounter counter;
  bar->ProgressBar()->installEventFilter(&counter);
  ASSERT_EQ(bar->MessageText(), "Ready");
  ASSERT_FALSE(bar->ProgressBar()->isVisible());

  CChildFrame* document = Frame()->OpenDataFile(path);
  ASSERT_TRUE(WaitLoaded(document));
  ASSERT_TRUE(WaitFor([&] { return !bar->ProgressBar()->isVisible(); }));
  EXPECT_GE(counter.shows, 1);
  EXPECT_TRUE(WaitFor([&] { return bar->MessageText() == "Ready"; }));
  EXPECT_EQ(document->ColumnCount(), 3u);
  // Columns carry one entry before the data rows, so 300000 lines give 300001 entries and the
  // tests read data from index 1.
  EXPECT_EQ(document->Column(1).size(), 300001u);
  EXPECT_EQ(document->windowTitle(), "big.csv");
  // The bar sits in the message pane, leaving its first 100 pixels to the text.
  EXPECT_EQ(bar->ProgressBar()->x(), CProgStatusBar::kMessageWidth);
}

// StartLoad returns true for a missing file; the failure arrives later through LoadFailed. The
// error message stays queued until TakeMessageBoxes takes it, and only after that does the bar
// hide and the text return to "Ready". The document stays open and empty.
TEST_F(ChildFrameTest, MissingFileIsReportedAndTheDocumentStays) {
  m_app->OnFileNew();
  CChildFrame* document = Frame()->Documents().front();
  const QString missing = m_dir.filePath("nowhere/run1.csv");
  document->SetFile(missing.toStdU16String());
  QSignalSpy failed(document, &CChildFrame::LoadFailed);
  ASSERT_TRUE(document->StartLoad());
  ASSERT_TRUE(failed.wait(20000));
  // Once the load has ended and its last notices have arrived, the bar still shows 1 while
  // the message is open.
  ASSERT_TRUE(WaitFor([&] { return !document->IsLoading(); }));
  QApplication::processEvents();
  CProgStatusBar* bar = Frame()->ProgStatusBar();
  EXPECT_TRUE(bar->ProgressBar()->isVisible());
  EXPECT_EQ(bar->ProgressBar()->value(), 1);
  EXPECT_NE(bar->MessageText(), "Ready");

  // Taking the queued box is what closes the message; the waits below depend on it.
  EXPECT_EQ(TakeMessageBoxes(),
            QStringList{QStringLiteral("Vexaplot|ERROR File %1 not found").arg(missing)});
  ASSERT_EQ(Frame()->Documents().size(), 1u);
  EXPECT_EQ(Frame()->Documents().front(), document);
  EXPECT_EQ(document->windowTitle(), "empty");
  EXPECT_EQ(document->ColumnCount(), 0u);
  EXPECT_TRUE(WaitFor([&] { return !bar->ProgressBar()->isVisible(); }));
  EXPECT_TRUE(WaitFor([&] { return bar->MessageText() == "Ready"; }));
}

// A file opened as a data file loads with the settings detected from it: here a preamble,
// semicolons, decimal commas, quotes and an empty field.
TEST_F(ChildFrameTest, OpenedFileLoadsWithTheDetectedSettings) {
  // Lines end in CRLF. Index 2 of column 1 is the empty field, which the gap mode turns into NaN.
  const QString path = WriteFile("logger.csv",
                                 "Logger 7\r\nSerial 4711\r\n\"t\";\"T\"\r\n"
                                 "\"01.02.2020 10:00\";\"21,5\"\r\n"
                                 "\"01.02.2020 10:05\";\"\"\r\n"
                                 "\"01.02.2020 10:10\";\"22,25\"\r\n");
  CChildFrame* document = Frame()->OpenDataFile(path);
  ASSERT_TRUE(WaitLoaded(document));
  EXPECT_EQ(document->Separator(), ';');
  EXPECT_EQ(document->DataTimeFormat(), u"%d.%m.%Y %H:%M");
  const ImportSettings& import = document->Import();
  EXPECT_EQ(import.skipLines, 2);
  EXPECT_EQ(import.quote, QuoteMode::kDoubleQuote);
  EXPECT_TRUE(import.decimalComma);
  EXPECT_EQ(import.missing, MissingMode::kGap);
  ASSERT_EQ(document->ColumnCount(), 2u);
  EXPECT_EQ(document->ColumnName(1), u"T");
  EXPECT_TRUE(document->IsDateColumn(0));
  EXPECT_EQ(document->Column(1)[1], 21.5);
  EXPECT_TRUE(std::isnan(document->Column(1)[2]));
  EXPECT_EQ(document->Column(1)[3], 22.25);
}

// The reload fails because the file was removed, and it reports exactly one message. The columns
// from the first load stay: index 2 of column 1 is b in the second data row.
TEST_F(ChildFrameTest, FailedReloadKeepsTheEarlierData) {
  const QString path = WriteFile("keep.csv", "a,b\n1,2\n3,4\n");
  CChildFrame* document = Frame()->OpenDataFile(path);
  ASSERT_TRUE(WaitLoaded(document));
  ASSERT_TRUE(QFile::remove(path));
  QSignalSpy failed(document, &CChildFrame::LoadFailed);
  ASSERT_TRUE(document->StartLoad());
  ASSERT_TRUE(failed.wait(20000));
  EXPECT_EQ(TakeMessageBoxes().size(), 1);
  EXPECT_EQ(document->ColumnCount(), 2u);
  EXPECT_EQ(document->Column(1)[2], 4.0);
}

// Two million lines keep the load busy while the window closes; IsLoading is already true when
// OpenDataFile returns. The QPointer becomes null once the subwindow is deleted. The qWait gives
// any late notices time to arrive, and neither DataApplied nor a message box may follow.
TEST_F(ChildFrameTest, ClosingDuringALoadStopsItAndLeavesTheList) {
  const QString path = WriteFile("huge.csv", NumericLines(2000000));
  CChildFrame* document = Frame()->OpenDataFile(path);
  bool applied = false;
  QObject::connect(document, &CChildFrame::DataApplied, [&] { applied = true; });
  ASSERT_TRUE(document->IsLoading());
  QPointer<QMdiSubWindow> window = Frame()->MdiArea()->currentSubWindow();
  window->close();

  EXPECT_TRUE(WaitFor([&] { return window.isNull(); }));
  EXPECT_TRUE(Frame()->Documents().empty());
  // The load's final notice still reaches the status bar.
  CProgStatusBar* bar = Frame()->ProgStatusBar();
  EXPECT_TRUE(WaitFor([&] { return !bar->ProgressBar()->isVisible(); }));
  EXPECT_TRUE(WaitFor([&] { return bar->MessageText() == "Ready"; }));
  QTest::qWait(100);
  EXPECT_FALSE(applied);
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

// The thread count is taken before any load starts, so its return to that level shows the load
// threads ended.
TEST_F(ChildFrameTest, ClosingTheMainWindowDuringLoadsEndsThem) {
  const QString path = WriteFile("huge.csv", NumericLines(1000000));
  const int threadsBefore = ThreadCount();
  int documentNotices = 0;
  QObject::connect(Frame(), &CMainFrame::DocumentsChanged, [&] { ++documentNotices; });
  int dataNotices = 0;
  for (int i = 0; i < 2; ++i) {
    CChildFrame* document = Frame()->OpenDataFile(path);
    QObject::connect(document, &CChildFrame::DataApplied, [&] { ++dataNotices; });
    QObject::connect(document, &CChildFrame::LoadFailed, [&] { ++dataNotices; });
  }
  ASSERT_EQ(Frame()->Documents().size(), 2u);
  // At least one load must still be running, or the teardown would test nothing.
  ASSERT_TRUE(Frame()->Documents()[0]->IsLoading() || Frame()->Documents()[1]->IsLoading());
  // Notices from opening the two documents are discarded; only the teardown may add to the count.
  documentNotices = 0;

  // Destroying the application takes the main window and both documents with it.
  m_app.reset();                  // destroys both documents while they load
  EXPECT_EQ(documentNotices, 0);  // no document leaves the list one by one
  // Every load thread ends, and nothing that was on its way arrives afterwards.
  EXPECT_TRUE(WaitFor([&] { return ThreadCount() <= threadsBefore; }));
  // Drains anything queued by the ended loads before the notices are counted.
  QApplication::processEvents();
  EXPECT_EQ(dataNotices, 0);
  EXPECT_TRUE(TakeMessageBoxes().isEmpty());
}

}  // namespace
}  // namespace vexaplot

namespace vexaplot {
namespace {

// A file that needs more memory than is available: the user is asked first; "Load First Lines"
// loads its beginning and the title says so, Cancel loads nothing and leaves the other open
// documents as they were.
TEST_F(ChildFrameTest, FileTooLargeForTheMemoryAsksFirst) {
  // A second, already loaded document whose columns must stay the same whichever button is
  // pressed.
  const QString other = WriteFile("other.csv", "x,y\n1,2\n3,4\n");
  CChildFrame* kept = Frame()->OpenDataFile(other);
  ASSERT_TRUE(WaitLoaded(kept));
  const QString path = WriteFile("large.csv", NumericLines(200000));
  // Room for about a tenth of its values besides the program's own memory.
  const auto room = kLoadFixedBytes + std::uint64_t(3 * 8 * kValueOverhead * 20000 / kShareForPart);
  qputenv("VEXAPLOT_MEMORY_AVAILABLE", QByteArray::number(qulonglong(room)));
  // The destructor clears the variable even when an ASSERT leaves the test early.
  struct Unset {
    ~Unset() { qunsetenv("VEXAPLOT_MEMORY_AVAILABLE"); }
  } unset;
  // Cancel runs first, then LoadPart opens the same file again into a new document.
  for (const char* button : {"Cancel", "LoadPart"}) {
    SCOPED_TRACE(button);
    QString asked;
    // WhenShown reacts to the dialog with that object name, saves its text and clicks the button
    // whose object name matches.
    WhenShown(QStringLiteral("MemoryQuestion"), [&](QWidget& box) {
      asked = static_cast<QMessageBox&>(box).text();
      auto* target = box.findChild<QPushButton*>(QString::fromLatin1(button));
      ASSERT_NE(target, nullptr);
      QTest::mouseClick(target, Qt::LeftButton);
    });
    CChildFrame* document = Frame()->OpenDataFile(path);
    ASSERT_TRUE(WaitFor([&] { return !asked.isEmpty(); }));
    EXPECT_TRUE(asked.startsWith(QStringLiteral("large.csv needs about "))) << asked.toStdString();
    // After Cancel, the document remains without columns or a running load, and the status text
    // says why.
    if (std::string(button) == "Cancel") {
      QTest::qWait(200);
      EXPECT_EQ(document->ColumnCount(), 0u);
      EXPECT_FALSE(document->IsLoading());
      EXPECT_EQ(Frame()->ProgStatusBar()->MessageText(),
                QStringLiteral("large.csv was not loaded: not enough memory"));
    } else {
      // With index 0 before the data, data line j holds t = j at index j + 1, so the last index
      // rows - 1 holds rows - 2. That holds only when the part ends on a whole line.
      ASSERT_TRUE(WaitLoaded(document));
      ASSERT_EQ(document->ColumnCount(), 3u);
      const std::size_t rows = document->Column(0).size();
      EXPECT_GT(rows, 15000u);
      EXPECT_LT(rows, 25000u);
      EXPECT_EQ(document->Column(0)[rows - 1], double(rows - 2)) << "a whole last line";
      EXPECT_TRUE(document->windowTitle().startsWith(QStringLiteral("large.csv (first ")))
          << document->windowTitle().toStdString();
    }
    // Checked after each button, so neither outcome changes the other document.
    ASSERT_EQ(kept->ColumnCount(), 2u);
    EXPECT_EQ(kept->Column(1)[2], 4.0);
  }
}

}  // namespace
}  // namespace vexaplot
