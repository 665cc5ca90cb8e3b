/*
 * Implements the properties pane: a dock holding a toolbar and a property grid that shows the
 * object selected in the workspace tree and applies the user's edits back to it. OnTreeSelection
 * picks a Show method by node kind. Each Show method empties the grid through BeginSet, records
 * the shown kind and object, and fills groups from tables of rows, each making one grid item for
 * its id. An edit reaches OnPropertyChanged, which dispatches through ApplyChange to a Change
 * method chosen by the shown kind; that method reads values through the Read helpers, which check
 * them and mark them applied. When a history is set and the selected node can be found again, the
 * applied values before and after the edit are pushed as an undoable command that replays them
 * through ApplyValues.
 */
#include "PropertiesWnd.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QTreeWidget>
#include <QUndoCommand>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <vector>

#include "ChildFrameData.h"
#include "ErrorText.h"
#include "Errors.h"
#include "GraphPage.h"
#include "MFCPropertyGridColorProperty.h"
#include "MFCPropertyGridCtrl.h"
#include "MFCPropertyGridEnum.h"
#include "MFCPropertyGridFilePropertyEx.h"
#include "MFCPropertyGridPropertyEx.h"
#include "PaneContent.h"
#include "PropertyGridModel.h"
#include "PropertyStrings.h"
#include "Resource.h"
#include "TreeDocument.h"
#include "ViewTree.h"
#include "WorkspaceHistory.h"
#include "WorkspacePath.h"
#include "control/AxisFormat.h"
#include "control/WAxis.h"
#include "control/WLabel.h"
#include "control/WPlot.h"

