/*
 * Shows the open workspace documents as a tree in a dockable pane and edits them from there. Each
 * document node holds its graph nodes first, in page order, then a Columns group and a Derived
 * Columns group; each graph holds an Axes group and then a Plots group. Toolbar buttons, the
 * Delete key and context menus act on the current node: they change the model first and then bring
 * the tree into line with it. Each change is pushed as an undo command when m_history is set, and
 * otherwise WorkspaceChanged is emitted. Undo commands find nodes again by their NodePath, because
 * nodes are deleted and made anew.
 */
#include "ClassView.h"

#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QUndoCommand>
#include <QVBoxLayout>
#include <array>

#include "ChildFrameData.h"
#include "DerivedColumnDialog.h"
#include "Errors.h"
#include "GraphPage.h"
#include "PaneContent.h"
#include "PlotSources.h"
#include "Resource.h"
#include "TreeDocument.h"
#include "WorkspaceHistory.h"
#include "WorkspaceOutput.h"
#include "WorkspacePath.h"
#include "WorkspaceWriter.h"
#include "control/WAxis.h"
#include "control/WPlot.h"

namespace vexaplot {

namespace {

// One toolbar button: the command id it runs, its two texts and the resource path of its icon.
struct ToolCommand {
  int id;
  const char* text;  // "prompt\ntooltip"
  const char* icon;
};
// TellRefusal indexes this array by id minus res::kIdAddNewGraph, so the ids have to run on from
// kIdAddNewGraph in this same order.
constexpr std::array<ToolCommand, 4> kToolCommands{{
    {res::kIdAddNewGraph, res::kAddNewGraph, ":/icons/add-graph.svg"},
    {res::kIdAddNewPlot, res::kAddNewPlot, ":/icons/add-plot.svg"},
    {res::kIdAddNewAxis, res::kAddNewAxis, ":/icons/add-axis.svg"},
    {res::kIdDeleteSelectedItem, res::kDeleteSelectedItem, ":/icons/delete-item.svg"},
}};

// Casts the pointer a node refers to without any check, so the caller must already know the node's
// kind.
template <class T>
T* Ref(const QTreeWidgetItem* node) {
  return static_cast<T*>(CViewTree::Reference(node));
}

// The file-name part of the document's file, used as the text of its top-level node.
QString DocumentText(CWorkspaceDocument& document) {
  return QString::fromStdU16String(FileNamePart(document.DocumentData().File()));
}

// Index of the first child of node from which on the children do not refer to wanted, in
// order; the children there and after are to be made again.
template <class T>
int FirstMismatch(const QTreeWidgetItem* node, const std::vector<T*>& wanted) {
  // Stops at the shorter of the two lists. For example, with children referring to A, B, C and
  // wanted A, C, it returns 1; with children A and wanted A, B, it also returns 1.
  int i = 0;
  while (i < node->childCount() && i < static_cast<int>(wanted.size()) &&
         CViewTree::Reference(node->child(i)) == wanted[static_cast<std::size_t>(i)]) {
    ++i;
  }
  return i;
}

// Deletes from the last child backwards, so the children before first keep their rows; if first is
// childCount or more, nothing happens.
void DeleteChildrenFrom(QTreeWidgetItem* node, int first) {
  while (node->childCount() > first) delete node->child(node->childCount() - 1);
}

// Names the kind in an undo text, as in "Add Axis"; every kind other than graph and axis is named
// Plot.
QString KindName(int kind) {
  switch (kind) {
    case kNodeGraph:
      return QObject::tr("Graph");
    case kNodeAxis:
      return QObject::tr("Axis");
    default:
      return QObject::tr("Plot");
  }
}

// A graph, axis or plot the user added or deleted, found again by the place of its node: undoing
// an addition deletes it, undoing a deletion makes it again from its description. The step was
// made when the command is pushed, so the first redo does nothing.
class CNodeCommand : public CMadeCommand {
 public:
  // For an addition, the description holds only the kind (see OfKind); it is filled in when the
  // item is deleted again.
  CNodeCommand(CClassView& view, bool added, NodePath path, NodeDescription description)
      : m_view(view),
        m_added(added),
        m_path(std::move(path)),
        m_description(std::move(description)) {
    setText((added ? QObject::tr("Add %1") : QObject::tr("Delete %1"))
                .arg(KindName(m_description.kind)));
  }
  // An added item is deleted on undo and made on redo; a deleted item is the other way round.
  void undo() override { Run(!m_added); }
  void Redo() override { Run(m_added); }

 private:
  // make restores the item at m_path from m_description; otherwise the node at m_path is described
  // and then deleted. Errors go to the view's failure report instead of leaving the undo stack.
  void Run(bool make) {
    try {
      if (make) {
        m_view.RestoreNode(m_path, m_description);
        return;
      }
      QTreeWidgetItem* node = m_view.Tree()->NodeAt(m_path);
      if (node == nullptr) throw CInvalidArgument("the item is no longer in the workspace");
      // The description is taken again at each deletion, so the next make rebuilds the item as it
      // was then, including edits made after it was added.
      m_description = m_view.DescribeNode(node);
      m_view.DeleteNode(node);
    } catch (const std::exception& error) {
      m_view.ReportFailure(QString::fromUtf8(error.what()));
    }
  }

  // Held by reference, so the view has to outlive the command.
  CClassView& m_view;
  bool m_added;
  NodePath m_path;
  NodeDescription m_description;
};

// A change of a document's derived columns: the lists before and after it. The change has been
// made when the command is pushed, so the first redo does nothing.
class CDerivedCommand : public CMadeCommand {
 public:
  CDerivedCommand(CTreeDocument& document, std::vector<DerivedColumn> before,
                  std::vector<DerivedColumn> after, const QString& text)
      : CMadeCommand(text),
        m_document(document),
        m_before(std::move(before)),
        m_after(std::move(after)) {}
  void undo() override { Set(m_before); }
  void Redo() override { Set(m_after); }

 private:
  // Puts the whole list back in one step and reapplies the data, so the document's columns and
  // plots follow the restored list.
  void Set(const std::vector<DerivedColumn>& derived) {
    m_document.DocumentData().SetDerived(derived);
    m_document.ReapplyData();
  }

  CTreeDocument& m_document;
  std::vector<DerivedColumn> m_before;
  std::vector<DerivedColumn> m_after;
};

// The settings a document's file is read with.
ReadSettings SettingsOf(CChildFrameData& data) {
  return {data.Separator(), data.Import(), data.DataTimeFormat()};
}

// Gives a document other read settings and reads its file again, its graphs kept. Throws
// CInvalidArgument for a setting the document refuses, before anything is changed.
void ReadWith(CTreeDocument& document, const ReadSettings& settings) {
  CChildFrameData& data = document.DocumentData();
  const ReadSettings before = SettingsOf(data);
  // The date-time format goes first. SetImport may throw, and then only that format has to be put
  // back; the separator has not been touched yet.
  data.SetDataTimeFormat(settings.dataTimeFormat);
  try {
    data.SetImport(settings.import);
  } catch (...) {
    data.SetDataTimeFormat(before.dataTimeFormat);
    throw;
  }
  // The separator is set only once the import setting has been accepted.
  data.SetSeparator(settings.separator);
  // The text columns detection found hold only for the file read as it read it.
  if (settings.separator != before.separator || settings.import != before.import)
    data.SetTextColumnHint({});
  document.LoadFile();
}

// A change of the settings a document's file is read with; each way reads the file again.
class CReadSettingsCommand : public CMadeCommand {
 public:
  CReadSettingsCommand(CClassView& view, CTreeDocument& document, ReadSettings before,
                       ReadSettings after, const QString& text)
      : CMadeCommand(text),
        m_view(view),
        m_document(document),
        m_before(std::move(before)),
        m_after(std::move(after)) {}
  void undo() override { Set(m_before); }
  void Redo() override { Set(m_after); }

