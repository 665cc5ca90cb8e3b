#pragma once

#include <QDockWidget>
#include <QToolBar>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ImportSettings.h"
#include "ViewTree.h"
#include "WorkspaceHost.h"

class QMenu;

namespace vexaplot {

class CGraphPage;
class CWAxis;
class CWorkspaceHistory;
class CChildFrameData;
class CTreeDocument;
struct DerivedColumn;

// What a graph, axis or plot of the tree held, so that it can be made again as it was: its
// workspace description and what the description leaves out.
struct NodeDescription {
  int kind = -1;
  std::u16string xml;
  std::vector<int> plotsOnAxis;  // an axis: the plots (record indices) drawn against it
  int yAxis = 0;                 // a plot: the number of its Y axis among the axes
  bool binsFromData = false;     // a plot: its bins still follow its values
};

// How a document's file is read: the settings the import dialog asks for.
struct ReadSettings {
  std::int32_t separator = 44;
  ImportSettings import;
  std::u16string dataTimeFormat;
  bool operator==(const ReadSettings&) const = default;
};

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
  // The property that Rename edits: a graph's name.
  static constexpr int kGraphNameProperty = 3003;

  explicit CClassView(QWidget* parent = nullptr);

  CViewTree* Tree() const { return m_tree; }
  CClassToolBar* ToolBar() const { return m_toolBar; }
  // The root node of a document, or nullptr.
  QTreeWidgetItem* DocumentNode(const CWorkspaceDocument* document) const;

  // Where the failures of the pane's commands are told; a message box by default.
  void SetErrorReporter(std::function<void(const QString&)> report);
  // Where adding and deleting go as steps that can be undone; without one (the default) they
  // are only told by WorkspaceChanged.
  void SetHistory(CWorkspaceHistory* history) { m_history = history; }
  // What makes a deleted graph, axis or plot again from its workspace description when its
  // deletion is undone (the workspace reader's element reader): a further one of its kind of the
  // document, or of the page; false when the text is refused. Without one, nothing deleted
  // comes back.
  using ElementReader =
      std::function<bool(CWorkspaceDocument&, CGraphPage*, const std::u16string&)>;
  void SetElementReader(ElementReader reader) { m_readElement = std::move(reader); }
  // What asks the user how a document's file is to be read, starting from the document's
  // current settings (the import dialog); nothing when the user cancels. Without one, Import
  // Settings is not offered.
  using ImportSettingsAsker = std::function<std::optional<ReadSettings>(CTreeDocument&)>;
  void SetImportSettingsAsker(ImportSettingsAsker ask) { m_askImportSettings = std::move(ask); }
  // What adds a plot of a document's column to one of its graphs, placing it as the first graph
  // places its columns; true when it made a Y axis for it, as the page's last axis. Without one,
  // the columns are listed but cannot be added.
  using ColumnPlotAdder = std::function<bool(CGraphPage&, CChildFrameData&, int column)>;
  void SetColumnPlotAdder(ColumnPlotAdder add) { m_addColumnPlot = std::move(add); }
  // Tells the user of a failure, as SetErrorReporter says.
  void ReportFailure(const QString& text);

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
  // The menu of what can be done with node: adding, deleting, renaming and the properties of
  // a graph, axis or plot; adding a graph to, reading with other settings, reloading and
  // closing a document. The caller
  // owns it.
  QMenu* CreateContextMenu(QTreeWidgetItem* node);

  // Import Settings of the document of node: asks (see SetImportSettingsAsker) and, when the
  // user gives other settings, reads the file again with them, graphs kept, as Reload does; a
  // step of undo. A setting the document refuses is told and changes nothing.
  void EditImportSettings(QTreeWidgetItem* node);
  // Reads the document's file again with settings, as Import Settings does, taking textColumns
  // for the columns that hold words; a step of undo named text. A setting the document refuses
  // is told and changes nothing. Returns whether the file is read again.
  bool ApplyReadSettings(CTreeDocument& document, const ReadSettings& settings,
                         std::vector<bool> textColumns, const QString& text);
  // Shows the document's settings again in the properties pane when its node is selected.
  void ShowSettingsOf(CTreeDocument& document);

  // Adds a plot of the column of a column node to the document's active graph (its first when
  // none is active), feeds it and selects it; one step of undo with the axis made for it. A text
  // column is refused with the reason in the status bar. Returns whether a plot was added.
  bool AddColumnPlot(QTreeWidgetItem* node);

