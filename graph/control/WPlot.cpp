#include "WPlot.h"

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "Colorref.h"
#include "Errors.h"
#include "MapInPages.h"
#include "WAxis.h"
#include "WGraph.h"

namespace vexaplot {
namespace {

constexpr double kMarkerSize = 7;
// Lists shorter than this draw fast enough as they are.
constexpr std::size_t kDetailThreshold = 100000;
// Each coarser copy folds runs of this many points of the previous one into two.
constexpr std::size_t kRunLength = 16;
// The first coarser copy of points drawn from columns folds longer runs: it is all the plot
// keeps of them, and a view that needs finer detail than it has shows few enough points to
// copy them from the columns.
constexpr std::size_t kColumnRunLength = 64;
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

// The pixel points of a line without those of gaps (NaN), which would break it.
QVector<QPointF> WithoutGaps(const QVector<QPointF>& lines) {
  QVector<QPointF> joined;
  joined.reserve(lines.size());
  for (const QPointF& p : lines) {
    if (!std::isnan(p.x()) && !std::isnan(p.y())) joined.push_back(p);
  }
  return joined;
}

}  // namespace

// A container of points that are already in X order, holding the given array itself (shared
// until either is changed) rather than a copy: copies of millions of points are made for the
// coarser copies of long lists at every load and every append.
namespace {
class SharedContainer final : public QCPDataContainer<QCPGraphData> {
 public:
  explicit SharedContainer(QVector<QCPGraphData> sorted) {
    mData = std::move(sorted);
    mPreallocSize = 0;
    mPreallocIteration = 0;
  }
};
}  // namespace

struct CWPlot::DetailLevels {
  struct Level {
    QSharedPointer<Container> points;
    double widestRun;  // widest X span of one run of points folded into two
  };
  std::vector<Level> steps;  // coarser and coarser copies
  // For points drawn from columns: the rows before the last run of the first copy (whole
  // runs), and how many points of that copy stand for them, its first point included. Rows
  // appended later fold on from there.
  std::size_t closedRows = 0;
  std::size_t closedPoints = 0;

  // Ranges of the coarsest copy, which are those of the whole list; worked out once for each
  // sign domain, on the interface thread.
  QCPRange KeyRange(bool& found, QCP::SignDomain domain) const {
    return Cached(keyRanges, domain, found,
                  [&](bool& f) { return steps.back().points->keyRange(f, domain); });
  }
  QCPRange ValueRange(bool& found, QCP::SignDomain domain) const {
    return Cached(valueRanges, domain, found,
                  [&](bool& f) { return steps.back().points->valueRange(f, domain); });
  }

 private:
  using Ranges = std::array<std::optional<std::pair<bool, QCPRange>>, 3>;
  template <class F>
  static QCPRange Cached(Ranges& ranges, QCP::SignDomain domain, bool& found, const F& work) {
    auto& slot = ranges[static_cast<std::size_t>(domain) % ranges.size()];
    if (!slot) {
      bool f = false;
      const QCPRange r = work(f);
      slot.emplace(f, r);
    }
    found = slot->first;
    return slot->second;
  }
  mutable Ranges keyRanges;
  mutable Ranges valueRanges;
};

// The drawing library's graph, fitting axes to the points a plot stands for rather than to
// the points it draws at the moment: those may be only the part of the list around the view.
class CColumnGraph final : public QCPGraph {
 public:
  using QCPGraph::QCPGraph;
  // Draws the line from each value to the next one, over the gaps between them.
  void SetConnectGaps(bool on) { m_connectGaps = on; }
  // Copies with the X and Y ranges of the whole list; none: the drawn points.
  void SetRangeSource(std::shared_ptr<const CWPlot::DetailLevels> source) {
    m_rangeSource = std::move(source);
  }
  QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const override {
    if (!m_rangeSource) return QCPGraph::getKeyRange(foundRange, inSignDomain);
    return m_rangeSource->KeyRange(foundRange, inSignDomain);
  }
  QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain,
                         const QCPRange& inKeyRange) const override {
    if (!m_rangeSource || inKeyRange != QCPRange()) {
      return QCPGraph::getValueRange(foundRange, inSignDomain, inKeyRange);
    }
    return m_rangeSource->ValueRange(foundRange, inSignDomain);
  }

 protected:
  void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override {
    QCPGraph::drawLinePlot(painter, m_connectGaps ? WithoutGaps(lines) : lines);
  }