 private:
  // A failed read is reported and not rethrown. The settings are shown again in either case, so
  // the properties match what the document actually holds.
  void Set(const ReadSettings& settings) {
    try {
      ReadWith(m_document, settings);
    } catch (const std::exception& error) {
      m_view.ReportFailure(QString::fromUtf8(error.what()));
    }
    m_view.ShowSettingsOf(m_document);
  }

  CClassView& m_view;
  CTreeDocument& m_document;
  ReadSettings m_before;
  ReadSettings m_after;
};

// The description of an item just added: what it holds is read when it is deleted again.
NodeDescription OfKind(int kind) {
  NodeDescription description;
  description.kind = kind;
  return description;
}

// Runs write against a fresh output and returns the text it produced; DescribeNode stores this as
// a description's XML.
std::u16string Described(const std::function<void(CWorkspaceOutput&)>& write) {
  CWorkspaceOutput output(u"");
  write(output);
  return output.Text();
}

}  // namespace

// Makes one action per entry of kToolCommands. The label is the tooltip part and the status tip is
// the prompt part; texts.value gives an empty string when the text has no newline. The id is kept
// in the action's data so Action can find it. Every action starts disabled until UpdateCommands
// judges it.
CClassToolBar::CClassToolBar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("ClassToolBar"));
  setIconSize(QSize(16, 15));
  setMovable(false);
  setFloatable(false);
  for (const ToolCommand& command : kToolCommands) {
    const QStringList texts = QString::fromLatin1(command.text).split(u'\n');
    QAction* action = addAction(QIcon(QString::fromLatin1(command.icon)), texts.value(1));
    action->setStatusTip(texts.value(0));
    action->setToolTip(texts.value(1));
    action->setData(command.id);
    action->setEnabled(false);
  }
}

// A linear search over the actions by the id kept in their data; returns nullptr when no action
// carries it. UpdateCommands uses the result without a check, which holds because the constructor
// makes an action for each id in kToolCommands.
QAction* CClassToolBar::Action(int id) const {
  for (QAction* action : actions()) {
    if (action->data().toInt() == id) return action;
  }
  return nullptr;
}

CClassView::CClassView(QWidget* parent)
    : QDockWidget(QString::fromLatin1(res::kClassViewCaption), parent),
      m_toolBar(new CClassToolBar),
      m_tree(new CViewTree) {
  // The object name is built from the pane's resource id, for example "Pane" followed by that
  // number.
  setObjectName(QStringLiteral("Pane%1").arg(res::kIdViewClassView));
  setAllowedAreas(Qt::AllDockWidgetAreas);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);

  // The toolbar sits on top with no margins or spacing; the framed tree takes all the stretch
  // below it.
  auto* content = new CPaneContent(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_toolBar);
  // A one-pixel frame in the button-shadow colour around the tree.
  auto* frame = new QFrame(content);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setLineWidth(1);
  QPalette colors = frame->palette();
  colors.setColor(QPalette::WindowText, colors.color(QPalette::Dark));
  frame->setPalette(colors);
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(1, 1, 1, 1);
  inner->addWidget(m_tree);
  layout->addWidget(frame, 1);
  setWidget(content);
  // The focus given to the pane goes to the tree; a right-click on a node offers what applies
  // to it.
  setFocusProxy(m_tree);
  m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_tree, &QWidget::customContextMenuRequested, this, &CClassView::ShowContextMenu);

  // Each toolbar action goes through RunCommand, which catches exceptions and refreshes the
  // buttons afterwards.
  for (QAction* action : m_toolBar->actions()) {
    const int id = action->data().toInt();
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
  }
  // A disabled button takes the clicks on it without passing them on.
  for (QAction* action : m_toolBar->actions()) {
    if (QWidget* button = m_toolBar->widgetForAction(action)) button->installEventFilter(this);
  }
  // The tree's filter catches the Delete key; see eventFilter.
  m_tree->installEventFilter(this);
  connect(m_tree, &CViewTree::NodeSelected, this, &CClassView::TreeSelection);
  // A double-click on a column adds a plot of it.
  connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) {
    if (CViewTree::Kind(node) == kNodeColumn) AddColumnPlot(node);
  });
  // Both signals refresh the buttons, because UpdateCommands treats a current node as chosen only
  // while it is also selected.
  connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { UpdateCommands(); });
  connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateCommands(); });
}

// Scans only the top-level nodes and compares by pointer identity. Returns nullptr when the
// document has no node, which callers use to tell whether a document is still open.
QTreeWidgetItem* CClassView::DocumentNode(const CWorkspaceDocument* document) const {
  for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = m_tree->topLevelItem(i);
    if (CViewTree::Reference(node) == document) return node;
  }
  return nullptr;
}

// Once set, ReportFailure sends every failure here instead of a message box, and TellUser falls
// back to it when no status bar is visible.
void CClassView::SetErrorReporter(std::function<void(const QString&)> report) {
  m_reportError = std::move(report);
}

// Nodes ----------------------------------------------------------------------------------

void CClassView::AddDocumentNode(CWorkspaceDocument& document) {
  // Builds the whole subtree: graph nodes first, then the Columns group, then the Derived Columns
  // group. The Sync methods rely on this order.
  QTreeWidgetItem* node =
      m_tree->AppendNode(nullptr, DocumentText(document), kNodeDocument, &document);
  QFont bold = node->font(0);
  bold.setBold(true);
  node->setFont(0, bold);
  for (int i = 0; i < document.GraphPageCount(); ++i) AddGraphNode(document, node, i);
  SyncColumnNodes(document, node);
  SyncDerivedNodes(document, node);
  UpdateCommands();
}

void CClassView::AddGraphNode(CWorkspaceDocument& document, QTreeWidgetItem* documentNode,
                              int index) {
  // Throws CInvalidArgument for an index outside the document's pages, before any node is made.
  if (index < 0 || index >= document.GraphPageCount()) {
    throw CInvalidArgument("no graph " + std::to_string(index) + " in the document");
  }
  CGraphPage& page = *document.GraphPage(index);
  QTreeWidgetItem* graphNode = m_tree->AppendNode(documentNode, page.Name(), kNodeGraph, &page);
  // AppendNode puts the node after any column groups. Moving it to row index keeps graphs first,
  // so that child(i) is page i. For example, with two graphs and both column groups, a new graph
  // lands at row 4 and is moved to row 2.
  if (documentNode->indexOfChild(graphNode) != index) {  // before the derived columns
    documentNode->insertChild(index,
                              documentNode->takeChild(documentNode->indexOfChild(graphNode)));
  }
  CWCollection<CWAxis>& axes = page.Graph()->Axes();
  QTreeWidgetItem* axesGroup =
      m_tree->AppendNode(graphNode, QString::fromLatin1(res::kAxesNode), kNodeAxes, &axes);
  // Axes are numbered from 1 in their collection (Item(1) to Item(Count)); plots are numbered from
  // 0.
  for (int n = 1; n <= axes.Count(); ++n) AddAxisNode(axesGroup, axes.Item(n));
  CWCollection<CWPlot>& plots = page.Graph()->Plots();
  QTreeWidgetItem* plotsGroup =
      m_tree->AppendNode(graphNode, QString::fromLatin1(res::kPlotsNode), kNodePlots, &plots);
  for (int n = 0; n < plots.Count(); ++n) AddPlotNode(document, page, plotsGroup, n);
  documentNode->setExpanded(true);
  graphNode->setExpanded(true);
  plotsGroup->setExpanded(true);
  axesGroup->setExpanded(true);
}

