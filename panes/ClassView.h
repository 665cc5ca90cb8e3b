#pragma once

#include <QDockWidget>
#include <QToolBar>
#include <functional>

#include "ViewTree.h"
#include "WorkspaceHost.h"

namespace vexaplot {

class CGraphPage;
class CWAxis;

// The toolbar of the "Class View" pane: Add New Graph, Add New Plot, Add New Axis and Delete
// Selected Item. Its commands go to the pane, not through the main frame.
class CClassToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit CClassToolBar(QWidget* parent = nullptr);

  // The action of command 500 to 503, or nullptr.
  QAction* Action(int id) const;
};

// The docking pane "Class View": lists every open document with its graphs, and under each
// graph its axes and plots; adds and deletes graphs, axes and plots. Selecting a node emits
// TreeSelection with the node's kind and reference.
//
// References by kind: document CWorkspaceDocument*, graph CGraphPage*, axes group
// CWCollection<CWAxis>*, axis CWAxis*, plots group CWCollection<CWPlot>*, plot _PlotData*.
class CClassView : public QDockWidget, public CDocumentTree {
  Q_OBJECT

 public:
  explicit CClassView(QWidget* parent = nullptr);

  CViewTree* Tree() const { return m_tree; }
  CClassToolBar* ToolBar() const { return m_toolBar; }
  // The root node of a document, or nullptr.
  QTreeWidgetItem* DocumentNode(const CWorkspaceDocument* document) const;

  // Where the failures of the pane's commands are told; a message box by default.
  void SetErrorReporter(std::function<void(const QString&)> report);

  // Appends a bold root node for the document with its graphs, axes and plots (not selected),
  // binding every plot record of the document to it. Throws CInvalidArgument when a page or
  // plot index is outside its list; the nodes appended so far stay.
  void AddDocumentNode(CWorkspaceDocument& document) override;
  // Deletes the node of a document (the pointer is an identity only); when no node is left
  // selected, emits PropertiesCleared.
  void RemoveDocumentNode(const CWorkspaceDocument* document) override;
  // Brings a document's nodes in line with its pages, axes and plots and their names after the
  // program changed them on its own (plots made for a freshly loaded file).
  void SyncDocumentNode(CWorkspaceDocument& document);
  // Runs command 500 to 503 on the selected node. Throws what the command throws.
  void OnCommand(int id);
  // Enables the four commands for the selected node; a disabled one says in its tip why.
  void UpdateCommands();
  // Why command 500 to 503 cannot act on node (nullptr: no selection); empty when it can.
  QString RefusalReason(int id, QTreeWidgetItem* node) const;

 protected:
  // A click on a disabled button of the toolbar, or the Delete key in the tree.
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void TreeSelection(int kind, void* reference, QTreeWidgetItem* node);
  // No node is selected any more: the properties shown belong to nothing.
  void PropertiesCleared();
  // A command has added or deleted a graph, axis or plot.
  void WorkspaceChanged();

 private:
  void AddGraphNode(CWorkspaceDocument& document, QTreeWidgetItem* documentNode, int index);
  void AddAxisNode(QTreeWidgetItem* axesGroup, CWAxis& axis);
  void AddPlotNode(CWorkspaceDocument& document, CGraphPage& page, QTreeWidgetItem* plotsGroup,
                   int index);
  void SyncGraphNode(CWorkspaceDocument& document, QTreeWidgetItem* graphNode);
  static QTreeWidgetItem* FindAncestor(int kind, QTreeWidgetItem* node);
  static int PlotPosition(QTreeWidgetItem* node);
  static int AxisPosition(QTreeWidgetItem* node);
  static int GraphPosition(QTreeWidgetItem* node);
  bool IsEnabled(int id, QTreeWidgetItem* node) const;
  void OnAddNewGraph(QTreeWidgetItem* node);
  void OnAddNewPlot(QTreeWidgetItem* node);
  void OnAddNewAxis(QTreeWidgetItem* node);
  void OnDeleteSelectedItem(QTreeWidgetItem* node);
  void DeletePlot(QTreeWidgetItem* node);
  void DeleteAxis(QTreeWidgetItem* node);
  void DeleteGraph(QTreeWidgetItem* node);
  void RunCommand(int id);
  // Shows why a command did not act, in the main window's status bar.
  void TellRefusal(int id);

  CClassToolBar* m_toolBar;
  CViewTree* m_tree;
  std::function<void(const QString&)> m_reportError;
};

}  // namespace vexaplot
