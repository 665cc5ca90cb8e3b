#include "WGraph.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QPicture>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <cmath>

#include "Colorref.h"
#include "Errors.h"

namespace vexaplot {

// The drawing surface: the library's plot widget, with its mouse events routed through the
// control so that cursor drags and view changes are seen. Only the left button drags, pans
// and draws zoom bands; a right press and the Menu key ask the control's owner for its context
// menu. (The library's widget passes no mouse or context-menu event on to its parents.)
//
// The paint buffers (a pixmap of the canvas' size per buffered layer group, megabytes each) are
// held only while the canvas is shown: they are freed when it is hidden, and a hidden canvas is
// not redrawn; it is redrawn when shown again.
class CPlotCanvas : public QCustomPlot {
 public:
  CPlotCanvas(CWGraph& owner, QWidget* parent) : QCustomPlot(parent), m_owner(owner) {
    connect(this, &QCustomPlot::afterReplot, this, [this] {
      m_stale = false;
      if (!isVisible()) FreePaintBuffers();
    });
  }
  void LayOut() {
    setViewport(rect());
    updateLayout();
  }
  bool HoldsPaintBuffers() const { return !mPaintBuffers.isEmpty(); }
  // A redraw, at the next event loop turn when shown, else once shown again.
  void RequestRedraw() {
    m_stale = true;
    if (isVisible()) replot(rpQueuedReplot);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QCustomPlot::showEvent(event);
    if (m_stale || mPaintBuffers.isEmpty()) replot();
  }
  void hideEvent(QHideEvent* event) override {
    QCustomPlot::hideEvent(event);
    FreePaintBuffers();
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::RightButton) {
      event->accept();
      const QPoint at = event->position().toPoint();
      AskForContextMenu(QContextMenuEvent::Mouse, at, event->modifiers());
      return;
    }
    if (event->button() != Qt::LeftButton) {
      event->accept();
      return;
    }
    if (m_owner.BeginCursorDrag(event)) return;
    m_owner.BeginGesture();
    QCustomPlot::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (m_owner.DragCursor(event)) return;
    QCustomPlot::mouseMoveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) {
      event->accept();
      return;
    }
    if (m_owner.EndCursorDrag(event)) return;
    QCustomPlot::mouseReleaseEvent(event);
    m_owner.EndGesture();
  }
  void wheelEvent(QWheelEvent* event) override {
    event->accept();
    m_owner.BeginGesture();
    m_owner.WheelZoom(event);
    m_owner.EndGesture();
  }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      const auto* help = static_cast<QHelpEvent*>(event);
      const QString text = m_owner.LabelToolTipAt(help->pos());
      if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
      } else {
        QToolTip::showText(help->globalPos(), text, this);
      }
      return true;
    }
    return QCustomPlot::event(event);
  }
  // The window system may follow a right press with a context-menu event of its own; the
  // press has asked for the menu already. The keyboard's (Menu key) goes on to the owner.
  void contextMenuEvent(QContextMenuEvent* event) override {
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse) {
      AskForContextMenu(event->reason(), event->pos(), event->modifiers());
    }
  }

 private:
  // The layers keep only weak references to the buffers; the next replot makes new ones.
  void FreePaintBuffers() { mPaintBuffers.clear(); }
  void AskForContextMenu(QContextMenuEvent::Reason reason, QPoint at,
                         Qt::KeyboardModifiers modifiers) {
    QContextMenuEvent menu(reason, mapToParent(at), mapToGlobal(at), modifiers);
    QApplication::sendEvent(parentWidget(), &menu);
  }

  CWGraph& m_owner;
  bool m_stale = true;
};