void CClassView::AddAxisNode(QTreeWidgetItem* axesGroup, CWAxis& axis) {
  m_tree->AppendNode(axesGroup, axis.Name(), kNodeAxis, &axis);
}

void CClassView::AddPlotNode(CWorkspaceDocument& document, CGraphPage& page,
                             QTreeWidgetItem* plotsGroup, int index) {
  // The plot record is pointed at this document's data before its node is made.
  _PlotData& record = page.Plot(index);
  record.document = &document.DocumentData();
  m_tree->AppendNode(plotsGroup, record.plot->Name(), kNodePlot, &record);
}

void CClassView::RemoveDocumentNode(const CWorkspaceDocument* document) {
  // Every top-level node that refers to document is removed.
  QTreeWidgetItem* node = m_tree->topLevelItemCount() > 0 ? m_tree->topLevelItem(0) : nullptr;
  while (node) {
    const int index = m_tree->indexOfTopLevelItem(node);
    // The next node is taken before the current one may be deleted; topLevelItem gives nullptr
    // past the end, which ends the loop.
    QTreeWidgetItem* next = m_tree->topLevelItem(index + 1);
    if (CViewTree::Reference(node) == document) delete node;
    node = next;
  }
  // When the deletion left nothing selected, the current item is cleared and the properties are
  // told to show nothing.
  if (m_tree->selectedItems().isEmpty()) {
    m_tree->setCurrentItem(nullptr);
    emit PropertiesCleared();
  }
  UpdateCommands();
}

// Does nothing for a document without a node. For example, with pages A, B, C and graph nodes A,
// C, first is 1: A is synced, C's node is deleted, and B and C are made again at rows 1 and 2.
void CClassView::SyncDocumentNode(CWorkspaceDocument& document) {
  QTreeWidgetItem* documentNode = DocumentNode(&document);
  if (!documentNode) return;
  std::vector<CGraphPage*> pages;
  for (int i = 0; i < document.GraphPageCount(); ++i) pages.push_back(document.GraphPage(i));
  const int first = FirstMismatch(documentNode, pages);
  for (int i = 0; i < first; ++i) SyncGraphNode(document, documentNode->child(i));
  // Deletes only graph nodes from first on, leaving the column groups after them in place.
  while (first < documentNode->childCount() &&
         CViewTree::Kind(documentNode->child(first)) == kNodeGraph) {
    delete documentNode->child(first);
  }
  for (int i = first; i < static_cast<int>(pages.size()); ++i) {
    AddGraphNode(document, documentNode, i);
  }
  SyncColumnNodes(document, documentNode);
  SyncDerivedNodes(document, documentNode);
  UpdateCommands();
}

// The Derived Columns group is looked for only as the last child of the document node, where
// AddDocumentNode and SyncColumnNodes leave it.
void CClassView::SyncDerivedNodes(CWorkspaceDocument& document, QTreeWidgetItem* documentNode) {
  const CChildFrameData& columns = document.DocumentData();
  const std::vector<DerivedColumn>& derived = columns.Derived();
  const int count = documentNode->childCount();
  QTreeWidgetItem* group =
      count > 0 && CViewTree::Kind(documentNode->child(count - 1)) == kNodeDerivedColumns
          ? documentNode->child(count - 1)
          : nullptr;
  // The group is removed when the document has no derived columns.
  if (derived.empty()) {
    delete group;
    return;
  }
  if (group == nullptr) {
    group = m_tree->AppendNode(documentNode, tr("Derived Columns"), kNodeDerivedColumns, &document);
    group->setExpanded(true);
  }
  // Child nodes are reused by row: extra ones are deleted, missing ones appended, and every text
  // is rewritten, for example "ratio = a / b".
  const int wanted = static_cast<int>(derived.size());
  DeleteChildrenFrom(group, wanted);
  while (group->childCount() < wanted) m_tree->AppendNode(group, {}, kNodeDerivedColumn, &document);
  for (int i = 0; i < wanted; ++i) {
    const DerivedColumn& column = derived[std::size_t(i)];
    const QString text = QString::fromStdU16String(column.name) + QStringLiteral(" = ") +
                         QString::fromStdU16String(column.expression);
    const std::string& fault = columns.DerivedFault(std::size_t(i));
    QTreeWidgetItem* node = group->child(i);
    node->setText(0, text);
    // A column with a fault shows the fault as its tooltip and its text in a fixed colour;
    // otherwise the tooltip repeats the text and the colour is the default.
    node->setToolTip(0, fault.empty() ? text : QString::fromStdString(fault));
    node->setForeground(0, fault.empty() ? QBrush() : QBrush(QColor(0xC0, 0x30, 0x00)));
  }
}

// Keeps one child per file column, in column order. A new Columns group is placed right after the
// graph nodes, which keeps it before the Derived Columns group.
void CClassView::SyncColumnNodes(CWorkspaceDocument& document, QTreeWidgetItem* documentNode) {
  const CChildFrameData& source = document.DocumentData();
  const int wanted = static_cast<int>(source.FileColumnCount());
  QTreeWidgetItem* group = nullptr;
  for (int i = 0; i < documentNode->childCount() && group == nullptr; ++i) {
    if (CViewTree::Kind(documentNode->child(i)) == kNodeColumns) group = documentNode->child(i);
  }
  // A document with no file columns has no Columns group.
  if (wanted == 0) {
    delete group;
    return;
  }
  if (group == nullptr) {
    group = m_tree->AppendNode(documentNode, tr("Columns"), kNodeColumns, &document);
    int graphs = 0;
    while (graphs < documentNode->childCount() &&
           CViewTree::Kind(documentNode->child(graphs)) == kNodeGraph) {
      ++graphs;
    }
    documentNode->insertChild(graphs, documentNode->takeChild(documentNode->indexOfChild(group)));
    group->setExpanded(true);
  }
  DeleteChildrenFrom(group, wanted);
  while (group->childCount() < wanted) m_tree->AppendNode(group, {}, kNodeColumn, &document);
  // Which columns a plot of the document draws already.
  std::vector<bool> drawn(std::size_t(wanted), false);
  for (int g = 0; g < document.GraphPageCount(); ++g) {
    CGraphPage& page = *document.GraphPage(g);
    for (int p = 0; p < page.PlotCount(); ++p) {
      // Only the plotted Data column is counted, and indexes outside the file columns, such as
      // those of derived columns, are skipped.
      const int column = page.Plot(p).Data;
      if (column >= 0 && column < wanted) drawn[std::size_t(column)] = true;
    }
  }
  // Text columns are drawn in the palette's disabled text colour, since they cannot be plotted.
  const QBrush textColor = m_tree->palette().brush(QPalette::Disabled, QPalette::Text);
  for (int i = 0; i < wanted; ++i) {
    const std::size_t c = std::size_t(i);
    const QString name = QString::fromStdU16String(source.ColumnName(c));
    const bool text = source.IsTextColumn(c);
    const QString what = text ? tr("text") : source.IsDateColumn(c) ? tr("date") : tr("number");
    QTreeWidgetItem* node = group->child(i);
    // Shows the name with its kind, for example "Price (number)".
    node->setText(0, QStringLiteral("%1 (%2)").arg(name, what));
    node->setForeground(0, text ? textColor : QBrush());
    node->setToolTip(
        0, text ? tr("%1 holds text: it cannot be plotted.").arg(name)
           : drawn[c]
               ? tr("%1 is plotted. Double-click to add another plot of it to the graph.").arg(name)
               : tr("%1 is not plotted. Double-click to add a plot of it to the graph.").arg(name));
  }
}

