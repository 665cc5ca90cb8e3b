/*
 * Lets the user manage toolbars: show or hide each one, create, rename and delete their own, and
 * add or remove the commands and separators a toolbar holds. All toolbar state is read and written
 * through the main frame (UserToolbars, ToolbarCommands, SetToolbarCommands); the dialog only
 * mirrors it in three lists. Toolbar-list items carry their QToolBar pointer and command-list
 * items their command id in item roles. Changing the selected toolbar refills the button list, and
 * every refill ends in UpdateButtons, which enables the buttons to match the current selections.
 */
#include "CustomizeDialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "CommandTable.h"
#include "MainFrame.h"
#include "Resource.h"

namespace vexaplot {

namespace {

// Item data roles past Qt::UserRole: one holds the toolbar pointer on toolbar-list items, the
// other the command id on command-list items.
constexpr int kToolbarRole = Qt::UserRole + 1;
constexpr int kCommandRole = Qt::UserRole + 2;

// Turns action text into list text: cuts everything from the first tab on and removes every '&'
// mnemonic marker, e.g. "&Open...\tCtrl+O" becomes "Open...".
QString PlainText(QString text) {
  const qsizetype tab = text.indexOf(u'\t');
  if (tab >= 0) text.truncate(tab);
  return text.remove(u'&');
}

}  // namespace

CCustomizeDialog::CCustomizeDialog(CMainFrame* frame)
    : QDialog(frame),
      m_frame(frame),
      m_toolbars(new QListWidget(this)),
      m_commands(new QListWidget(this)),
      m_buttons(new QListWidget(this)) {
  setObjectName(QStringLiteral("CustomizeDialog"));
  setWindowTitle(tr("Customize"));

  m_new = new QPushButton(tr("&New..."), this);
  m_rename = new QPushButton(tr("&Rename..."), this);
  m_delete = new QPushButton(tr("&Delete"), this);
  m_add = new QPushButton(tr("&Add >"), this);
  m_separator = new QPushButton(tr("Add &Separator >"), this);
  m_remove = new QPushButton(tr("< Re&move"), this);

  // One command-list item per command-table entry, showing its action's icon and plain text; the
  // id kept in kCommandRole is what Add and a double click use.
  for (const res::CommandInfo& command : res::Commands()) {
    QAction* action = m_frame->Action(command.id);
    auto* item = new QListWidgetItem(action->icon(), PlainText(action->text()), m_commands);
    item->setData(kCommandRole, command.id);
  }

  auto* layout = new QGridLayout(this);
  auto label = [this](const QString& text, QWidget* buddy) {
    auto* made = new QLabel(text, this);
    made->setBuddy(buddy);
    return made;
  };
  layout->addWidget(label(tr("Tool&bars:"), m_toolbars), 0, 0);
  layout->addWidget(m_toolbars, 1, 0, 4, 1);
  layout->addWidget(m_new, 1, 1);
  layout->addWidget(m_rename, 2, 1);
  layout->addWidget(m_delete, 3, 1);
  layout->addWidget(label(tr("&Commands:"), m_commands), 5, 0);
  layout->addWidget(m_commands, 6, 0, 4, 1);
  layout->addWidget(m_add, 6, 1);
  layout->addWidget(m_separator, 7, 1);
  layout->addWidget(m_remove, 8, 1);
  layout->addWidget(label(tr("B&uttons of the selected toolbar:"), m_buttons), 5, 2);
  layout->addWidget(m_buttons, 6, 2, 4, 1);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  layout->addWidget(close, 10, 0, 1, 3);

  // The Close button has the reject role, so rejected is the signal it emits; it is wired to
  // accept, so closing counts as acceptance.
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::accept);
  connect(m_toolbars, &QListWidget::currentRowChanged, this, [this] { FillButtons(); });
  // Checking or unchecking a toolbar item shows or hides that toolbar at once; FillToolbars blocks
  // signals while it sets the initial check states, so refilling never toggles visibility.
  connect(m_toolbars, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    auto* toolbar = static_cast<QToolBar*>(item->data(kToolbarRole).value<QObject*>());
    if (toolbar) toolbar->setVisible(item->checkState() == Qt::Checked);
  });
  // The suggested name counts the existing user toolbars, e.g. two existing toolbars give "Custom
  // 3"; a cancelled or blank entry makes nothing, and the name is trimmed.
  connect(m_new, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, tr("New Toolbar"), tr("Toolbar name:"), QLineEdit::Normal,
                              tr("Custom %1").arg(m_frame->UserToolbars().size() + 1), &ok);
    if (ok && !name.trimmed().isEmpty()) NewToolbar(name.trimmed());
  });
  connect(m_rename, &QPushButton::clicked, this, [this] {
    QToolBar* toolbar = SelectedToolbar();
    if (!toolbar) return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Rename Toolbar"), tr("Toolbar name:"),
                                               QLineEdit::Normal, toolbar->windowTitle(), &ok);
    if (ok && !name.trimmed().isEmpty()) RenameSelectedToolbar(name.trimmed());
  });
  connect(m_delete, &QPushButton::clicked, this, &CCustomizeDialog::DeleteSelectedToolbar);
  connect(m_add, &QPushButton::clicked, this, [this] {
    if (QListWidgetItem* item = m_commands->currentItem()) {
      AddToSelectedToolbar(item->data(kCommandRole).toInt());
    }
  });
  connect(m_commands, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    AddToSelectedToolbar(item->data(kCommandRole).toInt());
  });
  // Id 0 stands for a separator in a toolbar's command list, as FillButtons shows.
  connect(m_separator, &QPushButton::clicked, this, [this] { AddToSelectedToolbar(0); });
  // currentRow is -1 when no button is selected; RemoveButton ignores it.
  connect(m_remove, &QPushButton::clicked, this, [this] { RemoveButton(m_buttons->currentRow()); });
  connect(m_commands, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(m_buttons, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });

  m_commands->setCurrentRow(0);
  FillToolbars();
  // Row 0 is the standard toolbar, because FillToolbars lists it first.
  m_toolbars->setCurrentRow(0);
  resize(620, 480);
}