namespace vexaplot {

namespace {

// Item factories -------------------------------------------------------------------------

QString Text(int id) { return QString::fromLatin1(res::PropertyString(id)); }
// The label is the resource text up to its first newline; a text with no newline is its own label.
QString Label(int id) { return Text(id).section(u'\n', 0, 0); }
// The description is everything after the first newline, or empty when there is none; for example,
// "Width\nLine width" gives "Line width".
QString Description(int id) {
  const QString text = Text(id);
  const qsizetype at = text.indexOf(u'\n');
  return at < 0 ? QString() : text.mid(at + 1);
}

// A group's caption is the whole resource text and is not split into label and description, unlike
// the value items.
CMFCPropertyGridProperty* MakeGroup(int id) { return new CMFCPropertyGridProperty(Text(id), id); }

CMFCPropertyGridEnum* MakeChoice(int id) {
  return new CMFCPropertyGridEnum(Label(id), Description(id), id);
}

// The id is passed as the item's data: FindItemByData finds the item by it, and OnPropertyChanged
// dispatches on it.
CMFCPropertyGridProperty* MakeValue(int id, const QVariant& value) {
  return new CMFCPropertyGridPropertyEx(Label(id), value, Description(id), id);
}

// The colour's bits travel through a signed 32-bit value. ReadInt hands them back with the same
// bits, and ChangePlot casts them back to unsigned.
CMFCPropertyGridProperty* MakeColor(int id, std::uint32_t color) {
  auto* item = new CMFCPropertyGridColorProperty(Label(id), static_cast<std::int32_t>(color),
                                                 Description(id), id);
  item->EnableOtherButton(QStringLiteral("Other..."));
  item->EnableAutomaticButton(QStringLiteral("Default"),
                              QApplication::palette().color(QPalette::Button));
  return item;
}

struct Choice {
  const char* label;
  int value;
};

// The value of each named separator is the code of the character its label names. This is the same
// kind of value ReadSeparator returns for a character that is typed in.
constexpr std::array<Choice, 4> kSeparators{{{"space", 32}, {"tab", 9}, {",", 44}, {";", 59}}};
constexpr std::array<Choice, 3> kGraphTypes{{{"XY Plot", 0}, {"Histogram", 1}, {"Spectrum", 2}}};
constexpr std::array<Choice, 5> kSpectrumWindows{
    {{"rectangular", static_cast<int>(SpectrumWindow::kRectangular)},
     {"Hann", static_cast<int>(SpectrumWindow::kHann)},
     {"Hamming", static_cast<int>(SpectrumWindow::kHamming)},
     {"Blackman-Harris", static_cast<int>(SpectrumWindow::kBlackmanHarris)},
     {"flat top", static_cast<int>(SpectrumWindow::kFlatTop)}}};
constexpr std::array<Choice, 3> kSpectrumScales{
    {{"Amplitude", static_cast<int>(SpectrumScale::kAmplitude)},
     {"Amplitude Density", static_cast<int>(SpectrumScale::kAmplitudeDensity)},
     {"PSD", static_cast<int>(SpectrumScale::kPowerDensity)}}};
// The import settings by the names workspaces and the command line give them.
constexpr std::array<Choice, 3> kHeaderModes{{{"auto", static_cast<int>(HeaderMode::kAuto)},
                                              {"yes", static_cast<int>(HeaderMode::kYes)},
                                              {"no", static_cast<int>(HeaderMode::kNo)}}};
constexpr std::array<Choice, 2> kQuoteModes{{{"none", static_cast<int>(QuoteMode::kNone)},
                                             {"\"", static_cast<int>(QuoteMode::kDoubleQuote)}}};
constexpr std::array<Choice, 2> kMissingModes{
    {{"zero", static_cast<int>(MissingMode::kZero)}, {"gap", static_cast<int>(MissingMode::kGap)}}};
constexpr std::array<Choice, 2> kLineEndModes{
    {{"LF", static_cast<int>(LineEndMode::kLf)}, {"CR or LF", static_cast<int>(LineEndMode::kCr)}}};
// The values skip 18, so a point style is matched by its value, never by its position in this
// table.
constexpr std::array<Choice, 22> kPointStyles{{
    {"None", 0},
    {"EmptySquare", 1},
    {"SolidSquare", 2},
    {"Asterisk", 3},
    {"DottedEmptySquare", 4},
    {"DottedSolidSquare", 5},
    {"SolidDiamond", 6},
    {"EmptySquareWithX", 7},
    {"EmptySquareWithCross", 8},
    {"EmptyCircle", 9},
    {"SolidCircle", 10},
    {"DottedEmptyCircle", 11},
    {"DottedSolidCircle", 12},
    {"X", 13},
    {"BoldX", 14},
    {"SmallX", 15},
    {"Cross", 16},
    {"BoldCross", 17},
    {"SmallEmptySquare", 19},
    {"SmallSolidSquare", 20},
    {"SimpleDot", 21},
    {"EmptyDiamond", 22},
}};

// Sets both the current and the original value, so the new item starts out unmodified and its
// original value is the value applied so far.
template <std::size_t N>
CMFCPropertyGridEnum* MakeChoice(int id, const std::array<Choice, N>& choices, int value) {
  CMFCPropertyGridEnum* item = MakeChoice(id);
  for (const Choice& choice : choices)
    item->AddChoice(QString::fromLatin1(choice.label), choice.value);
  item->SetValue(value);
  item->SetOriginalValue(value);
  return item;
}

// A choice of the document's columns by name; a text that names no column reads as -1.
CMFCPropertyGridEnum* MakeColumnChoice(int id, const CChildFrameData* document, int value) {
  CMFCPropertyGridEnum* item = MakeChoice(id);
  item->SetNoMatchValue(-1);
  if (document != nullptr) {
    const auto& names = document->ColumnNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
      // A name that several columns bear is told apart by the column's index.
      const bool shared = std::count(names.begin(), names.end(), names[i]) > 1;
      const QString name = QString::fromStdU16String(names[i]);
      item->AddChoice(shared ? QStringLiteral("%1 (%2)").arg(name).arg(i) : name,
                      static_cast<int>(i));
    }
  }
  item->SetValue(value);
  item->SetOriginalValue(value);
  return item;
}

// The separator shows the label of one of its four named values, or else the character
// itself (any byte can be a separator).
CMFCPropertyGridEnum* MakeSeparatorChoice(std::int32_t separator) {
  CMFCPropertyGridEnum* item = MakeChoice(3022, kSeparators, separator);
  // An empty value means the separator matched none of the four named choices. For example, 124
  // then shows as its own character, while 0, negative values and values of 256 or more stay
  // empty.
  if (item->GetValue().toString().isEmpty() && separator > 0 && separator < 256) {
    const QString text(QChar(static_cast<char16_t>(separator)));
    item->SetValue(text);
    item->SetOriginalValue(text);
  }
  return item;
}

// The rows of each property set, in display order: the item's id and how it is made from the
// shown object.
template <class T>
struct ItemRow {
  int id;
  // The maker receives the row's id, so one function such as MakeStart can serve rows of several
  // tables.
  CMFCPropertyGridProperty* (*make)(int id, T& object);
};

// An import setting of a document as a choice among its names.
template <auto Member, const auto& Choices>
CMFCPropertyGridProperty* MakeImportChoice(int id, CWorkspaceDocument& d) {
  // Member is a pointer to an ImportSettings field and Choices is a choice table. Both are fixed
  // at compile time, so each row instantiates a plain function that fits ItemRow's function
  // pointer.
  return MakeChoice(id, Choices, static_cast<int>(d.DocumentData().Import().*Member));
}

// The rows are listed in display order. Lambdas without captures convert to ItemRow's function
// pointer; the lambdas that make derived item types name the base return type so the conversion
// fits.
const std::array<ItemRow<CWorkspaceDocument>, 9> kDocumentRows{{
    {3001,
     [](int, CWorkspaceDocument& d) -> CMFCPropertyGridProperty* {
       // The file item takes a fixed caption and borrows its description from its own class id,
       // not from the text of row 3001.
       auto* item = new CMFCPropertyGridFilePropertyEx(
           QStringLiteral("File"), QString::fromStdU16String(d.DocumentData().File()));
       item->SetDescription(Description(CMFCPropertyGridFilePropertyEx::kId));
       return item;
     }},
    {3022,
     [](int, CWorkspaceDocument& d) -> CMFCPropertyGridProperty* {
       return MakeSeparatorChoice(d.DocumentData().Separator());
     }},
    {3033,
     [](int id, CWorkspaceDocument& d) {
       return MakeValue(id, QString::fromStdU16String(d.DocumentData().DataTimeFormat()));
     }},
    // How lines and fields are read; each takes effect at the next load.
    {3036,
     [](int id, CWorkspaceDocument& d) {
       return MakeValue(id, d.DocumentData().Import().skipLines);
     }},
    {3037, MakeImportChoice<&ImportSettings::header, kHeaderModes>},
    {3038, MakeImportChoice<&ImportSettings::quote, kQuoteModes>},
    {3039,
     [](int id, CWorkspaceDocument& d) {
       return MakeValue(id, d.DocumentData().Import().decimalComma);
     }},
    {3040, MakeImportChoice<&ImportSettings::missing, kMissingModes>},
    {3041, MakeImportChoice<&ImportSettings::lineEnd, kLineEndModes>},
}};

const std::array<ItemRow<CGraphPage>, 3> kGraphRows{{
    {3003, [](int id, CGraphPage& page) { return MakeValue(id, page.Name()); }},
    // The type is put into its item once the group is in the grid.
    {3004,
     [](int id, CGraphPage&) -> CMFCPropertyGridProperty* {
       // Made without a value, because ShowGraph sets the page type on it once the group is in the
       // grid.
       CMFCPropertyGridEnum* item = MakeChoice(id);
       for (const Choice& c : kGraphTypes) item->AddChoice(QString::fromLatin1(c.label), c.value);
       return item;
     }},
    {3044, [](int id, CGraphPage& page) { return MakeValue(id, page.Graph()->FitYToVisible()); }},
}};

// Only on a spectrum page.
const std::array<ItemRow<CGraphPage>, 4> kSpectrumRows{{
    {3049,
     [](int id, CGraphPage& page) -> CMFCPropertyGridProperty* {
       return MakeChoice(id, kSpectrumWindows, static_cast<int>(page.Spectrum().window));
     }},
    {3050,
     [](int id, CGraphPage& page) {
       // The segment length is stored as a uint, and ChangeGraph reads it back through ReadInt's
       // toUInt path.
       return MakeValue(id, static_cast<uint>(page.Spectrum().segmentLength));
     }},
    {3051, [](int id, CGraphPage& page) { return MakeValue(id, page.Spectrum().removeMean); }},
    {3052,
     [](int id, CGraphPage& page) -> CMFCPropertyGridProperty* {
       return MakeChoice(id, kSpectrumScales, static_cast<int>(page.Spectrum().scale));
     }},
}};

// One choice per axis but the first: its name, and its position in the axes from 0.
CMFCPropertyGridProperty* MakeYAxisChoice(int id, _PlotData& r) {
  CMFCPropertyGridEnum* item = MakeChoice(id);
  // Axis numbers start at 1. Axis 1 is never offered, and each other axis N is offered with the
  // value N - 1: with three axes, the choices are axes 2 and 3 with the values 1 and 2. ChangePlot
  // adds the 1 back.
  for (int number = 2; number <= r.axes->Count(); ++number) {
    item->AddChoice(r.axes->Item(number).Name(), number - 1);
  }
  // The value is the current Y axis's name, which is the label of one of the choices added above.
  item->SetValue(r.plot->YAxis().Name());
  item->SetOriginalValue(r.plot->YAxis().Name());
  return item;
}

const std::array<ItemRow<_PlotData>, 8> kPlotRows{{
    {3010, [](int id, _PlotData& r) { return MakeValue(id, r.plot->Name()); }},
    {3008,
     [](int id, _PlotData& r) {
       // The width is held as a short, and ChangePlot narrows ReadInt's result back to a short.
       return MakeValue(id, QVariant::fromValue(static_cast<short>(r.plot->Width())));
     }},
    {3009, [](int id, _PlotData& r) { return MakeColor(id, r.plot->Color()); }},
    {3011, MakeYAxisChoice},
    {3029,
     [](int id, _PlotData& r) -> CMFCPropertyGridProperty* {
       return MakeChoice(id, kPointStyles, r.Point);
     }},
    {3030, [](int id, _PlotData& r) { return MakeColor(id, r.plot->PointColor()); }},
    {3012,
     [](int id, _PlotData& r) -> CMFCPropertyGridProperty* {
       // The columns come from the document the plot reads from, which can be another open
       // document than its own.
       return MakeColumnChoice(id, r.ColumnsDocument(), r.Data);
     }},
    // Only on an XY page.
    {3035,
     [](int id, _PlotData& r) -> CMFCPropertyGridProperty* {
       return MakeColumnChoice(id, r.ColumnsDocument(), r.XData);
     }},
}};

CMFCPropertyGridProperty* MakeStart(int id, _PlotData& r) { return MakeValue(id, r.Start); }
CMFCPropertyGridProperty* MakeEnd(int id, _PlotData& r) { return MakeValue(id, r.End); }

// Start and end close this table as well as opening the XY table, so both sets show the data
// range.
const std::array<ItemRow<_PlotData>, 7> kHistogramRows{{
    {3024, [](int id, _PlotData& r) { return MakeValue(id, r.BinWidth); }},
    {3025, [](int id, _PlotData& r) { return MakeValue(id, static_cast<uint>(r.nBin)); }},
    {3026, [](int id, _PlotData& r) { return MakeValue(id, r.Offset); }},
    {3027, [](int id, _PlotData& r) { return MakeColor(id, r.plot->FillColor()); }},
    {3028, [](int id, _PlotData& r) { return MakeColor(id, r.plot->LineBaseColor()); }},
    {3031, MakeStart},
    {3032, MakeEnd},
}};

const std::array<ItemRow<_PlotData>, 5> kPlotXyRows{{
    {3031, MakeStart},
    {3032, MakeEnd},
    {3043, [](int id, _PlotData& r) { return MakeValue(id, r.plot->ConnectGaps()); }},
    {3054, [](int id, _PlotData& r) { return MakeValue(id, r.alignAtStart); }},
    {3055, [](int id, _PlotData& r) { return MakeValue(id, r.xOffset); }},
}};

// A bound of an axis: a date on a date-time axis, else a number.
CMFCPropertyGridProperty* MakeAxisBound(int id, const CWAxis& a, double value) {
  // On a date-time axis the bound is shown as date text, with decimals chosen from the axis span.
  // ReadAxisBound tells the two forms apart by the value's type.
  if (!IsDateTimeFormat(a.Format())) return MakeValue(id, value);
  return MakeValue(id, FormatAutoDate(value, AutoDateDecimals(a.Max() - a.Min())));
}

const std::array<ItemRow<CWAxis>, 7> kAxisRows{{
    {3016, [](int id, CWAxis& a) { return MakeValue(id, a.Format()); }},
    {3017, [](int id, CWAxis& a) { return MakeValue(id, a.Log()); }},
    {3018, [](int id, CWAxis& a) { return MakeAxisBound(id, a, a.Min()); }},
    {3019, [](int id, CWAxis& a) { return MakeAxisBound(id, a, a.Max()); }},
    {3020, [](int id, CWAxis& a) { return MakeValue(id, a.Auto()); }},
    {3021, [](int id, CWAxis& a) { return MakeValue(id, a.FirstSide().OnOppositeSide()); }},
    {3042, [](int id, CWAxis& a) { return MakeValue(id, a.Title()); }},
}};

// What only the X axis has: following the end of the data.
const std::array<ItemRow<CWAxis>, 2> kXAxisRows{{
    {3056, [](int id, CWAxis& a) { return MakeValue(id, a.Span()); }},
    {3057, [](int id, CWAxis& a) { return MakeValue(id, a.FollowEnd()); }},
}};

// The group is held in a unique_ptr while its rows are made, so a maker that throws does not leave
// it behind. A skipId of 0 skips nothing, because every row id in these tables is above 3000.
template <class T, std::size_t N>
CMFCPropertyGridProperty* MakeSet(int groupId, const std::array<ItemRow<T>, N>& rows, T& object,
                                  int skipId = 0) {
  std::unique_ptr<CMFCPropertyGridProperty> group(MakeGroup(groupId));
  for (const ItemRow<T>& row : rows) {
    if (row.id != skipId) group->AddSubItem(row.make(row.id, object));
  }
  group->Expand(true);
  return group.release();
}

// Puts the axis on its opposite side (right) or its normal side on both of its sides.
void PlaceAxis(CWAxis& axis, bool right) {
  // Both sides are set together, so the first side's opposite flag alone tells where the axis is;
  // ShowAxis and row 3021 read it from there.
  axis.FirstSide().SetOnNormalSide(!right);
  axis.SecondSide().SetOnNormalSide(!right);
  axis.FirstSide().SetOnOppositeSide(right);
  axis.SecondSide().SetOnOppositeSide(right);
}

CTreeDocument* WindowOf(CChildFrameData* document) {
  auto* window = dynamic_cast<CTreeDocument*>(document);
  // Throws instead of returning null, so Reapply turns a plot outside a document window into a
  // reported error.
  if (window == nullptr) throw CInvalidArgument("the plot belongs to no document window");
  return window;
}

CTreeDocument* WindowOf(QTreeWidgetItem* node) {
  // Unlike the overload above, this one returns null for a document that is not a window, and its
  // callers test the result.
  auto* document = static_cast<CWorkspaceDocument*>(CViewTree::Reference(node));
  return dynamic_cast<CTreeDocument*>(document);
}

QTreeWidgetItem* FindAncestor(int kind, QTreeWidgetItem* node) {
  // The walk starts at the node itself, so a node of the wanted kind is its own ancestor. A null
  // node gives null.
  for (QTreeWidgetItem* at = node; at != nullptr; at = at->parent()) {
    if (CViewTree::Kind(at) == kind) return at;
  }
  return nullptr;
}

void ActivatePageOf(QTreeWidgetItem* graphNode) {
  // A graph outside any document window leaves the active page unchanged.
  if (CTreeDocument* window = WindowOf(FindAncestor(kNodeDocument, graphNode))) {
    window->ActivatePage(static_cast<const CGraphPage*>(CViewTree::Reference(graphNode)));
  }
}

}  // namespace

