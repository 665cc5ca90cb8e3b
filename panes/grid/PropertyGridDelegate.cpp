#include "PropertyGridDelegate.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

#include "MFCPropertyGridColorProperty.h"
#include "MFCPropertyGridFileProperty.h"
#include "PropertyGridEditors.h"
#include "PropertyGridModel.h"

namespace vexaplot {
namespace {

using Editor = CMFCPropertyGridProperty::Editor;

CChoiceEditor* MakeChoiceEditor(const CMFCPropertyGridProperty& item, QWidget* parent) {
  auto* combo = new CChoiceEditor(parent);
  const bool isBool = item.GetValue().typeId() == QMetaType::Bool;
  combo->setEditable(!isBool && item.IsAllowEdit());
  combo->addItems(isBool ? QStringList{QStringLiteral("True"), QStringLiteral("False")}
                         : item.GetOptions());
  if (combo->isEditable()) {
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
  }
  return combo;
}

}  // namespace

QWidget* CPropertyGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                             const QModelIndex& index) const {
  CMFCPropertyGridProperty* item = CPropertyGridModel::ItemOf(index);
  if (item == nullptr) return nullptr;
  switch (item->GetEditor()) {
    case Editor::kNone:
      return nullptr;
    case Editor::kLine: {
      auto* edit = new QLineEdit(parent);
      edit->setReadOnly(!item->IsAllowEdit());
      return edit;
    }
    case Editor::kSpin: {
      auto* spin = new QSpinBox(parent);
      spin->setRange(item->GetSpinMin(), item->GetSpinMax());
      return spin;
    }
    case Editor::kChoice: {
      CChoiceEditor* combo = MakeChoiceEditor(*item, parent);
      connect(combo, &CChoiceEditor::Picked, this, [this, combo] { CommitAndClose(combo); });
      return combo;
    }
    case Editor::kColor: {
      auto* button = new CColorButton(static_cast<CMFCPropertyGridColorProperty&>(*item), parent);
      connect(button, &CColorButton::Chosen, this, [this, button] { CommitAndClose(button); });
      return button;
    }
    case Editor::kFile: {
      auto* edit = new CFileEditor(static_cast<CMFCPropertyGridFileProperty&>(*item), parent);
      connect(edit, &CFileEditor::Chosen, this, [this, edit] { CommitAndClose(edit); });
      return edit;
    }
  }
  return nullptr;
}

void CPropertyGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const CMFCPropertyGridProperty* item = CPropertyGridModel::ItemOf(index);
  if (item == nullptr) return;
  if (auto* button = qobject_cast<CColorButton*>(editor)) {
    button->SetColor(item->GetValue().toInt());
  } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
    spin->setValue(item->GetValue().toInt());
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    const int at = combo->findText(item->FormatProperty());
    if (combo->isEditable()) combo->setEditText(item->FormatProperty());
    if (at >= 0) combo->setCurrentIndex(at);
    // What the user types replaces the value, as in a line edit.
    if (combo->isEditable()) combo->lineEdit()->selectAll();
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    edit->setText(item->FormatProperty());
    edit->selectAll();
  }
}

void CPropertyGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                         const QModelIndex& index) const {
  if (auto* button = qobject_cast<CColorButton*>(editor)) {
    model->setData(index, button->GetColor());
  } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
    model->setData(index, QString::number(spin->value()));
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    model->setData(index, combo->currentText());
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    model->setData(index, edit->text());
  }
}

QSize CPropertyGridDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setHeight(qMax(size.height(), option.fontMetrics.height() + 8));
  return size;
}

bool CPropertyGridDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* combo = qobject_cast<QComboBox*>(object);
  if (combo != nullptr && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      CommitAndClose(combo);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

void CPropertyGridDelegate::CommitAndClose(QWidget* editor) const {
  auto* self = const_cast<CPropertyGridDelegate*>(this);
  // After a choice made in a dialog (file, colour) the editor's window may not be active again
  // yet; the view then does not take the focus from the closing editor by itself.
  const bool giveFocusBack = editor->hasFocus() || !editor->isActiveWindow();
  emit self->commitData(editor);
  emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
  if (auto* view = qobject_cast<QWidget*>(parent()); view != nullptr && giveFocusBack) {
    view->setFocus();
  }
}

}  // namespace vexaplot