QToolBar* CCustomizeDialog::SelectedToolbar() const {
  QListWidgetItem* item = m_toolbars->currentItem();
  return item ? static_cast<QToolBar*>(item->data(kToolbarRole).value<QObject*>()) : nullptr;
}

bool CCustomizeDialog::IsUserToolbar(const QToolBar* toolbar) const {
  const auto& user = m_frame->UserToolbars();
  return std::find(user.begin(), user.end(), toolbar) != user.end();
}

// Makes current the row whose item holds toolbar; the current row is unchanged when toolbar is not
// listed.
void CCustomizeDialog::SelectToolbar(QToolBar* toolbar) {
  for (int row = 0; row < m_toolbars->count(); ++row) {
    if (m_toolbars->item(row)->data(kToolbarRole).value<QObject*>() == toolbar) {
      m_toolbars->setCurrentRow(row);
    }
  }
}

// CreateUserToolbar returns null when no more toolbars of the user's own may be made, and the user
// is told the limit; otherwise the new toolbar is shown, the list is refilled and its row
// selected.
QToolBar* CCustomizeDialog::NewToolbar(const QString& name) {
  QToolBar* toolbar = m_frame->CreateUserToolbar(name);
  if (!toolbar) {
    QMessageBox::information(
        this, windowTitle(),
        tr("There can be at most %1 toolbars of your own.").arg(res::kMaxUserToolbars));
    return nullptr;
  }
  toolbar->show();
  FillToolbars();
  SelectToolbar(toolbar);
  return toolbar;
}

