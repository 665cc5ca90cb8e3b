#pragma once

#include <QStyledItemDelegate>

namespace vexaplot {

// Makes the in-place editor of a value cell: a line edit for typed values, a spin box for items
// with a spin control, a combo box for choices (editable unless the item forbids typing; a bool
// offers "True" and "False" and cannot be typed into), a colour button, or a line edit with the
// file buttons. A choice picked from a list, a colour picked from the pop-up and a file picked
// in the dialog are committed at once.
class CPropertyGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  // Enter in a choice editor commits the text as it stands: the combo box's own handling would
  // replace a typed text by a label that differs only in letter case.
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void CommitAndClose(QWidget* editor) const;
};

}  // namespace vexaplot
