#pragma once

#include <QStyledItemDelegate>

namespace vexaplot {

class CMFCPropertyGridFileProperty;

// Makes the in-place editor of a value cell: a line edit for typed values, a spin box for items
// with a spin control, a combo box for choices (editable unless the item forbids typing; a bool
// offers "True" and "False" and cannot be typed into), a colour button, or a line edit with the
// file buttons. A choice picked from a list, a colour picked from the pop-up and a file picked
// in the dialog are committed at once.
//
// A file item also shows its buttons on its row while it is not being edited (reload, when it
// has one, and browse at the right end), and they act on a click there as in the editor; an
// offered reload shows as a highlighted "Reload" button.
class CPropertyGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  enum FileButton { kBrowseButton, kReloadButton };

  using QStyledItemDelegate::QStyledItemDelegate;

  // Where a file item's button lies in its value cell; an empty rectangle for a button that the
  // item does not have.
  static QRect FileButtonRect(const QRect& cell, const QFontMetrics& metrics,
                              const CMFCPropertyGridFileProperty& item, FileButton button);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 protected:
  // Enter in a choice editor commits the text as it stands: the combo box's own handling would
  // replace a typed text by a label that differs only in letter case.
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void CommitAndClose(QWidget* editor) const;
};

}  // namespace vexaplot