 private:
  std::shared_ptr<const CWPlot::DetailLevels> m_rangeSource;
  bool m_connectGaps = false;
};

// The same for points drawn in their list order.
class CGapCurve final : public QCPCurve {
 public:
  using QCPCurve::QCPCurve;
  void SetConnectGaps(bool on) { m_connectGaps = on; }

 protected:
  void drawCurveLine(QCPPainter* painter, const QVector<QPointF>& lines) const override {
    QCPCurve::drawCurveLine(painter, m_connectGaps ? WithoutGaps(lines) : lines);
  }

 private:
  bool m_connectGaps = false;
};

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
      m_pointColor(color),
      m_paletteColor(color) {
  const QColor c = FromColorref(color);
  m_fillColor = ToColorref(
      QColor((c.red() + 2 * 255) / 3, (c.green() + 2 * 255) / 3, (c.blue() + 2 * 255) / 3));
  m_paletteFill = m_fillColor;
  QCustomPlot* canvas = graph.Canvas();
  m_sorted = new CColumnGraph(xAxis.Handle(), yAxis.Handle());
  m_all = m_sorted->data();
  m_ordered = new CGapCurve(xAxis.Handle(), yAxis.Handle());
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
  if (m_source) {
    points.reserve(m_source->size());
    for (std::size_t i = 0; i < m_source->size(); ++i) {
      points.push_back({m_source->X(i), m_source->ys[i]});
    }
  } else if (m_inListOrder) {
    points.reserve(static_cast<std::size_t>(m_ordered->data()->size()));
    for (const auto& p : *m_ordered->data()) points.push_back({p.key, p.value});
  } else {
    points.reserve(static_cast<std::size_t>(m_all->size()));
    for (const auto& p : *m_all) points.push_back({p.key, p.value});
  }
  return points;
}

int CWPlot::PointCount() const {
  if (m_source) return static_cast<int>(m_source->size());
  return m_inListOrder ? m_ordered->data()->size() : m_all->size();
}

double CWPlot::FirstX() const {
  if (PointCount() == 0) return std::numeric_limits<double>::quiet_NaN();
  if (m_source) return m_source->X(0);
  return m_inListOrder ? m_ordered->data()->constBegin()->key : m_all->constBegin()->key;
}

double CWPlot::LastX() const {
  if (PointCount() == 0) return std::numeric_limits<double>::quiet_NaN();
  if (m_source) return m_source->X(m_source->size() - 1);
  return m_inListOrder ? (m_ordered->data()->constEnd() - 1)->key : (m_all->constEnd() - 1)->key;
}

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
  CWAxis* const previous = m_yAxis;
  m_yAxis = &axis;
  AttachAxes();
  // Automatic axes fit the data they show now: the new one takes in this plot, the old one
  // lets it go.
  if (axis.Auto()) axis.RescaleToData();
  if (previous && previous != &axis && previous->Auto()) previous->RescaleToData();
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
  m_source.reset();
  m_window.reset();
  m_sorted->SetRangeSource(nullptr);
  m_all->set(QVector<QCPGraphData>(), true);  // clear() would keep its memory
  m_levels.reset();
  m_shownLevel = -1;
  m_sorted->setData(m_all);
  m_ordered->data()->set(QVector<QCPCurveData>(), true);
  m_graph.RequestRedraw();
}

namespace {

// Points copied by one thread at a time between calls of the caller's BeforeCopy: a multiple
// of kRunLength, small enough that the stretch is still in the cache when it is folded.
constexpr std::size_t kChunkLength = 4096;
// A list is split over several threads only in parts of at least this many points.
constexpr std::size_t kMinPartLength = std::size_t{1} << 16;

std::size_t RunCount(std::size_t n) { return (n + kRunLength - 1) / kRunLength; }

// Storage for a list of points that is written point by point before it becomes a QVector:
// QVector(n) would first set every point to zero, and for a list of millions those writes to
// fresh memory cost as much as the copy itself. The point types are plain values
// (Q_PRIMITIVE_TYPE), so the storage is filled field by field.
template <class T>
class FreshArray {
 public:
  FreshArray() = default;
  explicit FreshArray(std::size_t capacity) {
    if (capacity == 0) return;
    m_d = QArrayDataPointer<T>(QTypedArrayData<T>::allocate(static_cast<qsizetype>(capacity)));
    if (!m_d.data()) throw std::bad_alloc();
  }
  T* Data() { return m_d.data(); }
  void MapIn(std::size_t begin, std::size_t end) {
    MapInPages(m_d.data() + begin, m_d.data() + end);
  }
  // The first size elements, all written, as a list.
  QVector<T> Take(std::size_t size) {
    m_d.size = static_cast<qsizetype>(size);
    return QVector<T>(std::move(m_d));
  }