// Toolbar --------------------------------------------------------------------------------

CPropertiesToolBar::CPropertiesToolBar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("PropertiesToolBar"));
  setIconSize(QSize(16, 15));
  setMovable(false);
  setFloatable(false);
  const std::array<std::pair<int, const char*>, 2> commands{{
      {res::kIdExpandAllProperties, res::kExpandAllProperties},
      {res::kIdSortProperties, res::kSortProperties},
  }};
  for (const auto& [id, text] : commands) {
    // Each command text holds a status tip before the newline and the button text after it;
    // QStringList::value gives an empty text for a missing part.
    const QStringList texts = QString::fromLatin1(text).split(u'\n');
    const QString icon = id == res::kIdSortProperties ? QStringLiteral(":/icons/sort-alpha.svg")
                                                      : QStringLiteral(":/icons/expand-all.svg");
    QAction* action = addAction(QIcon(icon), texts.value(1));
    action->setStatusTip(texts.value(0));
    // The id kept in the action's data is how Action finds the action again.
    action->setData(id);
  }
  // Only sorting toggles, and its checked state is the grid's alphabetic mode.
  Action(res::kIdSortProperties)->setCheckable(true);
}

// Returns null for an id that no action carries.
QAction* CPropertiesToolBar::Action(int id) const {
  for (QAction* action : actions()) {
    if (action->data().toInt() == id) return action;
  }
  return nullptr;
}

// Pane -----------------------------------------------------------------------------------

CPropertiesWnd::CPropertiesWnd(QWidget* parent)
    : QDockWidget(QString::fromLatin1(res::kPropertiesCaption), parent),
      m_toolBar(new CPropertiesToolBar),
      m_grid(new CMFCPropertyGridCtrl) {
  setObjectName(QStringLiteral("Pane%1").arg(res::kIdViewProperties));
  setAllowedAreas(Qt::AllDockWidgetAreas);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
  m_grid->setObjectName(QStringLiteral("PropertyGrid"));
  auto* content = new CPaneContent(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_toolBar);
  layout->addWidget(m_grid, 1);
  setWidget(content);
  // Focus given to the pane goes on to the grid.
  setFocusProxy(m_grid);

  connect(m_toolBar->Action(res::kIdExpandAllProperties), &QAction::triggered, this,
          [this] { m_grid->ExpandAll(); });
  connect(m_toolBar->Action(res::kIdSortProperties), &QAction::toggled, this,
          [this](bool alphabetic) { m_grid->SetAlphabeticMode(alphabetic); });
  connect(m_grid, &CMFCPropertyGridCtrl::PropertyChanged, this, &CPropertiesWnd::OnPropertyChanged);
  // The pane starts out with an empty grid whose font and look are already set.
  ClearProperties();
}

void CPropertiesWnd::SetErrorReporter(std::function<void(const QString&)> report) {
  m_reportError = std::move(report);
}

void CPropertiesWnd::changeEvent(QEvent* event) {
  QDockWidget::changeEvent(event);
  // The grid font is derived from the menu font, so it is derived again whenever the font or style
  // changes.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    ApplyGridSettings();
  }
}

