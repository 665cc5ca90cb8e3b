#include "ClassView.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "ChildFrameData.h"
#include "Errors.h"
#include "GraphPage.h"
#include "PaneContent.h"
#include "Resource.h"
#include "TreeDocument.h"
#include "WorkspacePath.h"

namespace vexaplot {

namespace {

struct ToolCommand {
  int id;
  const char* text;  // "prompt\ntooltip"
  const char* icon;
};
constexpr std::array<ToolCommand, 4> kToolCommands{{
    {res::kIdAddNewGraph, res::kAddNewGraph, ":/icons/add-graph.svg"},
    {res::kIdAddNewPlot, res::kAddNewPlot, ":/icons/add-plot.svg"},
    {res::kIdAddNewAxis, res::kAddNewAxis, ":/icons/add-axis.svg"},
    {res::kIdDeleteSelectedItem, res::kDeleteSelectedItem, ":/icons/delete-item.svg"},
}};

template <class T>
T* Ref(const QTreeWidgetItem* node) {
  return static_cast<T*>(CViewTree::Reference(node));
}

QString DocumentText(CWorkspaceDocument& document) {
  return QString::fromStdU16String(FileNamePart(document.DocumentData().File()));
}

// Index of the first child of node from which on the children do not refer to wanted, in
// order; the children there and after are to be made again.
template <class T>
int FirstMismatch(const QTreeWidgetItem* node, const std::vector<T*>& wanted) {
  int i = 0;
  while (i < node->childCount() && i < static_cast<int>(wanted.size()) &&
         CViewTree::Reference(node->child(i)) == wanted[static_cast<std::size_t>(i)]) {
    ++i;
  }
  return i;
}

void DeleteChildrenFrom(QTreeWidgetItem* node, int first) {
  while (node->childCount() > first) delete node->child(node->childCount() - 1);
}

}  // namespace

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
  setObjectName(QStringLiteral("Pane%1").arg(res::kIdViewClassView));
  setAllowedAreas(Qt::AllDockWidgetAreas);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);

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
  // The focus given to the pane goes to the tree; the pane has no context menu of its own.
  setFocusProxy(m_tree);

  for (QAction* action : m_toolBar->actions()) {
    const int id = action->data().toInt();
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
  }
  // A disabled button takes the clicks on it without passing them on.
  for (QAction* action : m_toolBar->actions()) {
    if (QWidget* button = m_toolBar->widgetForAction(action)) button->installEventFilter(this);
  }
  m_tree->installEventFilter(this);
  connect(m_tree, &CViewTree::NodeSelected, this, &CClassView::TreeSelection);
  connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { UpdateCommands(); });
  connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateCommands(); });
}

QTreeWidgetItem* CClassView::DocumentNode(const CWorkspaceDocument* document) const {
  for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = m_tree->topLevelItem(i);
    if (CViewTree::Reference(node) == document) return node;
  }
  return nullptr;
}

void CClassView::SetErrorReporter(std::function<void(const QString&)> report) {
  m_reportError = std::move(report);
}

// Nodes ----------------------------------------------------------------------------------

void CClassView::AddDocumentNode(CWorkspaceDocument& document) {
  QTreeWidgetItem* node =
      m_tree->AppendNode(nullptr, DocumentText(document), kNodeDocument, &document);
  QFont bold = node->font(0);
  bold.setBold(true);
  node->setFont(0, bold);
  for (int i = 0; i < document.GraphPageCount(); ++i) AddGraphNode(document, node, i);
  UpdateCommands();
}

void CClassView::AddGraphNode(CWorkspaceDocument& document, QTreeWidgetItem* documentNode,
                              int index) {
  if (index < 0 || index >= document.GraphPageCount()) {
    throw CInvalidArgument("no graph " + std::to_string(index) + " in the document");
  }
  CGraphPage& page = *document.GraphPage(index);
  QTreeWidgetItem* graphNode = m_tree->AppendNode(documentNode, page.Name(), kNodeGraph, &page);
  CWCollection<CWAxis>& axes = page.Graph()->Axes();
  QTreeWidgetItem* axesGroup =
      m_tree->AppendNode(graphNode, QString::fromLatin1(res::kAxesNode), kNodeAxes, &axes);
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
  _PlotData& record = page.Plot(index);
  record.document = &document.DocumentData();
  m_tree->AppendNode(plotsGroup, record.plot->Name(), kNodePlot, &record);
}

