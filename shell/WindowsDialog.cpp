/*
 * Lists the MDI area's sub-windows by title, and each list item keeps a pointer to its window.
 * Activate makes the single selected window active and accepts the dialog. Close closes every
 * selected window and rebuilds the list. Fill rebuilds the list and ends in UpdateButtons, which
 * sets which buttons are enabled from the size of the selection.
 */
#include "WindowsDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexaplot {

namespace {
// Item data role under which each list item keeps its sub-window, stored as a QObject pointer.
constexpr int kWindowRole = Qt::UserRole + 1;
}

CWindowsDialog::CWindowsDialog(QMdiArea* area, QWidget* parent)
    : QDialog(parent), m_area(area), m_list(new QListWidget(this)) {
  setWindowTitle(tr("Windows"));
  setObjectName(QStringLiteral("WindowsDialog"));
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);

  m_activate = new QPushButton(tr("&Activate"), this);
  m_close = new QPushButton(tr("&Close Window(s)"), this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Vertical, this);
  buttons->addButton(m_activate, QDialogButtonBox::ActionRole);
  buttons->addButton(m_close, QDialogButtonBox::ActionRole);
  // As the default button, Activate is what Enter triggers.
  m_activate->setDefault(true);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_list, 1);
  layout->addWidget(buttons);

  connect(m_activate, &QPushButton::clicked, this, &CWindowsDialog::ActivateSelected);
  connect(m_close, &QPushButton::clicked, this, &CWindowsDialog::CloseSelected);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double click goes to the same slot, which acts only when exactly one item is selected.
  connect(m_list, &QListWidget::itemDoubleClicked, this, &CWindowsDialog::ActivateSelected);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &CWindowsDialog::UpdateButtons);
  // Called after the buttons exist and the connections are made, because Fill ends in
  // UpdateButtons, which uses both buttons.
  Fill();
  resize(420, 300);
}

void CWindowsDialog::Fill() {
  m_list->clear();
  for (QMdiSubWindow* window : m_area->subWindowList()) {
    if (m_closed.contains(window)) continue;  // closed, deleted later
    auto* item = new QListWidgetItem(window->windowTitle(), m_list);
    item->setData(kWindowRole, QVariant::fromValue(static_cast<QObject*>(window)));
    // For any mode but NoSelection, setCurrentItem also selects the item, so the active window
    // starts selected and Activate starts enabled.
    if (window == m_area->currentSubWindow()) m_list->setCurrentItem(item);
  }
  UpdateButtons();
}

void CWindowsDialog::UpdateButtons() {
  const qsizetype selected = m_list->selectedItems().size();
  m_activate->setEnabled(selected == 1);
  m_close->setEnabled(selected > 0);
}

void CWindowsDialog::ActivateSelected() {
  const QList<QListWidgetItem*> items = m_list->selectedItems();
  // With no item or several items selected, nothing happens and the dialog stays open.
  if (items.size() != 1) return;
  auto* window = qobject_cast<QMdiSubWindow*>(items.front()->data(kWindowRole).value<QObject*>());
  if (window) m_area->setActiveSubWindow(window);
  accept();
}

void CWindowsDialog::CloseSelected() {
  // Each QPointer turns null if its window is deleted while other windows are being closed, and
  // the second loop skips such entries.
  QList<QPointer<QMdiSubWindow>> windows;
  for (QListWidgetItem* item : m_list->selectedItems()) {
    windows << qobject_cast<QMdiSubWindow*>(item->data(kWindowRole).value<QObject*>());
  }
  for (const QPointer<QMdiSubWindow>& window : windows) {
    // close() returns false when a window refuses to close, and that window stays listed; a window
    // that accepts goes into m_closed, so Fill leaves it out.
    if (window && window->close()) m_closed << window.data();
  }
  Fill();
}

}  // namespace vexaplot
