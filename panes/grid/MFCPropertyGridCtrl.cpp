/*
 * Builds a property grid from a model, a tree view with one delegate and a description panel, and
 * keeps them in step through signals. The model owns the items and announces changes. The widget
 * answers a model reset or an added item by spanning group rows, restoring each group's expansion
 * from its item and refitting the name column. Expansion and collapse done in the view are written
 * back into the items. The view sends every edit to the value column and sizes the name column
 * from the width the names need, or from the width the user dragged it to.
 */
#include "MFCPropertyGridCtrl.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "PropertyGridDelegate.h"
#include "PropertyGridModel.h"

namespace vexaplot {

CPropertyGridView::CPropertyGridView(QWidget* parent) : QTreeView(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  header()->setMinimumSectionSize(16);
  header()->setDefaultSectionSize(16);  // the value column stretches from there
  header()->setSectionResizeMode(QHeaderView::Interactive);
  // Stretching the last section means the value column takes whatever width the name column
  // leaves.
  header()->setStretchLastSection(true);
  // Sub-items indented as little as the branch arrows allow: a narrow pane keeps room for names.
  setIndentation(qMax(12, fontMetrics().height() * 3 / 4));
  // Only a resize made by the user is remembered here. FitNameColumn sets m_fitting around its own
  // resize, so that resize never overwrites the width the user chose.
  connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (section == 0 && !m_fitting) m_nameWidth = size;
  });
}

void CPropertyGridView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  FitNameColumn();
}

void CPropertyGridView::FitNameColumn() {
  // The name column is capped at 3/4 of the viewport. With a viewport 200 wide the cap is 150, so
  // names needing 180 get 150. qMax(1, ...) keeps the width positive while the viewport is still
  // empty.
  const int wanted = m_nameWidth > 0 ? m_nameWidth : NamesWidth({}, 0);
  m_fitting = true;
  header()->resizeSection(0, qMax(1, qMin(wanted, viewport()->width() * 3 / 4)));
  m_fitting = false;
}

int CPropertyGridView::NamesWidth(const QModelIndex& parent, int depth) const {
  if (model() == nullptr) return 0;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // Each level adds one indentation step, plus one more for the root decoration. With an
  // indentation of 12, a name at depth 1 starts 24 pixels in.
  const int indent = indentation() * (depth + (rootIsDecorated() ? 1 : 0));
  int width = 0;
  // Rows are measured whether or not their group is expanded, so opening or closing a group does
  // not change the fitted width.
  for (int row = 0; row < model()->rowCount(parent); ++row) {
    const QModelIndex at = model()->index(row, 0, parent);
    const CMFCPropertyGridProperty* item = CPropertyGridModel::ItemOf(at);
    // A group's name spans both columns.
    if (item != nullptr && !item->IsGroup()) {
      width = qMax(width, indent + itemDelegateForIndex(at)->sizeHint(option, at).width());
    }
    // The recursion runs on every row; a row without children adds 0.
    width = qMax(width, NamesWidth(at, depth + 1));
  }
  return width;
}

bool CPropertyGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const CMFCPropertyGridProperty* item = CPropertyGridModel::ItemOf(index);
  if (index.column() == 0 && item != nullptr && !item->IsGroup()) {
    // Keys and clicks on the name start editing the value of the same row.
    return QTreeView::edit(index.siblingAtColumn(1), trigger, event);
  }
  // Value cells and group rows are passed on unchanged.
  return QTreeView::edit(index, trigger, event);
}