namespace {

constexpr double kCursorGrabPixels = 5;

// Colours of new plots, in turn (RGB as written, stored red-lowest).
constexpr std::array<std::uint32_t, 10> kPlotColors{0x1F77B4, 0xD62728, 0x2CA02C, 0xFF7F0E,
                                                    0x9467BD, 0x8C564B, 0xE377C2, 0x17BECF,
                                                    0x7F7F7F, 0xBCBD22};

std::uint32_t RgbToColorref(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

}  // namespace

CWGraph::CWGraph(QWidget* parent)
    : QWidget(parent),
      m_canvas(new CPlotCanvas(*this, this)),
      m_axes([this] { return MakeAxis(); }, [this](CWAxis& a) { DisposeAxis(a); },
             [this] { AxesChanged(); }),
      // What is removed leaves the drawing at once, not at the next redraw for another cause.
      m_plots([this] { return MakePlot(); },
              [this](CWPlot& p) {
                p.Detach();
                RequestRedraw();
              }),
      m_cursors([this] { return MakeCursor(); },
                [this](CWCursor& c) {
                  c.Detach();
                  RequestRedraw();
                }),
      m_labels([this] { return MakeLabel(); },
               [this](CWLabel& l) {
                 l.Detach();
                 RequestRedraw();
               }),
      m_labelDefaults(*this, QString(), false) {
  QCPAxisRect* rect = m_canvas->axisRect();
  rect->removeAxis(m_canvas->xAxis2);
  rect->removeAxis(m_canvas->yAxis2);
  m_canvas->setAntialiasedElements(QCP::aePlottables | QCP::aeItems | QCP::aeScatters |
                                   QCP::aeFills);
  m_canvas->setNoAntialiasingOnDrag(true);
  m_canvas->setPlottingHints(QCP::phCacheLabels | QCP::phFastPolylines);
  rect->setRangeZoomFactor(0.85);
  // The legend lines are labels of this control; the drawing library's own legend stays empty
  // (each entry it made would cost time in proportion to the entries before it).
  m_canvas->setAutoAddPlottableToLegend(false);
  // Once the plot area has its size, each plot picks the detail it draws with.
  connect(m_canvas, &QCustomPlot::afterLayout, this, [this] {
    const double pixels = m_canvas->axisRect()->width();
    for (const auto& plot : m_plots) plot->ChooseDetail(pixels);
  });
  connect(m_canvas, &QCustomPlot::beforeReplot, this, [this] { TintAxes(); });
  m_canvas->xAxis->setRange(0, 10);
  m_canvas->yAxis->setRange(0, 10);
  m_axes.Add();  // "XAxis"
  m_axes.Add();  // "YAxis-1"
  m_plots.Add();
  ApplyPalette();
  ApplyMouseMode();
}

CWGraph::~CWGraph() = default;

std::uint32_t CWGraph::BackgroundColor() const {
  return m_backgroundSet ? m_background : ToColorref(palette().color(QPalette::Base));
}

QPixmap CWGraph::GetImage() {
  TintAxes();  // a hidden control is not redrawn before its image is taken
  m_canvas->setGeometry(rect());  // also before the first resize event of a hidden control
  const QSize size = m_canvas->size().isEmpty() ? QSize(640, 480) : m_canvas->size();
  return m_canvas->toPixmap(size.width(), size.height());
}

QPicture CWGraph::GetPicture() {
  TintAxes();
  m_canvas->setGeometry(rect());
  const QSize size = m_canvas->size().isEmpty() ? QSize(640, 480) : m_canvas->size();
  QPicture picture;
  {
    QCPPainter painter(&picture);
    // Lines as wide as on the screen relative to the graph, also when drawn larger.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNonCosmetic);
    m_canvas->toPainter(&painter, size.width(), size.height());
  }
  picture.setBoundingRect(QRect(QPoint(0, 0), size));
  // Drawing for the picture laid the graph out at its size; the plots pick their detail anew
  // on the next redraw.
  RequestRedraw();
  return picture;
}

void CWGraph::DrawPicture(QPainter& painter, const QPicture& picture, const QRectF& target) {
  const QRect bounds = picture.boundingRect();
  if (bounds.isEmpty() || target.isEmpty()) return;
  // A picture played on a device of other pixels per inch than its own is scaled by their
  // ratio; the scale here takes that out again.
  const QPaintDevice* device = painter.device();
  const double dpiX = device ? device->logicalDpiX() : picture.logicalDpiX();
  const double dpiY = device ? device->logicalDpiY() : picture.logicalDpiY();
  const double played = dpiX / picture.logicalDpiX();
  const double playedY = dpiY / picture.logicalDpiY();
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / (bounds.width() * played),
                target.height() / (bounds.height() * playedY));
  painter.drawPicture(0, 0, picture);
  painter.restore();
}

