/*
 * Draws and drives the value cells of the property grid. createEditor picks a widget from the
 * item's GetEditor, setEditorData fills it from the item, and setModelData hands the result to the
 * model. That result is the editor's text, or for colours the int colour. Choice, colour and file
 * editors commit themselves through CommitAndClose when their Picked or Chosen signal fires. File
 * items are handled outside editing too: paint, editorEvent and helpEvent all place the buttons
 * through FileButtonRect with the same arguments, so the drawn buttons, the clickable areas and
 * the tooltip areas stay the same.
 */
#include "PropertyGridDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QToolTip>

#include "MFCPropertyGridColorProperty.h"
#include "MFCPropertyGridFileProperty.h"
#include "PropertyGridEditors.h"
#include "PropertyGridModel.h"

namespace vexaplot {
namespace {

using Editor = CMFCPropertyGridProperty::Editor;

// A bool item always gets a fixed "True"/"False" list that cannot be typed into, whatever its
// options or AllowEdit say.
CChoiceEditor* MakeChoiceEditor(const CMFCPropertyGridProperty& item, QWidget* parent) {
  auto* combo = new CChoiceEditor(parent);
  const bool isBool = item.GetValue().typeId() == QMetaType::Bool;
  combo->setEditable(!isBool && item.IsAllowEdit());
  combo->addItems(isBool ? QStringList{QStringLiteral("True"), QStringLiteral("False")}
                         : item.GetOptions());
  if (combo->isEditable()) {
    // In an editable list, NoInsert keeps Enter from adding the typed text as a new choice.
    // Removing the completer stops typing from being completed into an existing label.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
  }
  return combo;
}

// The same text is drawn on an offered reload button and measured for that button's width, so
// label and width agree.
const QString kReloadText = QStringLiteral("Reload");

// The file item of a value cell, or nullptr.
CMFCPropertyGridFileProperty* FileItemOf(const QModelIndex& index) {
  // Only column 1, the value cell, gets file buttons.
  if (index.column() != 1) return nullptr;
  return dynamic_cast<CMFCPropertyGridFileProperty*>(CPropertyGridModel::ItemOf(index));
}

QString ButtonTip(const CMFCPropertyGridFileProperty& item, CPropertyGridDelegate::FileButton b) {
  if (b == CPropertyGridDelegate::kBrowseButton) return QStringLiteral("Choose another file");
  return item.IsReloadOffered() ? QStringLiteral("Read the file again with the changed settings")
                                : QStringLiteral("Read the file again");
}

}  // namespace

QRect CPropertyGridDelegate::FileButtonRect(const QRect& cell, const QFontMetrics& metrics,
                                            const CMFCPropertyGridFileProperty& item,
                                            FileButton button) {
  // Buttons are squares as tall as the cell, with browse at the right end. Example: a cell with
  // right edge 299 and height 20 puts browse at 280..299. An offered reload with a label 40 wide
  // is 20+40+8 = 68 wide, starting at 212; a reload that is not offered is 20 wide, starting at
  // 260.
  const int side = cell.height();
  const QRect browse(cell.right() - side + 1, cell.top(), side, side);
  if (button == kBrowseButton) return browse;
  // An item without a reload button gets an invalid rectangle, which every caller checks with
  // isValid.
  if (!item.HasReloadButton()) return {};
  const int width =
      item.IsReloadOffered() ? side + metrics.horizontalAdvance(kReloadText) + 8 : side;
  return QRect(browse.left() - width, cell.top(), width, side);
}

void CPropertyGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const CMFCPropertyGridFileProperty* item = FileItemOf(index);
  if (item == nullptr) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QRect browse = FileButtonRect(option.rect, option.fontMetrics, *item, kBrowseButton);
  const QRect reload = FileButtonRect(option.rect, option.fontMetrics, *item, kReloadButton);
  QStyleOptionViewItem text = option;
  // The text ends one pixel before the leftmost button, so it is never drawn under the buttons.
  text.rect.setRight((reload.isValid() ? reload : browse).left() - 1);
  QStyledItemDelegate::paint(painter, text, index);

  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  const auto drawButton = [&](const QRect& rect, const QIcon& icon, const QString& label,
                              bool offered) {
    QStyleOptionButton button;
    button.rect = rect;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    // An offered reload is drawn pressed and in highlight colours, with its icon inked in the
    // matching text colour.
    if (offered) button.state |= QStyle::State_On;
    button.icon = icon;
    button.iconSize = QSize(14, 14);
    button.text = label;
    button.fontMetrics = option.fontMetrics;
    button.palette = option.palette;
    if (offered) {
      button.palette.setColor(QPalette::Button, option.palette.color(QPalette::Highlight));
      button.palette.setColor(QPalette::ButtonText,
                              option.palette.color(QPalette::HighlightedText));
    }
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
  };
  if (reload.isValid()) {
    const bool offered = item->IsReloadOffered();
    drawButton(reload,
               ReloadIcon(option.palette.color(offered ? QPalette::HighlightedText
                                                       : QPalette::ButtonText)),
               offered ? kReloadText : QString(), offered);
  }
  drawButton(browse, style->standardIcon(QStyle::SP_DirOpenIcon, nullptr, widget), QString(),
             false);
}