// Errors go to the reporter when one is set. Otherwise a message box opens without blocking and
// deletes itself when closed.
void CPropertiesWnd::Report(const std::exception& error, const QString& doing) {
  const QString text = ErrorText(error, doing);
  if (m_reportError) {
    m_reportError(text);
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Critical, QString::fromLatin1(res::kAppTitle), text,
                              QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

// Selection ------------------------------------------------------------------------------

void CPropertiesWnd::OnTreeSelection(int kind, void* reference, QTreeWidgetItem* node) {
  try {
    // Selecting anything inside a document brings that document's frame forward, and selecting
    // anything inside a graph shows that graph's page, before the selected object's own set is
    // shown.
    if (kind != kNodeDocument) {
      if (CTreeDocument* window = WindowOf(FindAncestor(kNodeDocument, node))) {
        window->ActivateFrame();
      }
    }
    if (kind != kNodeGraph) {
      if (QTreeWidgetItem* graphNode = FindAncestor(kNodeGraph, node)) ActivatePageOf(graphNode);
    }
    // The node and its tree are kept for renaming, refreshing readouts and finding the node again
    // when a change is undone or redone.
    m_selectedNode = node;
    m_tree = node != nullptr ? node->treeWidget() : nullptr;
    switch (kind) {
      case kNodeAxes:
        ShowAxes(*static_cast<CWCollection<CWAxis>*>(reference));
        break;
      case kNodePlots:
        ShowPlots(*static_cast<CWCollection<CWPlot>*>(reference));
        break;
      case kNodePlot:
        ShowPlot(*static_cast<_PlotData*>(reference));
        break;
      case kNodeAxis:
        ShowAxis(*static_cast<CWAxis*>(reference));
        break;
      case kNodeGraph:
        ShowGraph(*static_cast<CGraphPage*>(reference));
        ActivatePageOf(node);
        break;
      case kNodeDocument:
        if (CTreeDocument* window = WindowOf(node)) window->ActivateFrame();
        ShowDocument(*static_cast<CWorkspaceDocument*>(reference));
        break;
      case kNodeDerivedColumn:
        // A derived column is found by its node's position among its siblings, so that position
        // must equal its index in the document's derived list; ShowDerived throws when the index
        // is out of range.
        ShowDerived(*static_cast<CWorkspaceDocument*>(reference),
                    static_cast<std::size_t>(node->parent()->indexOfChild(node)));
        break;
      default:
        ClearProperties();
    }
  } catch (const std::exception& error) {
    // Any exception while showing a set is reported with the node's text; the grid is left as far
    // as it got.
    Report(error, QStringLiteral("show the properties of %1")
                      .arg(node != nullptr ? node->text(0) : QString()));
  }
}

void CPropertiesWnd::ClearProperties() {
  m_grid->RemoveAll();
  ApplyGridSettings();
  // With nothing shown, ApplyChange ignores every edit.
  m_shownKind = kShowNothing;
  m_shownObject = nullptr;
  m_selectedNode = nullptr;
}

// The grid's font is the interface font with the size, weight and slant of the menu font.
void CPropertiesWnd::ApplyGridSettings() {
  const QFont menu = QApplication::font("QMenu");
  m_font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // Only a positive point size is copied; a menu font sized in pixels reports -1, and the system
  // font then keeps its own size.
  if (menu.pointSizeF() > 0) m_font.setPointSizeF(menu.pointSizeF());
  m_font.setWeight(menu.weight());
  m_font.setItalic(menu.italic());
  m_grid->setFont(m_font);
  m_grid->EnableHeaderCtrl(false, QStringLiteral("Property"), QStringLiteral("Value"));
  m_grid->EnableDescriptionArea();
  m_grid->SetVSDotNetLook();
  m_grid->MarkModifiedProperties();
}

// Empties the grid for a new set; the selected node stays.
void CPropertiesWnd::BeginSet(int kind, void* object) {
  m_grid->RemoveAll();
  ApplyGridSettings();
  // The kind and object recorded here are what ApplyChange and the Change methods rely on to cast
  // m_shownObject back.
  m_shownKind = kind;
  m_shownObject = object;
}

void CPropertiesWnd::AddGroup(CMFCPropertyGridProperty* group) {
  m_grid->AddProperty(group);
  m_grid->update();
}

void CPropertiesWnd::ShowDocument(CWorkspaceDocument& document) {
  BeginSet(kShowDocument, &document);
  AddGroup(MakeSet(3000, kDocumentRows, document));
  if (auto* file = dynamic_cast<CMFCPropertyGridFilePropertyEx*>(m_grid->FindItemByData(3001))) {
    // The file item also reports through its own callback, for example a reload asked for with its
    // value unchanged; that report takes the same path as a grid change.
    file->SetNotify([this](CMFCPropertyGridProperty* item) { OnPropertyChanged(item); });
  }
}

void CPropertiesWnd::ShowDerived(CWorkspaceDocument& document, std::size_t at) {
  const std::vector<DerivedColumn>& derived = document.DocumentData().Derived();
  // The index is checked before BeginSet, so a bad index leaves the previous set on show.
  if (at >= derived.size()) throw CInvalidArgument("no such derived column");
  BeginSet(kShowDerived, &document);
  // The index is kept because the shown object is the document itself; ChangeDerived checks it
  // again, since the list may have changed in between.
  m_shownDerived = at;
  CMFCPropertyGridProperty* group = MakeGroup(3045);
  group->AddSubItem(MakeValue(3046, QString::fromStdU16String(derived[at].name)));
  group->AddSubItem(MakeValue(3047, QString::fromStdU16String(derived[at].expression)));
  group->Expand(true);
  AddGroup(group);
}

void CPropertiesWnd::ShowGraph(CGraphPage& page) {
  BeginSet(kShowGraph, &page);
  AddGroup(MakeSet(3002, kGraphRows, page));
  CMFCPropertyGridProperty* type = m_grid->FindItemByData(3004);
  type->SetValue(page.Type());
  // Setting the original value too keeps the type item unmarked.
  type->SetOriginalValue(page.Type());
  // Only a spectrum page gets its spectrum group; ChangeGraph rebuilds the set when the type moves
  // into or out of spectrum.
  if (page.Type() == CGraphPage::kSpectrum) AddGroup(MakeSet(3048, kSpectrumRows, page));
}

void CPropertiesWnd::ShowPlots(CWCollection<CWPlot>& plots) {
  BeginSet(kShowPlots, &plots);
  CMFCPropertyGridProperty* group = MakeGroup(3005);
  group->AddSubItem(MakeValue(3006, QVariant::fromValue(static_cast<short>(plots.Count()))));
  AddGroup(group);
  // The count is only shown: its item is disabled once it is in the grid, so it cannot be edited.
  m_grid->FindItemByData(3006)->Enable(false);
}

void CPropertiesWnd::ShowAxes(CWCollection<CWAxis>& axes) {
  BeginSet(kShowAxes, &axes);
  CMFCPropertyGridProperty* group = MakeGroup(3013);
  group->AddSubItem(MakeValue(3014, QVariant::fromValue(static_cast<short>(axes.Count()))));
  AddGroup(group);
  m_grid->FindItemByData(3014)->Enable(false);
}

// The open documents as the tree lists them, in its order.
std::vector<CWorkspaceDocument*> OpenDocuments(const QTreeWidget* tree) {
  std::vector<CWorkspaceDocument*> documents;
  // A null tree gives an empty list. Only top-level document nodes are collected, and a document's
  // choice value is its index in this list.
  for (int i = 0; tree != nullptr && i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = tree->topLevelItem(i);
    if (CViewTree::Kind(node) == kNodeDocument)
      documents.push_back(static_cast<CWorkspaceDocument*>(CViewTree::Reference(node)));
  }
  return documents;
}

// The documents a plot can take its columns from: its own (-1) and every other open one that
// has a file (its position in the tree), by file name; a source that is not open shows its
// file's name alone.
CMFCPropertyGridEnum* MakeSourceChoice(const _PlotData& r, const QTreeWidget* tree) {
  CMFCPropertyGridEnum* item = MakeChoice(3053);
  const std::vector<CWorkspaceDocument*> documents = OpenDocuments(tree);
  int value = -1;
  QString missing;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    CChildFrameData& data = documents[i]->DocumentData();
    // The plot's own document is always offered, with the value -1, whatever its columns or file.
    const bool own = &data == r.document;
    const QString file = QString::fromStdU16String(data.File());
    // A document of no file (a new one) has nothing to offer.
    if (!own && data.ColumnCount() == 0 && !QFileInfo(file).isFile()) continue;
    const QString name = QString::fromStdU16String(FileNamePart(data.File()));
    // Choices are numbered from 1 in their labels: the third listed document shows as "name (3)"
    // with the value 2.
    item->AddChoice(QStringLiteral("%1 (%2)").arg(name).arg(i + 1), own ? -1 : int(i));
    // When the source is among the open documents, its entry becomes the value; otherwise the
    // value stays -1 and the plot's own document is shown.
    if (!own && &data == r.source) value = int(i);
  }
  // A source file with no open document gets an extra choice, -2, which becomes the value.
  // SetSource ignores -2, so picking that choice changes nothing.
  if (!r.sourceFile.empty() && r.source == nullptr)
    missing =
        QObject::tr("%1 (not open)").arg(QString::fromStdU16String(FileNamePart(r.sourceFile)));
  // Typed text that matches no label also reads as -2, and SetSource leaves it alone as well.
  item->SetNoMatchValue(-2);
  if (!missing.isEmpty()) {
    item->AddChoice(missing, -2);
    value = -2;
  }
  item->SetValue(value);
  item->SetOriginalValue(value);
  return item;
}

void CPropertiesWnd::ShowPlot(_PlotData& record) {
  BeginSet(kShowPlot, &record);
  const CChildFrameData* columns = record.ColumnsDocument();
  // The names shown are kept so that OnDocumentLoaded can tell whether a reload changed them.
  m_shownColumns = columns != nullptr ? columns->ColumnNames() : std::vector<std::u16string>();
  const bool histogram = record.page != nullptr && record.page->Type() == CGraphPage::kHistogram;
  // A histogram page leaves out the X column row; every other page shows it.
  CMFCPropertyGridProperty* plotGroup = MakeSet(3007, kPlotRows, record, histogram ? 3035 : 0);
  // The source choice is added outside the row table, because it needs the tree to list the open
  // documents.
  plotGroup->AddSubItem(MakeSourceChoice(record, m_tree));
  AddGroup(plotGroup);
  // The second group depends on the page: histogram rows on a histogram page, and XY rows
  // otherwise, including on a page without a graph.
  AddGroup(histogram ? MakeSet(3023, kHistogramRows, record) : MakeSet(3034, kPlotXyRows, record));
}

void CPropertiesWnd::ShowAxis(CWAxis& axis) {
  BeginSet(kShowAxis, &axis);
  // Both sides are made to agree with the first side before the set is built, so the shown side
  // value describes the whole axis.
  PlaceAxis(axis, axis.FirstSide().OnOppositeSide());
  CMFCPropertyGridProperty* group = MakeSet(3015, kAxisRows, axis);
  if (axis.IsXAxis()) {
    // Span and follow-end are added after the common rows, inside the same axis group.
    for (const ItemRow<CWAxis>& row : kXAxisRows) group->AddSubItem(row.make(row.id, axis));
  }
  AddGroup(group);
}

// Changes --------------------------------------------------------------------------------

namespace {

// A change made in the grid, found again by the tree node of what it changed: undo and redo
// give the items their values before and after it and apply them as the user's entry was
// applied. The change was made when the command is pushed, so the first redo does nothing.
class CPropertyCommand : public QUndoCommand {
 public:
  CPropertyCommand(CPropertiesWnd& pane, NodePath path, const QString& name,
                   CPropertiesWnd::Values before, CPropertiesWnd::Values after)
      : m_pane(pane),
        m_path(std::move(path)),
        m_before(std::move(before)),
        m_after(std::move(after)) {
    setText(QObject::tr("Change %1").arg(name));
  }
  // Undo and redo go through ApplyValues, which selects the node at the path again and applies
  // each value as if it had been typed.
  void undo() override { m_pane.ApplyValues(m_path, m_before); }
  void redo() override {
    // Only the first call is skipped, so every redo after an undo applies the values after the
    // change.
    if (m_first) {
      m_first = false;
      return;
    }
    m_pane.ApplyValues(m_path, m_after);
  }

 private:
  // Held by reference, so the pane must outlive the command.
  CPropertiesWnd& m_pane;
  // A path rather than a node pointer, because applying a change may remake the tree's nodes.
  NodePath m_path;
  CPropertiesWnd::Values m_before;
  CPropertiesWnd::Values m_after;
  bool m_first = true;
};

}  // namespace

void CPropertiesWnd::OnPropertyChanged(CMFCPropertyGridProperty* item) {
  if (item == nullptr) return;
  const int id = item->GetData();
  const QString name = item->GetName();
  // The original value is the value last applied. It is kept so the item can be put back if
  // applying fails.
  const QVariant applied = item->GetOriginalValue();
  // The file item asks for a reload with its value unchanged: the workspace stays as it was.
  const bool changesValue = item->GetValue() != applied;
  // Taken before applying, because applying marks items applied and may change other items too.
  const Values before = AppliedValues();
  // Where the change is found again, taken before it: applying it may remake nodes.
  const bool found = m_selectedNode != nullptr && qobject_cast<CViewTree*>(m_tree) != nullptr;
  const NodePath path = found ? CViewTree::PathOf(m_selectedNode) : NodePath{};
  try {
    ApplyChange(id);
  } catch (const std::exception& error) {
    // A value read, and so marked applied, that the object then refused stays marked changed.
    if (!item->IsModified()) item->RestoreOriginalValue(applied);
    Report(error, QStringLiteral("apply %1").arg(name));
    return;
  }
  // A value that did not change, such as the file item's reload, is applied but records no history
  // and announces no workspace change.
  if (!changesValue) return;
  // Without a history, or when the node cannot be found again, the change is only announced.
  if (m_history == nullptr || !found) {
    emit WorkspaceChanged();
    return;
  }
  Record(path, id, name, before, AppliedValues());
}

void CPropertiesWnd::ApplyChange(int id) {
  switch (m_shownKind) {
    case kShowDocument:
      ChangeDocument(id);
      break;
    case kShowGraph:
      ChangeGraph(id);
      break;
    case kShowPlot:
      ChangePlot(id);
      break;
    case kShowAxis:
      ChangeAxis(id);
      break;
    case kShowDerived:
      ChangeDerived(id);
      break;
    default:
      break;
  }
}

CPropertiesWnd::Values CPropertiesWnd::AppliedValues() const {
  Values values;
  // Walks the groups depth first in grid order and collects each non-group item's id with its
  // applied (original) value.
  const std::function<void(CMFCPropertyGridProperty*)> walk = [&](CMFCPropertyGridProperty* item) {
    if (!item->IsGroup()) values.emplace_back(item->GetData(), item->GetOriginalValue());
    for (int i = 0; i < item->GetSubItemsCount(); ++i) walk(item->GetSubItem(i));
  };
  for (int i = 0; i < m_grid->GetPropertyCount(); ++i) walk(m_grid->GetProperty(i));
  return values;
}

void CPropertiesWnd::Record(const NodePath& path, int id, const QString& name, const Values& before,
                            const Values& after) {
  // What the change did to other items (a range typed in turns automatic scaling off, a plot
  // named after its column follows a new one) is undone and redone with it, after it.
  Values undo;
  // Each list pairs an item id with the value to apply.
  Values redo;
  for (const auto& [itemId, value] : after) {
    const auto old =
        std::find_if(before.begin(), before.end(),
                     [itemId = itemId](const auto& entry) { return entry.first == itemId; });
    // Items that did not exist before, for example in a set the change rebuilt, and items whose
    // value is unchanged are left out.
    if (old == before.end() || old->second == value) continue;
    // The edited item goes first and the others follow in their grid order. For example, typing a
    // minimum on an automatic axis gives [min, auto] in both lists: replay applies the minimum,
    // whose StopAutoScale turns automatic off, and then applies the auto value itself.
    const auto at = itemId == id ? 0 : undo.size();
    undo.insert(undo.begin() + static_cast<std::ptrdiff_t>(at), *old);
    redo.insert(redo.begin() + static_cast<std::ptrdiff_t>(at), {itemId, value});
  }
  // Nothing is recorded when no applied value differs.
  if (redo.empty()) return;
  m_history->Push(new CPropertyCommand(*this, path, name, undo, redo));
}

void CPropertiesWnd::ApplyValues(const NodePath& path, const Values& values) {
  auto* tree = qobject_cast<CViewTree*>(m_tree);
  // The node is looked up by its path each time, so a node removed since the change is reported
  // instead of used.
  QTreeWidgetItem* node = tree != nullptr ? tree->NodeAt(path) : nullptr;
  if (node == nullptr) {
    Report(CInvalidArgument("the item changed is no longer in the workspace"),
           QStringLiteral("undo or redo a change"));
    return;
  }
  if (tree->currentItem() != node) tree->setCurrentItem(node);
  // When another node or object is on show, the node is selected and its set rebuilt, so that the
  // ids below refer to that node's items.
  if (m_selectedNode != node || m_shownObject != CViewTree::Reference(node)) {
    OnTreeSelection(CViewTree::Kind(node), CViewTree::Reference(node), node);
  }
  for (const auto& [id, value] : values) {
    CMFCPropertyGridProperty* item = m_grid->FindItemByData(id);
    if (item == nullptr) continue;
    const QVariant applied = item->GetOriginalValue();
    item->SetValue(value);
    // The original value is put back after SetValue, so the item counts as modified and the Read
    // helpers apply it as they would a typed entry.
    item->RestoreOriginalValue(applied);  // marked changed where the value differs
    try {
      ApplyChange(id);
    } catch (const std::exception& error) {
      if (!item->IsModified()) item->RestoreOriginalValue(applied);
      Report(error, QStringLiteral("apply %1").arg(item->GetName()));
      // The first failure stops the replay; the values after it are not applied.
      return;
    }
  }
}

void CPropertiesWnd::EditProperty(int id) {
  show();
  raise();
  CPropertyGridView* view = m_grid->GetView();
  view->setFocus(Qt::OtherFocusReason);
  // An id of 0 only shows the pane and focuses the grid.
  CMFCPropertyGridProperty* item = id != 0 ? m_grid->FindItemByData(id) : nullptr;
  if (item == nullptr) return;
  m_grid->SetCurSel(item);
  // An editor closes when its window is left: it opens once the window is active again (a
  // menu that asked for it may still hold the activation).
  const auto open = [this, view, id] {
    if (CMFCPropertyGridProperty* shown = m_grid->FindItemByData(id)) {
      static_cast<QAbstractItemView*>(view)->edit(m_grid->GetModel()->IndexOf(shown, 1));
    }
  };
  if (isActiveWindow()) {
    open();
    return;
  }
  window()->activateWindow();
  // The helper object owns the connection. Its deleteLater ends the connection after the first
  // focus change that finds the window active, so the editor opens only once.
  auto* waiting = new QObject(this);
  connect(qApp, &QApplication::focusChanged, waiting, [this, waiting, open] {
    if (!isActiveWindow()) return;
    waiting->deleteLater();
    open();
  });
}

void CPropertiesWnd::ChangeDocument(int id) {
  // The cast holds because ApplyChange calls this method only when the shown kind is
  // kShowDocument.
  auto& document = *static_cast<CWorkspaceDocument*>(m_shownObject);
  CChildFrameData& settings = document.DocumentData();
  switch (id) {
    case 3001: {
      // Setting the file withdraws any reload offer and renames the node after the file's name
      // part. For a document window, it also retitles the frame and loads the file at once.
      settings.SetFile(ReadText(id).toStdU16String());
      if (auto* file = dynamic_cast<CMFCPropertyGridFilePropertyEx*>(Find(id)))
        file->SetReloadOffered(false);
      const QString name = QString::fromStdU16String(FileNamePart(settings.File()));
      RenameSelectedNode(name);
      auto* window = dynamic_cast<CTreeDocument*>(&document);
      if (window == nullptr) break;
      window->UpdateFrameTitle();
      window->LoadFile();
      break;
    }
    case 3022:
      settings.SetSeparator(ReadSeparator(id));
      // A changed separator takes effect at the next load, so the file item offers one.
      OfferReload(settings);
      break;
    case 3033:
      settings.SetDataTimeFormat(ReadText(id).toStdU16String());
      OfferReload(settings);
      break;
    case 3036:
    case 3037:
    case 3038:
    case 3039:
    case 3040:
    case 3041: {
      // The import settings are copied, one field is changed, and the whole set is put back.
      ImportSettings import = settings.Import();
      switch (id) {
        case 3036:
          import.skipLines = ReadInt(id);
          break;
        case 3037:
          import.header = static_cast<HeaderMode>(ReadChoice(id));
          break;
        case 3038:
          import.quote = static_cast<QuoteMode>(ReadChoice(id));
          break;
        case 3039:
          import.decimalComma = ReadBool(id);
          break;
        case 3040:
          import.missing = static_cast<MissingMode>(ReadChoice(id));
          break;
        default:
          import.lineEnd = static_cast<LineEndMode>(ReadChoice(id));
          break;
      }
      settings.SetImport(import);
      OfferReload(settings);
      break;
    }
    default:
      break;
  }
}

// A name or an expression that the document refuses changes nothing: the item stays changed.
void CPropertiesWnd::ChangeDerived(int id) {
  auto& document = *static_cast<CWorkspaceDocument*>(m_shownObject);
  CChildFrameData& columns = document.DocumentData();
  // Checked again because the derived list may have shrunk since the set was shown.
  if (m_shownDerived >= columns.Derived().size()) throw CInvalidArgument("no such derived column");
  DerivedColumn column = columns.Derived()[m_shownDerived];
  (id == 3046 ? column.name : column.expression) = ReadText(id).toStdU16String();
  columns.PutDerived(m_shownDerived, std::move(column));
  // Only a document window reapplies its data after the change.
  if (auto* window = dynamic_cast<CTreeDocument*>(&document)) window->ReapplyData();
}

void CPropertiesWnd::ChangeGraph(int id) {
  auto& page = *static_cast<CGraphPage*>(m_shownObject);
  switch (id) {
    case 3003: {
      const QString name = ReadText(id);
      page.SetName(name);
      // The node, the page name and the tab title all take the same text.
      RenameSelectedNode(name);
      page.SetTabTitle(name);
      break;
    }
    case 3004: {
      page.SetType(ReadInt(id));
      // The spectrum's settings come and go with the type; later, so that the set is not
      // rebuilt under the change being applied. The type stays the current item.
      QMetaObject::invokeMethod(
          this,
          [this, shown = &page] {
            if (m_shownKind != kShowGraph || m_shownObject != shown) return;
            const bool hasSpectrum = m_grid->FindItemByData(3049) != nullptr;
            if (hasSpectrum == (shown->Type() == CGraphPage::kSpectrum)) return;
            ShowGraph(*shown);
            if (CMFCPropertyGridProperty* type = m_grid->FindItemByData(3004)) {
              m_grid->SetCurSel(type);
            }
          },
          Qt::QueuedConnection);
      // The page's data is reapplied through the window of its first plot's document, which throws
      // when that document is not a window.
      Reapply(page.Plot(0));
      break;
    }
    case 3049:
    case 3050:
    case 3051:
    case 3052: {
      SpectrumSettings settings = page.Spectrum();
      switch (id) {
        case 3049:
          settings.window = static_cast<SpectrumWindow>(ReadChoice(id));
          break;
        case 3050:
          settings.segmentLength = static_cast<std::size_t>(ReadInt(id));
          break;
        case 3051:
          settings.removeMean = ReadBool(id);
          break;
        default:
          settings.scale = static_cast<SpectrumScale>(ReadChoice(id));
          break;
      }
      // The settings are copied, one field is changed, and the whole set is put back before the
      // data is reapplied.
      page.SetSpectrum(settings);
      Reapply(page.Plot(0));
      break;
    }
    case 3044:
      page.Graph()->SetFitYToVisible(ReadBool(id));
      break;
    default:
      break;
  }
}

void CPropertiesWnd::ChangePlot(int id) {
  auto& record = *static_cast<_PlotData*>(m_shownObject);
  CWPlot& plot = *record.plot;

  switch (id) {
    case 3008:
      plot.SetWidth(static_cast<short>(ReadInt(id)));
      break;
    case 3009: {
      const std::int32_t color = ReadInt(id);
      plot.SetColor(static_cast<std::uint32_t>(color));
      CWLabel* legend = record.page->LegendLabel(record);
      // The legend text follows a chosen colour but keeps its own colour when the automatic colour
      // is chosen or the plot has no legend label.
      if (color != CMFCPropertyGridColorProperty::kAutomatic && legend) {
        legend->Text().SetColor(static_cast<std::uint32_t>(color));
      }
      break;
    }
    case 3010: {
      const QString name = ReadText(id);
      RenameSelectedNode(name);
      record.page->SetPlotName(record, name);
      break;
    }
    case 3011:
      // The choice value is the axis number minus 1, so adding 1 gives the number back: the value
      // 1 selects axis 2.
      plot.SetYAxis(record.axes->Item(ReadInt(id) + 1));
      break;
    case 3012: {
      // The old column is kept so that FollowColumnName can rename a plot that was named after it.
      const int before = record.Data;
      record.Data = ReadInt(id);
      FollowColumnName(record, before);
      Reapply(record);
      break;
    }
    case 3035:
      record.XData = ReadInt(id);
      Reapply(record);
      break;
    case 3024:
      record.BinWidth = ReadDouble(id);
      Reapply(record);
      break;
    case 3025:
      record.nBin = ReadInt(id);
      Reapply(record);
      break;
    case 3026:
      record.Offset = ReadDouble(id);
      Reapply(record);
      break;
    case 3031:
      // Start and end are read as signed values, so a negative entry keeps its sign.
      record.Start = ReadSigned(id);
      Reapply(record);
      break;
    case 3032:
      record.End = ReadSigned(id);
      Reapply(record);
      break;
    case 3029:
      record.Point = ReadInt(id);
      // A point style changes only the markers, so the data is not reapplied.
      record.page->UpdatePointMarkers();
      break;
    case 3030:
      plot.SetPointColor(static_cast<std::uint32_t>(ReadInt(id)));
      break;
    case 3027:
      plot.SetFillColor(static_cast<std::uint32_t>(ReadInt(id)));
      break;
    case 3028:
      plot.SetLineBaseColor(static_cast<std::uint32_t>(ReadInt(id)));
      break;
    case 3043:
      plot.SetConnectGaps(ReadBool(id));
      break;
    case 3053:
      // SetSource throws for a position outside the open documents and ignores -2.
      SetSource(record, ReadInt(id));
      break;
    case 3054:
      record.alignAtStart = ReadBool(id);
      Reapply(record);
      break;
    case 3055:
      record.xOffset = ReadDouble(id);
      Reapply(record);
      break;
    default:
      break;
  }
}

void CPropertiesWnd::ChangeAxis(int id) {
  auto& axis = *static_cast<CWAxis*>(m_shownObject);
  switch (id) {
    case 3016:
      axis.SetFormat(ReadText(id));
      // Format and log change how values read, so the graph's cursor readouts are updated.
      RefreshReadouts();
      break;
    case 3017:
      axis.SetLog(ReadBool(id));
      RefreshReadouts();
      break;
    case 3018:
      axis.SetMin(ReadAxisBound(id));
      // A bound typed in turns automatic scaling off for the axis and for its grid item.
      StopAutoScale(axis);
      break;
    case 3019:
      axis.SetMax(ReadAxisBound(id));
      StopAutoScale(axis);
      break;
    case 3020:
      axis.SetAuto(ReadBool(id));
      break;
    case 3021:
      PlaceAxis(axis, ReadBool(id));
      break;
    case 3042:
      axis.SetTitle(ReadText(id));
      break;
    case 3056:
      axis.SetSpan(ReadText(id));
      break;
    case 3057:
      axis.SetFollowEnd(ReadBool(id));
      // Only turning follow-end on updates the auto item; turning it off leaves the item as it
      // was.
      if (axis.FollowEnd()) ResumeAutoScale(axis);
      break;
    default:
      break;
  }
}

// Settings that take effect at the next load: the file item offers that load.
void CPropertiesWnd::OfferReload(const CChildFrameData& document) {
  // A document without a file has nothing to reload, so no reload is offered.
  if (document.File().empty()) return;
  if (auto* file = dynamic_cast<CMFCPropertyGridFilePropertyEx*>(m_grid->FindItemByData(3001)))
    file->SetReloadOffered(true);
}

// Following the end makes the axis automatic again.
void CPropertiesWnd::ResumeAutoScale(CWAxis& axis) {
  if (CMFCPropertyGridProperty* item = m_grid->FindItemByData(3020)) {
    // Called after SetFollowEnd, so Auto already holds the axis's new state, which the item takes
    // as applied.
    item->SetOriginalValue(axis.Auto());
    item->ResetOriginalValue();
  }
}

// A range typed in is the range wanted: automatic scaling would undo it at the next data.
void CPropertiesWnd::StopAutoScale(CWAxis& axis) {
  // An axis that is already manual needs no change.
  if (!axis.Auto()) return;
  axis.SetAuto(false);
  if (CMFCPropertyGridProperty* item = m_grid->FindItemByData(3020)) {
    item->SetOriginalValue(false);
    item->ResetOriginalValue();
  }
}

// at: the position of an open document in the tree, or -1 for the plot's own document. The
// column choices are then the new source's.
void CPropertiesWnd::SetSource(_PlotData& record, int at) {
  const std::vector<CWorkspaceDocument*> documents = OpenDocuments(m_tree);
  if (at == -2) return;  // a source that is not open stays as it is
  // -1 is the plot's own document; any other value must be a position in the current list. With
  // three open documents, 3 throws "no open document 4".
  if (at >= static_cast<int>(documents.size()) || at < -1)
    throw CInvalidArgument("no open document " + std::to_string(at + 1));
  CChildFrameData* chosen = at >= 0 ? &documents[std::size_t(at)]->DocumentData() : nullptr;
  // Choosing the own document, or another entry whose data is the plot's own, clears the source.
  if (chosen == nullptr || chosen == record.document) {
    record.sourceFile.clear();
    record.source = nullptr;
  } else {
    // Only a document with a file can be a source, since the source is kept by its file.
    if (chosen->File().empty()) throw CInvalidArgument("a document without a file feeds no plot");
    record.sourceFile = chosen->File();
    record.source = chosen;
  }
  Reapply(record);
  // The column choices now come from another document, so the set is rebuilt after this change.
  ShowPlotLater(&record);
}

void CPropertiesWnd::OnDocumentLoaded(const CChildFrameData* document) {
  if (m_shownKind != kShowPlot) return;
  auto* record = static_cast<_PlotData*>(m_shownObject);
  // Only a reload of the document the plot reads from, and one that changes its column names,
  // rebuilds the set.
  if (record->ColumnsDocument() != document || document->ColumnNames() == m_shownColumns) return;
  ShowPlotLater(record);
}

void CPropertiesWnd::OnDocumentClosed() {
  if (m_shownKind != kShowPlot) return;
  auto* record = static_cast<_PlotData*>(m_shownObject);
  // A plot with a source file but no open source has lost its source, and the set is rebuilt to
  // show that file as not open.
  if (!record->sourceFile.empty() && record->source == nullptr) ShowPlotLater(record);
}

void CPropertiesWnd::ShowPlotLater(_PlotData* record) {
  // Later, so that a set is never rebuilt under a change that is being applied.
  QMetaObject::invokeMethod(
      this,
      [this, record] {
        // Skipped when the pane has moved on to another object before the queued call runs.
        if (m_shownKind != kShowPlot || m_shownObject != record) return;
        try {
          ShowPlot(*record);
        } catch (const std::exception& error) {
          Report(error, QStringLiteral("show the properties of the plot"));
        }
      },
      Qt::QueuedConnection);
}

void CPropertiesWnd::FollowColumnName(_PlotData& record, int before) {
  const CChildFrameData* document = record.ColumnsDocument();
  // No columns document, or no change of column, leaves the name alone.
  if (!document || before == record.Data) return;
  const auto columnName = [document](int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= document->ColumnNames().size()) {
      return QString();
    }
    return QString::fromStdU16String(document->ColumnName(static_cast<std::size_t>(column)));
  };
  const QString old = columnName(before);
  const QString name = columnName(record.Data);
  // Only a plot still named after its old column is renamed. A plot named "Temp" that moves from
  // Temp to Pressure becomes "Pressure"; one named "Run 1" keeps its name, and so does one whose
  // old or new column has no name.
  if (old.isEmpty() || name.isEmpty() || record.plot->Name() != old) return;
  record.page->SetPlotName(record, name);
  RenameSelectedNode(name);
  if (CMFCPropertyGridProperty* item = m_grid->FindItemByData(3010)) {
    // The name item takes the new name as applied, and Record then replays it as a side change of
    // the column edit.
    item->SetValue(name);
    item->SetOriginalValue(name);
  }
}

