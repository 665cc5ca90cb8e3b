#include "GraphPage.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPaintDevice>
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "AxisFormat.h"
#include "ErrorText.h"
#include "Errors.h"
#include "PrintGeometry.h"
#include "TabStrip.h"

namespace vexaplot {
namespace {

constexpr double kLabelLeft = 10.0;
constexpr int kLabelPlacement = 2;
constexpr int kLegendGap = 16;                  // pixels between legend columns
constexpr std::uint32_t kMoreColor = 0x808080;  // grey, readable on light and dark looks

// Pixels that a label's text takes across, with the label's padding.
int LabelWidth(const CWLabel& label) {
  return QFontMetrics(label.Text().Font().ToQFont()).horizontalAdvance(label.Text().Value()) + 4;
}

// The same, remembered by text and font size: the legend is laid out whenever a plot comes or
// goes, and measuring every entry's text each time would cost in proportion to the plots.
int LabelWidth(const CWLabel& label, QHash<QPair<QString, double>, int>& known) {
  const QPair<QString, double> key(label.Text().Value(), label.Text().Font().Size());
  if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
  if (known.size() > 65536) known.clear();
  const int width = LabelWidth(label);
  known.insert(key, width);
  return width;
}

struct MenuItem {
  int command;
  const char* text;
};
// Texts of the graph's context menu; 0 marks a separator.
constexpr std::array<MenuItem, 12> kMenu{{{CGraphPage::kAddCursorX, "Add Cursor X"},
                                          {CGraphPage::kAddCursorY, "Add Cursor Y"},
                                          {CGraphPage::kDeleteCursor, "Delete Cursor"},
                                          {0, nullptr},
                                          {CGraphPage::kCursorMove, "Cursor Move"},
                                          {CGraphPage::kPan, "Pan"},
                                          {CGraphPage::kZoomXY, "ZoomXY"},
                                          {CGraphPage::kZoomX, "ZoomX"},
                                          {CGraphPage::kZoomY, "ZoomY"},
                                          {0, nullptr},
                                          {CGraphPage::kZoomAll, "Zoom All"},
                                          {CGraphPage::kZoomOut, "Zoom OUT"}}};

// Mouse mode of each mode command.
struct ModeCommand {
  int command;
  int mode;
};
constexpr std::array<ModeCommand, 5> kModes{{{CGraphPage::kCursorMove, CWGraph::kCursorMove},
                                             {CGraphPage::kPan, CWGraph::kPan},
                                             {CGraphPage::kZoomXY, CWGraph::kZoomXY},
                                             {CGraphPage::kZoomX, CWGraph::kZoomX},
                                             {CGraphPage::kZoomY, CWGraph::kZoomY}}};

int CheckedModeCommand(int mouseMode) {
  for (const auto& m : kModes) {
    if (m.mode == mouseMode && m.command != CGraphPage::kCursorMove) return m.command;
  }
  return CGraphPage::kCursorMove;
}

}  // namespace

CGraphPage::CGraphPage(QWidget* parent) : QWidget(parent), m_graph(new CWGraph(this)) {
  // The graph's keys (keyPressEvent) reach the page from the graph, which takes the keyboard
  // when clicked, and from the page itself, which takes it with Tab too.
  setFocusPolicy(Qt::StrongFocus);
  connect(m_graph, &CWGraph::ViewChanged, this, [this] { OnViewChanged(); });
  connect(m_graph, &CWGraph::CursorMoved, this, [this](int cursor) { OnCursorMoved(cursor); });
  connect(m_graph, &CWGraph::CursorDragEnded, this, [this](int cursor, QPointF from) {
    const CWCursor& moved = m_graph->Cursors().Item(cursor);
    const QPointF to(moved.X(), moved.Y());
    if (to != from) emit CursorMoveMade(cursor, from, to);
  });
  OnInitDialog();
}

CGraphPage::~CGraphPage() {
  for (const auto& p : m_plots) p->plot->ClearPoints();
}

_PlotData& CGraphPage::Plot(int index) {
  if (index < 0 || index >= PlotCount()) {
    throw CInvalidArgument("no plot " + std::to_string(index) + " on the page");
  }
  return *m_plots[static_cast<std::size_t>(index)];
}

void CGraphPage::SetType(int type) {
  if (type != kXyPlot && type != kHistogram && type != kSpectrum) {
    throw CInvalidArgument("graph type " + std::to_string(type) + " does not exist");
  }
  if (type != m_type && m_graph->Axes().Count() != 0) {
    // A spectrum's X is in hertz: a date format would show frequencies as dates. What the X
    // axis showed before is given back when the page stops being a spectrum.
    CWAxis& x = m_graph->Axes().Item(1);
    if (type == kSpectrum) {
      m_xAxisBeforeSpectrum = {x.Format(), x.Title()};
      if (IsDateTimeFormat(x.Format())) x.SetFormat(QString());
      x.SetTitle(QString::fromLatin1(kFrequencyTitle));
    } else if (m_type == kSpectrum && m_xAxisBeforeSpectrum) {
      if (x.Format().isEmpty()) x.SetFormat(m_xAxisBeforeSpectrum->format);
      if (x.Title() == QLatin1String(kFrequencyTitle)) x.SetTitle(m_xAxisBeforeSpectrum->title);
      m_xAxisBeforeSpectrum.reset();
    }
  }
  m_type = type;
}

void CGraphPage::SetSpectrum(const SpectrumSettings& settings) {
  if (!IsSpectrumSegmentLength(settings.segmentLength)) {
    throw CInvalidArgument("a segment length must be a power of two from " +
                           std::to_string(kMinSpectrumSegment) + " to " +
                           std::to_string(kMaxSpectrumSegment) + ", not " +
                           std::to_string(settings.segmentLength));
  }
  m_spectrum = settings;
}

void CGraphPage::SetTabTitle(const QString& text) {
  if (m_tabStrip) m_tabStrip->SetTabText(this, text);
}

void CGraphPage::OnInitDialog() {
  m_graph->LabelDefaults().Text().Font().SetSize(10);
  ComputeLineHeight();
  CWCollection<CWPlot>& plots = m_graph->Plots();
  for (int d = 1; d <= plots.Count(); ++d) {
    CWPlot& plot = plots.Item(d);
    AppendRecord(plot, AddLabel(LabelKind::Legend, m_plotsMade, plot.Name(), plot.Color(),
                                m_lineHeight * d));
  }
  LayOutLegend();
}

int CGraphPage::AddPlot() {
  CWCollection<CWPlot>& plots = m_graph->Plots();
  CWPlot& plot = plots.Add();
  const int count = plots.Count();
  AppendRecord(plot, AddLabel(LabelKind::Legend, m_plotsMade, plot.Name(), plot.Color(),
                              m_lineHeight * count));
  LayOutLegend();
  UpdateAllCursorReadouts();  // the readout lines move down by the new legend line
  return PlotCount() - 1;
}

void CGraphPage::DeletePlot(int index) {
  _PlotData& record = Plot(index);  // throws outside
  // By identity: another plot or label may bear the same name.
  CWCollection<CWPlot>& plots = m_graph->Plots();
  if (const int number = plots.IndexOf(*record.plot); number != 0) plots.Remove(number);
  if (CWLabel* legend = LegendLabel(record)) {
    m_graph->Labels().Remove(m_graph->Labels().IndexOf(*legend));
    --m_legendLines;
  }
  m_plots.erase(m_plots.begin() + index);
  LayOutLegend();
  UpdateAllCursorReadouts();  // the readout lines move up by the legend line gone
}

void CGraphPage::MovePlot(int from, int to) {
  _PlotData& record = Plot(from);  // throws outside
  Plot(to);
  CWCollection<CWPlot>& plots = m_graph->Plots();
  plots.Move(plots.IndexOf(*record.plot), to + 1);
  auto moved = std::move(m_plots[static_cast<std::size_t>(from)]);
  m_plots.erase(m_plots.begin() + from);
  m_plots.insert(m_plots.begin() + to, std::move(moved));
  LayOutLegend();
}

CWLabel* CGraphPage::LegendLabel(const _PlotData& record) const {
  if (!record.legend || m_graph->Labels().IndexOf(*record.legend) == 0) return nullptr;
  return record.legend;
}

void CGraphPage::SetPlotName(_PlotData& record, const QString& name) {
  record.plot->SetName(name);
  if (CWLabel* legend = LegendLabel(record)) legend->Text().SetValue(name);
  LayOutLegend();
}

void CGraphPage::LayOutLegend() {
  // The labels still in the control, looked up once rather than once per plot.
  std::unordered_set<const CWLabel*> present;
  for (const auto& label : m_graph->Labels()) present.insert(label.get());
  std::vector<CWLabel*> entries;
  for (const auto& p : m_plots) {
    if (p->legend && present.count(p->legend) != 0) entries.push_back(p->legend);
  }
  const int n = static_cast<int>(entries.size());
  if (m_moreLabel && present.count(m_moreLabel) == 0) m_moreLabel = nullptr;
  ComputeLineHeight();
  const int h = std::max(m_lineHeight, 1);
  // A control that has never been given a size lays out for the size of a first picture.
  const QSize size = m_graph->testAttribute(Qt::WA_Resized) && !m_graph->size().isEmpty()
                         ? m_graph->size()
                         : QSize(640, 480);
  int widest = 0;
  if (QApplication::font() != m_labelWidthsFont) {  // the widths were measured in another font
    m_labelWidths.clear();
    m_labelWidthsFont = QApplication::font();
  }
  for (const CWLabel* legend : entries) {
    widest = std::max(widest, LabelWidth(*legend, m_labelWidths));
  }
  // The band (an empty line, the rows, half a line for the top tick labels) within a fifth of
  // the height.
  const int maxRows = std::max(1, (size.height() / 5 - h / 2) / h - 1);
  const int room = size.width() - 2 * static_cast<int>(kLabelLeft) + kLegendGap;
  int column = widest + kLegendGap;
  int columns = std::clamp(room / column, 1, std::max(n, 1));
  int rows = std::max((n + columns - 1) / columns, 1);
  int shown = n;
  if (rows > maxRows) {
    // The last place says how many more there are, in a column wide enough for that too.
    CWLabel sample(*m_graph, QString(), false);
    sample.CopyLook(m_graph->LabelDefaults());
    sample.Text().SetValue(QStringLiteral("+%1 more").arg(n));
    column = std::max(widest, LabelWidth(sample)) + kLegendGap;
    columns = std::clamp(room / column, 1, std::max(n, 1));
    rows = maxRows;
    shown = rows * columns - 1;
  }
  // Only what moves is set: most entries keep their place when a plot is added.
  const auto place = [&](CWLabel& label, int at) {
    const double left = kLabelLeft + static_cast<double>(at % columns * column);
    const double top = static_cast<double>(h * (at / columns + 1));
    if (label.Text().Left() != left) label.Text().SetLeft(left);
    if (label.Text().Top() != top) label.Text().SetTop(top);
  };
  QStringList hidden;
  for (int i = 0; i < n; ++i) {
    CWLabel& legend = *entries[static_cast<std::size_t>(i)];
    if (i < shown) place(legend, i);
    if (i >= shown) hidden << legend.Text().Value();
    if (legend.Visible() != (i < shown)) legend.SetVisible(i < shown);
  }
  if (hidden.isEmpty()) {
    if (m_moreLabel) m_graph->Labels().Remove(m_graph->Labels().IndexOf(*m_moreLabel));
    m_moreLabel = nullptr;
  } else {
    if (!m_moreLabel) {
      m_moreLabel = &m_graph->Labels().Add();
      m_moreLabel->SetName(QStringLiteral("LMore"));
      m_moreLabel->Frame().SetFrameStyle(0);
      m_moreLabel->SetPlacement(kLabelPlacement);
      m_moreLabel->Text().SetColor(kMoreColor);
    }
    m_moreLabel->Text().SetValue(QStringLiteral("+%1 more").arg(hidden.size()));
    m_moreLabel->SetToolTip(hidden.join(u'\n'));
    place(*m_moreLabel, shown);
  }
  m_graph->SetTopMargin(n == 0 ? 0 : h * (rows + 1) + h / 2);
  // The cursor readouts stand in the lines right below the legend's rows.
  const int legendRows = n == 0 ? 0 : rows;
  if (legendRows != m_legendRows) {
    const double shift = static_cast<double>(h * (legendRows - m_legendRows));
    m_legendRows = legendRows;
    CWCollection<CWLabel>& labels = m_graph->Labels();
    for (int i = 1; i <= labels.Count(); ++i) {
      CWLabel& label = labels.Item(i);
      if (label.Readout()) label.Text().SetTop(label.Text().Top() + shift);
    }
  }
}

_PlotData& CGraphPage::AppendRecord(CWPlot& plot, CWLabel& legend) {
  auto record = std::make_unique<_PlotData>();
  record->plot = &plot;
  record->axes = &m_graph->Axes();
  record->page = this;
  record->plotIndex = m_plotsMade++;
  record->legend = &legend;
  m_plots.push_back(std::move(record));
  return *m_plots.back();
}

CWLabel& CGraphPage::AddLabel(LabelKind kind, int number, const QString& text, std::uint32_t color,
                              double top) {
  CWLabel& label = m_graph->Labels().Add();
  const char* prefix = "L";
  switch (kind) {
    case LabelKind::Legend:
      ++m_legendLines;
      break;
    case LabelKind::Cursor:
      prefix = "C";
      break;
    case LabelKind::XDifference:
      prefix = "DCX";
      ++m_differenceLines;
      break;
    case LabelKind::YDifference:
      prefix = "DCY";
      ++m_differenceLines;
      break;
  }
  label.SetName(QString::fromLatin1(prefix) + QString::number(number));
  label.Frame().SetFrameStyle(0);
  label.SetAnchor(0);
  label.Text().SetValue(text);
  label.Text().SetColor(color);
  label.SetPlacement(kLabelPlacement);
  label.Text().SetLeft(kLabelLeft);
  label.Text().SetTop(top);
  label.SetEnabled(true);
  label.SetVisible(true);
  ComputeLineHeight();
  return label;
}

void CGraphPage::ComputeLineHeight() {
  CWCollection<CWLabel>& labels = m_graph->Labels();
  const CWFont& font =
      labels.Count() > 0 ? labels.Item(1).Text().Font() : m_graph->LabelDefaults().Text().Font();
  m_lineHeight = QFontMetrics(font.ToQFont()).height();
}

std::optional<QPointF> CGraphPage::PointToData(const QPoint& globalPoint) {
  FitGraph();
  int left = 0, top = 0, width = 0, height = 0;
  m_graph->GetPlotArea(left, top, width, height);
  const QPoint r = m_graph->mapToGlobal(QPoint(0, 0));
  const int dx = globalPoint.x() - r.x() - left;
  const int dy = (top + height) - (globalPoint.y() - r.y());
  if (dx < 0 || dx >= width || dy < 0 || dy >= height) return std::nullopt;
  // Interpolated in log10 space on a logarithmic axis.
  const auto along = [](const CWAxis& axis, double fraction) {
    if (axis.Log()) {
      const double lo = std::log10(axis.Min());
      const double hi = std::log10(axis.Max());
      return std::pow(10.0, lo + (hi - lo) * fraction);
    }
    return axis.Min() + (axis.Max() - axis.Min()) * fraction;
  };
  const CWAxis& x = AxisNamed(QStringLiteral("XAxis"), 1);
  const CWAxis& y = AxisNamed(QStringLiteral("YAxis-1"), 2);
  return QPointF(along(x, static_cast<double>(dx) / width),
                 along(y, static_cast<double>(dy) / height));
}

CWAxis& CGraphPage::AxisNamed(const QString& name, int fallback) {
  CWCollection<CWAxis>& axes = m_graph->Axes();
  const int number = axes.IndexOf(name);
  return axes.Item(number != 0 ? number : fallback);
}

QMenu* CGraphPage::CreateContextMenu() {
  auto* menu = new QMenu(QStringLiteral("Graph"), this);
  auto* modes = new QActionGroup(menu);
  const int checked = CheckedModeCommand(m_graph->MouseMode());
  for (const MenuItem& item : kMenu) {
    if (item.command == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromLatin1(item.text));
    action->setData(item.command);
    if (item.command >= kCursorMove && item.command <= kZoomY) {
      action->setCheckable(true);
      action->setChecked(item.command == checked);
      modes->addAction(action);
    }
    const int command = item.command;
    connect(action, &QAction::triggered, this,
            [this, command] { Guarded([this, command] { OnCommand(command); }); });
  }
  return menu;
}

QMenu* CGraphPage::ShowContextMenu(const QPoint& globalPoint) {
  const std::optional<QPointF> point = PointToData(globalPoint);
  if (!point) return nullptr;
  m_contextPoint = *point;
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(globalPoint);
  return menu;
}

void CGraphPage::OnCommand(int command) {
  for (const auto& m : kModes) {
    if (m.command == command) {
      m_graph->SetMouseMode(m.mode);
      return;
    }
  }
  if (command == kAddCursorX) {
    AddCursor(CWCursor::kVertical);
  } else if (command == kAddCursorY) {
    AddCursor(CWCursor::kHorizontal);
  } else if (command == kDeleteCursor) {
    DeleteCursor();
  } else if (command == kZoomAll) {
    ZoomAll();
  } else if (command == kZoomOut) {
    ZoomOut();
  } else {
    throw CInvalidArgument("command " + std::to_string(command) + " is not on graph pages");
  }
}

void CGraphPage::PrintPage(QPainter& painter, const QPaintDevice& device) {
  SheetMeasures sheet;
  sheet.screenDpiX = logicalDpiX();
  sheet.screenDpiY = logicalDpiY();
  sheet.printerDpiX = device.logicalDpiX();
  sheet.printerDpiY = device.logicalDpiY();
  sheet.widthMm = device.widthMM();
  sheet.heightMm = device.heightMM();
  const SheetGeometry g = PrintGeometry(sheet);

  const QPicture picture = GetPicture(QSize(g.controlWidth, g.controlHeight));
  CWGraph::DrawPicture(
      painter, picture,
      QRectF(QPointF(g.targetLeft, g.targetTop), QPointF(g.targetRight, g.targetBottom)));
}

QPicture CGraphPage::GetPicture(const QSize& size) {
  // What the picture changes is put back however the drawing ends.
  struct Restore {
    CWGraph* graph;
    CGraphPage* page;
    QRect geometry;
    bool hadBackground;
    std::uint32_t background;
    bool updates;
    bool release;  // histograms counted for this picture only
    ~Restore() {
      if (release) page->ReleaseHistograms();
      graph->setGeometry(geometry);
      page->LayOutLegend();
      if (hadBackground) {
        graph->SetBackgroundColor(background);
      } else {
        graph->ClearBackgroundColor();
      }
      page->setUpdatesEnabled(updates);
    }
  } restore{m_graph,
            this,
            m_graph->geometry(),
            m_graph->HasBackgroundColor(),
            m_graph->BackgroundColor(),
            updatesEnabled(),
            false};
  // A page that is not shown counts its histograms for the picture, and lets them go after.
  if (!m_histogramsBuilt && m_histogramColumns) {
    restore.release = HistogramsWait();
    BuildHistograms();
  }
  setUpdatesEnabled(false);  // the screen does not show the control at the picture's size
  m_graph->resize(size);
  LayOutLegend();
  m_graph->SetBackgroundColor(0xFFFFFF);
  return m_graph->GetPicture();
}

void CGraphPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitGraph();
  PlaceOutsideNote();
}

void CGraphPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!m_histogramsBuilt && m_histogramColumns) Guarded([this] { BuildHistograms(); });
}

void CGraphPage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (m_histogramsBuilt && HistogramsWait()) ReleaseHistograms();
}

void CGraphPage::FitGraph() {
  if (m_graph->geometry() == rect()) return;
  m_graph->setGeometry(rect());
  LayOutLegend();
}

void CGraphPage::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  Guarded([this, event] {
    QPoint at = event->globalPos();
    // The Menu key has no point of its own: the menu opens in the middle of the plot area
    // unless the place the key event names lies inside it.
    if (event->reason() != QContextMenuEvent::Mouse && !PointToData(at)) {
      int left = 0, top = 0, width = 0, height = 0;
      m_graph->GetPlotArea(left, top, width, height);
      at = m_graph->mapToGlobal(QPoint(left + width / 2, top + height / 2));
    }
    ShowContextMenu(at);
  });
}

void CGraphPage::keyPressEvent(QKeyEvent* event) {
  constexpr double kPanStep = 0.1;
  constexpr double kZoomStep = 0.8;
  const Qt::KeyboardModifiers other =
      event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (other != Qt::NoModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Left:
      m_graph->UserPan(-kPanStep, 0);
      break;
    case Qt::Key_Right:
      m_graph->UserPan(kPanStep, 0);
      break;
    case Qt::Key_Up:
      m_graph->UserPan(0, kPanStep);
      break;
    case Qt::Key_Down:
      m_graph->UserPan(0, -kPanStep);
      break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // "+" without Shift
      m_graph->UserZoom(Qt::Horizontal, kZoomStep);
      break;
    case Qt::Key_Minus:
      m_graph->UserZoom(Qt::Horizontal, 1 / kZoomStep);
      break;
    case Qt::Key_Home:
      Guarded([this] { OnCommand(kZoomAll); });
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void CGraphPage::OnViewChanged() {
  // The user may go on zooming and panning while a plot's binding is broken: its error is
  // told once, and again only after the markers could be decided in between.
  try {
    UpdatePointMarkers();
    m_viewErrorTold.clear();
  } catch (const std::exception& e) {
    const QString text = ErrorText(e, QStringLiteral("show the point markers of %1").arg(m_name));
    if (text == m_viewErrorTold) return;
    m_viewErrorTold = text;
    Tell(text);
  }
}

template <class F>
void CGraphPage::Guarded(F&& action) {
  try {
    action();
  } catch (const std::exception& e) {
    Tell(ErrorText(e, QStringLiteral("carry out the command on %1").arg(m_name)));
  }
}

void CGraphPage::Tell(const QString& text) {
  // Shown without waiting for the answer: it may come from inside a mouse event.
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Vexaplot"), text,
                              QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::ApplicationModal);
  box->show();
}

}  // namespace vexaplot