bool CPropertyGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                        const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
  CMFCPropertyGridFileProperty* item = FileItemOf(index);
  const bool press = event->type() == QEvent::MouseButtonPress ||
                     event->type() == QEvent::MouseButtonDblClick;
  const bool release = event->type() == QEvent::MouseButtonRelease;
  // Only mouse presses, double clicks and releases on an enabled file item go further; all other
  // events keep the default handling, including starting an edit.
  if (item == nullptr || !item->IsEnabled() || !(press || release)) {
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  }
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = mouse->position().toPoint();
  const QRect browse = FileButtonRect(option.rect, option.fontMetrics, *item, kBrowseButton);
  const QRect reload = FileButtonRect(option.rect, option.fontMetrics, *item, kReloadButton);
  const bool onBrowse = browse.contains(at);
  const bool onReload = reload.isValid() && reload.contains(at);
  if (!onBrowse && !onReload) return QStyledItemDelegate::editorEvent(event, model, option, index);
  // The press is the button's, not the row's: it starts no editing.
  if (press || mouse->button() != Qt::LeftButton) return true;
  if (onReload) {
    item->OnClickReload();
    return true;
  }
  // The dialog needs a non-const parent, while option.widget is const.
  auto* parentWidget = const_cast<QWidget*>(option.widget);
  // ChooseFile can run a dialog during which the model may change, so the index is kept persistent
  // and checked before writing. An empty result writes nothing.
  const QPersistentModelIndex still(index);
  const QString chosen = item->ChooseFile(parentWidget, item->GetValue().toString());
  if (!chosen.isEmpty() && still.isValid()) model->setData(still, chosen);
  return true;
}

bool CPropertyGridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                      const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  const CMFCPropertyGridFileProperty* item = FileItemOf(index);
  if (item != nullptr && event->type() == QEvent::ToolTip) {
    // The two rectangles never overlap, so at most one button shows a tip. Passing rect hides the
    // tip once the mouse leaves that button.
    for (FileButton button : {kReloadButton, kBrowseButton}) {
      const QRect rect = FileButtonRect(option.rect, option.fontMetrics, *item, button);
      if (rect.isValid() && rect.contains(event->pos())) {
        QToolTip::showText(event->globalPos(), ButtonTip(*item, button), view, rect);
        return true;
      }
    }
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QWidget* CPropertyGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                             const QModelIndex& index) const {
  // Precondition: only colour items answer kColor and only file items answer kFile, because those
  // branches static_cast the item to that class.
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
      // Connecting Picked here commits a choice from the list at once, instead of waiting for the
      // editor to lose focus.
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
    // findText is an exact, case-sensitive match. An editable list shows the value even when it is
    // not a choice; a match also selects its row.
    const int at = combo->findText(item->FormatProperty());
    if (combo->isEditable()) combo->setEditText(item->FormatProperty());
    if (at >= 0) combo->setCurrentIndex(at);
    // What the user types replaces the value, as in a line edit.
    if (combo->isEditable()) combo->lineEdit()->selectAll();
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    // The file editor is a QLineEdit, so it is filled here too.
    edit->setText(item->FormatProperty());
    edit->selectAll();
  }
}

void CPropertyGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                         const QModelIndex& index) const {
  if (auto* button = qobject_cast<CColorButton*>(editor)) {
    // A colour goes to the model as its int; every other editor sends text, so a spin value of 42
    // goes as "42".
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
  // The row is at least the font height plus 8: a 16-pixel font gives 24.
  size.setHeight(qMax(size.height(), option.fontMetrics.height() + 8));
  return size;
}

bool CPropertyGridDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* combo = qobject_cast<QComboBox*>(object);
  if (combo != nullptr && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // This covers any QComboBox for which the delegate filters events. Returning true keeps the
    // combo box from handling the key itself.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      CommitAndClose(combo);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

void CPropertyGridDelegate::CommitAndClose(QWidget* editor) const {
  // Signals are non-const, while this method is also reached from the lambdas made in the const
  // createEditor.
  auto* self = const_cast<CPropertyGridDelegate*>(this);
  // After a choice made in a dialog (file, colour) the editor's window may not be active again
  // yet; the view then does not take the focus from the closing editor by itself.
  const bool giveFocusBack = editor->hasFocus() || !editor->isActiveWindow();
  // commitData comes first, so the value is written while the editor still exists; closeEditor
  // then removes it.
  emit self->commitData(editor);
  emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
  if (auto* view = qobject_cast<QWidget*>(parent()); view != nullptr && giveFocusBack) {
    view->setFocus();
  }
}

}  // namespace vexaplot