void CWGraph::GetPlotArea(int& left, int& top, int& width, int& height) {
  m_canvas->setGeometry(rect());
  m_canvas->LayOut();
  const QRect r = m_canvas->axisRect()->rect();
  const QPoint origin = m_canvas->pos();
  left = r.left() + origin.x();
  top = r.top() + origin.y();
  width = r.width();
  height = r.height();
}

void CWGraph::SetBackgroundColor(std::uint32_t color) {
  m_backgroundSet = true;
  m_background = color & 0xFFFFFF;
  ApplyPalette();
}

void CWGraph::ClearBackgroundColor() {
  m_backgroundSet = false;
  ApplyPalette();
}

void CWGraph::SetMouseMode(int mode) {
  if (mode != kCursorMove && mode != kPan && mode != kZoomXY && mode != kZoomX && mode != kZoomY) {
    throw CInvalidArgument("mouse mode " + std::to_string(mode) + " does not exist");
  }
  m_mouseMode = mode;
  ApplyMouseMode();
}

void CWGraph::SetFitYToVisible(bool on) {
  if (on == m_fitYToVisible) return;
  m_fitYToVisible = on;
  for (const auto& axis : m_axes) {
    if (!axis->IsXAxis() && axis->Auto()) axis->RescaleToData();
  }
}

void CWGraph::UserZoom(Qt::Orientations axes, double factor, std::optional<QPointF> at) {
  if (!(factor > 0) || !std::isfinite(factor)) return;
  const QRect area = m_canvas->axisRect()->rect();
  const QPointF center = at.value_or(QRectF(area).center());
  BeginGesture();
  ScaleAxes(axes, factor, center);
  EndGesture();
  RequestRedraw();
}

void CWGraph::UserPan(double dx, double dy) {
  BeginGesture();
  for (const auto& axis : m_axes) {
    const double by = axis->IsXAxis() ? dx : dy;
    if (by == 0) continue;
    const QCPRange range = axis->Handle()->range();
    if (axis->Log()) {
      const double factor = std::pow(range.upper / range.lower, by);
      axis->Handle()->setRange(range.lower * factor, range.upper * factor);
    } else {
      axis->Handle()->setRange(range.lower + range.size() * by, range.upper + range.size() * by);
    }
  }
  EndGesture();
  RequestRedraw();
}

void CWGraph::RefitAutoAxes() {
  for (const auto& axis : m_axes) {
    if (axis->Auto()) axis->RescaleToData();
  }
  RequestRedraw();
}

void CWGraph::SetTopMargin(int pixels) {
  m_topMargin = std::max(pixels, 0);
  m_canvas->axisRect()->setMinimumMargins(QMargins(0, m_topMargin, 0, 0));
  RequestRedraw();
}

QString CWGraph::LabelToolTipAt(const QPoint& point) const {
  for (const auto& label : m_labels) {
    if (!label->ToolTip().isEmpty() && label->Covers(point)) return label->ToolTip();
  }
  return QString();
}

QCustomPlot* CWGraph::Canvas() const { return m_canvas; }

void CWGraph::RequestRedraw() { m_canvas->RequestRedraw(); }

bool CWGraph::HoldsPaintBuffers() const { return m_canvas->HoldsPaintBuffers(); }

void CWGraph::PointsChanged(CWPlot& plot) { PointsChanged(std::vector<CWPlot*>{&plot}); }

void CWGraph::PointsChanged(const std::vector<CWPlot*>& plots) {
  if (plots.empty()) return;
  for (const auto& axis : m_axes) {
    if (!axis->Auto()) continue;
    // While X holds the end of the data it moves, and every automatic Y axis fits what it shows.
    const bool shows = axis->IsXAxis() || XAxis().HoldsEnd() ||
                       std::any_of(plots.begin(), plots.end(),
                                   [&](CWPlot* p) { return &p->YAxis() == axis.get(); });
    if (shows) axis->RescaleToData();
  }
  RequestRedraw();
}