void CClassView::RemoveDocumentNode(const CWorkspaceDocument* document) {
  QTreeWidgetItem* node = m_tree->topLevelItemCount() > 0 ? m_tree->topLevelItem(0) : nullptr;
  while (node) {
    const int index = m_tree->indexOfTopLevelItem(node);
    QTreeWidgetItem* next = m_tree->topLevelItem(index + 1);
    if (CViewTree::Reference(node) == document) delete node;
    node = next;
  }
  if (m_tree->selectedItems().isEmpty()) {
    m_tree->setCurrentItem(nullptr);
    emit PropertiesCleared();
  }
  UpdateCommands();
}

void CClassView::SyncDocumentNode(CWorkspaceDocument& document) {
  QTreeWidgetItem* documentNode = DocumentNode(&document);
  if (!documentNode) return;
  std::vector<CGraphPage*> pages;
  for (int i = 0; i < document.GraphPageCount(); ++i) pages.push_back(document.GraphPage(i));
  const int first = FirstMismatch(documentNode, pages);
  for (int i = 0; i < first; ++i) SyncGraphNode(document, documentNode->child(i));
  DeleteChildrenFrom(documentNode, first);
  for (int i = first; i < static_cast<int>(pages.size()); ++i) {
    AddGraphNode(document, documentNode, i);
  }
  UpdateCommands();
}