// Only toolbars of the user's own can be deleted; for the standard one nothing happens. Afterwards
// row 0, the standard toolbar, is selected.
void CCustomizeDialog::DeleteSelectedToolbar() {
  QToolBar* toolbar = SelectedToolbar();
  if (!toolbar || !IsUserToolbar(toolbar)) return;
  m_frame->DeleteUserToolbar(toolbar);
  FillToolbars();
  m_toolbars->setCurrentRow(0);
}

// Renames both the toolbar and its list item, so the list needs no refill.
void CCustomizeDialog::RenameSelectedToolbar(const QString& name) {
  QToolBar* toolbar = SelectedToolbar();
  if (!toolbar || !IsUserToolbar(toolbar)) return;
  toolbar->setWindowTitle(name);
  m_toolbars->currentItem()->setText(name);
}

// Reads the toolbar's whole command list from the frame, appends id and writes the list back, then
// selects the new last button row.
void CCustomizeDialog::AddToSelectedToolbar(int id) {
  QToolBar* toolbar = SelectedToolbar();
  if (!toolbar) return;
  QList<int> commands = m_frame->ToolbarCommands(toolbar);
  commands << id;
  m_frame->SetToolbarCommands(toolbar, commands);
  FillButtons();
  m_buttons->setCurrentRow(m_buttons->count() - 1);
}

// After removal the same row stays selected, or the new last one: removing row 3 of rows 0 to 3
// leaves three rows, and min(3, 2) selects row 2.
void CCustomizeDialog::RemoveButton(int row) {
  QToolBar* toolbar = SelectedToolbar();
  QList<int> commands = m_frame->ToolbarCommands(toolbar);
  if (!toolbar || row < 0 || row >= commands.size()) return;
  commands.removeAt(row);
  m_frame->SetToolbarCommands(toolbar, commands);
  FillButtons();
  m_buttons->setCurrentRow(std::min(row, m_buttons->count() - 1));
}

// Lists the standard toolbar first, then the user toolbars in the frame's order, each checked when
// it is visible relative to the main frame. The signal blocker keeps itemChanged and
// currentRowChanged from firing during the rebuild.
void CCustomizeDialog::FillToolbars() {
  const QSignalBlocker blocker(m_toolbars);
  m_toolbars->clear();
  std::vector<QToolBar*> all = {m_frame->StandardToolbar()};
  all.insert(all.end(), m_frame->UserToolbars().begin(), m_frame->UserToolbars().end());
  for (QToolBar* toolbar : all) {
    auto* item = new QListWidgetItem(toolbar->windowTitle(), m_toolbars);
    item->setData(kToolbarRole, QVariant::fromValue(static_cast<QObject*>(toolbar)));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(toolbar->isVisibleTo(m_frame) ? Qt::Checked : Qt::Unchecked);
  }
  UpdateButtons();
}

// Rebuilds the button list for the selected toolbar; an id other than 0 with no action gets no
// row.
void CCustomizeDialog::FillButtons() {
  m_buttons->clear();
  for (int id : m_frame->ToolbarCommands(SelectedToolbar())) {
    if (id == 0) {
      m_buttons->addItem(tr("-- separator --"));
    } else if (QAction* action = m_frame->Action(id)) {
      m_buttons->addItem(new QListWidgetItem(action->icon(), PlainText(action->text())));
    }
  }
  UpdateButtons();
}

// New stays enabled while user toolbars number fewer than res::kMaxUserToolbars; Rename and Delete
// need a toolbar of the user's own, Add a current command, Remove a current button row.
void CCustomizeDialog::UpdateButtons() {
  QToolBar* toolbar = SelectedToolbar();
  const bool user = toolbar && IsUserToolbar(toolbar);
  m_new->setEnabled(m_frame->UserToolbars().size() < res::kMaxUserToolbars);
  m_rename->setEnabled(user);
  m_delete->setEnabled(user);
  m_add->setEnabled(toolbar && m_commands->currentItem());
  m_separator->setEnabled(toolbar != nullptr);
  m_remove->setEnabled(toolbar && m_buttons->currentRow() >= 0);
}

}  // namespace vexaplot