void CWGraph::MoveAxis(CWAxis& axis) {
  QCPAxisRect* rect = m_canvas->axisRect();
  QCPAxis::AxisType type;
  if (axis.IsXAxis()) {
    type = axis.Opposite() ? QCPAxis::atTop : QCPAxis::atBottom;
  } else {
    type = axis.Opposite() ? QCPAxis::atRight : QCPAxis::atLeft;
  }
  QCPAxis* old = axis.Handle();
  axis.Rebind(rect->addAxis(type));
  for (const auto& plot : m_plots) plot->AttachAxes();
  for (const auto& cursor : m_cursors) cursor->AttachAxes(XAxis(), FirstYAxis());
  rect->removeAxis(old);
  ApplyMouseMode();
  UpdateGrids();
  RequestRedraw();
}

void CWGraph::StyleAxis(QCPAxis& axis) {
  const QPalette pal = palette();
  QColor text = pal.color(QPalette::WindowText);
  const QColor background =
      m_backgroundSet ? FromColorref(m_background) : pal.color(QPalette::Base);
  // Text of the look that would vanish on the background (a dark look's light text on a
  // white graph, or on paper) is drawn in black or white instead.
  if (std::abs(text.lightnessF() - background.lightnessF()) < 0.4) {
    text = background.lightnessF() > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
  }
  QColor line = text;
  line.setAlpha(150);
  QColor grid = text;
  grid.setAlpha(38);
  axis.setBasePen(QPen(line, 1));
  axis.setTickPen(QPen(line, 1));
  axis.setSubTickPen(QPen(line, 1));
  axis.setTickLength(0, 5);
  axis.setSubTickLength(0, 3);
  axis.setTickLabelColor(text);
  axis.setLabelColor(text);
  axis.setTickLabelFont(font());
  axis.grid()->setPen(QPen(grid, 1));
  QColor zero = text;
  zero.setAlpha(80);
  axis.grid()->setZeroLinePen(QPen(zero, 1));
  axis.grid()->setSubGridVisible(false);
  axis.setPadding(4);
}

void CWGraph::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A canvas of no size cannot be painted; it keeps its last size until it gets one.
  if (!rect().isEmpty()) m_canvas->setGeometry(rect());
}

void CWGraph::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
    ApplyPalette();
  }
}

std::unique_ptr<CWAxis> CWGraph::MakeAxis() {
  if (m_axes.Count() == 0) {
    return std::make_unique<CWAxis>(*this, m_canvas->xAxis, true, QStringLiteral("XAxis"));
  }
  QCPAxis* handle =
      m_yAxesMade == 0 ? m_canvas->yAxis : m_canvas->axisRect()->addAxis(QCPAxis::atLeft);
  if (m_yAxesMade > 0) handle->setRange(0, 10);
  auto axis =
      std::make_unique<CWAxis>(*this, handle, false, QStringLiteral("YAxis-%1").arg(++m_yAxesMade));
  return axis;
}

void CWGraph::DisposeAxis(CWAxis& axis) {
  if (axis.IsXAxis()) throw CInvalidArgument("the X axis cannot be removed");
  CWAxis* replacement = nullptr;
  for (const auto& a : m_axes) {
    if (!a->IsXAxis() && a.get() != &axis) {
      replacement = a.get();
      break;
    }
  }
  if (!replacement) throw CInvalidArgument("the last Y axis cannot be removed");
  for (const auto& plot : m_plots) {
    if (&plot->YAxis() == &axis) plot->SetYAxis(*replacement);
  }
  const bool first = &FirstYAxis() == &axis;
  for (const auto& cursor : m_cursors) {
    if (first) cursor->AttachAxes(XAxis(), *replacement);
  }
  m_canvas->axisRect()->removeAxis(axis.Handle());
  RequestRedraw();
}

std::unique_ptr<CWPlot> CWGraph::MakePlot() {
  const std::uint32_t color =
      RgbToColorref(kPlotColors[static_cast<std::size_t>(m_plotsMade) % kPlotColors.size()]);
  ++m_plotsMade;
  return std::make_unique<CWPlot>(*this, QStringLiteral("Plot-%1").arg(m_plotsMade), color, XAxis(),
                                  FirstYAxis());
}

std::unique_ptr<CWCursor> CWGraph::MakeCursor() {
  auto cursor = std::make_unique<CWCursor>(*this, QStringLiteral("Cursor-%1").arg(++m_cursorsMade));
  cursor->AttachAxes(XAxis(), FirstYAxis());
  return cursor;
}