void CClassView::SyncGraphNode(CWorkspaceDocument& document, QTreeWidgetItem* graphNode) {
  auto& page = *Ref<CGraphPage>(graphNode);
  graphNode->setText(0, page.Name());
  for (int g = 0; g < graphNode->childCount(); ++g) {
    QTreeWidgetItem* group = graphNode->child(g);
    if (CViewTree::Kind(group) == kNodeAxes) {
      CWCollection<CWAxis>& axes = page.Graph()->Axes();
      std::vector<CWAxis*> wanted;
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

QTreeWidgetItem* CClassView::FindAncestor(int kind, QTreeWidgetItem* node) {
  for (QTreeWidgetItem* up = node ? node->parent() : nullptr; up; up = up->parent()) {
    if (CViewTree::Kind(up) == kind) return up;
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

int CClassView::AxisPosition(QTreeWidgetItem* node) {
  QTreeWidgetItem* group = FindAncestor(kNodeAxes, node);
  auto* axis = Ref<CWAxis>(node);
  if (!group || !axis) return -1;
  return Ref<CWCollection<CWAxis>>(group)->IndexOf(axis->Name()) - 1;
}

int CClassView::GraphPosition(QTreeWidgetItem* node) {
  QTreeWidgetItem* documentNode = FindAncestor(kNodeDocument, node);
  if (!documentNode) return -1;
  auto& document = *Ref<CWorkspaceDocument>(documentNode);
  for (int i = 0; i < document.GraphPageCount(); ++i) {
    if (document.GraphPage(i) == Ref<CGraphPage>(node)) return i;
  }
  return -1;
}

bool CClassView::IsEnabled(int id, QTreeWidgetItem* node) const {
  if (!node) return false;
  const int kind = CViewTree::Kind(node);
  switch (id) {
    case res::kIdAddNewGraph:
      return kind == kNodeDocument;
    case res::kIdAddNewPlot:
      return kind == kNodePlots;
    case res::kIdAddNewAxis:
      return kind == kNodeAxes;
    case res::kIdDeleteSelectedItem:
      return (kind == kNodePlot && PlotPosition(node) > 0) ||
             (kind == kNodeAxis && AxisPosition(node) > 1) ||
             (kind == kNodeGraph && GraphPosition(node) > 0);
    default:
      return false;
  }
}

void CClassView::UpdateCommands() {
  QTreeWidgetItem* node = m_tree->currentItem();
  if (node && !node->isSelected()) node = nullptr;
  for (const ToolCommand& command : kToolCommands) {
    QAction* action = m_toolBar->Action(command.id);
    const bool enabled = IsEnabled(command.id, node);
    action->setEnabled(enabled);
    const QStringList texts = QString::fromLatin1(command.text).split(u'\n');
    const QString reason = enabled ? QString() : RefusalReason(command.id, node);
    action->setToolTip(reason.isEmpty() ? texts.value(1)
                                        : QStringLiteral("%1: %2").arg(texts.value(1), reason));
    action->setStatusTip(reason.isEmpty() ? texts.value(0) : reason);
  }
}

QString CClassView::RefusalReason(int id, QTreeWidgetItem* node) const {
  if (IsEnabled(id, node)) return {};
  switch (id) {
    case res::kIdAddNewGraph:
      return tr("select a document to add a graph to it");
    case res::kIdAddNewPlot:
      return tr("select the Plots of a graph to add a plot to it");
    case res::kIdAddNewAxis:
      return tr("select the Axes of a graph to add an axis to it");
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
  QTreeWidgetItem* node = m_tree->currentItem();
  if (node && !node->isSelected()) node = nullptr;
  const QString reason = RefusalReason(id, node);
  if (reason.isEmpty()) return;
  QString text = QString::fromLatin1(kToolCommands[std::size_t(id - res::kIdAddNewGraph)].text)
                     .section(u'\n', 1, 1);
  text = QStringLiteral("%1: %2").arg(text, reason);
  auto* frame = qobject_cast<QMainWindow*>(window());
  if (frame != nullptr && frame->statusBar() != nullptr && frame->statusBar()->isVisible()) {
    frame->statusBar()->showMessage(text, 10000);
  } else if (m_reportError) {
    m_reportError(text);
  }
}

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

void CClassView::RunCommand(int id) {
  try {
    OnCommand(id);
  } catch (const std::exception& error) {
    const QString text = QString::fromUtf8(error.what());
    if (m_reportError) {
      m_reportError(text);
    } else {
      auto* box = new QMessageBox(QMessageBox::Critical, QString::fromLatin1(res::kAppTitle), text,
                                  QMessageBox::Ok, this);
      box->setAttribute(Qt::WA_DeleteOnClose);
      box->open();
    }
  }
  UpdateCommands();
}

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

void CClassView::OnAddNewGraph(QTreeWidgetItem* node) {
  auto& document = *Ref<CWorkspaceDocument>(node);
  AddGraphNode(document, node, document.AddGraphPage());
  emit WorkspaceChanged();
}

void CClassView::OnAddNewPlot(QTreeWidgetItem* node) {
  QTreeWidgetItem* documentNode = FindAncestor(kNodeDocument, node);
  QTreeWidgetItem* graphNode = FindAncestor(kNodeGraph, node);
  if (!documentNode || !graphNode) return;
  auto& document = *Ref<CWorkspaceDocument>(documentNode);
  auto& page = *Ref<CGraphPage>(graphNode);
  AddPlotNode(document, page, node, page.AddPlot());
  emit WorkspaceChanged();
}

void CClassView::OnAddNewAxis(QTreeWidgetItem* node) {
  CWAxis& axis = Ref<CWCollection<CWAxis>>(node)->Add();
  axis.SetAuto(true);
  AddAxisNode(node, axis);
  emit WorkspaceChanged();
}

void CClassView::OnDeleteSelectedItem(QTreeWidgetItem* node) {
  switch (CViewTree::Kind(node)) {
    case kNodePlot:
      DeletePlot(node);
      break;
    case kNodeAxis:
      DeleteAxis(node);
      break;
    case kNodeGraph:
      DeleteGraph(node);
      break;
    default:
      break;
  }
}

void CClassView::DeletePlot(QTreeWidgetItem* node) {
  QTreeWidgetItem* graphNode = FindAncestor(kNodeGraph, node);
  QTreeWidgetItem* group = FindAncestor(kNodePlots, node);
  if (!graphNode || !group) return;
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
  emit WorkspaceChanged();
}

void CClassView::DeleteAxis(QTreeWidgetItem* node) {
  QTreeWidgetItem* group = FindAncestor(kNodeAxes, node);
  if (!group) return;
  // By identity, as for plots: the node's own axis goes.
  auto& axes = *Ref<CWCollection<CWAxis>>(group);
  axes.Remove(axes.IndexOf(*Ref<CWAxis>(node)));
  m_tree->setCurrentItem(group);
  delete node;
  emit WorkspaceChanged();
}

void CClassView::DeleteGraph(QTreeWidgetItem* node) {
  QTreeWidgetItem* documentNode = FindAncestor(kNodeDocument, node);
  if (!documentNode) return;
  auto* document = dynamic_cast<CTreeDocument*>(Ref<CWorkspaceDocument>(documentNode));
  if (!document) throw CInvalidArgument("the document cannot delete graphs");
  const int index = GraphPosition(node);
  m_tree->setCurrentItem(documentNode);
  document->DeleteGraphPage(index);
  delete node;
  emit WorkspaceChanged();
}

}  // namespace vexaplot