// Returns false and changes nothing when the node is not a column, no plot-making callback is set,
// the document is not a CTreeDocument or has no graph, the row is not a file column, or the column
// holds text.
bool CClassView::AddColumnPlot(QTreeWidgetItem* node) {
  if (CViewTree::Kind(node) != kNodeColumn || !m_addColumnPlot) return false;
  QTreeWidgetItem* documentNode = FindAncestor(kNodeDocument, node);
  auto* document =
      documentNode ? dynamic_cast<CTreeDocument*>(Ref<CWorkspaceDocument>(documentNode)) : nullptr;
  if (document == nullptr || document->GraphPageCount() == 0) return false;
  CChildFrameData& source = document->DocumentData();
  const int column = node->parent()->indexOfChild(node);
  if (column < 0 || static_cast<std::size_t>(column) >= source.FileColumnCount()) return false;
  const QString name = QString::fromStdU16String(source.ColumnName(std::size_t(column)));
  if (source.IsTextColumn(std::size_t(column))) {
    TellUser(tr("Add Plot: %1 holds text, which cannot be plotted").arg(name));
    return false;
  }
  // The plot goes to the active page, or to page 0 when the active index is out of range.
  int index = document->ActivePageIndex();
  if (index < 0 || index >= document->GraphPageCount()) index = 0;
  CGraphPage& page = *document->GraphPage(index);
  bool axisAdded = false;
  try {
    // The callback returns whether it also had to make an axis for the plot.
    axisAdded = m_addColumnPlot(page, source, column);
  } catch (const std::exception& error) {
    ReportFailure(QString::fromUtf8(error.what()));
    return false;
  }
  SyncDocumentNode(*document);
  document->ReapplyData();
  // Graph nodes come first and in page order, so row index of the document node is this page's
  // graph node.
  QTreeWidgetItem* graphNode = documentNode->child(index);
  QTreeWidgetItem* plots = GraphGroup(kNodePlots, graphNode);
  QTreeWidgetItem* axes = GraphGroup(kNodeAxes, graphNode);
  if (plots == nullptr || axes == nullptr || plots->childCount() == 0) return false;
  // The plot and any axis just made are taken to be the last children of their groups after the
  // sync.
  QTreeWidgetItem* plotNode = plots->child(plots->childCount() - 1);
  if (m_history == nullptr) {
    emit WorkspaceChanged();
  } else {
    // The axis made for the plot goes and comes back with it.
    if (axisAdded) {
      // Both records go inside one macro, so a single undo or redo covers the plot and its axis
      // together.
      m_history->Stack().beginMacro(tr("Add Plot"));
      Record(true, CViewTree::PathOf(axes->child(axes->childCount() - 1)), OfKind(kNodeAxis));
    }
    Record(true, CViewTree::PathOf(plotNode), OfKind(kNodePlot));
    if (axisAdded) m_history->Stack().endMacro();
  }
  document->ActivatePage(&page);
  m_tree->setCurrentItem(plotNode);
  UpdateCommands();
  return true;
}

void CClassView::AddDerivedColumn(QTreeWidgetItem* node) { OpenDerivedDialog(node, true); }

void CClassView::EditDerivedColumn(QTreeWidgetItem* node) {
  if (CViewTree::Kind(node) == kNodeDerivedColumn) OpenDerivedDialog(node, false);
}