// Throws when the plot's document is not a document window.
void CPropertiesWnd::Reapply(_PlotData& record) { WindowOf(record.document)->ReapplyData(); }

void CPropertiesWnd::RefreshReadouts() {
  // Uses the selected node, so no selection, or a node outside a graph, refreshes nothing.
  if (QTreeWidgetItem* graphNode = FindAncestor(kNodeGraph, m_selectedNode)) {
    static_cast<CGraphPage*>(CViewTree::Reference(graphNode))->UpdateAllCursorReadouts();
  }
}

void CPropertiesWnd::RenameSelectedNode(const QString& text) {
  if (m_selectedNode != nullptr) m_selectedNode->setText(0, text);
}

// Reading --------------------------------------------------------------------------------

CMFCPropertyGridProperty* CPropertiesWnd::Find(int id) const {
  CMFCPropertyGridProperty* item = m_grid->FindItemByData(id);
  // Every Read helper goes through here, so an id missing from the current set throws instead of
  // reading null.
  if (item == nullptr) throw CInvalidArgument("no property " + std::to_string(id) + " is shown");
  return item;
}

void CPropertiesWnd::MarkApplied(CMFCPropertyGridProperty* item, const QVariant& value) {
  // Only an item the user changed is marked; its applied value becomes the value read.
  if (!item->IsModified()) return;
  item->SetOriginalValue(value);
  item->ResetOriginalValue();
}