void CPropertyGridView::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const QModelIndex current = currentIndex();
  const CMFCPropertyGridProperty* item = CPropertyGridModel::ItemOf(current);
  // While an editor is open, Enter goes to the base class; it is not taken here to expand a group
  // or to open another editor.
  if (enter && state() != EditingState && item != nullptr) {
    if (item->IsGroup()) {
      // Expansion belongs to the first column's index, so column 0 is used whichever cell is
      // current.
      setExpanded(current.siblingAtColumn(0), !isExpanded(current.siblingAtColumn(0)));
    } else {
      // This goes through the edit override above, straight to the value column.
      edit(current.siblingAtColumn(1), EditKeyPressed, event);
    }
    // Accepting the event keeps the key from reaching the parent widget.
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

// Every child is parented to this widget, or the labels to the frame, so Qt deletes them with it.
// The delegate is parented to the view.
CMFCPropertyGridCtrl::CMFCPropertyGridCtrl(QWidget* parent)
    : QWidget(parent),
      m_model(new CPropertyGridModel(this)),
      m_view(new CPropertyGridView(this)),
      m_description(new QFrame(this)),
      m_descriptionName(new QLabel(m_description)),
      m_descriptionText(new QLabel(m_description)) {
  m_view->setModel(m_model);
  m_view->setItemDelegate(new CPropertyGridDelegate(m_view));
  // Whole rows are selected, one at a time, so the current index always stands for one item.
  m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  // SelectedClicked opens the editor on a click at a row that is already selected. AnyKeyPressed
  // lets typing open the editor.
  m_view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  m_view->setAllColumnsShowFocus(true);
  m_view->setUniformRowHeights(true);
  m_view->setRootIsDecorated(true);

  m_description->setFrameShape(QFrame::StyledPanel);
  QFont bold = m_descriptionName->font();
  bold.setBold(true);
  m_descriptionName->setFont(bold);
  m_descriptionText->setWordWrap(true);
  m_descriptionText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* descriptionLayout = new QVBoxLayout(m_description);
  descriptionLayout->setContentsMargins(4, 4, 4, 4);
  descriptionLayout->addWidget(m_descriptionName);
  descriptionLayout->addWidget(m_descriptionText, 1);
  // Three heights of the name label leave room for the bold name and a few lines of description.
  m_description->setMinimumHeight(m_descriptionName->sizeHint().height() * 3);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(m_view, 1);
  layout->addWidget(m_description);

  connect(m_model, &CPropertyGridModel::PropertyChanged, this,
          &CMFCPropertyGridCtrl::PropertyChanged);
  // The arguments of the model's request are passed straight to QTreeView::setExpanded.
  connect(m_model, &CPropertyGridModel::ExpandRequested, m_view, &QTreeView::setExpanded);
  // A reset loses every span and expansion in the view, so they are rebuilt from the items. The
  // description is cleared because no row is current.
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
    ApplyLayout({});
    ShowDescription({});
    m_view->FitNameColumn();
  });
  // Names come and go with the items, and turn bold when their value changes.
  connect(m_model, &QAbstractItemModel::rowsInserted, m_view, &CPropertyGridView::FitNameColumn);
  connect(m_model, &QAbstractItemModel::dataChanged, m_view, &CPropertyGridView::FitNameColumn);
  // The check skips Expand, and with it the model's ItemExpanded, when the item already records
  // this state.
  connect(m_view, &QTreeView::expanded, this, [](const QModelIndex& index) {
    if (auto* item = CPropertyGridModel::ItemOf(index); item != nullptr && !item->IsExpanded()) {
      item->Expand(true);
    }
  });
  connect(m_view, &QTreeView::collapsed, this, [](const QModelIndex& index) {
    if (auto* item = CPropertyGridModel::ItemOf(index); item != nullptr && item->IsExpanded()) {
      item->Expand(false);
    }
  });
  connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { ShowDescription(current); });
  // Focus given to the grid goes to the tree.
  setFocusProxy(m_view);
}

CMFCPropertyGridCtrl::~CMFCPropertyGridCtrl() = default;

int CMFCPropertyGridCtrl::GetPropertyCount() const { return m_model->GetPropertyCount(); }

CMFCPropertyGridProperty* CMFCPropertyGridCtrl::GetProperty(int index) const {
  return m_model->GetProperty(index);
}

CMFCPropertyGridProperty* CMFCPropertyGridCtrl::FindItemByData(int id) const {
  return m_model->FindItemByData(id);
}

CMFCPropertyGridProperty* CMFCPropertyGridCtrl::GetCurSel() const {
  return CPropertyGridModel::ItemOf(m_view->currentIndex());
}

