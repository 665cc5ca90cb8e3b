// Feeding the plots of a graph page from the document's columns.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>

#include <QFontMetrics>
#include <QStringList>

#include "ChildFrameData.h"
#include "Errors.h"
#include "GraphPage.h"
#include "Histogram.h"

namespace vexaplot {
namespace {

template <class Set>
auto& ColumnAt(Set& columns, int index, const char* role) {
  if (index < 0 || static_cast<std::size_t>(index) >= columns.size()) {
    throw CInvalidArgument(std::string(role) + " column " + std::to_string(index) +
                           " does not exist");
  }
  return columns[static_cast<std::size_t>(index)];
}

// The bins are the program's to choose while nobody else has set them: still those of a new
// plot, or those the last apply chose.
bool BinsFromData(const _PlotData& p) {
  if (!p.binsFromData) return false;
  const _PlotHistogram& h = p.histogram;
  const bool fresh = p.BinWidth == kDefaultBinWidth && p.nBin == kDefaultBinCount && p.Offset == 0;
  const bool chosen = h.chosenWidth != 0 && p.BinWidth == h.chosenWidth && p.nBin == h.chosenBins &&
                      p.Offset == h.chosenOffset;
  return fresh || chosen;
}

void CheckBins(const _PlotData& p) {
  if (p.nBin <= 0) {
    throw CInvalidArgument("a histogram needs at least one bin, not " + std::to_string(p.nBin));
  }
}

// The rows a histogram counts: a start beyond the rows counts nothing; a negative one counts
// from row 0.
std::span<const double> CountedRows(const _PlotData& p, const XyColumn& column) {
  const std::size_t rows = column.size();
  const std::size_t first = p.Start < 0 ? 0 : std::min(static_cast<std::size_t>(p.Start), rows);
  std::size_t end = p.End < 0 ? rows : static_cast<std::size_t>(p.End);
  if (end > rows) end = rows;
  return std::span<const double>(column.data() + first, end > first ? end - first : 0);
}

void ChooseBinsOf(_PlotData& p, std::span<const double> counted) {
  if (!BinsFromData(p)) return;
  if (const std::optional<HistogramBins> bins = ChooseBins(counted)) {
    _PlotHistogram& h = p.histogram;
    p.BinWidth = h.chosenWidth = bins->binWidth;
    p.nBin = h.chosenBins = bins->nBin;
    p.Offset = h.chosenOffset = bins->offset;
  }
}

// The columns that feed a plot: the page's (given), or its source document's; nullptr while
// its source is not open.
std::shared_ptr<ColumnSet> ColumnsFor(const _PlotData& p, const std::shared_ptr<ColumnSet>& own) {
  if (p.sourceFile.empty()) return own;
  // A source whose first load has not ended yet feeds the plot when its data arrive.
  return p.source && p.source->ColumnCount() != 0 ? p.source->SharedColumns() : nullptr;
}

// A drawing copy of X values shifted, kept with the columns it was made from.
struct ShiftedXs {
  std::shared_ptr<ColumnSet> columns;
  std::vector<double> xs;
};

}  // namespace

double XShiftOf(const _PlotData& p, const ColumnSet& columns) {
  double shift = p.xOffset;
  if (!p.alignAtStart) return shift;
  const std::size_t first = static_cast<std::size_t>(std::max(p.Start, 0));
  if (p.XData < 0) return shift - static_cast<double>(first);
  if (static_cast<std::size_t>(p.XData) >= columns.size()) return shift;
  const XyColumn& xs = columns[static_cast<std::size_t>(p.XData)];
  for (std::size_t r = first; r < xs.size(); ++r) {
    if (!std::isnan(xs[r])) return shift - xs[r];
  }
  return shift;
}

void CGraphPage::ApplyColumns(const std::shared_ptr<ColumnSet>& columns) { Apply(columns, false); }

void CGraphPage::AppendColumns(const std::shared_ptr<ColumnSet>& columns) { Apply(columns, true); }

void CGraphPage::Apply(const std::shared_ptr<ColumnSet>& columns, bool appended) {
  if (!columns) throw CInvalidArgument("no columns to show");
  ++m_dataGeneration;
  m_histogramColumns.reset();
  m_histogramStop = nullptr;
  m_histogramsBuilt = false;
  if (m_type == kHistogram) {
    m_histogramColumns = columns;
    if (HistogramsWait()) {
      HoldHistograms(*columns);
    } else {
      BuildHistograms();
    }
    return;
  }
  if (m_type == kSpectrum) {
    ApplySpectra(*columns);
    return;
  }
  ReleaseHistograms();
  UpdateOutsideNote();
  // Every plot up to a failing one is fed; their copies are made side by side on every core,
  // the slow part of showing columns of millions of rows.
  std::vector<XyFeed> feeds;
  std::vector<CWPlot*> fed;
  std::exception_ptr failure;
  try {
    for (const auto& p : m_plots) {
      if (p->Data < 0) continue;
      if (const auto set = ColumnsFor(*p, columns)) {
        feeds.push_back(PlanXy(*p, set));
        if (appended && p->plot->DrawsFromColumns()) feeds.back().grownFrom = p->plot;
      } else if (p->plot->PointCount() != 0) {
        p->plot->ClearPoints();  // its source is not open
        fed.push_back(p->plot);
      }
    }
  } catch (const CInvalidArgument&) {
    failure = std::current_exception();
  }
  PrepareXy(feeds);
  for (XyFeed& feed : feeds) {
    CWPlot& plot = *feed.record->plot;
    plot.SetDrawStyle(CWPlot::kLine);
    plot.SetHistogramFill(false);
    plot.SetHistogramBase(false);
    plot.ClearPoints();
    plot.TakePoints(*feed.prepared, false);
    fed.push_back(&plot);
  }
  // The axes fit all the new points at once: fitting after each plot would go through every
  // plot fed before it.
  m_graph->PointsChanged(fed);
  if (failure) std::rethrow_exception(failure);
  UpdatePointMarkers();
}

bool CGraphPage::HistogramsWait() const { return m_tabStrip && !isVisible(); }

bool CGraphPage::HistogramsBuilt() const { return m_histogramsBuilt; }

void CGraphPage::HoldHistograms(const ColumnSet& columns) {
  ReleaseHistograms();
  for (const auto& p : m_plots) {
    if (p->Data >= 0 && p->plot->PointCount() != 0) p->plot->ClearPoints();
  }
  UpdateOutsideNote();
  // What the apply would refuse is refused now, at the same plot; the bins that the values
  // choose are chosen now too, so that the settings read the same whether the page was shown.
  for (const auto& p : m_plots) {
    if (p->Data < 0) continue;
    const ColumnSet* set = &columns;
    if (!p->sourceFile.empty()) {
      if (p->source == nullptr || p->source->ColumnCount() == 0) continue;
      set = &p->source->Columns();
    }
    try {
      const XyColumn& column = ColumnAt(*set, p->Data, "data");
      CheckBins(*p);
      ChooseBinsOf(*p, CountedRows(*p, column));
    } catch (const CInvalidArgument&) {
      m_histogramStop = p.get();
      throw;
    }
  }
}

void CGraphPage::BuildHistograms() {
  if (!m_histogramColumns || m_histogramsBuilt || m_type != kHistogram) return;
  m_histogramsBuilt = true;
  const ColumnSet& columns = *m_histogramColumns;
  std::vector<CWPlot*> fed;
  // The axes fit the plots counted so far, also when a later one fails.
  struct Fit {
    CWGraph* graph;
    std::vector<CWPlot*>& plots;
    ~Fit() { graph->PointsChanged(plots); }
  } fit{m_graph, fed};
  for (const auto& p : m_plots) {
    if (p.get() == m_histogramStop) break;
    if (p->Data < 0) continue;
    if (!p->sourceFile.empty()) {
      if (p->source == nullptr || p->source->ColumnCount() == 0) {
        p->plot->ClearPoints();  // its source is not open
        fed.push_back(p->plot);
        continue;
      }
      ApplyHistogram(*p, p->source->Columns());
    } else {
      ApplyHistogram(*p, columns);
    }
    fed.push_back(p->plot);
  }
  UpdateOutsideNote();
  UpdatePointMarkers();
}

void CGraphPage::ReleaseHistograms() {
  m_histogramsBuilt = false;
  for (const auto& p : m_plots) {
    _PlotHistogram& h = p->histogram;
    if (h.counts.empty()) continue;
    std::vector<std::uint32_t>().swap(h.counts);
    h.below = h.above = 0;
    p->plot->ClearPoints();
  }
}

CGraphPage::XyFeed CGraphPage::PlanXy(_PlotData& p, const std::shared_ptr<ColumnSet>& columns) {
  XyFeed feed;
  feed.record = &p;
  feed.owner = columns;
  feed.column = &ColumnAt(*columns, p.Data, "data");
  const std::size_t rows = feed.column->size();
  if (p.XData >= 0) {
    feed.xs = &ColumnAt(*columns, p.XData, "X data");
    if (feed.xs->size() < rows) {
      throw CInvalidArgument("X data column " + std::to_string(p.XData) + " has " +
                             std::to_string(feed.xs->size()) + " rows, fewer than the " +
                             std::to_string(rows) + " of the data column");
    }
  }
  if (p.Start < 0 || static_cast<std::size_t>(p.Start) >= rows) {
    throw CInvalidArgument("start row " + std::to_string(p.Start) + " is not in the column of " +
                           std::to_string(rows) + " rows");
  }
  feed.first = static_cast<std::size_t>(p.Start);
  feed.end =
      p.End < 0 || static_cast<std::size_t>(p.End) > rows ? rows : static_cast<std::size_t>(p.End);
  if (feed.end < feed.first) feed.end = feed.first;  // an end before the start plots nothing
  feed.xShift = XShiftOf(p, *columns);
  return feed;
}

void CGraphPage::PrepareXy(std::vector<XyFeed>& feeds) {
  if (feeds.empty()) return;
  // Plots that show the same rows of the same column against the same X draw the same points:
  // those are prepared once and share the drawing copies. The columns are only read, so the
  // plots are prepared side by side.
  using Key = std::tuple<const XyColumn*, const XyColumn*, std::size_t, std::size_t, double>;
  const auto keyOf = [](const XyFeed& f) { return Key{f.column, f.xs, f.first, f.end, f.xShift}; };
  std::map<Key, std::size_t> last;
  for (std::size_t i = 0; i < feeds.size(); ++i) last[keyOf(feeds[i])] = i;
  std::vector<XyFeed*> prepared;
  for (std::size_t i = 0; i < feeds.size(); ++i) {
    if (last[keyOf(feeds[i])] == i) prepared.push_back(&feeds[i]);
  }
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned threads = std::min<unsigned>(static_cast<unsigned>(prepared.size()), cores);
  // Cores left over by too few plots split the copy of each plot.
  const unsigned threadsPerFeed = std::max(1u, cores / threads);
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  auto work = [&] {
    for (std::size_t i; (i = next++) < prepared.size();) {
      try {
        PrepareXyFeed(*prepared[i], threadsPerFeed);
      } catch (...) {
        std::lock_guard lock(failureMutex);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (auto& t : helpers) t.join();
  if (failure) std::rethrow_exception(failure);
  for (XyFeed& feed : feeds) feed.prepared = feeds[last[keyOf(feed)]].prepared;
}

void CGraphPage::PrepareXyFeed(XyFeed& feed, unsigned threads) {
  // Each point's X is its row number, or the X column's value in its row: read where it is,
  // never copied into the data column.
  const XyColumn& column = *feed.column;
  const std::size_t first = feed.first;
  ColumnPoints points;
  points.owner = feed.owner;
  points.ys = std::span<const double>(column.data() + first, feed.end - first);
  points.xs = feed.xs ? feed.xs->data() + first : nullptr;
  points.firstX = static_cast<double>(first) + feed.xShift;
  if (feed.xs && feed.xShift != 0) {
    // Shifted X values are the one copy such a plot owns.
    auto shifted = std::make_shared<ShiftedXs>();
    shifted->columns = feed.owner;
    shifted->xs.resize(feed.end - first);
    for (std::size_t i = 0; i < shifted->xs.size(); ++i)
      shifted->xs[i] = points.xs[i] + feed.xShift;
    points.xs = shifted->xs.data();
    points.owner = std::move(shifted);
  } else if (feed.grownFrom) {
    feed.prepared = feed.grownFrom->PrepareGrown(points);
    if (feed.prepared) return;
  }
  feed.prepared = CWPlot::PrepareColumnPoints(points, threads);
}

void CGraphPage::ApplyHistogram(_PlotData& p, const ColumnSet& columns) {
  const XyColumn& column = ColumnAt(columns, p.Data, "data");
  CheckBins(p);
  _PlotHistogram& h = p.histogram;
  const std::span<const double> counted = CountedRows(p, column);
  ChooseBinsOf(p, counted);
  h.scale = 1.0 / p.BinWidth;
  h.offset = p.Offset;
  h.counts.assign(static_cast<std::size_t>(p.nBin), 0);
  const HistogramOutside outside = CountHistogram(counted, h.offset, h.scale, h.counts);
  h.below = outside.below;
  h.above = outside.above;
  const std::vector<XYELMEM> points = HistogramPoints(h.counts, h.scale, h.offset);
  CWPlot& plot = *p.plot;
  plot.SetDrawStyle(CWPlot::kHistogram);
  plot.SetHistogramFill(true);
  plot.SetHistogramBase(true);
  plot.ClearPoints();
  plot.SetPoints(points, false);
}

void CGraphPage::UpdateOutsideNote() {
  UpdateSpectrumNote();
  QStringList parts;
  if (m_type == kHistogram) {
    for (const auto& p : m_plots) {
      const _PlotHistogram& h = p->histogram;
      if (p->Data < 0 || h.below + h.above == 0) continue;
      parts << QStringLiteral("%1: %2 below the bins, %3 above")
                   .arg(p->plot->Name())
                   .arg(h.below)
                   .arg(h.above);
    }
  }
  ShowCornerNote(kOutsideNote, parts.join(QStringLiteral("; ")), 0x0000C0);  // dark red
}

void CGraphPage::ShowCornerNote(const char* name, const QString& text, std::uint32_t color) {
  CWCollection<CWLabel>& labels = m_graph->Labels();
  const int number = labels.IndexOf(QString::fromLatin1(name));
  if (text.isEmpty()) {
    if (number != 0) labels.Item(number).SetVisible(false);
    return;
  }
  CWLabel& note = number != 0 ? labels.Item(number) : labels.Add();
  if (number == 0) {
    note.SetName(QString::fromLatin1(name));
    note.Frame().SetFrameStyle(0);
    note.SetAnchor(0);
    note.SetPlacement(2);
  }
  note.Text().SetColor(color);
  note.Text().SetValue(text);
  note.SetEnabled(true);
  note.SetVisible(true);
  PlaceOutsideNote();
}

void CGraphPage::PlaceOutsideNote() {
  CWCollection<CWLabel>& labels = m_graph->Labels();
  for (const char* name : {kOutsideNote, kSpectrumNote}) {
    const int number = labels.IndexOf(QString::fromLatin1(name));
    if (number == 0) continue;
    CWLabelText& text = labels.Item(number).Text();
    FitGraph();
    // A note of several lines is as wide as its longest.
    int advance = 0;
    const QFontMetrics metrics(text.Font().ToQFont());
    for (const QString& line : text.Value().split(u'\n')) {
      advance = std::max(advance, metrics.horizontalAdvance(line));
    }
    text.SetLeft(std::max(0, m_graph->width() - advance - 10));
    text.SetTop(0);
  }
}

}  // namespace vexaplot
