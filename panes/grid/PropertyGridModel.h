#pragma once

#include <QAbstractItemModel>
#include <memory>
#include <vector>

#include "MFCPropertyGridProperty.h"

namespace vexaplot {

// The items of a property grid as a two-column item model (name, value). It owns the top-level
// items (and through them every sub-item). In grouped order groups hold their sub-items; in
// alphabetical order every value item is a top-level row, sorted by name, and groups are not
// shown. An edit of the value column converts the text with the item's TextToVar, sets the
// changed mark when the value then differs from the reference value, and emits PropertyChanged
// when the value changed.
class CPropertyGridModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit CPropertyGridModel(QObject* parent = nullptr);
  ~CPropertyGridModel() override;

  static CMFCPropertyGridProperty* ItemOf(const QModelIndex& index);
  QModelIndex IndexOf(const CMFCPropertyGridProperty* item, int column = 0) const;
  int GetPropertyCount() const { return static_cast<int>(m_items.size()); }
  CMFCPropertyGridProperty* GetProperty(int index) const;
  CMFCPropertyGridProperty* FindItemByData(int id) const;
  bool IsAlphabeticMode() const { return m_alphabetic; }
  bool IsMarkModifiedProperties() const { return m_markModified; }

  void SetAlphabeticMode(bool alphabetic);
  void MarkModifiedProperties(bool mark);
  void SetHeaders(const QString& name, const QString& value);

  // Takes ownership of the item and appends it at the top level.
  void AddProperty(CMFCPropertyGridProperty* item);
  void RemoveAll();

  // Called by items whose look changed or that were expanded or collapsed.
  void ItemChanged(CMFCPropertyGridProperty* item);
  void ItemExpanded(CMFCPropertyGridProperty* item);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  void PropertyChanged(CMFCPropertyGridProperty* item);
  void ExpandRequested(const QModelIndex& index, bool expand);

 private:
  void RebuildAlphabetic();

  std::vector<std::unique_ptr<CMFCPropertyGridProperty>> m_items;
  std::vector<CMFCPropertyGridProperty*> m_sorted;
  bool m_alphabetic = false;
  bool m_markModified = true;
  QString m_nameHeader = QStringLiteral("Property");
  QString m_valueHeader = QStringLiteral("Value");
};

}  // namespace vexaplot