 private:
  QArrayDataPointer<T> m_d;
};

// Runs work(0) .. work(count - 1), each but the first on a thread of its own, and rethrows the
// first failure once all have ended.
template <class F>
void RunParts(std::size_t count, const F& work) {
  std::vector<std::exception_ptr> failures(count);
  const auto guarded = [&](std::size_t part) {
    try {
      work(part);
    } catch (...) {
      failures[part] = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(count);
  for (std::size_t part = 1; part < count; ++part) {
    try {
      helpers.emplace_back(guarded, part);
    } catch (const std::system_error&) {
      guarded(part);  // no thread to be had: this one does the part
    }
  }
  guarded(0);
  for (auto& helper : helpers) helper.join();
  for (const auto& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

// Folds one run of points into its lowest and highest point, in X order, onto out (room for
// three points). A run with a gap (NaN) keeps one gap point so that the line still breaks
// there.
void FoldRun(const QCPGraphData* run, std::size_t count, QCPGraphData*& out, double& widestRun) {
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
    if (k != count && k != previous) *out++ = run[k];
    previous = k;
  }
}

// A coarser copy of n ascending points: each run of kRunLength folded into two. The first and
// the last point always stay, so the X and Y ranges of the copy are those of the source.
QVector<QCPGraphData> FoldRuns(const QCPGraphData* source, std::size_t n, double& widestRun) {
  FreshArray<QCPGraphData> folded(3 * RunCount(n) + 2);
  QCPGraphData* out = folded.Data();
  widestRun = 0;
  *out++ = source[0];
  for (std::size_t start = 0; start < n; start += kRunLength) {
    FoldRun(source + start, std::min(kRunLength, n - start), out, widestRun);
  }
  *out++ = source[n - 1];
  return folded.Take(static_cast<std::size_t>(out - folded.Data()));
}

// One thread's share of the copy of a list.
struct CopyPart {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool ascending = true;            // within the part
  FreshArray<QCPGraphData> folded;  // the runs of the part, folded (the first part's are
                                    // written straight into the whole folded copy)
  QCPGraphData* foldedEnd = nullptr;
  double widestRun = 0;
};

// Parts of a list of n points, one per thread but none shorter than kMinPartLength, each
// starting at a whole run of runLength points.
std::vector<CopyPart> SplitIntoParts(std::size_t n, unsigned threads, std::size_t runLength) {
  const std::size_t partCount =
      std::clamp<std::size_t>(n / kMinPartLength, 1, std::max(1u, threads));
  std::vector<CopyPart> parts(partCount);
  for (std::size_t p = 0; p < partCount; ++p) {
    parts[p].begin = p == 0 ? 0 : n * p / partCount / runLength * runLength;
    if (p > 0) parts[p - 1].end = parts[p].begin;
  }
  parts.back().end = n;
  return parts;
}

}  // namespace

struct CWPlot::PreparedPoints {
  bool inListOrder = false;  // X not ascending: drawn point by point in order
  bool ascending = true;
  std::optional<ColumnPoints> source;  // drawn from columns, X ascending
  QVector<QCPGraphData> points;        // every point, when not drawn in list order
  QVector<QCPCurveData> ordered;       // every point, when drawn in list order
  QVector<QCPGraphData> folded;        // first coarser copy of a long ascending list
  double widestRun = 0;
  std::shared_ptr<const DetailLevels> levels;  // made from folded, for every plot that takes these
};

std::shared_ptr<CWPlot::DetailLevels> CWPlot::MakeLevels(const QVector<QCPGraphData>& folded,
                                                               double widestRun) {
  auto levels = std::make_shared<DetailLevels>();
  levels->steps.push_back({QSharedPointer<SharedContainer>::create(folded), widestRun});
  while (static_cast<std::size_t>(levels->steps.back().points->size()) > kDetailThreshold) {
    const Container& source = *levels->steps.back().points;
    double widest = 0;
    QVector<QCPGraphData> coarser =
        FoldRuns(&*source.constBegin(), static_cast<std::size_t>(source.size()), widest);
    levels->steps.push_back({QSharedPointer<SharedContainer>::create(std::move(coarser)), widest});
  }
  return levels;
}

std::shared_ptr<CWPlot::PreparedPoints> CWPlot::PreparePoints(std::span<const XYELMEM> points,
                                                              bool histogram, unsigned threads) {
  const std::size_t n = points.size();
  auto result = std::make_shared<PreparedPoints>();
  PreparedPoints& prepared = *result;
  if (n == 0) return result;
  // One pass copies the points for the sampled drawing, checks their order and folds each run
  // for the first coarser copy while the run is still in the cache. A long list is split into
  // parts that start at whole runs, so the folded copy comes out the same however it is
  // split. A list found out of order is copied again for drawing in list order.
  std::vector<CopyPart> parts = SplitIntoParts(n, threads, kRunLength);
  const std::size_t partCount = parts.size();
  const bool fold = n > kDetailThreshold;
  FreshArray<QCPGraphData> all(n);
  FreshArray<QCPGraphData> folded(fold ? 3 * RunCount(n) + 2 : 0);
  RunParts(partCount, [&](std::size_t p) {
    CopyPart& part = parts[p];
    QCPGraphData* foldOut = fold ? folded.Data() + 1 : nullptr;
    if (fold && p > 0) {
      part.folded = FreshArray<QCPGraphData>(3 * RunCount(part.end - part.begin));
      foldOut = part.folded.Data();
    }
    all.MapIn(part.begin, part.end);
    QCPGraphData* out = all.Data();
    bool ascending = true;
    double previous = -std::numeric_limits<double>::infinity();
    for (std::size_t start = part.begin; start < part.end; start += kChunkLength) {
      const std::size_t end = std::min(part.end, start + kChunkLength);
      for (std::size_t i = start; i < end; ++i) {
        const double x = points[i].x;
        ascending &= x >= previous;  // false also for a NaN
        previous = x;
        out[i].key = x;
        out[i].value = points[i].y;
      }
      if (!fold || !ascending) continue;  // the folded copy serves ascending lists only
      for (std::size_t run = start; run < end; run += kRunLength) {
        FoldRun(out + run, std::min(kRunLength, end - run), foldOut, part.widestRun);
      }
    }
    part.ascending = ascending;
    part.foldedEnd = foldOut;
  });
  const QCPGraphData* out = all.Data();
  bool ascending = parts[0].ascending;
  for (std::size_t p = 1; p < partCount; ++p) {
    ascending =
        ascending && parts[p].ascending && out[parts[p].begin].key >= out[parts[p].begin - 1].key;
  }
  prepared.ascending = ascending;
  // Histogram steps need ascending X; the drawing library sorts such a list itself.
  prepared.inListOrder = !ascending && !histogram;
  if (fold && ascending) {
    QCPGraphData* end = parts[0].foldedEnd;
    folded.Data()[0] = out[0];
    prepared.widestRun = parts[0].widestRun;
    for (std::size_t p = 1; p < partCount; ++p) {
      end = std::copy(parts[p].folded.Data(), parts[p].foldedEnd, end);
      prepared.widestRun = std::max(prepared.widestRun, parts[p].widestRun);
    }
    *end++ = out[n - 1];
    prepared.folded = folded.Take(static_cast<std::size_t>(end - folded.Data()));
    prepared.levels = MakeLevels(prepared.folded, prepared.widestRun);
  }
  if (!prepared.inListOrder) {
    prepared.points = all.Take(n);
    return result;
  }
  all = FreshArray<QCPGraphData>();
  FreshArray<QCPCurveData> ordered(n);
  RunParts(partCount, [&](std::size_t p) {
    ordered.MapIn(parts[p].begin, parts[p].end);
    QCPCurveData* to = ordered.Data();
    for (std::size_t i = parts[p].begin; i < parts[p].end; ++i) {
      to[i].t = static_cast<double>(i);
      to[i].key = points[i].x;
      to[i].value = points[i].y;
    }
  });
  prepared.ordered = ordered.Take(n);
  return result;
}

std::shared_ptr<CWPlot::PreparedPoints> CWPlot::PrepareColumnPoints(const ColumnPoints& source,
                                                                    unsigned threads) {
  const std::size_t n = source.size();
  auto result = std::make_shared<PreparedPoints>();
  PreparedPoints& prepared = *result;
  // One pass checks the order of X and folds the runs of
  // the stretch, gathered into a small buffer that stays in the cache, for the first coarser
  // copy. Parts start at whole runs, so the copy comes out the same however it is split.
  std::vector<CopyPart> parts = SplitIntoParts(n, threads, kColumnRunLength);
  const std::size_t partCount = parts.size();
  const bool fold = n > kDetailThreshold;
  const auto runCount = [](std::size_t count) {
    return (count + kColumnRunLength - 1) / kColumnRunLength;
  };
  FreshArray<QCPGraphData> folded(fold ? 3 * runCount(n) + 2 : 0);
  RunParts(partCount, [&](std::size_t p) {
    CopyPart& part = parts[p];
    QCPGraphData* foldOut = fold ? folded.Data() + 1 : nullptr;
    if (fold && p > 0) {
      part.folded = FreshArray<QCPGraphData>(3 * runCount(part.end - part.begin));
      foldOut = part.folded.Data();
    }
    std::vector<QCPGraphData> stretch(fold ? kChunkLength : 0);
    bool ascending = true;
    double previous = -std::numeric_limits<double>::infinity();
    for (std::size_t start = part.begin; start < part.end; start += kChunkLength) {
      const std::size_t end = std::min(part.end, start + kChunkLength);
      if (source.xs) {
        for (std::size_t i = start; i < end; ++i) {
          const double x = source.xs[i];
          ascending &= x >= previous;  // false also for a NaN
          previous = x;
        }
      }
      if (!fold || !ascending) continue;  // the folded copy serves ascending lists only
      for (std::size_t i = start; i < end; ++i) {
        stretch[i - start].key = source.X(i);
        stretch[i - start].value = source.ys[i];
      }
      for (std::size_t run = start; run < end; run += kColumnRunLength) {
        FoldRun(stretch.data() + (run - start), std::min(kColumnRunLength, end - run), foldOut,
                part.widestRun);
      }
    }
    part.ascending = ascending;
    part.foldedEnd = foldOut;
  });
  bool ascending = parts[0].ascending;
  for (std::size_t p = 1; p < partCount; ++p) {
    ascending =
        ascending && parts[p].ascending && source.X(parts[p].begin) >= source.X(parts[p].begin - 1);
  }
  prepared.ascending = ascending;
  prepared.inListOrder = !ascending;
  if (ascending) {
    prepared.source = source;
    if (fold) {
      QCPGraphData* end = parts[0].foldedEnd;
      folded.Data()[0] = {source.X(0), source.ys[0]};
      prepared.widestRun = parts[0].widestRun;
      for (std::size_t p = 1; p < partCount; ++p) {
        end = std::copy(parts[p].folded.Data(), parts[p].foldedEnd, end);
        prepared.widestRun = std::max(prepared.widestRun, parts[p].widestRun);
      }
      *end++ = {source.X(n - 1), source.ys[n - 1]};
      prepared.folded = folded.Take(static_cast<std::size_t>(end - folded.Data()));
      auto levels = MakeLevels(prepared.folded, prepared.widestRun);
      CloseRuns(*levels, source, prepared.folded.size());
      prepared.levels = std::move(levels);
    }
    return result;
  }
  folded = FreshArray<QCPGraphData>();
  FreshArray<QCPCurveData> ordered(n);
  RunParts(partCount, [&](std::size_t p) {
    ordered.MapIn(parts[p].begin, parts[p].end);
    QCPCurveData* to = ordered.Data();
    for (std::size_t i = parts[p].begin; i < parts[p].end; ++i) {
      to[i].t = static_cast<double>(i);
      to[i].key = source.X(i);
      to[i].value = source.ys[i];
    }
  });
  prepared.ordered = ordered.Take(n);
  return result;
}

void CWPlot::CloseRuns(DetailLevels& levels, const ColumnPoints& source, std::size_t foldedSize) {
  const std::size_t n = source.size();
  levels.closedRows = (n - 1) / kColumnRunLength * kColumnRunLength;
  // The last run is folded again to count the points it gave.
  std::vector<QCPGraphData> run;
  for (std::size_t i = levels.closedRows; i < n; ++i) run.push_back({source.X(i), source.ys[i]});
  QCPGraphData kept[3];
  QCPGraphData* out = kept;
  double widest = 0;
  FoldRun(run.data(), run.size(), out, widest);
  // The first copy is the first point, the folded runs and the last point.
  levels.closedPoints = foldedSize - 1 - static_cast<std::size_t>(out - kept);
}

std::shared_ptr<CWPlot::PreparedPoints> CWPlot::PrepareGrown(const ColumnPoints& grown) const {
  if (!m_source || !m_levels || m_inListOrder || m_levels->closedPoints == 0) return nullptr;
  const ColumnPoints& old = *m_source;
  const std::size_t n = grown.size();
  if (n < old.size() || (old.xs == nullptr) != (grown.xs == nullptr)) return nullptr;
  if (!grown.xs && grown.firstX != old.firstX) return nullptr;
  const std::size_t from = m_levels->closedRows;
  // A quick look that grown does begin with the rows held (a changed start row would not).
  const auto same = [](double a, double b) { return a == b || (a != a && b != b); };
  for (const std::size_t i : {std::size_t{0}, from > 0 ? from - 1 : 0}) {
    if (!same(grown.X(i), old.X(i)) || !same(grown.ys[i], old.ys[i])) return nullptr;
  }
  // The rows from the open run on are read again: the last row held may have changed (a
  // derivative at the end of a column), the rest are new. Their X must go on ascending.
  if (grown.xs) {
    double previous = from > 0 ? grown.xs[from - 1] : -std::numeric_limits<double>::infinity();
    for (std::size_t i = from; i < n; ++i) {
      const double x = grown.xs[i];
      if (!(x >= previous)) return nullptr;  // also for a NaN
      previous = x;
    }
  }
  const Container& first = *m_levels->steps.front().points;
  const std::size_t kept = m_levels->closedPoints;
  FreshArray<QCPGraphData> folded(kept + 3 * ((n - from + kColumnRunLength - 1) / kColumnRunLength) + 1);
  QCPGraphData* out = std::copy(first.constBegin(), first.constBegin() + static_cast<int>(kept),
                                folded.Data());
  double widest = m_levels->steps.front().widestRun;
  std::vector<QCPGraphData> stretch(kColumnRunLength);
  for (std::size_t run = from; run < n; run += kColumnRunLength) {
    const std::size_t count = std::min(kColumnRunLength, n - run);
    for (std::size_t i = 0; i < count; ++i) stretch[i] = {grown.X(run + i), grown.ys[run + i]};
    FoldRun(stretch.data(), count, out, widest);
  }
  *out++ = {grown.X(n - 1), grown.ys[n - 1]};
  auto result = std::make_shared<PreparedPoints>();
  result->source = grown;
  result->widestRun = widest;
  result->folded = folded.Take(static_cast<std::size_t>(out - folded.Data()));
  auto levels = MakeLevels(result->folded, widest);
  CloseRuns(*levels, grown, result->folded.size());
  result->levels = std::move(levels);
  return result;
}

void CWPlot::SetPoints(std::span<const XYELMEM> points, bool update) {
  TakePoints(*PreparePoints(points, m_drawStyle == kHistogram, std::thread::hardware_concurrency()),
             update);
}

void CWPlot::TakePoints(PreparedPoints& prepared, bool update) {
  m_inListOrder = prepared.inListOrder;
  m_source.reset();
  m_window.reset();
  m_sorted->SetRangeSource(nullptr);
  if (m_inListOrder) {
    m_ordered->data()->set(prepared.ordered, true);
    m_all->set(QVector<QCPGraphData>(), true);
  } else if (prepared.source) {
    m_source = prepared.source;
    m_all->set(QVector<QCPGraphData>(), true);
    m_ordered->data()->set(QVector<QCPCurveData>(), true);
  } else {
    m_all->set(prepared.points, prepared.ascending);
    m_ordered->data()->set(QVector<QCPCurveData>(), true);
  }
  m_levels = prepared.levels;
  BuildDetailLevels();
  m_sorted->setVisible(!m_inListOrder);
  m_ordered->setVisible(m_inListOrder);
  if (update) m_graph.PointsChanged(*this);
}

void CWPlot::BuildDetailLevels() {
  m_shownLevel = -1;
  m_sorted->setData(m_all);
  if (m_inListOrder) {
    m_levels.reset();
    return;
  }
  if (m_source && !m_levels) {  // a short list: every point is drawn
    ShowColumnWindow(-std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity());
    return;
  }
  if (!m_source && !m_levels && static_cast<std::size_t>(m_all->size()) > kDetailThreshold) {
    // Sorted by the drawing library (a histogram given out of order): fold from the copy.
    double widestRun = 0;
    const QVector<QCPGraphData> folded =
        FoldRuns(&*m_all->constBegin(), static_cast<std::size_t>(m_all->size()), widestRun);
    m_levels = MakeLevels(folded, widestRun);
  }
  // Until the next layout picks the detail for the view, the coarsest copy stands in: it has
  // the same X and Y ranges, so fitting axes to it is exact and quick.
  if (m_levels) {
    m_shownLevel = static_cast<int>(m_levels->steps.size()) - 1;
    m_sorted->setData(m_levels->steps.back().points);
    if (m_source) m_sorted->SetRangeSource(m_levels);
  }
}

namespace {
// First row of ascending columns whose X is at least key (above: more than key).
std::size_t ColumnRowFrom(const ColumnPoints& source, double key, bool above);
}  // namespace

void CWPlot::ShowColumnWindow(double lower, double upper) {
  const ColumnPoints& source = *m_source;
  const std::size_t n = source.size();
  const auto rowFrom = [&source](double key, bool above) {
    return ColumnRowFrom(source, key, above);
  };
  // The drawing reads from one point before the range to one point after it.
  const auto widen = [n](std::size_t& begin, std::size_t& end) {
    if (begin > 0) --begin;
    if (end < n) ++end;
  };
  std::size_t begin = rowFrom(lower, false), end = rowFrom(upper, true);
  widen(begin, end);
  if (m_window && begin >= m_windowBegin && end <= m_windowEnd) {
    if (m_sorted->data() != m_window) m_sorted->setData(m_window);
    return;
  }
  const double margin = upper - lower;
  if (std::isfinite(margin)) {
    begin = rowFrom(lower - margin, false);
    end = rowFrom(upper + margin, true);
    widen(begin, end);
  }
  if (end < begin) end = begin;
  m_window = QSharedPointer<Container>::create();
  if (end > begin) {
    FreshArray<QCPGraphData> points(end - begin);
    QCPGraphData* out = points.Data();
    for (std::size_t i = begin; i < end; ++i) *out++ = {source.X(i), source.ys[i]};
    m_window->set(points.Take(end - begin), true);
  }
  m_windowBegin = begin;
  m_windowEnd = end;
  m_sorted->setData(m_window);
}

namespace {

// A coarser copy answers for the middle of a range at least this many of its runs wide.
constexpr double kRunsPerRange = 64;

void TakeValue(double v, int sign, std::pair<double, double>& extent) {
  if ((sign > 0 && !(v > 0)) || (sign < 0 && !(v < 0))) return;
  if (v < extent.first) extent.first = v;  // a NaN changes nothing
  if (v > extent.second) extent.second = v;
}

// First row of ascending columns whose X is at least key (above: more than key).
std::size_t ColumnRowFrom(const ColumnPoints& source, double key, bool above) {
  const std::size_t n = source.size();
  if (!source.xs) {
    const double r = above ? std::floor(key - source.firstX) + 1 : std::ceil(key - source.firstX);
    if (!(r > 0)) return 0;  // also for a NaN
    return r >= static_cast<double>(n) ? n : static_cast<std::size_t>(r);
  }
  std::size_t lo = 0, hi = n;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const double x = source.xs[mid];
    if (above ? x <= key : x < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace

std::optional<std::pair<double, double>> CWPlot::ValuesBetween(double lower, double upper,
                                                               int sign) const {
  constexpr double inf = std::numeric_limits<double>::infinity();
  std::pair<double, double> extent{inf, -inf};
  if (upper < lower) std::swap(lower, upper);
  if (m_inListOrder) {
    for (const QCPCurveData& p : *m_ordered->data()) {
      if (p.key >= lower && p.key <= upper) TakeValue(p.value, sign, extent);
    }
  } else if (upper >= lower) {  // false for a NaN
    GatherValues(m_levels ? static_cast<int>(m_levels->steps.size()) - 1 : -1, lower, upper, sign,
                 extent);
  }
  if (extent.first > extent.second) return std::nullopt;
  return extent;
}

// Each point of a coarser copy is a point of the list, the lowest or the highest of the
// points it stands for, and those lie within its reach in X (the widest run of the copy, and
// the reach of the copy it was folded from on either side). So a point of the copy at least
// that far inside [lower, upper] stands only for points inside, and every point of the middle
// part is stood for by points of the copy in the middle part or near the ends; the finer data
// near both ends give every point there. Together that is every point of the range, and
// nothing outside it.
void CWPlot::GatherValues(int level, double lower, double upper, int sign,
                          std::pair<double, double>& extent) const {
  std::vector<double> reach;
  if (level >= 0) {
    double r = 0;
    for (int l = 0; l <= level; ++l) {
      r = m_levels->steps[static_cast<std::size_t>(l)].widestRun + 2 * r;
      reach.push_back(r);
    }
  }
  for (int l = level; l >= 0; --l) {
    const DetailLevels::Level& copy = m_levels->steps[static_cast<std::size_t>(l)];
    const double run = reach[static_cast<std::size_t>(l)];
    if (!(run * kRunsPerRange <= upper - lower)) continue;
    const Container& points = *copy.points;
    const auto end = points.findEnd(upper - run, false);
    for (auto it = points.findBegin(lower + run, false); it < end; ++it) {
      TakeValue(it->value, sign, extent);
    }
    GatherValues(l - 1, lower, lower + run, sign, extent);
    GatherValues(l - 1, upper - run, upper, sign, extent);
    return;
  }
  if (m_source) {
    const ColumnPoints& source = *m_source;
    const std::size_t end = ColumnRowFrom(source, upper, true);
    for (std::size_t i = ColumnRowFrom(source, lower, false); i < end; ++i) {
      TakeValue(source.ys[i], sign, extent);
    }
    return;
  }
  const auto end = m_all->findEnd(upper, false);
  for (auto it = m_all->findBegin(lower, false); it < end; ++it) TakeValue(it->value, sign, extent);
}

void CWPlot::ChooseDetail(double pixels) {
  if (m_inListOrder || !m_levels || !(pixels > 0)) return;
  const QCPRange range = m_xAxis->Handle()->range();
  double pixelSpan = range.size() / pixels;
  if (m_xAxis->Log()) pixelSpan = 0;  // runs are not uniform in pixels there: draw every point
  int choice = -1;
  const std::vector<DetailLevels::Level>& steps = m_levels->steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].widestRun <= pixelSpan / 2) choice = static_cast<int>(i);
  }
  if (m_source && choice < 0) {
    m_shownLevel = choice;
    ShowColumnWindow(range.lower, range.upper);
    return;
  }
  if (m_source) m_window.reset();  // a coarser copy serves the view: let the rows go
  if (choice == m_shownLevel) return;
  m_shownLevel = choice;
  m_sorted->setData(choice < 0 ? m_all : steps[static_cast<std::size_t>(choice)].points);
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

void CWPlot::SetConnectGaps(bool on) {
  m_connectGaps = on;
  if (m_sorted) m_sorted->SetConnectGaps(on);
  if (m_ordered) static_cast<CGapCurve*>(m_ordered)->SetConnectGaps(on);
  m_graph.RequestRedraw();
}

void CWPlot::ApplyStyle() {
  const bool histogram = m_drawStyle == kHistogram;
  // "Default" would read as white, which a light page does not show.
  const auto drawn = [](std::uint32_t color, std::uint32_t fallback) {
    return FromColorref(color == 0xFFFFFFFFu ? fallback : color);
  };
  const QPen pen(drawn(m_color, m_paletteColor), m_width);
  const QBrush brush = histogram && m_histogramFill ? QBrush(drawn(m_fillColor, m_paletteFill))
                                                    : QBrush(Qt::NoBrush);
  const QCPScatterStyle marker = MakeMarker(m_markerStyle, drawn(m_pointColor, m_paletteColor));
  m_sorted->setPen(pen);
  m_sorted->setBrush(brush);
  m_sorted->setLineStyle(histogram ? QCPGraph::lsStepCenter : QCPGraph::lsLine);
  m_sorted->setScatterStyle(marker);
  m_ordered->setPen(pen);
  m_ordered->setScatterStyle(marker);
  m_base->setPen(QPen(drawn(m_lineBaseColor, 0x404040), 1));
  m_base->setVisible(histogram && m_histogramBase);
  m_graph.RequestRedraw();
}

}  // namespace vexaplot
