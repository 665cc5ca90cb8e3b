/*
 * Presents a tree of property items as a two-column Qt item model and keeps views in step with it.
 * Each index carries its item pointer, so ItemOf reads it back, and IndexOf finds an item's row
 * among its parent's sub-items or, in alphabetical mode, in the flat m_sorted list that
 * RebuildAlphabetic fills from m_items. Items report their own changes through ItemChanged and
 * ItemExpanded, which become dataChanged and ExpandRequested. Edits arrive through setData, which
 * applies the same editability test as flags.
 */
#include "PropertyGridModel.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <algorithm>

#include "MFCPropertyGridColorProperty.h"

namespace vexaplot {
namespace {

// Walks the tree depth first, parent before its sub-items, adding each non-group item; groups are
// skipped but still descended into, so values nested in groups reach the flat list.
void CollectValueItems(CMFCPropertyGridProperty* item,
                       std::vector<CMFCPropertyGridProperty*>& out) {
  if (!item->IsGroup()) out.push_back(item);
  for (int i = 0; i < item->GetSubItemsCount(); ++i) CollectValueItems(item->GetSubItem(i), out);
}

}  // namespace

CPropertyGridModel::CPropertyGridModel(QObject* parent) : QAbstractItemModel(parent) {}

CPropertyGridModel::~CPropertyGridModel() {
  // Clears each top-level item's pointer back to the model before m_items destroys the items, so
  // they no longer refer to a model that is going away.
  for (const auto& item : m_items) item->SetModel(nullptr);
}

CMFCPropertyGridProperty* CPropertyGridModel::ItemOf(const QModelIndex& index) {
  return index.isValid() ? static_cast<CMFCPropertyGridProperty*>(index.internalPointer())
                         : nullptr;
}

QModelIndex CPropertyGridModel::IndexOf(const CMFCPropertyGridProperty* item, int column) const {
  if (item == nullptr) return {};
  // In alphabetical mode the row is the position in m_sorted; a group is not in that list and so
  // gets an invalid index.
  if (m_alphabetic) {
    const auto at = std::find(m_sorted.begin(), m_sorted.end(), item);
    if (at == m_sorted.end()) return {};
    return createIndex(static_cast<int>(at - m_sorted.begin()), column,
                       const_cast<CMFCPropertyGridProperty*>(item));
  }
  // In grouped mode the row comes from a linear scan of the siblings, top-level items being those
  // without a parent; an item not found gives an invalid index.
  const CMFCPropertyGridProperty* parentItem = item->GetParent();
  int row = -1;
  if (parentItem == nullptr) {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      if (m_items[i].get() == item) row = static_cast<int>(i);
    }
  } else {
    for (int i = 0; i < parentItem->GetSubItemsCount(); ++i) {
      if (parentItem->GetSubItem(i) == item) row = i;
    }
  }
  if (row < 0) return {};
  return createIndex(row, column, const_cast<CMFCPropertyGridProperty*>(item));
}

CMFCPropertyGridProperty* CPropertyGridModel::GetProperty(int index) const {
  if (index < 0 || index >= GetPropertyCount()) return nullptr;
  return m_items[static_cast<std::size_t>(index)].get();
}

// Returns the first match in top-level order, as reported by each item's FindSubItemByData, or
// nullptr when none reports one.
CMFCPropertyGridProperty* CPropertyGridModel::FindItemByData(int id) const {
  for (const auto& item : m_items) {
    if (auto* found = item->FindSubItemByData(id)) return found;
  }
  return nullptr;
}

// The two row layouts differ completely, so views are reset rather than told of moved rows; the
// flag must be set before RebuildAlphabetic, which fills the list only when it is on.
void CPropertyGridModel::SetAlphabeticMode(bool alphabetic) {
  if (alphabetic == m_alphabetic) return;
  beginResetModel();
  m_alphabetic = alphabetic;
  RebuildAlphabetic();
  endResetModel();
}

void CPropertyGridModel::MarkModifiedProperties(bool mark) {
  m_markModified = mark;
  // Only fonts change, so a layout change makes views ask for FontRole again; with no rows nothing
  // needs repainting.
  if (rowCount() > 0) emit layoutChanged();
}

void CPropertyGridModel::SetHeaders(const QString& name, const QString& value) {
  m_nameHeader = name;
  m_valueHeader = value;
  emit headerDataChanged(Qt::Horizontal, 0, 1);
}

void CPropertyGridModel::AddProperty(CMFCPropertyGridProperty* item) {
  // In alphabetical mode the new item's values can sort anywhere among existing rows, so the list
  // is rebuilt inside a full reset.
  if (m_alphabetic) {
    beginResetModel();
    m_items.emplace_back(item);
    item->SetModel(this);
    RebuildAlphabetic();
    endResetModel();
    return;
  }
  // In grouped mode the item becomes one new last top-level row, announced before the vector
  // grows.
  const int row = GetPropertyCount();
  beginInsertRows({}, row, row);
  m_items.emplace_back(item);
  item->SetModel(this);
  endInsertRows();
}

void CPropertyGridModel::RemoveAll() {
  beginResetModel();
  // Model pointers are cleared before clear() deletes the items; m_sorted is emptied too, since it
  // holds pointers into those trees.
  for (const auto& item : m_items) item->SetModel(nullptr);
  m_items.clear();
  m_sorted.clear();
  endResetModel();
}

