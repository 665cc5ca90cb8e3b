#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class QToolBar;

namespace vexaplot {

class CMainFrame;

// Customisation of the toolbars: show or hide each toolbar, make up to ten toolbars of one's
// own, rename or delete them, and put commands on any toolbar or take them off. Changes apply
// at once.
class CCustomizeDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CCustomizeDialog(CMainFrame* frame);

  QListWidget* ToolbarList() const { return m_toolbars; }
  QListWidget* CommandList() const { return m_commands; }
  QListWidget* ButtonList() const { return m_buttons; }
  QToolBar* SelectedToolbar() const;
  QPushButton* NewButton() const { return m_new; }

  void SelectToolbar(QToolBar* toolbar);
  // Makes a user toolbar with that name and selects it; nullptr when ten exist already.
  QToolBar* NewToolbar(const QString& name);
  // Deletes the selected toolbar if it is a user toolbar.
  void DeleteSelectedToolbar();
  void RenameSelectedToolbar(const QString& name);
  // Puts the command (0: a separator) at the end of the selected toolbar.
  void AddToSelectedToolbar(int id);
  // Takes the button in that row off the selected toolbar.
  void RemoveButton(int row);

 private:
  void FillToolbars();
  void FillButtons();
  void UpdateButtons();
  bool IsUserToolbar(const QToolBar* toolbar) const;

  CMainFrame* m_frame;
  QListWidget* m_toolbars;
  QListWidget* m_commands;
  QListWidget* m_buttons;
  QPushButton* m_new;
  QPushButton* m_rename;
  QPushButton* m_delete;
  QPushButton* m_add;
  QPushButton* m_separator;
  QPushButton* m_remove;
};

}  // namespace vexaplot
