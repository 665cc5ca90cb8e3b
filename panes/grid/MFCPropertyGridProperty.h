#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace vexaplot {

class CPropertyGridModel;

// One row of the property grid: a group (a name and sub-items, no value) or a value item (name,
// typed value, reference value, description, id, optional list of choices). The reference value
// is the value the item was built with; an item whose value the user changed away from it
// carries the "changed" mark and is drawn bold until its owner marks the value applied
// (SetOriginalValue with the new value, then ResetOriginalValue).
//
// Values are QVariants of one of these types: QString, bool, short, ushort, int, uint, float,
// double, uchar (a byte, shown as its character). The type is fixed by the value the item is
// built with; edits convert the user's text to it (TextToVar).
class CMFCPropertyGridProperty {
 public:
  // Which in-place editor the grid makes for the value.
  enum class Editor { kNone, kLine, kSpin, kChoice, kColor, kFile };

  // A group item.
  explicit CMFCPropertyGridProperty(const QString& groupName, int id = 0);
  // A value item.
  CMFCPropertyGridProperty(const QString& name, const QVariant& value,
                           const QString& description = {}, int id = 0);
  virtual ~CMFCPropertyGridProperty();
  CMFCPropertyGridProperty(const CMFCPropertyGridProperty&) = delete;
  CMFCPropertyGridProperty& operator=(const CMFCPropertyGridProperty&) = delete;

  const QString& GetName() const { return m_name; }
  const QString& GetDescription() const { return m_description; }
  int GetData() const { return m_id; }
  const QVariant& GetValue() const { return m_value; }
  const QVariant& GetOriginalValue() const { return m_original; }
  bool IsGroup() const { return m_group; }
  bool IsModified() const { return m_modified; }
  bool IsEnabled() const { return m_enabled; }
  bool IsExpanded() const { return m_expanded; }
  bool IsAllowEdit() const { return m_allowEdit; }
  const QStringList& GetOptions() const { return m_options; }
  bool HasSpinControl() const { return m_spin; }
  int GetSpinMin() const { return m_spinMin; }
  int GetSpinMax() const { return m_spinMax; }
  CMFCPropertyGridProperty* GetParent() const { return m_parent; }
  int GetSubItemsCount() const { return static_cast<int>(m_subItems.size()); }
  CMFCPropertyGridProperty* GetSubItem(int index) const;
  // The item with this id: this item or one below it; nullptr when none has it.
  CMFCPropertyGridProperty* FindSubItemByData(int id);

  void SetName(const QString& name);
  void SetDescription(const QString& description);
  // Sets the value shown; leaves the reference value and the changed mark alone.
  virtual void SetValue(const QVariant& value);
  // Sets the reference value only.
  virtual void SetOriginalValue(const QVariant& value);
  // Clears the changed mark and shows the reference value again.
  virtual void ResetOriginalValue();
  // Gives back an earlier reference value, with the changed mark where the value shown differs
  // from it: for a value its owner marked applied and then could not apply.
  void RestoreOriginalValue(const QVariant& original);
  void Enable(bool enable = true);
  void AllowEdit(bool allow = true);
  void Expand(bool expand = true);
  void EnableSpinControl(bool enable = true, int min = 0, int max = 0);
  // Appends a choice to the drop-down list; a label already offered is not added again
  // (returns false).
  bool AddOption(const QString& option);
  void RemoveAllOptions();
  // Takes ownership of the sub-item and appends it.
  void AddSubItem(CMFCPropertyGridProperty* item);

  // The value as the grid shows it.
  virtual QString FormatProperty() const;
  // Converts the user's text to the value's type and stores it; false when refused (the value
  // stays).
  virtual bool TextToVar(const QString& text);
  // The tooltip of the value cell.
  virtual QString GetValueTooltip() const { return FormatProperty(); }
  virtual Editor GetEditor() const;

 protected:
  // Tells the grid that shows the item that it must be drawn again.
  void Redraw();

 private:
  friend class CPropertyGridModel;
  void SetModel(CPropertyGridModel* model);

  QString m_name;
  QString m_description;
  int m_id = 0;
  bool m_group = false;
  QVariant m_value;
  QVariant m_original;
  bool m_modified = false;
  bool m_enabled = true;
  bool m_expanded = true;
  bool m_allowEdit = true;
  bool m_spin = false;
  int m_spinMin = 0;
  int m_spinMax = 0;
  QStringList m_options;
  CMFCPropertyGridProperty* m_parent = nullptr;
  std::vector<std::unique_ptr<CMFCPropertyGridProperty>> m_subItems;
  CPropertyGridModel* m_model = nullptr;
};

// Formats a value as the grid shows it: "%d" for short and int, "%u" for the unsigned kinds,
// "%f" for float and double (0.01 shows as 0.010000) unless that text would read back as another
// value (1e-07, 0.1234567: then the shortest text that reads back exactly), "True"/"False", a
// byte as its character, text unchanged.
QString FormatVariant(const QVariant& value);

}  // namespace vexaplot