void CPropertyGridModel::ItemChanged(CMFCPropertyGridProperty* item) {
  const QModelIndex first = IndexOf(item, 0);
  // Covers both columns of the row; an item with no row here, such as a group in alphabetical
  // mode, emits nothing.
  if (first.isValid()) emit dataChanged(first, IndexOf(item, 1));
}

void CPropertyGridModel::ItemExpanded(CMFCPropertyGridProperty* item) {
  const QModelIndex at = IndexOf(item, 0);
  if (at.isValid()) emit ExpandRequested(at, item->IsExpanded());
}

QModelIndex CPropertyGridModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column > 1) return {};
  CMFCPropertyGridProperty* item = nullptr;
  if (!parent.isValid()) {
    if (m_alphabetic) {
      if (row < static_cast<int>(m_sorted.size())) item = m_sorted[static_cast<std::size_t>(row)];
    } else {
      item = GetProperty(row);
    }
  } else if (!m_alphabetic && parent.column() == 0) {
    item = ItemOf(parent)->GetSubItem(row);
  }
  return item == nullptr ? QModelIndex() : createIndex(row, column, item);
}

QModelIndex CPropertyGridModel::parent(const QModelIndex& index) const {
  const CMFCPropertyGridProperty* item = ItemOf(index);
  // Alphabetical rows are all top-level, so they never report a parent.
  if (item == nullptr || m_alphabetic || item->GetParent() == nullptr) return {};
  return IndexOf(item->GetParent(), 0);
}

int CPropertyGridModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) {
    return m_alphabetic ? static_cast<int>(m_sorted.size()) : GetPropertyCount();
  }
  if (m_alphabetic || parent.column() != 0) return 0;
  return ItemOf(parent)->GetSubItemsCount();
}

int CPropertyGridModel::columnCount(const QModelIndex&) const { return 2; }

QVariant CPropertyGridModel::data(const QModelIndex& index, int role) const {
  const CMFCPropertyGridProperty* item = ItemOf(index);
  if (item == nullptr) return {};
  const bool value = index.column() == 1;
  switch (role) {
    case Qt::DisplayRole:
      if (!value) return item->GetName();
      // Groups show no text in the value column.
      return item->IsGroup() ? QVariant() : QVariant(item->FormatProperty());
    case Qt::EditRole:
      return value ? item->GetValue() : QVariant(item->GetName());
    case Qt::ToolTipRole:
      if (!value) return item->GetName();
      return item->IsGroup() ? QVariant() : QVariant(item->GetValueTooltip());
    case Qt::FontRole: {
      // Groups are always bold; a value item is bold only while marking is on and it is modified,
      // for example after an edit from 2 to 3.
      if (!item->IsGroup() && !(m_markModified && item->IsModified())) return {};
      QFont font = QApplication::font();
      font.setBold(true);
      return font;
    }
    case Qt::ForegroundRole:
      // Disabled items stay selectable (see flags) and are only drawn in the palette's disabled
      // text colour.
      if (item->IsEnabled()) return {};
      return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    case Qt::DecorationRole:
      // Only colour properties, and only in the value column, show a swatch of their colour.
      if (const auto* color = dynamic_cast<const CMFCPropertyGridColorProperty*>(item);
          color != nullptr && value) {
        return color->ToQColor(color->GetColor());
      }
      return {};
    default:
      return {};
  }
}

QVariant CPropertyGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // Section 0 gets the name header; any other section gets the value header.
  return section == 0 ? m_nameHeader : m_valueHeader;
}

Qt::ItemFlags CPropertyGridModel::flags(const QModelIndex& index) const {
  const CMFCPropertyGridProperty* item = ItemOf(index);
  if (item == nullptr) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == 1 && item->IsEnabled() &&
      item->GetEditor() != CMFCPropertyGridProperty::Editor::kNone) {
    flags |= Qt::ItemIsEditable;
  }
  return flags;
}

bool CPropertyGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  CMFCPropertyGridProperty* item = ItemOf(index);
  // Runs the same test as flags, so an edit the view would not offer is refused here too.
  if (item == nullptr || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) {
    return false;
  }
  const QVariant old = item->GetValue();
  // Colour editors deliver an integer; every other editor delivers text the item parses, and a
  // parse failure returns false with no signal.
  if (item->GetEditor() == CMFCPropertyGridProperty::Editor::kColor) {
    item->SetValue(value.toInt());
  } else if (!item->TextToVar(value.toString())) {
    return false;
  }
  const bool changed = item->GetValue() != old;
  // The modified mark is recomputed only on a real change, against the original value: 2 edited to
  // 3 sets it, 3 back to 2 clears it. Re-entering 3 leaves it alone and emits dataChanged but not
  // PropertyChanged.
  if (changed) item->m_modified = item->GetValue() != item->GetOriginalValue();
  ItemChanged(item);
  if (changed) emit PropertyChanged(item);
  return true;
}

void CPropertyGridModel::RebuildAlphabetic() {
  m_sorted.clear();
  // Cleared first so that leaving alphabetical mode leaves no stale pointers behind.
  if (!m_alphabetic) return;
  for (const auto& item : m_items) CollectValueItems(item.get(), m_sorted);
  // A stable sort keeps items whose names are equal up to case in the order CollectValueItems
  // found them.
  std::stable_sort(m_sorted.begin(), m_sorted.end(), [](const auto* a, const auto* b) {
    return a->GetName().compare(b->GetName(), Qt::CaseInsensitive) < 0;
  });
}

}  // namespace vexaplot
