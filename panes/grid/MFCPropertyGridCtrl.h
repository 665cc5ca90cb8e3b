#pragma once

#include <QTreeView>
#include <QWidget>

#include "MFCPropertyGridProperty.h"

class QLabel;
class QFrame;

namespace vexaplot {

class CPropertyGridModel;

// The view of a property grid: a tree of rows (name, value) where groups span both columns and
// expand and collapse. Editing always happens in the value column, whichever cell of the row is
// current: F2, Enter or typing starts it (typing goes into the editor), Enter commits, Escape
// cancels, Tab commits and moves on. Enter on a group expands or collapses it. The two columns
// always fit the width: the name column takes the width the names need (or the width the user
// gave it), but never more than 3/4, so that a value and the buttons of its editor stay in
// sight in a narrow pane. A name cut off all the same shows whole as the tooltip of its cell.
class CPropertyGridView : public QTreeView {
  Q_OBJECT

 public:
  explicit CPropertyGridView(QWidget* parent = nullptr);

  // Fits the name column again, to the names there are now.
  void FitNameColumn();

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The width the name column needs to show every name whole, with its indentation.
  int NamesWidth(const QModelIndex& parent, int depth) const;

  int m_nameWidth = 0;  // as the user left it; 0: as the names need
  bool m_fitting = false;
};

// A property grid: the items (owned by the grid) shown in grouped or alphabetical order, with a
// description area under them that shows the name and description of the selected item. When
// the user changed a value, PropertyChanged names the item.
class CMFCPropertyGridCtrl : public QWidget {
  Q_OBJECT

 public:
  explicit CMFCPropertyGridCtrl(QWidget* parent = nullptr);
  ~CMFCPropertyGridCtrl() override;

  CPropertyGridView* GetView() const { return m_view; }
  CPropertyGridModel* GetModel() const { return m_model; }
  int GetPropertyCount() const;
  CMFCPropertyGridProperty* GetProperty(int index) const;
  // The item with this id, searched in every group and sub-item; nullptr when none has it.
  CMFCPropertyGridProperty* FindItemByData(int id) const;
  CMFCPropertyGridProperty* GetCurSel() const;
  bool IsAlphabeticMode() const;
  bool IsDescriptionArea() const;
  bool IsMarkModifiedProperties() const;
  QString GetDescriptionName() const;
  QString GetDescriptionText() const;

  void SetCurSel(CMFCPropertyGridProperty* item);
  void SetAlphabeticMode(bool alphabetic = true);
  void EnableDescriptionArea(bool enable = true);
  void EnableHeaderCtrl(bool enable, const QString& name = QStringLiteral("Property"),
                        const QString& value = QStringLiteral("Value"));
  void MarkModifiedProperties(bool mark = true);
  void SetVSDotNetLook(bool flat = true);

  // Takes ownership of the item (a group with its sub-items, or a single value item) and shows
  // it at the end of the grid, expanded or not as the item says.
  void AddProperty(CMFCPropertyGridProperty* item);
  void RemoveAll();
  // Expands (or collapses) every group; nothing in alphabetical order.
  void ExpandAll(bool expand = true);

 signals:
  void PropertyChanged(CMFCPropertyGridProperty* item);

 private:
  void ApplyLayout(const QModelIndex& parent);
  void ShowDescription(const QModelIndex& current);

  CPropertyGridModel* m_model;
  CPropertyGridView* m_view;
  QFrame* m_description;
  QLabel* m_descriptionName;
  QLabel* m_descriptionText;
};

}  // namespace vexaplot