  // Derived columns of the document of node: Add Derived Column and Edit open a dialog for the
  // name and the expression, which stays open, changing nothing, while they fail; Delete takes
  // the column of a derived column node away. Each change can be undone.
  void AddDerivedColumn(QTreeWidgetItem* node);
  void EditDerivedColumn(QTreeWidgetItem* node);
  bool DeleteDerivedColumn(QTreeWidgetItem* node);

  // What the graph, axis or plot of node holds (see NodeDescription).
  NodeDescription DescribeNode(QTreeWidgetItem* node) const;
  // Deletes the graph, axis or plot of node as Delete Selected Item does, whatever its
  // position; nothing is recorded for undo.
  // Returns false when node is not one of those or stands outside its graph or document.
  bool DeleteNode(QTreeWidgetItem* node);
  // Makes a graph, axis or plot again from its description so that its node stands at path,
  // feeds it the document's data and selects it. Throws CInvalidArgument when the place or the
  // description is not one it can be made from.
  void RestoreNode(const NodePath& path, const NodeDescription& description);

 protected:
  // A click on a disabled button of the toolbar, or the Delete key in the tree.
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void TreeSelection(int kind, void* reference, QTreeWidgetItem* node);
  // No node is selected any more: the properties shown belong to nothing.
  void PropertiesCleared();
  // A command has added or deleted a graph, axis or plot, and there is no history to keep it.
  void WorkspaceChanged();
  // The user asked for the properties of the selected node: to see them (id 0) or to edit the
  // property id (Rename).
  void PropertiesRequested(int id);

 private:
  void AddGraphNode(CWorkspaceDocument& document, QTreeWidgetItem* documentNode, int index);
  void AddAxisNode(QTreeWidgetItem* axesGroup, CWAxis& axis);
  void AddPlotNode(CWorkspaceDocument& document, CGraphPage& page, QTreeWidgetItem* plotsGroup,
                   int index);
  void SyncGraphNode(CWorkspaceDocument& document, QTreeWidgetItem* graphNode);
  // Brings the derived columns group, the last child of the document's node, in line with the
  // document's derived columns (no group when there are none).
  void SyncDerivedNodes(CWorkspaceDocument& document, QTreeWidgetItem* documentNode);
  // Brings the columns group, after the graphs, in line with the columns read from the file (no
  // group when there are none): one node per column with what it holds.
  void SyncColumnNodes(CWorkspaceDocument& document, QTreeWidgetItem* documentNode);
  // Shows text in the main window's status bar, else tells it as a failure.
  void TellUser(const QString& text);
  // Opens the dialog that puts derived column `at` of the document of node.
  void OpenDerivedDialog(QTreeWidgetItem* node, bool adding);
  // Keeps a change of a document's derived columns, from before to what they are now, for undo.
  void RecordDerived(CTreeDocument& document, std::vector<DerivedColumn> before,
                     const QString& text);
  static QTreeWidgetItem* FindAncestor(int kind, QTreeWidgetItem* node);
  // node itself when it is of kind, else FindAncestor.
  static QTreeWidgetItem* FindSelfOrAncestor(int kind, QTreeWidgetItem* node);
  // The group of kind (axes or plots) of the graph that node is or lies in, or nullptr.
  static QTreeWidgetItem* GraphGroup(int kind, QTreeWidgetItem* node);
  // Keeps an addition (added) or deletion of the node at path for undo.
  void Record(bool added, const NodePath& path, NodeDescription description);
  void ShowContextMenu(const QPoint& at);
  static int PlotPosition(QTreeWidgetItem* node);
  static int AxisPosition(QTreeWidgetItem* node);
  static int GraphPosition(QTreeWidgetItem* node);
  bool IsEnabled(int id, QTreeWidgetItem* node) const;
  void OnAddNewGraph(QTreeWidgetItem* node);
  void OnAddNewPlot(QTreeWidgetItem* node);
  void OnAddNewAxis(QTreeWidgetItem* node);
  void OnDeleteSelectedItem(QTreeWidgetItem* node);
  bool DeletePlot(QTreeWidgetItem* node);
  bool DeleteAxis(QTreeWidgetItem* node);
  bool DeleteGraph(QTreeWidgetItem* node);
  void RunCommand(int id);
  // Shows why a command did not act, in the main window's status bar.
  void TellRefusal(int id);

  CClassToolBar* m_toolBar;
  CViewTree* m_tree;
  std::function<void(const QString&)> m_reportError;
  ElementReader m_readElement;
  ImportSettingsAsker m_askImportSettings;
  ColumnPlotAdder m_addColumnPlot;
  CWorkspaceHistory* m_history = nullptr;
};

}  // namespace vexaplot
