/*
 * Drives CProgStatusBar through direct calls and checks what the user sees: the progress bar shown
 * with each nonzero value and hidden at 0, and the "Ready" message. "Ready" is posted rather than
 * set at once, so the tests wait for the event loop or run it before checking the message.
 * ShowLoadProgress keys each load by the address of an int, and the bar stays up until every
 * running load has reported 0. Colour thresholds pick the bar's Highlight colour.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QTest>

#include "ProgStatusBar.h"

namespace vexaplot {
namespace {

// Each nonzero value shows the bar with that value and keeps "Ready" away; a 0 hides the bar at
// once, even right after 100.
TEST(ProgStatusBarTest, ShownWhileValuesArriveAndReadyAtZero) {
  QMainWindow window;
  auto* bar = new CProgStatusBar(&window);
  window.setStatusBar(bar);
  window.resize(600, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QProgressBar* progress = bar->ProgressBar();
  EXPECT_FALSE(progress->isVisible());
  EXPECT_EQ(progress->minimum(), 0);
  EXPECT_EQ(progress->maximum(), 100);

  struct Step {
    int value;
    bool visible;
  };
  for (const Step step : {Step{1, true}, Step{37, true}, Step{100, true}, Step{0, false},
                          Step{5, true}, Step{0, false}}) {
    SCOPED_TRACE(step.value);
    bar->ShowProgress(step.value);
    EXPECT_EQ(progress->isVisible(), step.visible);
    if (step.visible) {
      EXPECT_EQ(progress->value(), step.value);
      EXPECT_NE(bar->MessageText(), "Ready");
    }
  }
  // "Ready" comes once the events already queued have run.
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->MessageText() == "Ready"; }));
}

// The menu prompt replaces the status text between the 0 and clearMessage, so "Ready" must still
// appear once the prompt is cleared.
TEST(ProgStatusBarTest, LoadEndingUnderAMenuPromptStillHidesTheBar) {
  QMainWindow window;
  auto* bar = new CProgStatusBar(&window);
  window.setStatusBar(bar);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  bar->ShowProgress(40);
  bar->showMessage("Create a new document");  // a menu item's prompt covers the pane
  bar->ShowProgress(0);
  bar->clearMessage();
  EXPECT_FALSE(bar->ProgressBar()->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->MessageText() == "Ready"; }));
}

// The 0 queues "Ready"; the 1 arrives before that event runs and must win, so after processEvents
// the bar is still visible and the message is not "Ready".
TEST(ProgStatusBarTest, ZeroFollowedAtOnceByANewLoadKeepsTheBar) {
  CProgStatusBar bar;
  bar.show();
  bar.ShowProgress(0);
  bar.ShowProgress(1);  // a second load starts before the first one's "Ready" is posted
  QApplication::processEvents();
  EXPECT_TRUE(bar.ProgressBar()->isVisible());
  EXPECT_NE(bar.MessageText(), "Ready");
}

TEST(ProgStatusBarTest, SeveralLoadsKeepTheBarUntilTheLastOneEnds) {
  CProgStatusBar bar;
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  int first = 0;
  int second = 0;
  struct Step {
    const int* load;
    int value;
    bool visible;
    int shown;  // the bar's value while visible
  };
  // The first load ends while the second still runs; a repeated 0 changes nothing.
  for (const Step step :
       {Step{&first, 1, true, 1}, Step{&second, 1, true, 1}, Step{&first, 60, true, 60},
        Step{&second, 20, true, 20}, Step{&first, 0, true, 20}, Step{&first, 0, true, 20},
        Step{&second, 45, true, 45}, Step{&second, 0, false, 0}}) {
    SCOPED_TRACE(testing::Message() << (step.load == &first ? "first " : "second ") << step.value);
    bar.ShowLoadProgress(step.load, step.value);
    QApplication::processEvents();
    EXPECT_EQ(bar.ProgressBar()->isVisible(), step.visible);
    if (step.visible) {
      EXPECT_EQ(bar.ProgressBar()->value(), step.shown);
      EXPECT_NE(bar.MessageText(), "Ready");
    }
  }
  EXPECT_EQ(bar.RunningLoads(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar.MessageText() == "Ready"; }));
}

// With no thresholds every value is blue. In the rows, 10 gives blue, so a threshold counts only
// when strictly below the value. At 51 both 50 and 20 lie below it, and the later-listed 20 gives
// yellow.
TEST(ProgStatusBarTest, ColourIsBlueUnlessAThresholdBelowTheValueSaysOtherwise) {
  CProgStatusBar bar;
  for (int value : {0, 1, 50, 100}) EXPECT_EQ(bar.ProgressColour(value), QColor(0, 0, 255));

  bar.SetThresholds({{10, Qt::red}, {50, Qt::green}, {20, Qt::yellow}});
  struct Row {
    int value;
    QColor colour;
  };
  for (const Row& row :
       {Row{5, QColor(0, 0, 255)}, Row{10, QColor(0, 0, 255)}, Row{11, QColor(Qt::red)},
        Row{30, QColor(Qt::yellow)}, Row{51, QColor(Qt::yellow)}}) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(bar.ProgressColour(row.value), row.colour);
  }
  // ShowProgress applies the chosen colour to the progress bar's Highlight palette role.
  bar.ShowProgress(30);
  EXPECT_EQ(bar.ProgressBar()->palette().color(QPalette::Highlight), QColor(Qt::yellow));
}

}  // namespace
}  // namespace vexaplot