std::unique_ptr<CWLabel> CWGraph::MakeLabel() {
  auto label =
      std::make_unique<CWLabel>(*this, QStringLiteral("Label-%1").arg(++m_labelsMade), true);
  label->CopyLook(m_labelDefaults);
  return label;
}

void CWGraph::AxesChanged() {
  if (m_axes.Count() < 2) return;  // still starting
  ApplyMouseMode();
  UpdateGrids();
  RequestRedraw();
}

void CWGraph::ApplyMouseMode() {
  QCPAxisRect* rect = m_canvas->axisRect();
  QList<QCPAxis*> horizontal{XAxis().Handle()};
  QList<QCPAxis*> vertical;
  for (const auto& axis : m_axes) {
    if (!axis->IsXAxis()) vertical.append(axis->Handle());
  }
  Qt::Orientations zoom = Qt::Horizontal | Qt::Vertical;
  if (m_mouseMode == kZoomX) zoom = Qt::Horizontal;
  if (m_mouseMode == kZoomY) zoom = Qt::Vertical;
  rect->setRangeDrag(Qt::Horizontal | Qt::Vertical);
  rect->setRangeDragAxes(horizontal, vertical);
  rect->setRangeZoom(zoom);
  rect->setRangeZoomAxes(zoom & Qt::Horizontal ? horizontal : QList<QCPAxis*>(),
                         zoom & Qt::Vertical ? vertical : QList<QCPAxis*>());
  QCP::Interactions interactions = QCP::iRangeZoom;
  if (m_mouseMode == kPan) interactions |= QCP::iRangeDrag;
  m_canvas->setInteractions(interactions);
  const bool band = m_mouseMode == kZoomXY || m_mouseMode == kZoomX || m_mouseMode == kZoomY;
  m_canvas->setSelectionRectMode(band ? QCP::srmZoom : QCP::srmNone);
  m_canvas->setCursor(m_mouseMode == kPan ? Qt::OpenHandCursor
                      : band              ? Qt::CrossCursor
                                          : Qt::ArrowCursor);
}

void CWGraph::ApplyPalette() {
  const QPalette pal = palette();
  const QColor background =
      m_backgroundSet ? FromColorref(m_background) : pal.color(QPalette::Base);
  m_canvas->setBackground(QBrush(background));
  m_canvas->axisRect()->setBackground(QBrush(background));
  QColor highlight = pal.color(QPalette::Highlight);
  m_canvas->selectionRect()->setPen(QPen(highlight, 1, Qt::DashLine));
  highlight.setAlpha(40);
  m_canvas->selectionRect()->setBrush(QBrush(highlight));
  for (const auto& axis : m_axes) axis->Restyle();
  UpdateGrids();
  RequestRedraw();
}

// With plots on several Y axes, an axis that carries one plot only takes that plot's colour,
// so that each curve can be read against its own axis.
void CWGraph::TintAxes() {
  std::vector<std::pair<CWAxis*, std::vector<const CWPlot*>>> used;
  for (const auto& plot : m_plots) {
    CWAxis* axis = &plot->YAxis();
    auto it =
        std::find_if(used.begin(), used.end(), [axis](const auto& u) { return u.first == axis; });
    if (it == used.end()) {
      used.push_back({axis, {plot.get()}});
    } else {
      it->second.push_back(plot.get());
    }
  }
  for (const auto& axis : m_axes) {
    if (axis->IsXAxis()) continue;
    std::optional<std::uint32_t> tint;
    auto it = std::find_if(used.begin(), used.end(),
                           [&axis](const auto& u) { return u.first == axis.get(); });
    if (used.size() > 1 && it != used.end() && it->second.size() == 1) {
      tint = it->second.front()->DrawnColor();
    }
    axis->SetTint(tint);
  }
}

void CWGraph::UpdateGrids() {
  bool firstY = true;
  for (const auto& axis : m_axes) {
    const bool show = axis->IsXAxis() || firstY;
    if (!axis->IsXAxis()) firstY = false;
    axis->Handle()->grid()->setVisible(show);
  }
}

