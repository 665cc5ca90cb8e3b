#pragma once

#include <QDialog>
#include <QList>

class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;

namespace vexaplot {

// Lists the open document windows to activate one or close the chosen ones.
class CWindowsDialog : public QDialog {
  Q_OBJECT

 public:
  CWindowsDialog(QMdiArea* area, QWidget* parent = nullptr);

  QListWidget* List() const { return m_list; }

  // Activates the selected window and closes the dialog.
  void ActivateSelected();
  // Closes every selected window; the list follows.
  void CloseSelected();

 private:
  void Fill();
  void UpdateButtons();

  QMdiArea* m_area;
  QListWidget* m_list;
  QPushButton* m_activate;
  QPushButton* m_close;
  QList<const QMdiSubWindow*> m_closed;
};

}  // namespace vexaplot
