#pragma once

#include <QDockWidget>
#include <QFont>
#include <QToolBar>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "control/WCollection.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace vexaplot {

class CChildFrameData;
class CGraphPage;
class CMFCPropertyGridCtrl;
class CMFCPropertyGridProperty;
class CWAxis;
class CWPlot;
class CWorkspaceDocument;
class CWorkspaceHistory;
struct NodePath;
struct _PlotData;

// The toolbar of the "Properties" pane: alphabetical order (shown pressed while the grid is in
// that order) and expand all. Its commands go to the pane.
class CPropertiesToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit CPropertiesToolBar(QWidget* parent = nullptr);

  // The action of command 151 or 154, or nullptr.
  QAction* Action(int id) const;
};

// The docking pane "Properties": a property grid showing the settings of the node selected in
// the workspace tree, and applying what the user changes there to the document, the graph
// page, the plot record or the graph control at once. Every item's id is the string id of its
// label; a change is recognised by that id.
//
// The pane keeps no copy of any setting: each selection builds the set again from the
// documents and the control, and a change writes the new value back and marks it applied (no
// longer bold). A value that cannot be taken is reported, nothing is stored and the item stays
// bold.
class CPropertiesWnd : public QDockWidget {
  Q_OBJECT

 public:
  // What the grid shows.
  enum ShownKind : int {
    kShowNothing = 0,
    kShowDocument = 1,
    kShowGraph = 2,
    kShowPlots = 3,
    kShowPlot = 4,
    kShowAxes = 5,
    kShowAxis = 6,
    kShowDerived = 7,
  };

  explicit CPropertiesWnd(QWidget* parent = nullptr);

  CMFCPropertyGridCtrl* Grid() const { return m_grid; }
  CPropertiesToolBar* ToolBar() const { return m_toolBar; }
  int ShownKind() const { return m_shownKind; }
  void* ShownObject() const { return m_shownObject; }
  QTreeWidgetItem* SelectedNode() const { return m_selectedNode; }

  // Ids of items and their values, as the items hold them.
  using Values = std::vector<std::pair<int, QVariant>>;

  // Where failures of selections and changes are told; a message box by default.
  void SetErrorReporter(std::function<void(const QString&)> report);
  // Where changes go as steps that can be undone; without one (the default) they are only told
  // by WorkspaceChanged.
  void SetHistory(CWorkspaceHistory* history) { m_history = history; }

  // A node of the workspace tree was selected (kind and reference as the tree's nodes carry
  // them): brings the node's document window and graph tab to the front and shows the node's
  // settings. Failures are reported; the grid then holds the groups completed before.
  void OnTreeSelection(int kind, void* reference, QTreeWidgetItem* node);
  // A document has closed: a shown plot that drew its columns shows its source as not open.
  void OnDocumentClosed();
  // Empties the grid and forgets the shown object and the selected node.
  void ClearProperties();
  // Build the property sets; each clears the grid first. Throw what the control throws.
  void ShowDocument(CWorkspaceDocument& document);
  void ShowGraph(CGraphPage& page);
  void ShowPlots(CWCollection<CWPlot>& plots);
  void ShowPlot(_PlotData& record);
  void ShowAxes(CWCollection<CWAxis>& axes);
  void ShowAxis(CWAxis& axis);
  // Derived column `at` of the document: its name and expression.
  void ShowDerived(CWorkspaceDocument& document, std::size_t at);
  // Applies the change of an item of the grid (also the file item's reload request) to the
  // shown object. Failures are reported.
  void OnPropertyChanged(CMFCPropertyGridProperty* item);
  // A document's data arrived: a plot of it that is shown with other column names than it now
  // has is shown again (right after the current event), so that its choices name the columns.
  void OnDocumentLoaded(const CChildFrameData* document);
  // Shows the pane with the keyboard in the grid and, for an id of the set shown, that item's
  // editor open.
  void EditProperty(int id);
  // Gives the items of what the tree's node at path stands for these values in order, each
  // applied as though the user had entered it: the node is selected and its set shown first.
  // How undo and redo replay a change. Failures are reported.
  void ApplyValues(const NodePath& path, const Values& values);

 signals:
  // A change of the grid has been applied to the workspace (not a reload of the same file).
  void WorkspaceChanged();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // Applies the item of id to the shown object by the handler of the shown kind.
  void ApplyChange(int id);
  // The applied (reference) value of every item of the grid.
  Values AppliedValues() const;
  // Keeps the change of the node at path for undo: the values that differ between before and
  // after, the item changed (id) first.
  void Record(const NodePath& path, int id, const QString& name, const Values& before,
              const Values& after);
  // Change handlers by shown kind; each applies the item's id to the shown object.
  void ChangeDocument(int id);
  void ChangeGraph(int id);
  void ChangePlot(int id);
  void ChangeAxis(int id);
  void ChangeDerived(int id);
  // Reading operations: find the item of id, convert its value, mark it applied and return it.
  // ReadInt and ReadDouble throw CInvalidArgument for a value that cannot be converted; the
  // item then stays marked changed.
  CMFCPropertyGridProperty* Find(int id) const;
  QString ReadText(int id);
  std::int32_t ReadInt(int id);
  std::int32_t ReadSigned(int id);
  bool ReadBool(int id);
  double ReadDouble(int id);
  // An axis bound: a date typed on a date-time axis (or a number), else a number.
  double ReadAxisBound(int id);
  std::int32_t ReadChoice(int id);
  std::int32_t ReadSeparator(int id);
  void MarkApplied(CMFCPropertyGridProperty* item, const QVariant& value);
  void OfferReload(const CChildFrameData& document);
  // Turns automatic scaling of the shown axis off, in the grid too.
  void StopAutoScale(CWAxis& axis);
  void ResumeAutoScale(CWAxis& axis);
  // Sends the data-loaded command to the window of a plot's document.
  // A plot named after the column it showed (before) takes the name of its new Data column, in
  // its legend, its tree node and the name item.
  void FollowColumnName(_PlotData& record, int before);
  void Reapply(_PlotData& record);
  // Takes the plot's columns from another open document (see MakeSourceChoice).
  void SetSource(_PlotData& record, int at);
  // Shows the plot's set again once the change being applied is done.
  void ShowPlotLater(_PlotData* record);
  // Writes the cursor readouts of the selected node's graph again (they read its axes).
  void RefreshReadouts();
  void RenameSelectedNode(const QString& text);
  void BeginSet(int kind, void* object);
  void AddGroup(CMFCPropertyGridProperty* group);
  void ApplyGridSettings();
  void Report(const std::exception& error, const QString& doing);

  CPropertiesToolBar* m_toolBar;
  CMFCPropertyGridCtrl* m_grid;
  QFont m_font;
  int m_shownKind = kShowNothing;
  void* m_shownObject = nullptr;
  std::size_t m_shownDerived = 0;  // which derived column of the shown document
  QTreeWidgetItem* m_selectedNode = nullptr;
  QTreeWidget* m_tree = nullptr;
  std::vector<std::u16string> m_shownColumns;  // the column names a shown plot set offers
  std::function<void(const QString&)> m_reportError;
  CWorkspaceHistory* m_history = nullptr;
};

}  // namespace vexaplot