// at is the end of the list when adding, or the node's row when editing; for example, with 3
// derived columns, adding gives 3 and editing row 1 gives 1. Editing a row past the list does
// nothing.
void CClassView::OpenDerivedDialog(QTreeWidgetItem* node, bool adding) {
  QTreeWidgetItem* documentNode = FindSelfOrAncestor(kNodeDocument, node);
  auto* document =
      documentNode ? dynamic_cast<CTreeDocument*>(Ref<CWorkspaceDocument>(documentNode)) : nullptr;
  if (document == nullptr) return;
  const std::vector<DerivedColumn>& derived = document->DocumentData().Derived();
  const std::size_t at = adding ? derived.size() : std::size_t(node->parent()->indexOfChild(node));
  if (at > derived.size() || (!adding && at == derived.size())) return;
  const DerivedColumn start = adding ? DerivedColumn{} : derived[at];
  // Only the pointer value is kept, to look the document up again later; the raw document pointer
  // is used only after that lookup succeeds.
  const void* reference = CViewTree::Reference(documentNode);
  const QString text = adding ? tr("Add Derived Column") : tr("Edit Derived Column");
  // The dialog calls this with the entered column. It returns a Fault carrying a message and an
  // expression position (-1 when there is none) for the dialog to show, or an empty Fault on
  // success.
  const auto apply = [this, document, reference, at, text](const DerivedColumn& column) {
    // The document may have closed while the dialog was open.
    if (DocumentNode(static_cast<const CWorkspaceDocument*>(reference)) == nullptr)
      return CDerivedColumnDialog::Fault{tr("The document has been closed."), -1};
    CChildFrameData& columns = document->DocumentData();
    // The list as it was is copied before PutDerived, so the undo command can put it back.
    std::vector<DerivedColumn> before = columns.Derived();
    try {
      columns.PutDerived(at, column);
    } catch (const CExpressionError& error) {
      return CDerivedColumnDialog::Fault{QString::fromUtf8(error.what()),
                                         static_cast<int>(error.Position())};
    } catch (const CInvalidArgument& error) {
      return CDerivedColumnDialog::Fault{QString::fromUtf8(error.what()), -1};
    }
    document->ReapplyData();
    RecordDerived(*document, std::move(before), text);
    return CDerivedColumnDialog::Fault{};
  };
  // The dialog opens without blocking and deletes itself when it closes.
  auto* dialog = new CDerivedColumnDialog(text, start, apply, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

// An empty optional from the callback means the user cancelled. No text-column hint is passed, so
// only ReadWith decides whether the old hint stays.
void CClassView::EditImportSettings(QTreeWidgetItem* node) {
  QTreeWidgetItem* documentNode = FindSelfOrAncestor(kNodeDocument, node);
  auto* document =
      documentNode ? dynamic_cast<CTreeDocument*>(Ref<CWorkspaceDocument>(documentNode)) : nullptr;
  if (document == nullptr || !m_askImportSettings) return;
  const auto* reference = Ref<const CWorkspaceDocument>(documentNode);
  const std::optional<ReadSettings> chosen = m_askImportSettings(*document);
  // The document may have closed while the dialog was open.
  if (!chosen || DocumentNode(reference) == nullptr) return;
  ApplyReadSettings(*document, *chosen, {}, tr("Import Settings"));
}

// Failure is reported, returns false and records nothing. Reading again with unchanged settings
// returns true without an undo step. Otherwise the change is pushed as a command that reads the
// file again each way.
bool CClassView::ApplyReadSettings(CTreeDocument& document, const ReadSettings& settings,
                                   std::vector<bool> textColumns, const QString& text) {
  const ReadSettings before = SettingsOf(document.DocumentData());
  try {
    ReadWith(document, settings);
  } catch (const std::exception& error) {
    ReportFailure(QString::fromUtf8(error.what()));
    return false;
  }
  // Taken when the columns arrive.
  if (!textColumns.empty()) document.DocumentData().SetTextColumnHint(std::move(textColumns));
  ShowSettingsOf(document);
  if (settings == before) return true;  // read again as it was: nothing to undo
  if (m_history == nullptr) {
    emit WorkspaceChanged();
    return true;
  }
  m_history->Push(new CReadSettingsCommand(*this, document, before, settings, text));
  return true;
}

// Selecting the document node again makes the properties show the new settings, but only when that
// node is the current one.
void CClassView::ShowSettingsOf(CTreeDocument& document) {
  QTreeWidgetItem* node = DocumentNode(&document);
  if (node != nullptr && m_tree->currentItem() == node)
    emit TreeSelection(kNodeDocument, CViewTree::Reference(node), node);
}

// Returns false for a node that is not a derived column of a tree document, or when a plot still
// depends on the column.
bool CClassView::DeleteDerivedColumn(QTreeWidgetItem* node) {
  QTreeWidgetItem* documentNode = FindAncestor(kNodeDocument, node);
  auto* document =
      documentNode ? dynamic_cast<CTreeDocument*>(Ref<CWorkspaceDocument>(documentNode)) : nullptr;
  if (document == nullptr || CViewTree::Kind(node) != kNodeDerivedColumn) return false;
  CChildFrameData& columns = document->DocumentData();
  const std::size_t at = std::size_t(node->parent()->indexOfChild(node));
  // The columns after it would move up under the plots that draw them.
  const int first = static_cast<int>(columns.FileColumnCount() + at);
  for (int g = 0; g < document->GraphPageCount(); ++g) {
    CGraphPage& page = *document->GraphPage(g);
    for (int p = 0; p < page.PlotCount(); ++p) {
      const _PlotData& record = page.Plot(p);
      if (record.Data >= first || record.XData >= first) {
        ReportFailure(tr("%1 cannot be deleted: the plot %2 of %3 draws it or a derived column "
                         "after it.")
                          .arg(QString::fromStdU16String(columns.Derived()[at].name),
                               record.plot->Name(), page.Name()));
        return false;
      }
    }
  }
  std::vector<DerivedColumn> before = columns.Derived();
  columns.RemoveDerived(at);
  // The current item moves to the document node before the derived column's node goes away.
  m_tree->setCurrentItem(documentNode);
  document->ReapplyData();  // the tree loses the node
  RecordDerived(*document, std::move(before), tr("Delete Derived Column"));
  return true;
}

// The list before the change is passed in; the list after it is read from the document now.
void CClassView::RecordDerived(CTreeDocument& document, std::vector<DerivedColumn> before,
                               const QString& text) {
  if (m_history == nullptr) {
    emit WorkspaceChanged();
    return;
  }
  m_history->Push(
      new CDerivedCommand(document, std::move(before), document.DocumentData().Derived(), text));
}

// Renames the graph node. For each group, it keeps the children that still match in order, renames
// them, and deletes and remakes the rest from the model.
void CClassView::SyncGraphNode(CWorkspaceDocument& document, QTreeWidgetItem* graphNode) {
  auto& page = *Ref<CGraphPage>(graphNode);
  graphNode->setText(0, page.Name());
  for (int g = 0; g < graphNode->childCount(); ++g) {
    QTreeWidgetItem* group = graphNode->child(g);
    if (CViewTree::Kind(group) == kNodeAxes) {
      CWCollection<CWAxis>& axes = page.Graph()->Axes();
      std::vector<CWAxis*> wanted;
      // The wanted axes are listed in collection order, from Item(1) to Item(Count).
      for (int n = 1; n <= axes.Count(); ++n) wanted.push_back(&axes.Item(n));
      const int first = FirstMismatch(group, wanted);
      DeleteChildrenFrom(group, first);
      for (int n = 0; n < first; ++n) group->child(n)->setText(0, wanted[std::size_t(n)]->Name());
      for (std::size_t n = std::size_t(first); n < wanted.size(); ++n) {
        AddAxisNode(group, *wanted[n]);
      }
    } else if (CViewTree::Kind(group) == kNodePlots) {
      std::vector<_PlotData*> wanted;
      for (int n = 0; n < page.PlotCount(); ++n) wanted.push_back(&page.Plot(n));
      const int first = FirstMismatch(group, wanted);
      DeleteChildrenFrom(group, first);
      for (int n = 0; n < first; ++n) {
        group->child(n)->setText(0, wanted[std::size_t(n)]->plot->Name());
      }
      for (int n = first; n < page.PlotCount(); ++n) AddPlotNode(document, page, group, n);
    }
  }
}

// Starts at the parent, so the node itself never matches; a null node gives nullptr.
QTreeWidgetItem* CClassView::FindAncestor(int kind, QTreeWidgetItem* node) {
  for (QTreeWidgetItem* up = node ? node->parent() : nullptr; up; up = up->parent()) {
    if (CViewTree::Kind(up) == kind) return up;
  }
  return nullptr;
}

QTreeWidgetItem* CClassView::FindSelfOrAncestor(int kind, QTreeWidgetItem* node) {
  return CViewTree::Kind(node) == kind ? node : FindAncestor(kind, node);
}

// Works from the graph node itself or any node under it; for example, a plot node gives its
// graph's Plots group. Returns nullptr when no graph lies above the node.
QTreeWidgetItem* CClassView::GraphGroup(int kind, QTreeWidgetItem* node) {
  QTreeWidgetItem* graphNode = FindSelfOrAncestor(kNodeGraph, node);
  for (int i = 0; graphNode != nullptr && i < graphNode->childCount(); ++i) {
    if (CViewTree::Kind(graphNode->child(i)) == kind) return graphNode->child(i);
  }
  return nullptr;
}

// Commands -------------------------------------------------------------------------------

int CClassView::PlotPosition(QTreeWidgetItem* node) {
  QTreeWidgetItem* group = FindAncestor(kNodePlots, node);
  auto* record = Ref<_PlotData>(node);
  if (!group || !record || !record->plot) return -1;
  return Ref<CWCollection<CWPlot>>(group)->IndexOf(record->plot->Name()) - 1;
}

// As PlotPosition, for axes: 0 for the first axis.
int CClassView::AxisPosition(QTreeWidgetItem* node) {
  QTreeWidgetItem* group = FindAncestor(kNodeAxes, node);
  auto* axis = Ref<CWAxis>(node);
  if (!group || !axis) return -1;
  return Ref<CWCollection<CWAxis>>(group)->IndexOf(axis->Name()) - 1;
}

// Compares page pointers; -1 when the node is not one of its document's pages or has no document
// above it.
int CClassView::GraphPosition(QTreeWidgetItem* node) {
  QTreeWidgetItem* documentNode = FindAncestor(kNodeDocument, node);
  if (!documentNode) return -1;
  auto& document = *Ref<CWorkspaceDocument>(documentNode);
  for (int i = 0; i < document.GraphPageCount(); ++i) {
    if (document.GraphPage(i) == Ref<CGraphPage>(node)) return i;
  }
  return -1;
}

// A null node enables nothing. Deletion is allowed only for a plot after the first, an axis after
// the first two (positions 0 and 1), or a graph after the first; for example, with axes X, Y1, Y2,
// only Y2 can be deleted.
bool CClassView::IsEnabled(int id, QTreeWidgetItem* node) const {
  if (!node) return false;
  const int kind = CViewTree::Kind(node);
  // An addition goes to the document or graph the node is or lies in.
  switch (id) {
    case res::kIdAddNewGraph:
      return FindSelfOrAncestor(kNodeDocument, node) != nullptr;
    case res::kIdAddNewPlot:
      return GraphGroup(kNodePlots, node) != nullptr;
    case res::kIdAddNewAxis:
      return GraphGroup(kNodeAxes, node) != nullptr;
    case res::kIdDeleteSelectedItem:
      return (kind == kNodePlot && PlotPosition(node) > 0) ||
             (kind == kNodeAxis && AxisPosition(node) > 1) ||
             (kind == kNodeGraph && GraphPosition(node) > 0);
    default:
      return false;
  }
}

void CClassView::UpdateCommands() {
  // A current node that is not selected counts as no node, so every command is disabled.
  QTreeWidgetItem* node = m_tree->currentItem();
  if (node && !node->isSelected()) node = nullptr;
  for (const ToolCommand& command : kToolCommands) {
    QAction* action = m_toolBar->Action(command.id);
    const bool enabled = IsEnabled(command.id, node);
    action->setEnabled(enabled);
    const QStringList texts = QString::fromLatin1(command.text).split(u'\n');
    const QString reason = enabled ? QString() : RefusalReason(command.id, node);
    // A refused command shows its reason after the tooltip, as in "tooltip: reason", and the
    // reason alone as its status tip.
    action->setToolTip(reason.isEmpty() ? texts.value(1)
                                        : QStringLiteral("%1: %2").arg(texts.value(1), reason));
    action->setStatusTip(reason.isEmpty() ? texts.value(0) : reason);
  }
}

// Returns an empty string when the command is enabled. The add commands have one reason each; for
// delete, the reason depends on the kind of node.
QString CClassView::RefusalReason(int id, QTreeWidgetItem* node) const {
  if (IsEnabled(id, node)) return {};
  switch (id) {
    case res::kIdAddNewGraph:
      return tr("select a document to add a graph to it");
    case res::kIdAddNewPlot:
      return tr("select a graph or one of its plots or axes to add a plot to it");
    case res::kIdAddNewAxis:
      return tr("select a graph or one of its plots or axes to add an axis to it");
    default:
      break;
  }
  switch (node != nullptr ? CViewTree::Kind(node) : -1) {
    case kNodePlot:
      return tr("the first plot of a graph cannot be deleted");
    case kNodeAxis:
      return AxisPosition(node) == 0
                 ? tr("the X axis cannot be deleted")
                 : tr("the first Y axis cannot be deleted; every graph keeps one for its plots");
    case kNodeGraph:
      return tr("the first graph of a document cannot be deleted");
    default:
      return tr("select a plot, an axis or a graph to delete it");
  }
}

void CClassView::TellRefusal(int id) {
  // The node is chosen the same way as in UpdateCommands, so the reason given matches the disabled
  // state the user sees.
  QTreeWidgetItem* node = m_tree->currentItem();
  if (node && !node->isSelected()) node = nullptr;
  const QString reason = RefusalReason(id, node);
  if (reason.isEmpty()) return;
  QString text = QString::fromLatin1(kToolCommands[std::size_t(id - res::kIdAddNewGraph)].text)
                     .section(u'\n', 1, 1);
  TellUser(QStringLiteral("%1: %2").arg(text, reason));
}

// Shows the text for 10 seconds in a visible main-window status bar; without one, it goes to the
// error reporter if one is set, and otherwise it is dropped.
void CClassView::TellUser(const QString& text) {
  auto* frame = qobject_cast<QMainWindow*>(window());
  if (frame != nullptr && frame->statusBar() != nullptr && frame->statusBar()->isVisible()) {
    frame->statusBar()->showMessage(text, 10000);
  } else if (m_reportError) {
    m_reportError(text);
  }
}

// A left-button release on a disabled toolbar button tells the user why, and the event still goes
// on. Delete on the tree runs the delete command or tells why it cannot, and is consumed so the
// tree never sees the key.
bool CClassView::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<QToolButton*>(watched);
  if (button != nullptr && event->type() == QEvent::MouseButtonRelease) {
    QAction* action = button->defaultAction();
    if (action != nullptr && !action->isEnabled() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      TellRefusal(action->data().toInt());
    }
  } else if (watched == m_tree && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    if (m_toolBar->Action(res::kIdDeleteSelectedItem)->isEnabled()) {
      RunCommand(res::kIdDeleteSelectedItem);
    } else {
      TellRefusal(res::kIdDeleteSelectedItem);
    }
    return true;
  }
  return QDockWidget::eventFilter(watched, event);
}

// Exceptions from a command are reported here, so none leaves the Qt slot that called it.
void CClassView::RunCommand(int id) {
  try {
    OnCommand(id);
  } catch (const std::exception& error) {
    ReportFailure(QString::fromUtf8(error.what()));
  }
  UpdateCommands();
}

void CClassView::ReportFailure(const QString& text) {
  if (m_reportError) {
    m_reportError(text);
    return;
  }
  // A critical box that does not block, parented to the view and deleted when closed.
  auto* box = new QMessageBox(QMessageBox::Critical, QString::fromLatin1(res::kAppTitle), text,
                              QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// Acts on the current item; without one it does nothing.
void CClassView::OnCommand(int id) {
  QTreeWidgetItem* node = m_tree->currentItem();
  if (!node) return;
  switch (id) {
    case res::kIdAddNewGraph:
      OnAddNewGraph(node);
      break;
    case res::kIdAddNewPlot:
      OnAddNewPlot(node);
      break;
    case res::kIdAddNewAxis:
      OnAddNewAxis(node);
      break;
    case res::kIdDeleteSelectedItem:
      OnDeleteSelectedItem(node);
      break;
    default:
      break;
  }
  UpdateCommands();
}

// AddGraphPage returns the new page's index, which AddGraphNode also uses as the row of the node,
// so the recorded path points at it.
void CClassView::OnAddNewGraph(QTreeWidgetItem* node) {
  QTreeWidgetItem* documentNode = FindSelfOrAncestor(kNodeDocument, node);
  if (!documentNode) return;
  auto& document = *Ref<CWorkspaceDocument>(documentNode);
  const int index = document.AddGraphPage();
  AddGraphNode(document, documentNode, index);
  Record(true, CViewTree::PathOf(documentNode->child(index)), OfKind(kNodeGraph));
}

// The Plots group, its graph and its document are all found from the chosen node; if any is
// missing, nothing happens.
void CClassView::OnAddNewPlot(QTreeWidgetItem* node) {
  QTreeWidgetItem* group = GraphGroup(kNodePlots, node);
  QTreeWidgetItem* documentNode = FindAncestor(kNodeDocument, group);
  QTreeWidgetItem* graphNode = FindAncestor(kNodeGraph, group);
  if (!group || !documentNode || !graphNode) return;
  auto& document = *Ref<CWorkspaceDocument>(documentNode);
  auto& page = *Ref<CGraphPage>(graphNode);
  const int index = page.AddPlot();
  // A plot added from a Y axis is drawn against that axis.
  if (CViewTree::Kind(node) == kNodeAxis && !Ref<CWAxis>(node)->IsXAxis()) {
    page.Plot(index).plot->SetYAxis(*Ref<CWAxis>(node));
  }
  AddPlotNode(document, page, group, index);
  // AddPlotNode appends, so the new plot's node is the last child of the group.
  Record(true, CViewTree::PathOf(group->child(group->childCount() - 1)), OfKind(kNodePlot));
}

void CClassView::OnAddNewAxis(QTreeWidgetItem* node) {
  QTreeWidgetItem* group = GraphGroup(kNodeAxes, node);
  if (!group) return;
  // The new axis is added to the collection the Axes group refers to, and its node is appended
  // last, which is the path recorded.
  CWAxis& axis = Ref<CWCollection<CWAxis>>(group)->Add();
  axis.SetAuto(true);
  AddAxisNode(group, axis);
  Record(true, CViewTree::PathOf(group->child(group->childCount() - 1)), OfKind(kNodeAxis));
}

// The path and description are taken before deleting, since the node is gone afterwards; a record
// is made only when the deletion succeeded.
void CClassView::OnDeleteSelectedItem(QTreeWidgetItem* node) {
  const int kind = CViewTree::Kind(node);
  if (kind != kNodePlot && kind != kNodeAxis && kind != kNodeGraph) return;
  const NodePath path = CViewTree::PathOf(node);
  NodeDescription description = DescribeNode(node);
  if (DeleteNode(node)) Record(false, path, std::move(description));
}

// Without a history, the change is only announced; with one, the command is pushed as a step
// already made.
void CClassView::Record(bool added, const NodePath& path, NodeDescription description) {
  if (m_history == nullptr) {
    emit WorkspaceChanged();
    return;
  }
  m_history->Push(new CNodeCommand(*this, added, path, std::move(description)));
}

// Returns false for kinds that cannot be deleted.
bool CClassView::DeleteNode(QTreeWidgetItem* node) {
  switch (CViewTree::Kind(node)) {
    case kNodePlot:
      return DeletePlot(node);
    case kNodeAxis:
      return DeleteAxis(node);
    case kNodeGraph:
      return DeleteGraph(node);
    default:
      return false;
  }
}

// Finds the record by its address among the page's plots and throws when it is not there. The
// current item moves to the group first; the node, which refers to the record, is deleted before
// the page removes the record.
bool CClassView::DeletePlot(QTreeWidgetItem* node) {
  QTreeWidgetItem* graphNode = FindAncestor(kNodeGraph, node);
  QTreeWidgetItem* group = FindAncestor(kNodePlots, node);
  if (!graphNode || !group) return false;
  auto& page = *Ref<CGraphPage>(graphNode);
  auto* record = Ref<_PlotData>(node);
  int index = 0;
  while (index < page.PlotCount() && &page.Plot(index) != record) ++index;
  if (index == page.PlotCount()) throw CInvalidArgument("the plot is not on its graph");
  // The control plot and legend line of this very record go, even where another plot bears
  // the same name: every other record keeps a plot and a legend line that exist.
  m_tree->setCurrentItem(group);
  delete node;
  page.DeletePlot(index);
  return true;
}

bool CClassView::DeleteAxis(QTreeWidgetItem* node) {
  QTreeWidgetItem* group = FindAncestor(kNodeAxes, node);
  if (!group) return false;
  // By identity, as for plots: the node's own axis goes.
  auto& axes = *Ref<CWCollection<CWAxis>>(group);
  // IndexOf is given the axis object itself here, not its name.
  axes.Remove(axes.IndexOf(*Ref<CWAxis>(node)));
  m_tree->setCurrentItem(group);
  delete node;
  return true;
}

// The page index is found before the node is deleted, and the current item moves to the document
// first. Throws when the document is not a CTreeDocument.
bool CClassView::DeleteGraph(QTreeWidgetItem* node) {
  QTreeWidgetItem* documentNode = FindAncestor(kNodeDocument, node);
  if (!documentNode) return false;
  auto* document = dynamic_cast<CTreeDocument*>(Ref<CWorkspaceDocument>(documentNode));
  if (!document) throw CInvalidArgument("the document cannot delete graphs");
  const int index = GraphPosition(node);
  m_tree->setCurrentItem(documentNode);
  document->DeleteGraphPage(index);
  delete node;
  return true;
}

// Undo -----------------------------------------------------------------------------------

NodeDescription CClassView::DescribeNode(QTreeWidgetItem* node) const {
  NodeDescription description;
  description.kind = CViewTree::Kind(node);
  switch (description.kind) {
    case kNodeGraph: {
      auto& page = *Ref<CGraphPage>(node);
      description.xml = Described([&page](CWorkspaceOutput& out) { WriteXml(page, out); });
      break;
    }
    case kNodeAxis: {
      auto& axis = *Ref<CWAxis>(node);
      description.xml = Described([&axis](CWorkspaceOutput& out) { WriteXml(axis, out); });
      if (QTreeWidgetItem* graphNode = FindAncestor(kNodeGraph, node)) {
        auto& page = *Ref<CGraphPage>(graphNode);
        for (int i = 0; i < page.PlotCount(); ++i) {
          if (&page.Plot(i).plot->YAxis() == &axis) description.plotsOnAxis.push_back(i);
        }
      }
      break;
    }
    case kNodePlot: {
      auto& record = *Ref<_PlotData>(node);
      description.xml = Described([&record](CWorkspaceOutput& out) { WriteXml(record, out); });
      description.yAxis = record.axes != nullptr ? record.axes->IndexOf(record.plot->YAxis()) : 0;
      description.binsFromData = record.binsFromData;
      break;
    }
    default:
      throw CInvalidArgument("only graphs, axes and plots can be made again");
  }
  return description;
}

// The last row of path is the place to restore to, and the rest is the parent. For example, rows
// {0, 1, 1, 2} name the Plots group of graph 1 in document 0, and the plot goes back to index 2.
void CClassView::RestoreNode(const NodePath& path, const NodeDescription& description) {
  if (path.rows.empty()) throw CInvalidArgument("a document cannot be made again");
  NodePath parentPath = path;
  parentPath.rows.pop_back();
  const int row = path.rows.back();
  QTreeWidgetItem* parent = m_tree->NodeAt(parentPath);
  QTreeWidgetItem* documentNode = FindSelfOrAncestor(kNodeDocument, parent);
  auto* document =
      documentNode ? dynamic_cast<CTreeDocument*>(Ref<CWorkspaceDocument>(documentNode)) : nullptr;
  QTreeWidgetItem* graphNode = FindAncestor(kNodeGraph, parent);
  CGraphPage* page = graphNode ? Ref<CGraphPage>(graphNode) : nullptr;
  if (!document || (description.kind != kNodeGraph && !page)) {
    throw CInvalidArgument("the place of the item is no longer in the workspace");
  }
  // The callback must exist and succeed; the element it makes is then taken to be the last of its
  // kind and moved into place.
  if (!m_readElement || !m_readElement(*document, page, description.xml)) {
    throw CInvalidArgument("the item cannot be made again from its description");
  }
  switch (description.kind) {
    case kNodeGraph:
      document->MoveGraphPage(document->GraphPageCount() - 1, row);
      break;
    case kNodeAxis: {
      CWCollection<CWAxis>& axes = page->Graph()->Axes();
      // Tree rows count from 0 and the axis collection from 1, so row 2 becomes item 3; the plots
      // that used the axis are pointed back at it.
      axes.Move(axes.Count(), row + 1);
      for (const int plot : description.plotsOnAxis) {
        page->Plot(plot).plot->SetYAxis(axes.Item(row + 1));
      }
      break;
    }
    default: {
      page->MovePlot(page->PlotCount() - 1, row);
      _PlotData& record = page->Plot(row);
      // A yAxis of 0 leaves the plot on whatever axis reading gave it.
      if (description.yAxis > 0) record.plot->SetYAxis(record.axes->Item(description.yAxis));
      record.binsFromData = description.binsFromData;
      break;
    }
  }
  SyncDocumentNode(*document);
  // A plot that drew another open document's columns draws them again.
  std::vector<CWorkspaceDocument*> documents;
  // Each open document is passed, so plot sources can be bound again across documents.
  for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
    documents.push_back(Ref<CWorkspaceDocument>(m_tree->topLevelItem(i)));
  BindPlotSources(documents);
  // Only graph and plot restores need the document's data applied again.
  if (description.kind != kNodeAxis) document->ReapplyData();
  if (QTreeWidgetItem* node = m_tree->NodeAt(path)) m_tree->setCurrentItem(node);
  UpdateCommands();
}

// Context menu ---------------------------------------------------------------------------

void CClassView::ShowContextMenu(const QPoint& at) {
  // The clicked node becomes current first, so the commands in the menu act on it; a click on no
  // node or a node with an empty menu shows nothing.
  QTreeWidgetItem* node = m_tree->itemAt(at);
  if (node == nullptr) return;
  m_tree->setCurrentItem(node);
  QMenu* menu = CreateContextMenu(node);
  if (menu->actions().isEmpty()) {
    delete menu;
    return;
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(m_tree->viewport()->mapToGlobal(at));
}

// The menu is built for the node's kind. Toolbar commands are enabled as IsEnabled judges at build
// time and run on whatever node is current when chosen.
QMenu* CClassView::CreateContextMenu(QTreeWidgetItem* node) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("TreeContextMenu"));
  const auto command = [this, menu, node](int id, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setData(id);
    action->setEnabled(IsEnabled(id, node));
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
  };
  // Once the menu has gone: it gives the keyboard back to the tree as it closes.
  const auto properties = [this, menu](const QString& text, int id) {
    menu->addAction(text, this, [this, id] {
      QMetaObject::invokeMethod(
          this, [this, id] { emit PropertiesRequested(id); }, Qt::QueuedConnection);
    });
  };
  // Looked up again when chosen: a load may have made the tree's nodes again meanwhile.
  const NodePath path = CViewTree::PathOf(node);
  switch (CViewTree::Kind(node)) {
    case kNodeDocument: {
      command(res::kIdAddNewGraph, tr("Add Graph"));
      menu->addAction(tr("Add Derived Column..."), this, [this, path] {
        if (QTreeWidgetItem* at = m_tree->NodeAt(path)) AddDerivedColumn(at);
      });
      // Null when the document is not a CTreeDocument; open() then also gives null, so Reload and
      // Close do nothing.
      auto* document = dynamic_cast<CTreeDocument*>(Ref<CWorkspaceDocument>(node));
      const void* reference = CViewTree::Reference(node);
      // The document is looked up again: it may have closed while the menu was open.
      const auto open = [this, reference, document] {
        return DocumentNode(static_cast<const CWorkspaceDocument*>(reference)) != nullptr ? document
                                                                                          : nullptr;
      };
      // Import Settings and Reload are enabled only when the document's file exists as a regular
      // file.
      const bool readable =
          document != nullptr &&
          QFileInfo(QString::fromStdU16String(document->DocumentData().File())).isFile();
      if (m_askImportSettings) {
        QAction* settings = menu->addAction(tr("Import Settings..."), this, [this, path] {
          if (QTreeWidgetItem* at = m_tree->NodeAt(path)) EditImportSettings(at);
        });
        settings->setEnabled(readable);
      }
      QAction* reload = menu->addAction(tr("Reload"), this, [open] {
        if (CTreeDocument* d = open()) d->LoadFile();
      });
      reload->setEnabled(readable);
      menu->addSeparator();
      menu->addAction(tr("Close"), this, [open] {
        if (CTreeDocument* d = open()) d->CloseFrame();
      });
      break;
    }
    case kNodeGraph:
      command(res::kIdAddNewAxis, tr("Add Axis"));
      command(res::kIdAddNewPlot, tr("Add Plot"));
      command(res::kIdDeleteSelectedItem, tr("Delete"));
      menu->addSeparator();
      properties(tr("Rename"), kGraphNameProperty);
      properties(tr("Properties"), 0);
      break;
    case kNodeAxis:
      command(res::kIdAddNewPlot, tr("Add Plot"));
      command(res::kIdDeleteSelectedItem, tr("Delete"));
      menu->addSeparator();
      properties(tr("Properties"), 0);
      break;
    case kNodePlot:
      command(res::kIdDeleteSelectedItem, tr("Delete"));
      menu->addSeparator();
      properties(tr("Properties"), 0);
      break;
    case kNodeAxes:
      command(res::kIdAddNewAxis, tr("Add Axis"));
      menu->addSeparator();
      properties(tr("Properties"), 0);
      break;
    case kNodeDerivedColumns:
      menu->addAction(tr("Add Derived Column..."), this, [this, path] {
        if (QTreeWidgetItem* at = m_tree->NodeAt(path)) AddDerivedColumn(at);
      });
      break;
    case kNodeColumn: {
      QAction* add = menu->addAction(tr("Add Plot"), this, [this, path] {
        if (QTreeWidgetItem* at = m_tree->NodeAt(path)) AddColumnPlot(at);
      });
      // The node's row is its file column index; Add Plot is disabled without the plot-making
      // callback or for a text column.
      const int column = node->parent()->indexOfChild(node);
      add->setEnabled(
          m_addColumnPlot != nullptr &&
          !Ref<CWorkspaceDocument>(node)->DocumentData().IsTextColumn(std::size_t(column)));
      break;
    }
    case kNodeColumns:
      // The Columns group offers nothing, so ShowContextMenu discards its empty menu.
      break;
    case kNodeDerivedColumn:
      menu->addAction(tr("Edit..."), this, [this, path] {
        if (QTreeWidgetItem* at = m_tree->NodeAt(path)) EditDerivedColumn(at);
      });
      menu->addAction(tr("Delete"), this, [this, path] {
        if (QTreeWidgetItem* at = m_tree->NodeAt(path)) DeleteDerivedColumn(at);
      });
      break;
    default:
      // Every other kind, including the Plots group, offers Add Plot and Properties.
      command(res::kIdAddNewPlot, tr("Add Plot"));
      menu->addSeparator();
      properties(tr("Properties"), 0);
      break;
  }
  return menu;
}

}  // namespace vexaplot