bool CWGraph::BeginCursorDrag(QMouseEvent* event) {
  if (m_mouseMode != kCursorMove || event->button() != Qt::LeftButton) return false;
  double best = kCursorGrabPixels;
  int number = 0;
  for (int i = 1; i <= m_cursors.Count(); ++i) {
    const double d = m_cursors.Item(i).PixelDistance(event->position());
    if (d <= best) {
      best = d;
      number = i;
    }
  }
  m_dragCursor = number;
  if (number != 0) {
    const CWCursor& cursor = m_cursors.Item(number);
    m_dragFrom = QPointF(cursor.X(), cursor.Y());
  }
  return number != 0;
}

bool CWGraph::DragCursor(QMouseEvent* event) {
  if (m_dragCursor == 0) {
    if (m_mouseMode == kCursorMove) {
      Qt::CursorShape shape = Qt::ArrowCursor;
      for (const auto& c : m_cursors) {
        if (c->PixelDistance(event->position()) <= kCursorGrabPixels) {
          shape = c->Kind() == CWCursor::kVertical ? Qt::SplitHCursor : Qt::SplitVCursor;
        }
      }
      m_canvas->setCursor(shape);
    }
    return false;
  }
  m_cursors.Item(m_dragCursor).MoveToPixel(event->position());
  emit CursorMoved(m_dragCursor);
  return true;
}

bool CWGraph::EndCursorDrag(QMouseEvent* event) {
  if (m_dragCursor == 0) return false;
  m_cursors.Item(m_dragCursor).MoveToPixel(event->position());
  const int number = m_dragCursor;
  m_dragCursor = 0;
  emit CursorMoved(number);
  emit CursorDragEnded(number, m_dragFrom);
  return true;
}

void CWGraph::BeginGesture() {
  m_gestureRanges.clear();
  for (const auto& axis : m_axes) m_gestureRanges.emplace_back(axis->Min(), axis->Max());
}

void CWGraph::EndGesture() {
  // Only a gesture begun with a press or a wheel turn is judged, once: ranges that the program
  // sets in between are not the user's.
  std::vector<std::pair<double, double>> before;
  before.swap(m_gestureRanges);
  if (before.size() != static_cast<std::size_t>(m_axes.Count())) return;
  bool changed = false;
  std::size_t i = 0;
  for (const auto& axis : m_axes) {
    const auto& range = before[i++];
    if (range.first != axis->Min() || range.second != axis->Max()) {
      changed = true;
      axis->SetAuto(false);
    }
  }
  if (!changed) return;
  // The user chose what X shows: the automatic Y axes show what is there.
  if (before.front() != std::make_pair(XAxis().Min(), XAxis().Max())) FitYAxesToView();
  emit ViewChanged();
}

bool CWGraph::WheelZoom(QWheelEvent* event) {
  QCPAxisRect* rect = m_canvas->axisRect();
  const QPointF at = event->position();
  if (!rect->outerRect().contains(at.toPoint())) return false;
  // Some systems turn the wheel with Shift held into a sideways one.
  const QPoint angle = event->angleDelta();
  const double steps = (angle.y() != 0 ? angle.y() : angle.x()) / 120.0;
  if (steps == 0) return false;
  const Qt::KeyboardModifiers keys = event->modifiers();
  Qt::Orientations axes = Qt::Horizontal;
  if (keys & Qt::ControlModifier) {
    axes = Qt::Horizontal | Qt::Vertical;
  } else if (keys & Qt::ShiftModifier) {
    axes = Qt::Vertical;
  }
  ScaleAxes(axes, std::pow(rect->rangeZoomFactor(Qt::Horizontal), steps), at);
  RequestRedraw();
  return true;
}

void CWGraph::ScaleAxes(Qt::Orientations axes, double factor, QPointF at) {
  for (const auto& axis : m_axes) {
    const bool x = axis->IsXAxis();
    if (!(axes & (x ? Qt::Horizontal : Qt::Vertical))) continue;
    QCPAxis* handle = axis->Handle();
    handle->scaleRange(factor, handle->pixelToCoord(x ? at.x() : at.y()));
  }
}

void CWGraph::FitYAxesToView() {
  if (!m_fitYToVisible) return;
  for (const auto& axis : m_axes) {
    if (!axis->IsXAxis() && axis->Auto()) axis->RescaleToData();
  }
}

}  // namespace vexaplot
