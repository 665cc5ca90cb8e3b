/*
 * A single-column tree whose nodes each carry a kind number and an untyped pointer under two item
 * data roles. Selecting a node that has a non-null pointer emits NodeSelected with both values. A
 * NodePath addresses a node by its top-level node's pointer plus the child rows leading down to
 * it, so NodeAt finds what PathOf described as long as those rows have not moved.
 */
#include "ViewTree.h"

#include <QHeaderView>
#include <QPalette>

namespace vexaplot {

namespace {

constexpr int kKindRole = Qt::UserRole;
// The pointer is stored as a quintptr integer in the variant and cast back in Reference.
constexpr int kReferenceRole = Qt::UserRole + 1;

}  // namespace

CViewTree::CViewTree(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("ViewTree"));
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(true);
  setItemsExpandable(true);
  setIconSize(QSize(16, 15));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFrameShape(QFrame::NoFrame);
  // The selection keeps its colour while the focus is elsewhere.
  QPalette colors = palette();
  colors.setColor(QPalette::Inactive, QPalette::Highlight,
                  colors.color(QPalette::Active, QPalette::Highlight));
  colors.setColor(QPalette::Inactive, QPalette::HighlightedText,
                  colors.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(colors);
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { OnCurrentItemChanged(current); });
}

int CViewTree::Kind(const QTreeWidgetItem* node) {
  // A node created without AppendNode reads as kind 0, because toInt gives 0 for missing data.
  return node ? node->data(0, kKindRole).toInt() : -1;
}

void* CViewTree::Reference(const QTreeWidgetItem* node) {
  return node ? reinterpret_cast<void*>(node->data(0, kReferenceRole).value<quintptr>()) : nullptr;
}

QIcon CViewTree::KindIcon(int kind) {
  switch (kind) {
    case kNodeAxes:
      return QIcon(QStringLiteral(":/icons/tree-axes.svg"));
    case kNodePlots:
      return QIcon(QStringLiteral(":/icons/tree-plots.svg"));
    case kNodePlot:
      return QIcon(QStringLiteral(":/icons/tree-plot.svg"));
    case kNodeAxis:
      return QIcon(QStringLiteral(":/icons/tree-axis.svg"));
    case kNodeGraph:
      return QIcon(QStringLiteral(":/icons/tree-graph.svg"));
    case kNodeDocument:
      return QIcon(QStringLiteral(":/icons/tree-document.svg"));
    case kNodeColumns:
      return QIcon(QStringLiteral(":/icons/tree-plots.svg"));
    case kNodeColumn:
      return QIcon(QStringLiteral(":/icons/add-plot.svg"));
    default:
      return {};
  }
}

NodePath CViewTree::PathOf(const QTreeWidgetItem* node) {
  NodePath path;
  // Rows go in at the front, so the path runs from the top down. For example, child 2 of child 0
  // of top-level T gives rows {0, 2} and root Reference(T).
  for (; node != nullptr && node->parent() != nullptr; node = node->parent()) {
    path.rows.insert(path.rows.begin(),
                     node->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(node)));
  }
  // After the loop, node is the top-level node, or null when the input was null.
  path.root = Reference(node);
  return path;
}

QTreeWidgetItem* CViewTree::NodeAt(const NodePath& path) const {
  QTreeWidgetItem* node = nullptr;
  // When several top-level nodes share a pointer, only the first one found is used.
  for (int i = 0; i < topLevelItemCount() && node == nullptr; ++i) {
    if (Reference(topLevelItem(i)) == path.root) node = topLevelItem(i);
  }
  for (const int row : path.rows) {
    if (node == nullptr) break;
    // For an out-of-range row, child returns null, so the loop stops and the result is null.
    node = node->child(row);
  }
  return node;
}

QTreeWidgetItem* CViewTree::AppendNode(QTreeWidgetItem* parent, const QString& text, int kind,
                                       void* reference) {
  auto* node = new QTreeWidgetItem(QStringList{text});
  node->setData(0, kKindRole, kind);
  node->setData(0, kReferenceRole, QVariant::fromValue(reinterpret_cast<quintptr>(reference)));
  node->setIcon(0, KindIcon(kind));
  if (parent) {
    parent->addChild(node);
  } else {
    addTopLevelItem(node);
  }
  return node;
}

void CViewTree::OnCurrentItemChanged(QTreeWidgetItem* current) {
  if (!current) return;
  void* reference = Reference(current);
  // Nodes without a reference emit nothing.
  if (!reference) return;
  emit NodeSelected(Kind(current), reference, current);
}

}  // namespace vexaplot
