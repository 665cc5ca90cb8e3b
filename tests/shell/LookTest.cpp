// Application looks: style and palette per look, the radio mark, the stored setting.
#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QStyle>
#include <set>

#include "ApplicationLook.h"
#include "MainFrame.h"
#include "ShellFixture.h"

namespace vexaplot {
namespace {

using LookTest = ShellFixture;

// Reads the look id stored in the application's settings. The default of -1 is returned only when
// the key is absent, so a test can tell "never stored" apart from any look id.
int StoredLook() {
  return QSettings("Quorvant", "Vexaplot").value("Workspace/ApplicationLook", -1).toInt();
}

// Collects each id from 205 to 219 whose action is checked. The looks act as a radio group, so a
// correct frame yields exactly one id. Every id in the range, including ones the menu does not
// show, must have an action, because the result of Action is used without a null check.
QList<int> CheckedLooks(CMainFrame* frame) {
  QList<int> checked;
  for (int id = 205; id <= 219; ++id) {
    if (frame->Action(id)->isChecked()) checked << id;
  }
  return checked;
}

// Without a stored setting the frame starts on look 210, writes it to the settings at once, checks
// only its menu entry and puts that look's window colour into the application palette.
TEST_F(LookTest, FirstStartUsesAndStoresVisualStudio2008) {
  EXPECT_EQ(Frame()->ApplicationLook(), 210);
  EXPECT_EQ(StoredLook(), 210);
  EXPECT_EQ(CheckedLooks(Frame()), QList<int>{210});
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), FindApplicationLook(210)->window);
}

TEST_F(LookTest, EveryLookIsAppliedMarkedAndStored) {
  for (int id = 205; id <= 219; ++id) {
    SCOPED_TRACE(id);
    Frame()->Action(id)->trigger();
    QApplication::processEvents();  // the palette reaches the windows by events
    EXPECT_EQ(Frame()->ApplicationLook(), id);
    EXPECT_EQ(StoredLook(), id);
    const ApplicationLook* look = FindApplicationLook(id);
    ASSERT_NE(look, nullptr);
    // Both names are lower-cased before comparing, so only the letters of the style name must
    // match the table.
    EXPECT_EQ(QApplication::style()->name().toLower(), QString(look->style).toLower());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), look->window);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), look->highlight);
    // The frame's own palette is checked too, so the palette must have reached the window and not
    // just the application.
    EXPECT_EQ(Frame()->palette().color(QPalette::Window), look->window);
    EXPECT_EQ(CheckedLooks(Frame()), QList<int>{id});
  }
}

// Only the ids with a menu entry are compared; 211 to 214 are left out. insert returns false in
// second for a repeat, so any two looks with the same style, window colour and highlight colour
// fail, naming the later id.
TEST_F(LookTest, LooksInTheMenuDifferFromEachOther) {
  std::set<std::tuple<QString, QRgb, QRgb>> seen;
  for (int id : {205, 206, 207, 208, 209, 210, 215, 216, 217, 218, 219}) {
    const ApplicationLook* look = FindApplicationLook(id);
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(seen.insert({look->style, look->window.rgb(), look->highlight.rgb()}).second) << id;
  }
  // The black look is a dark one: light text on dark windows.
  const ApplicationLook* black = FindApplicationLook(216);
  EXPECT_LT(black->window.lightness(), 80);
  EXPECT_GT(black->text.lightness(), 180);
}

// Look 212 has no colours of its own. After 217, switching to 212 stores and checks 212 but keeps
// 217's window colour, and its action stays hidden.
TEST_F(LookTest, Office2007WithoutColourStyleTakesTheCurrentOne) {
  Frame()->SetApplicationLook(217);  // silver
  Frame()->SetApplicationLook(212);
  EXPECT_EQ(StoredLook(), 212);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), FindApplicationLook(217)->window);
  EXPECT_EQ(CheckedLooks(Frame()), QList<int>{212});  // no menu entry shows it
  EXPECT_FALSE(Frame()->Action(212)->isVisible());

  // An id with no table entry is ignored, so the look and the stored setting stay 212.
  Frame()->SetApplicationLook(300);  // not a look: nothing changes
  EXPECT_EQ(Frame()->ApplicationLook(), 212);
  EXPECT_EQ(StoredLook(), 212);
}

TEST_F(LookTest, StoredLookIsUsedAtTheNextStart) {
  Frame()->Action(216)->trigger();
  Restart();
  EXPECT_EQ(Frame()->ApplicationLook(), 216);
  EXPECT_EQ(CheckedLooks(Frame()), QList<int>{216});
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), FindApplicationLook(216)->window);

  // Writes an id that is no look straight into the settings before the next restart.
  QSettings("Quorvant", "Vexaplot").setValue("Workspace/ApplicationLook", 12345);
  Restart();  // a value that is no look falls back to the default
  EXPECT_EQ(Frame()->ApplicationLook(), 210);
}

}  // namespace
}  // namespace vexaplot