QString CPropertiesWnd::ReadText(int id) {
  CMFCPropertyGridProperty* item = Find(id);
  const QString text = item->GetValue().toString();
  MarkApplied(item, item->GetValue());
  return text;
}

std::int32_t CPropertiesWnd::ReadInt(int id) {
  CMFCPropertyGridProperty* item = Find(id);
  // A choice gives the integer of its matched label, not its text.
  if (auto* choice = dynamic_cast<CMFCPropertyGridEnum*>(item)) {
    const std::int32_t value = choice->GetIntValue().toInt();
    MarkApplied(item, value);
    return value;
  }
  bool ok = false;
  const uint value = item->GetValue().toUInt(&ok);
  // Negative numbers (a colour's -1) keep their bits, as a 32-bit number would.
  const int signedValue = item->GetValue().toInt();
  // toUInt fails on negative text, so a negative number is accepted only as a signed int. For
  // example, "-1" returns -1, "4294967295" returns -1 through the cast, and "abc" throws.
  if (!ok && !(item->GetValue().canConvert<int>() && signedValue < 0)) {
    throw CInvalidArgument(QStringLiteral("\"%1\" is not a number for %2")
                               .arg(item->FormatProperty(), item->GetName())
                               .toStdString());
  }
  MarkApplied(item, item->GetValue());
  return ok ? static_cast<std::int32_t>(value) : signedValue;
}

