// Toolbars: the Standard toolbar, user toolbars, customisation and their restoration.
#include <QAction>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include "CustomizeDialog.h"
#include "MainFrame.h"
#include "Resource.h"
#include "ShellFixture.h"

namespace vexaplot {
namespace {

using ToolbarTest = ShellFixture;

// Maps each action to its command id from data(), with 0 for a separator, so the list follows the
// toolbar's order and separators can be compared by position.
QList<int> ButtonIds(QToolBar* toolbar) {
  QList<int> ids;
  for (QAction* action : toolbar->actions())
    ids << (action->isSeparator() ? 0 : action->data().toInt());
  return ids;
}

// Only the frame's user toolbars are searched, so the Standard toolbar is never returned; the
// first title match wins and nullptr means none.
QToolBar* ToolbarNamed(CMainFrame* frame, const QString& name) {
  for (QToolBar* toolbar : frame->UserToolbars()) {
    if (toolbar->windowTitle() == name) return toolbar;
  }
  return nullptr;
}

TEST_F(ToolbarTest, StandardToolbarEndsWithTheCustomizeButton) {
  QToolBar* standard = Frame()->StandardToolbar();
  EXPECT_EQ(standard->windowTitle(), "Standard");
  EXPECT_EQ(ButtonIds(standard), (QList<int>{57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 57607,
                                             32802, 151, 57664, 0, 126}));
  EXPECT_EQ(Frame()->Action(126)->text(), "&Customize...");
}

TEST_F(ToolbarTest, UserToolbarsAreMadeFilledAndRestored) {
  auto* dialog = new CCustomizeDialog(Frame());
  QToolBar* mine = dialog->NewToolbar("Mine");
  ASSERT_NE(mine, nullptr);
  // User toolbars are named Toolbar plus an id counting from 59432, as the loop in the next test
  // shows with 59432 + i.
  EXPECT_EQ(mine->objectName(), "Toolbar59432");
  EXPECT_EQ(dialog->SelectedToolbar(), mine);
  dialog->AddToSelectedToolbar(57600);
  dialog->AddToSelectedToolbar(0);
  dialog->AddToSelectedToolbar(57664);
  dialog->AddToSelectedToolbar(131);
  // Index 3 is the 131 just added, so the commands are left as 57600, 0, 57664; ButtonIds also
  // shows the separator and Customize button the frame appends after them.
  dialog->RemoveButton(3);
  EXPECT_EQ(Frame()->ToolbarCommands(mine), (QList<int>{57600, 0, 57664}));
  EXPECT_EQ(ButtonIds(mine), (QList<int>{57600, 0, 57664, 0, 126}));
  EXPECT_EQ(dialog->ButtonList()->count(), 3);

  // The Standard toolbar can be changed and hidden too.
  dialog->SelectToolbar(Frame()->StandardToolbar());
  dialog->RemoveButton(0);
  // Row 0 of the toolbar list is the Standard toolbar here; unchecking it hides that toolbar.
  dialog->ToolbarList()->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(Frame()->StandardToolbar()->isVisible());

  QToolBar* other = dialog->NewToolbar("Other");
  ASSERT_NE(other, nullptr);
  // Renames "Other", which NewToolbar left selected, so after the restart only "Renamed" is found.
  dialog->RenameSelectedToolbar("Renamed");
  delete dialog;
  Restart();

  ASSERT_EQ(Frame()->UserToolbars().size(), 2u);
  QToolBar* restored = ToolbarNamed(Frame(), "Mine");
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->isVisible());
  EXPECT_EQ(ButtonIds(restored), (QList<int>{57600, 0, 57664, 0, 126}));
  EXPECT_NE(ToolbarNamed(Frame(), "Renamed"), nullptr);
  EXPECT_EQ(Frame()->ToolbarCommands(Frame()->StandardToolbar()).front(), 57601);
  EXPECT_FALSE(Frame()->StandardToolbar()->isVisible());
}

TEST_F(ToolbarTest, AtMostTenUserToolbarsAndOnlyThoseAreDeleted) {
  for (int i = 0; i < res::kMaxUserToolbars; ++i) {
    QToolBar* toolbar = Frame()->CreateUserToolbar(QStringLiteral("T%1").arg(i));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->objectName(), QStringLiteral("Toolbar%1").arg(59432 + i));
  }
  EXPECT_EQ(Frame()->CreateUserToolbar("Eleventh"), nullptr);

  CCustomizeDialog dialog(Frame());
  EXPECT_FALSE(dialog.NewButton()->isEnabled());
  dialog.SelectToolbar(Frame()->StandardToolbar());
  dialog.DeleteSelectedToolbar();  // the Standard toolbar stays
  // The Standard toolbar plus the ten user toolbars.
  EXPECT_EQ(dialog.ToolbarList()->count(), 11);

  QToolBar* third = Frame()->UserToolbars()[2];
  dialog.SelectToolbar(third);
  dialog.DeleteSelectedToolbar();
  // The third toolbar held Toolbar59434, so that id becomes free.
  EXPECT_EQ(Frame()->UserToolbars().size(), 9u);
  EXPECT_TRUE(dialog.NewButton()->isEnabled());
  // The freed id is taken again.
  EXPECT_EQ(Frame()->CreateUserToolbar("Again")->objectName(), "Toolbar59434");
}

}  // namespace
}  // namespace vexaplot
