#pragma once

#include <QTreeWidget>
#include <vector>

namespace vexaplot {

// Kinds of the workspace tree's nodes; each is also the number of the node's icon.
enum NodeKind : int {
  kNodeAxes = 0,
  kNodePlots = 1,
  kNodePlot = 3,
  kNodeAxis = 5,
  kNodeGraph = 7,
  kNodeDocument = 10,
  kNodeDerivedColumns = 11,  // the group of a document's derived columns, after its graphs
  kNodeDerivedColumn = 12,   // one of them; its row in the group is its index
  kNodeColumns = 13,         // the group of the columns read from a document's file
  kNodeColumn = 14,          // one of them; its row in the group is its column index
};

// Where a node stands: the reference of its root-level node (its document) and the row of
// each node on the way down from there. A node made again in the same place has the same path.
struct NodePath {
  const void* root = nullptr;
  std::vector<int> rows;
};

// The tree of the "Class View" pane. Every node carries its kind and one non-owning reference
// to what it stands for; the tree keeps nothing else. The selection stays visible while the
// tree has no focus.
class CViewTree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CViewTree(QWidget* parent = nullptr);

  // The kind of a node (-1 for none) and its reference (nullptr for none).
  static int Kind(const QTreeWidgetItem* node);
  static void* Reference(const QTreeWidgetItem* node);
  // The icon of a kind, 16 x 15 pixels; an empty icon for numbers no node uses.
  static QIcon KindIcon(int kind);

  static NodePath PathOf(const QTreeWidgetItem* node);
  // The node at path, or nullptr when there is none.
  QTreeWidgetItem* NodeAt(const NodePath& path) const;

  // Appends a node as the last child of parent (at the root level for nullptr).
  QTreeWidgetItem* AppendNode(QTreeWidgetItem* parent, const QString& text, int kind,
                              void* reference);

 signals:
  // The selection moved to a node that has a reference.
  void NodeSelected(int kind, void* reference, QTreeWidgetItem* node);

 private:
  void OnCurrentItemChanged(QTreeWidgetItem* current);
};

}  // namespace vexaplot