std::int32_t CPropertiesWnd::ReadSigned(int id) {
  CMFCPropertyGridProperty* item = Find(id);
  const std::int32_t value = item->GetValue().toInt();
  MarkApplied(item, item->GetValue());
  return value;
}

bool CPropertiesWnd::ReadBool(int id) {
  CMFCPropertyGridProperty* item = Find(id);
  const bool value = item->GetValue().toBool();
  MarkApplied(item, item->GetValue());
  return value;
}

double CPropertiesWnd::ReadDouble(int id) {
  CMFCPropertyGridProperty* item = Find(id);
  bool ok = false;
  const double value = item->GetValue().toDouble(&ok);
  // Text that is not a number throws and leaves the item unmarked.
  if (!ok) {
    throw CInvalidArgument(QStringLiteral("\"%1\" is not a number for %2")
                               .arg(item->FormatProperty(), item->GetName())
                               .toStdString());
  }
  MarkApplied(item, item->GetValue());
  return value;
}

double CPropertiesWnd::ReadAxisBound(int id) {
  CMFCPropertyGridProperty* item = Find(id);
  // A value that is not a string is a bound of a number axis and is read as a double; a string
  // must parse as a date.
  if (item->GetValue().typeId() != QMetaType::QString) return ReadDouble(id);
  const std::optional<double> value = ParseAxisDate(item->GetValue().toString());
  if (!value) {
    throw CInvalidArgument(QStringLiteral("\"%1\" is neither a date nor a number for %2")
                               .arg(item->FormatProperty(), item->GetName())
                               .toStdString());
  }
  MarkApplied(item, item->GetValue());
  return *value;
}