bool CMFCPropertyGridCtrl::IsAlphabeticMode() const { return m_model->IsAlphabeticMode(); }

// isHidden reports the setting even while the grid itself is not shown, which isVisible would not.
bool CMFCPropertyGridCtrl::IsDescriptionArea() const { return !m_description->isHidden(); }

bool CMFCPropertyGridCtrl::IsMarkModifiedProperties() const {
  return m_model->IsMarkModifiedProperties();
}

QString CMFCPropertyGridCtrl::GetDescriptionName() const { return m_descriptionName->text(); }

QString CMFCPropertyGridCtrl::GetDescriptionText() const { return m_descriptionText->text(); }

void CMFCPropertyGridCtrl::SetCurSel(CMFCPropertyGridProperty* item) {
  m_view->setCurrentIndex(m_model->IndexOf(item));
}

void CMFCPropertyGridCtrl::SetAlphabeticMode(bool alphabetic) {
  m_model->SetAlphabeticMode(alphabetic);
}

void CMFCPropertyGridCtrl::EnableDescriptionArea(bool enable) { m_description->setVisible(enable); }

void CMFCPropertyGridCtrl::EnableHeaderCtrl(bool enable, const QString& name,
                                            const QString& value) {
  m_model->SetHeaders(name, value);
  m_view->setHeaderHidden(!enable);
}

void CMFCPropertyGridCtrl::MarkModifiedProperties(bool mark) {
  m_model->MarkModifiedProperties(mark);
}

// A flat look has neither alternating row colours nor a frame.
void CMFCPropertyGridCtrl::SetVSDotNetLook(bool flat) {
  m_view->setAlternatingRowColors(!flat);
  m_view->setFrameShape(flat ? QFrame::NoFrame : QFrame::StyledPanel);
}

void CMFCPropertyGridCtrl::AddProperty(CMFCPropertyGridProperty* item) {
  m_model->AddProperty(item);
  // In alphabetical order nothing more is done here: no span and no expansion.
  if (m_model->IsAlphabeticMode()) return;
  const QModelIndex at = m_model->IndexOf(item);
  // Only the new top-level row is spanned here; ApplyLayout handles the rows below it.
  if (item->IsGroup()) m_view->setFirstColumnSpanned(at.row(), {}, true);
  ApplyLayout(at);
  m_view->setExpanded(at, item->IsExpanded());
}

void CMFCPropertyGridCtrl::RemoveAll() { m_model->RemoveAll(); }

// Only top-level items that have sub-items are changed, so deeper groups keep their own state.
// Each Expand call tells the model through ItemExpanded.
void CMFCPropertyGridCtrl::ExpandAll(bool expand) {
  if (m_model->IsAlphabeticMode()) return;
  for (int i = 0; i < m_model->GetPropertyCount(); ++i) {
    CMFCPropertyGridProperty* item = m_model->GetProperty(i);
    if (item->GetSubItemsCount() > 0) item->Expand(expand);
  }
}

// Spans group rows over both columns and expands the groups below parent as their items say.
void CMFCPropertyGridCtrl::ApplyLayout(const QModelIndex& parent) {
  // The layout reaches every row by recursion. Expansion is set only on rows with children, after
  // their children are laid out.
  for (int row = 0; row < m_model->rowCount(parent); ++row) {
    const QModelIndex at = m_model->index(row, 0, parent);
    const CMFCPropertyGridProperty* item = CPropertyGridModel::ItemOf(at);
    m_view->setFirstColumnSpanned(row, parent, item->IsGroup());
    if (m_model->rowCount(at) > 0) {
      ApplyLayout(at);
      m_view->setExpanded(at, item->IsExpanded());
    }
  }
}

void CMFCPropertyGridCtrl::ShowDescription(const QModelIndex& current) {
  const CMFCPropertyGridProperty* item = CPropertyGridModel::ItemOf(current);
  // An invalid index, meaning no current row, gives nullptr and empty labels.
  m_descriptionName->setText(item != nullptr ? item->GetName() : QString());
  m_descriptionText->setText(item != nullptr ? item->GetDescription() : QString());
}

}  // namespace vexaplot
