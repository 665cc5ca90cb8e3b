#include "WPlot.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Colorref.h"
#include "Errors.h"
#include "WAxis.h"
#include "WGraph.h"

namespace vexaplot {
namespace {

constexpr double kMarkerSize = 7;
// Lists shorter than this draw fast enough as they are.
constexpr std::size_t kDetailThreshold = 100000;
// Each coarser copy folds runs of this many points of the previous one into two.
constexpr std::size_t kRunLength = 16;
constexpr double kSmallMarkerSize = 4;

// Custom shapes are drawn in a 6 x 6 box around the point and filled with the odd-even rule,
// so an inner shape cuts a hole.
QPainterPath SquareWithDot(bool solid) {
  QPainterPath path;
  path.addRect(-3, -3, 6, 6);
  if (solid) {
    path.addRect(-1, -1, 2, 2);
  } else {
    path.addRect(-2.3, -2.3, 4.6, 4.6);
    path.addRect(-0.8, -0.8, 1.6, 1.6);
  }
  return path;
}

QPainterPath CircleWithDot(bool solid) {
  QPainterPath path;
  path.addEllipse(QPointF(0, 0), 3, 3);
  if (solid) {
    path.addEllipse(QPointF(0, 0), 1.1, 1.1);
  } else {
    path.addEllipse(QPointF(0, 0), 2.3, 2.3);
    path.addEllipse(QPointF(0, 0), 0.9, 0.9);
  }
  return path;
}

}  // namespace

QCPScatterStyle MakeMarker(int style, const QColor& color) {
  using S = QCPScatterStyle;
  const QPen pen(color, 1.2);
  const QPen bold(color, 2.5);
  const QBrush fill(color);
  switch (style) {
    case 1:
      return S(S::ssSquare, pen, Qt::NoBrush, kMarkerSize);
    case 2:
      return S(S::ssSquare, pen, fill, kMarkerSize);
    case 3:
      return S(S::ssStar, pen, Qt::NoBrush, kMarkerSize + 2);
    case 4:
      return S(SquareWithDot(false), Qt::NoPen, fill, kMarkerSize + 1);
    case 5:
      return S(SquareWithDot(true), Qt::NoPen, fill, kMarkerSize + 1);
    case 6:
      return S(S::ssDiamond, pen, fill, kMarkerSize + 2);
    case 7:
      return S(S::ssCrossSquare, pen, Qt::NoBrush, kMarkerSize + 1);
    case 8:
      return S(S::ssPlusSquare, pen, Qt::NoBrush, kMarkerSize + 1);
    case 9:
      return S(S::ssCircle, pen, Qt::NoBrush, kMarkerSize);
    case 10:
      return S(S::ssCircle, pen, fill, kMarkerSize);
    case 11:
      return S(CircleWithDot(false), Qt::NoPen, fill, kMarkerSize + 1);
    case 12:
      return S(CircleWithDot(true), Qt::NoPen, fill, kMarkerSize + 1);
    case 13:
      return S(S::ssCross, pen, Qt::NoBrush, kMarkerSize);
    case 14:
      return S(S::ssCross, bold, Qt::NoBrush, kMarkerSize + 1);
    case 15:
      return S(S::ssCross, pen, Qt::NoBrush, kSmallMarkerSize);
    case 16:
      return S(S::ssPlus, pen, Qt::NoBrush, kMarkerSize + 1);
    case 17:
      return S(S::ssPlus, bold, Qt::NoBrush, kMarkerSize + 2);
    case 18:
      return S(S::ssTriangle, pen, Qt::NoBrush, kMarkerSize + 1);
    case 19:
      return S(S::ssSquare, pen, Qt::NoBrush, kSmallMarkerSize);
    case 20:
      return S(S::ssSquare, pen, fill, kSmallMarkerSize);
    case 21:
      return S(S::ssDisc, pen, fill, 3);
    case 22:
      return S(S::ssDiamond, pen, Qt::NoBrush, kMarkerSize + 2);
    default:
      return S(S::ssNone);
  }
}

CWPlot::CWPlot(CWGraph& graph, QString name, std::uint32_t color, CWAxis& xAxis, CWAxis& yAxis)
    : m_graph(graph),
      m_name(std::move(name)),
      m_xAxis(&xAxis),
      m_yAxis(&yAxis),
      m_color(color),
      m_pointColor(color) {
  const QColor c = FromColorref(color);
  m_fillColor = ToColorref(
      QColor((c.red() + 2 * 255) / 3, (c.green() + 2 * 255) / 3, (c.blue() + 2 * 255) / 3));
  QCustomPlot* canvas = graph.Canvas();
  m_sorted = new QCPGraph(xAxis.Handle(), yAxis.Handle());
  m_all = m_sorted->data();
  m_ordered = new QCPCurve(xAxis.Handle(), yAxis.Handle());
  m_ordered->setVisible(false);
  m_base = new QCPItemStraightLine(canvas);
  AttachAxes();
  ApplyStyle();
}

CWPlot::~CWPlot() = default;

void CWPlot::Detach() {
  QCustomPlot* canvas = m_graph.Canvas();
  canvas->removePlottable(m_sorted);
  canvas->removePlottable(m_ordered);
  canvas->removeItem(m_base);
  m_sorted = nullptr;
  m_ordered = nullptr;
  m_base = nullptr;
}

std::vector<XYELMEM> CWPlot::GetPoints() const {
  std::vector<XYELMEM> points;
  if (m_inListOrder) {
    points.reserve(static_cast<std::size_t>(m_ordered->data()->size()));
    for (const auto& p : *m_ordered->data()) points.push_back({p.key, p.value});
  } else {
    points.reserve(static_cast<std::size_t>(m_all->size()));
    for (const auto& p : *m_all) points.push_back({p.key, p.value});
  }
  return points;
}

int CWPlot::PointCount() const { return m_inListOrder ? m_ordered->data()->size() : m_all->size(); }

int CWPlot::DrawnPointCount() const {
  return m_inListOrder ? m_ordered->data()->size() : m_sorted->data()->size();
}

void CWPlot::SetDrawStyle(int style) {
  if (style != kLine && style != kHistogram) {
    throw CInvalidArgument("draw style " + std::to_string(style) + " is not 1 or 8");
  }
  m_drawStyle = style;
  ApplyStyle();
}

void CWPlot::SetHistogramFill(bool on) {
  m_histogramFill = on;
  ApplyStyle();
}

void CWPlot::SetHistogramBase(bool on) {
  m_histogramBase = on;
  ApplyStyle();
}

void CWPlot::SetMarkerStyle(int style) {
  if (style < 0 || style >= kMarkerStyleCount) {
    throw CInvalidArgument("marker style " + std::to_string(style) + " does not exist");
  }
  if (style == m_markerStyle) return;
  m_markerStyle = style;
  ApplyStyle();
}

void CWPlot::SetWidth(int width) {
  if (width < 0) throw CInvalidArgument("a line width cannot be negative");
  m_width = width;
  ApplyStyle();
}

void CWPlot::SetYAxis(CWAxis& axis) {
  if (axis.IsXAxis() || m_graph.Axes().IndexOf(axis) == 0) {
    throw CInvalidArgument("a plot needs a Y axis of its own graph");
  }
  m_yAxis = &axis;
  AttachAxes();
  m_graph.RequestRedraw();
}

void CWPlot::SetColor(std::uint32_t color) {
  m_color = color;
  ApplyStyle();
}

void CWPlot::SetPointColor(std::uint32_t color) {
  m_pointColor = color;
  ApplyStyle();
}

void CWPlot::SetFillColor(std::uint32_t color) {
  m_fillColor = color;
  ApplyStyle();
}

void CWPlot::SetLineBaseColor(std::uint32_t color) {
  m_lineBaseColor = color;
  ApplyStyle();
}

void CWPlot::ClearPoints() {
  m_all->clear();
  m_levels.clear();
  m_shownLevel = -1;
  m_sorted->setData(m_all);
  m_ordered->data()->clear();
  m_graph.RequestRedraw();
}

namespace {

// Folds one run of points into its lowest and highest point, in X order, onto out. A run with
// a gap (NaN) keeps one gap point so that the line still breaks there.
void FoldRun(const QCPGraphData* run, std::size_t count, QVector<QCPGraphData>& out,
             double& widestRun) {
  std::size_t lo = count, hi = count, gap = count;
  double loValue = std::numeric_limits<double>::infinity();
  double hiValue = -loValue;
  for (std::size_t i = 0; i < count; ++i) {
    const double v = run[i].value;
    if (v < loValue) {
      loValue = v;
      lo = i;
    }
    if (v > hiValue) {
      hiValue = v;
      hi = i;
    }
    if (v != v && gap == count) gap = i;
  }
  widestRun = std::max(widestRun, run[count - 1].key - run[0].key);
  std::size_t keep[3] = {lo, hi, gap};
  std::sort(std::begin(keep), std::end(keep));  // count (none) sorts last
  std::size_t previous = count;
  for (const std::size_t k : keep) {
    if (k != count && k != previous) out.append(run[k]);
    previous = k;
  }
}

// A coarser copy of n ascending points: each run of kRunLength folded into two. The first and
// the last point always stay, so the X and Y ranges of the copy are those of the source.
QVector<QCPGraphData> FoldRuns(const QCPGraphData* source, std::size_t n, double& widestRun) {
  QVector<QCPGraphData> out;
  out.reserve(static_cast<qsizetype>(2 * (n / kRunLength) + 8));
  widestRun = 0;
  out.append(source[0]);
  for (std::size_t start = 0; start < n; start += kRunLength) {
    FoldRun(source + start, std::min(kRunLength, n - start), out, widestRun);
  }
  out.append(source[n - 1]);
  return out;
}

}  // namespace

struct CWPlot::PreparedPoints {
  bool inListOrder = false;  // X not ascending: drawn point by point in order
  bool ascending = true;
  QVector<QCPGraphData> points;   // every point, when not drawn in list order
  QVector<QCPCurveData> ordered;  // every point, when drawn in list order
  QVector<QCPGraphData> folded;   // first coarser copy of a long ascending list
  double widestRun = 0;
};

std::shared_ptr<CWPlot::PreparedPoints> CWPlot::PreparePoints(std::span<const XYELMEM> points,
                                                              bool histogram) {
  const std::size_t n = points.size();
  auto result = std::make_shared<PreparedPoints>();
  PreparedPoints& prepared = *result;
  // One pass copies the points for the sampled drawing, checks their order and folds each run
  // for the first coarser copy while the run is still in the cache. A list found out of order
  // is copied again for drawing in list order.
  prepared.points = QVector<QCPGraphData>(static_cast<qsizetype>(n));
  QCPGraphData* out = prepared.points.data();
  const bool fold = n > kDetailThreshold;
  QVector<QCPGraphData>& folded = prepared.folded;
  if (fold) {
    folded.reserve(static_cast<qsizetype>(2 * (n / kRunLength) + 8));
    folded.append(QCPGraphData(points[0].x, points[0].y));
  }
  bool ascending = true;
  double previous = -std::numeric_limits<double>::infinity();
  for (std::size_t start = 0; start < n; start += kRunLength) {
    const std::size_t end = std::min(n, start + kRunLength);
    for (std::size_t i = start; i < end; ++i) {
      const double x = points[i].x;
      ascending &= x >= previous;  // false also for a NaN
      previous = x;
      out[i].key = x;
      out[i].value = points[i].y;
    }
    if (fold) FoldRun(out + start, end - start, folded, prepared.widestRun);
  }
  if (fold) folded.append(out[n - 1]);
  prepared.ascending = ascending;
  // Histogram steps need ascending X; the drawing library sorts such a list itself.
  prepared.inListOrder = !ascending && !histogram;
  if (prepared.inListOrder) {
    prepared.points = QVector<QCPGraphData>();
    prepared.folded = QVector<QCPGraphData>();
    prepared.ordered = QVector<QCPCurveData>(static_cast<qsizetype>(n));
    for (std::size_t i = 0; i < n; ++i) {
      prepared.ordered[static_cast<qsizetype>(i)] =
          QCPCurveData(static_cast<double>(i), points[i].x, points[i].y);
    }
  }
  if (!ascending) prepared.folded = QVector<QCPGraphData>();
  return result;
}

void CWPlot::SetPoints(std::span<const XYELMEM> points, bool update) {
  TakePoints(*PreparePoints(points, m_drawStyle == kHistogram), update);
}

void CWPlot::TakePoints(PreparedPoints& prepared, bool update) {
  m_inListOrder = prepared.inListOrder;
  if (m_inListOrder) {
    m_ordered->data()->set(prepared.ordered, true);
    m_all->clear();
  } else {
    m_all->set(prepared.points, prepared.ascending);
    m_ordered->data()->clear();
  }
  m_levels.clear();
  if (!prepared.folded.isEmpty()) {
    m_levels.push_back({QSharedPointer<Container>::create(), prepared.widestRun});
    m_levels.back().points->set(prepared.folded, true);
  }
  BuildDetailLevels();
  m_sorted->setVisible(!m_inListOrder);
  m_ordered->setVisible(m_inListOrder);
  if (update) m_graph.PointsChanged(*this);
}

void CWPlot::BuildDetailLevels() {
  m_shownLevel = -1;
  m_sorted->setData(m_all);
  if (m_inListOrder) {
    m_levels.clear();
    return;
  }
  if (m_levels.empty() && static_cast<std::size_t>(m_all->size()) > kDetailThreshold) {
    // Sorted by the drawing library (a histogram given out of order): fold from the copy.
    double widestRun = 0;
    QVector<QCPGraphData> folded =
        FoldRuns(&*m_all->constBegin(), static_cast<std::size_t>(m_all->size()), widestRun);
    m_levels.push_back({QSharedPointer<Container>::create(), widestRun});
    m_levels.back().points->set(folded, true);
  }
  while (!m_levels.empty() &&
         static_cast<std::size_t>(m_levels.back().points->size()) > kDetailThreshold) {
    const Container& source = *m_levels.back().points;
    double widestRun = 0;
    QVector<QCPGraphData> folded =
        FoldRuns(&*source.constBegin(), static_cast<std::size_t>(source.size()), widestRun);
    m_levels.push_back({QSharedPointer<Container>::create(), widestRun});
    m_levels.back().points->set(folded, true);
  }
  // Until the next layout picks the detail for the view, the coarsest copy stands in: it has
  // the same X and Y ranges, so fitting axes to it is exact and quick.
  if (!m_levels.empty()) {
    m_shownLevel = static_cast<int>(m_levels.size()) - 1;
    m_sorted->setData(m_levels.back().points);
  }
}

void CWPlot::ChooseDetail(double pixels) {
  if (m_inListOrder || m_levels.empty() || !(pixels > 0)) return;
  const QCPRange range = m_xAxis->Handle()->range();
  double pixelSpan = range.size() / pixels;
  if (m_xAxis->Log()) pixelSpan = 0;  // runs are not uniform in pixels there: draw every point
  int choice = -1;
  for (std::size_t i = 0; i < m_levels.size(); ++i) {
    if (m_levels[i].widestRun <= pixelSpan / 2) choice = static_cast<int>(i);
  }
  if (choice == m_shownLevel) return;
  m_shownLevel = choice;
  m_sorted->setData(choice < 0 ? m_all : m_levels[static_cast<std::size_t>(choice)].points);
}

void CWPlot::AttachAxes() {
  m_sorted->setKeyAxis(m_xAxis->Handle());
  m_sorted->setValueAxis(m_yAxis->Handle());
  m_ordered->setKeyAxis(m_xAxis->Handle());
  m_ordered->setValueAxis(m_yAxis->Handle());
  for (QCPItemPosition* p : {m_base->point1, m_base->point2}) {
    p->setAxes(m_xAxis->Handle(), m_yAxis->Handle());
    p->setType(QCPItemPosition::ptPlotCoords);
  }
  m_base->point1->setCoords(1, 0);  // 1 and 2 are valid on a logarithmic X axis too
  m_base->point2->setCoords(2, 0);
  m_base->setClipAxisRect(m_xAxis->Handle()->axisRect());
}

void CWPlot::ApplyStyle() {
  const bool histogram = m_drawStyle == kHistogram;
  const QPen pen(FromColorref(m_color), m_width);
  const QBrush brush =
      histogram && m_histogramFill ? QBrush(FromColorref(m_fillColor)) : QBrush(Qt::NoBrush);
  const QCPScatterStyle marker = MakeMarker(m_markerStyle, FromColorref(m_pointColor));
  m_sorted->setPen(pen);
  m_sorted->setBrush(brush);
  m_sorted->setLineStyle(histogram ? QCPGraph::lsStepCenter : QCPGraph::lsLine);
  m_sorted->setScatterStyle(marker);
  m_ordered->setPen(pen);
  m_ordered->setScatterStyle(marker);
  m_base->setPen(QPen(FromColorref(m_lineBaseColor), 1));
  m_base->setVisible(histogram && m_histogramBase);
  m_graph.RequestRedraw();
}

}  // namespace vexaplot