// A choice's integer; a text that matches none of its labels is refused.
std::int32_t CPropertiesWnd::ReadChoice(int id) {
  auto* choice = dynamic_cast<CMFCPropertyGridEnum*>(Find(id));
  if (choice == nullptr) return ReadInt(id);
  // Unmatched text now reads as -1 and throws, whatever no-match value the item was made with.
  choice->SetNoMatchValue(-1);
  const std::int32_t value = choice->GetIntValue().toInt();
  if (value < 0) {
    throw CInvalidArgument(QStringLiteral("\"%1\" is not one of the choices of %2")
                               .arg(choice->GetValue().toString(), choice->GetName())
                               .toStdString());
  }
  MarkApplied(choice, value);
  return value;
}

// One of the four named separators, or any single character of one byte typed in.
std::int32_t CPropertiesWnd::ReadSeparator(int id) {
  auto* choice = dynamic_cast<CMFCPropertyGridEnum*>(Find(id));
  if (choice == nullptr) return ReadInt(id);
  const QString text = choice->GetValue().toString();
  choice->SetNoMatchValue(-1);
  const std::int32_t named = choice->GetIntValue().toInt();
  // Named labels are matched first, so typing "," gives the comma's choice.
  if (named >= 0) {
    MarkApplied(choice, named);
    return named;
  }
  // Otherwise the text must be exactly one character from 1 to 0xFF: "|" returns 124, while "ab",
  // a character above 0xFF or NUL throws.
  if (text.size() != 1 || text[0].unicode() > 0xFF || text[0].unicode() == 0) {
    throw CInvalidArgument(
        QStringLiteral("the separator must be one character of one byte, not \"%1\"")
            .arg(text)
            .toStdString());
  }
  MarkApplied(choice, text);
  return text[0].unicode();
}

}  // namespace vexaplot
