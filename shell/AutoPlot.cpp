#include "AutoPlot.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "ChildFrameData.h"
#include "Errors.h"
#include "GraphPage.h"

namespace vexaplot {

namespace {

// Columns are named "col0", "col1", ... only when the file has no header line.
bool HasHeaderLine(const CChildFrameData& doc) {
  for (std::size_t i = 0; i < doc.ColumnCount(); ++i) {
    const std::string generated = "col" + std::to_string(i);
    if (doc.ColumnName(i) != std::u16string(generated.begin(), generated.end())) return true;
  }
  return false;
}

// Never falls, and rises in at least a third of its steps: a time or position column, also one
// written with too few digits to tell every neighbour apart, but not a status or step count.
bool RisesThroughout(const XyColumn& column, std::size_t start) {
  if (column.size() < start + 2) return false;
  std::size_t rises = 0;
  for (std::size_t k = start + 1; k < column.size(); ++k) {
    const double step = column[k] - column[k - 1];
    if (!(step >= 0)) return false;  // NaN fails too
    if (step > 0) ++rises;
  }
  return 3 * rises >= column.size() - start - 1;
}

// The finite values of a column from its start row on.
struct ColumnScale {
  double lo = INFINITY;
  double hi = -INFINITY;
  bool Empty() const { return lo > hi; }
  double Span() const { return hi - lo; }
};

// The range the load found as it wrote the rows serves where it says all: it has no value
// (every one NaN) or only finite ones. A column with an infinity is scanned again.
ColumnScale Scale(const CChildFrameData& doc, std::size_t i, std::size_t start) {
  if (const ColumnRange* loaded = doc.LoadedRange(i, start)) {
    if (loaded->lo == INFINITY && loaded->hi == -INFINITY) return {};
    if (std::isfinite(loaded->lo) && std::isfinite(loaded->hi)) return {loaded->lo, loaded->hi};
  }
  const XyColumn& column = doc.Column(i);
  ColumnScale scale;
  for (std::size_t k = start; k < column.size(); ++k) {
    const double v = column[k];
    if (!std::isfinite(v)) continue;
    scale.lo = std::min(scale.lo, v);
    scale.hi = std::max(scale.hi, v);
  }
  return scale;
}

// A Y axis being planned: the range of its columns, the smallest span among them (for an
// axis of constant columns only, their magnitude stands in) and their unit.
struct AxisPlan {
  ColumnScale range;
  double smallestSpan = 0;
  std::u16string unit;

  // True when the column's variation and that of every column already here would each still
  // fill at least 1/kAxisScaleFactor of the axis fitted to them all. Columns of two different
  // units never share an axis.
  bool Fits(const ColumnScale& c, const std::u16string& columnUnit) const {
    if (!unit.empty() && !columnUnit.empty() && unit != columnUnit) return false;
    const double span = std::max(range.hi, c.hi) - std::min(range.lo, c.lo);
    const double smallest = c.Span() > 0 ? std::min(smallestSpan, c.Span()) : smallestSpan;
    return span <= kAxisScaleFactor * smallest;
  }
  void Take(const ColumnScale& c, const std::u16string& columnUnit) {
    range.lo = std::min(range.lo, c.lo);
    range.hi = std::max(range.hi, c.hi);
    if (c.Span() > 0) smallestSpan = std::min(smallestSpan, c.Span());
    if (unit.empty()) unit = columnUnit;
  }
};

int ChooseX(const CChildFrameData& doc, std::size_t start) {
  const std::size_t count = doc.ColumnCount();
  if (count < 2) return -1;
  // A date or a time of day that a derived column combines into a date-time gives way to it.
  for (std::size_t i = 0; i < count; ++i) {
    if (doc.IsDateColumn(i) && !doc.IsDatePart(i)) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (RisesThroughout(doc.Column(i), start)) return static_cast<int>(i);
  }
  return -1;
}

// Rows of a column looked at to judge its kind: from start to the last row, evenly spread,
// the first and the last included.
constexpr std::size_t kSampleRows = 2000;

std::vector<std::size_t> SampleRows(std::size_t size, std::size_t start) {
  std::vector<std::size_t> rows;
  if (size <= start) return rows;
  const std::size_t n = size - start;
  if (n <= kSampleRows) {
    for (std::size_t k = start; k < size; ++k) rows.push_back(k);
    return rows;
  }
  for (std::size_t i = 0; i < kSampleRows; ++i) {
    rows.push_back(start + i * (n - 1) / (kSampleRows - 1));
  }
  return rows;
}

// Rises by exactly one from row to row on the sampled rows (its value is the row number plus a
// whole constant): a line counter, not a measurement. Five values at least: in fewer rows a
// measurement can step by one by chance.
bool IsRowCounter(const XyColumn& column, std::size_t start) {
  const std::vector<std::size_t> rows = SampleRows(column.size(), start);
  if (rows.size() < 5) return false;
  const double offset = column[rows.front()] - static_cast<double>(rows.front());
  if (offset != std::floor(offset)) return false;
  for (const std::size_t k : rows) {
    const double v = column[k];
    if (!std::isfinite(v) || v - static_cast<double>(k) != offset) return false;
  }
  return true;
}

// The share of gaps among the sampled rows.
double GapShare(const XyColumn& column, std::size_t start) {
  const std::vector<std::size_t> rows = SampleRows(column.size(), start);
  if (rows.empty()) return 0;
  std::size_t gaps = 0;
  for (const std::size_t k : rows) gaps += std::isnan(column[k]) ? 1 : 0;
  return static_cast<double>(gaps) / static_cast<double>(rows.size());
}

// Values a linear function of the X column's on the sampled rows where both have one (five at
// least: in fewer rows a measurement can be linear by chance), to a thousandth of their span: the
// same quantity in another unit (day numbers of the same instants, elapsed seconds), which a plot
// against X would only draw as a straight line.
bool IsTwinOf(const XyColumn& x, const XyColumn& y, std::size_t start) {
  const std::vector<std::size_t> rows = SampleRows(std::min(x.size(), y.size()), start);
  std::vector<std::pair<double, double>> pairs;
  for (const std::size_t k : rows) {
    if (std::isfinite(x[k]) && std::isfinite(y[k])) pairs.emplace_back(x[k], y[k]);
  }
  if (pairs.size() < 5) return false;
  const auto [low, high] = std::minmax_element(
      pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto [ylow, yhigh] = std::minmax_element(
      pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  const double ySpan = yhigh->second - ylow->second;
  if (!(high->first > low->first) || !(ySpan > 0)) return false;
  const double slope = (high->second - low->second) / (high->first - low->first);
  const double tolerance = ySpan * 1e-3;
  return std::all_of(pairs.begin(), pairs.end(), [&](const auto& p) {
    return std::abs(low->second + slope * (p.first - low->first) - p.second) <= tolerance;
  });
}

// Gives each plotted column its axis, from the ranges and units of the columns: the axis
// number, or -1 for a column left out because maxPlots columns are placed already or it would
// need more than maxAxes axes. The varying columns go first, in order: the first of them makes
// the left axis; each later one joins the first axis it fits, else makes a right axis. The
// constant columns then join the first axis they fit, else make a right axis of their own.
// Columns without values, and every column when none varies, go on the left.
std::vector<int> ChooseAxes(const std::vector<ColumnScale>& scales,
                            const std::vector<std::u16string>& units, std::size_t maxPlots,
                            std::size_t maxAxes) {
  std::vector<int> axes(scales.size(), -1);
  std::vector<AxisPlan> plans;
  std::size_t placed = 0;
  const auto place = [&](std::size_t i) {
    if (placed >= maxPlots) return;
    const ColumnScale& c = scales[i];
    for (std::size_t a = 0; a < plans.size(); ++a) {
      if (!plans[a].Fits(c, units[i])) continue;
      plans[a].Take(c, units[i]);
      axes[i] = static_cast<int>(a);
      ++placed;
      return;
    }
    if (plans.size() >= maxAxes) return;
    const double span = c.Span() > 0 ? c.Span() : std::max(std::abs(c.lo), std::abs(c.hi));
    plans.push_back({c, span, units[i]});
    axes[i] = static_cast<int>(plans.size()) - 1;
    ++placed;
  };
  const auto left = [&](std::size_t i) {
    if (placed >= maxPlots) return;
    axes[i] = 0;
    ++placed;
  };
  for (std::size_t i = 0; i < scales.size(); ++i) {
    if (!scales[i].Empty() && scales[i].Span() > 0) place(i);
  }
  for (std::size_t i = 0; i < scales.size(); ++i) {
    if (scales[i].Empty()) continue;
    if (plans.empty()) {
      left(i);  // nothing varies: every column on the left
    } else if (scales[i].Span() <= 0) {
      place(i);
    }
  }
  for (std::size_t i = 0; i < scales.size(); ++i) {
    if (scales[i].Empty()) left(i);
  }
  return axes;
}

// Places the columns on axes and keeps those that found one; the others are left out.
void PlaceColumns(const CChildFrameData& doc, std::size_t from, const std::vector<int>& columns,
                  std::size_t maxPlots, std::size_t maxAxes, FirstGraph& graph) {
  std::vector<ColumnScale> scales;
  std::vector<std::u16string> units;
  for (const int column : columns) {
    scales.push_back(Scale(doc, std::size_t(column), from));
    units.push_back(doc.ColumnUnit(std::size_t(column)));
  }
  const std::vector<int> axes = ChooseAxes(scales, units, maxPlots, maxAxes);
  for (std::size_t n = 0; n < columns.size(); ++n) {
    if (axes[n] < 0) {
      graph.leftOut.push_back(columns[n]);
      continue;
    }
    const XyColumn& column = doc.Column(std::size_t(columns[n]));
    graph.yColumns.push_back(columns[n]);
    graph.yAxes.push_back(axes[n]);
    graph.connectGaps.push_back(GapShare(column, from) > kSparseGapShare);
  }
}

// The first data row: 1 after a header line (its row holds no value), else 0.
// The first data row: after the header line and the unit rows under it.
int DataStart(const CChildFrameData& doc) {
  if (!HasHeaderLine(doc) || doc.ColumnCount() == 0) return 0;
  const std::size_t rows = doc.Column(0).size();
  const std::size_t start = 1 + static_cast<std::size_t>(std::max(0, doc.Import().unitRows));
  return rows > start ? static_cast<int>(start) : rows > 1 ? 1 : 0;
}

QString AxisTitle(const CChildFrameData& doc, const FirstGraph& graph, int axis) {
  QStringList titles;
  for (std::size_t n = 0; n < graph.yColumns.size(); ++n) {
    if (graph.yAxes[n] == axis) titles << ColumnTitle(doc, graph.yColumns[n]);
  }
  return titles.join(QStringLiteral(", "));
}

}  // namespace

FirstGraph ChooseFirstGraph(const CChildFrameData& doc, int start) {
  const std::size_t from = static_cast<std::size_t>(std::max(start, 0));
  FirstGraph graph;
  graph.xColumn = ChooseX(doc, from);
  const XyColumn* x = graph.xColumn >= 0 ? &doc.Column(std::size_t(graph.xColumn)) : nullptr;
  std::vector<int> plotted;        // the columns worth a plot
  std::vector<int> withValues;     // every column with a value but X
  std::vector<int> withoutValues;  // columns of gaps only
  for (std::size_t i = 0; i < doc.ColumnCount(); ++i) {
    if (static_cast<int>(i) == graph.xColumn || doc.IsDateColumn(i) || doc.IsTextColumn(i) ||
        doc.IsDatePart(i))
      continue;
    const ColumnScale scale = Scale(doc, i, from);
    if (scale.Empty()) {
      withoutValues.push_back(static_cast<int>(i));
      continue;
    }
    withValues.push_back(static_cast<int>(i));
    const XyColumn& column = doc.Column(i);
    if (scale.Span() <= 0 || IsRowCounter(column, from)) continue;
    if (x && IsTwinOf(*x, column, from)) continue;
    plotted.push_back(static_cast<int>(i));
  }
  if (plotted.empty()) {
    // Nothing but constants, counters and twins: better those than an empty graph.
    plotted = withValues;
    if (plotted.empty() && graph.xColumn >= 0 &&
        !Scale(doc, std::size_t(graph.xColumn), from).Empty()) {
      plotted.push_back(graph.xColumn);
      graph.xColumn = -1;
    }
    if (plotted.empty()) plotted = withoutValues;
  }
  PlaceColumns(doc, from, plotted, kMaxAutoPlots, kMaxAutoYAxes, graph);
  return graph;
}

FirstGraph ChosenGraph(const CChildFrameData& doc, int start, const ChosenColumns& chosen) {
  const std::size_t from = static_cast<std::size_t>(std::max(start, 0));
  const int count = static_cast<int>(doc.ColumnCount());
  FirstGraph graph;
  graph.xColumn = chosen.xColumn >= 0 && chosen.xColumn < count ? chosen.xColumn : -1;
  std::vector<int> columns;
  for (const int column : chosen.yColumns) {
    if (column < 0 || column >= count) continue;
    if (static_cast<int>(columns.size()) >= kMaxChosenPlots) break;
    columns.push_back(column);
  }
  PlaceColumns(doc, from, columns, columns.size(), columns.size(), graph);
  return graph;
}

QString ColumnTitle(const CChildFrameData& doc, int column) {
  const std::size_t i = static_cast<std::size_t>(column);
  QString title = QString::fromStdU16String(doc.ColumnName(i));
  const std::u16string unit = doc.ColumnUnit(i);
  const QString suffix = QStringLiteral(" [%1]").arg(QString::fromStdU16String(unit));
  if (!unit.empty() && !title.endsWith(suffix) && title != QString::fromStdU16String(unit))
    title += suffix;  // a name read with its unit row carries it already
  return title;
}

void BindAllColumns(CGraphPage& page, CChildFrameData& doc, const ChosenColumns* chosen) {
  const int start = DataStart(doc);
  const FirstGraph graph = chosen ? ChosenGraph(doc, start, *chosen) : ChooseFirstGraph(doc, start);
  CWGraph& control = *page.Graph();
  std::vector<CWAxis*> rightAxes;
  for (std::size_t n = 0; n < graph.yColumns.size(); ++n) {
    const int plot = static_cast<int>(n);
    if (plot >= page.PlotCount()) page.AddPlot();
    _PlotData& data = page.Plot(plot);
    data.document = &doc;
    data.Data = graph.yColumns[n];
    data.XData = graph.xColumn;
    data.Start = start;
    if (!data.plot) continue;
    data.plot->SetConnectGaps(graph.connectGaps[n]);
    const int axis = graph.yAxes[n];
    if (axis > 0) {
      while (static_cast<int>(rightAxes.size()) < axis) {
        CWAxis& added = control.Axes().Add();
        added.SetOpposite(true);
        rightAxes.push_back(&added);
      }
      data.plot->SetYAxis(*rightAxes[static_cast<std::size_t>(axis - 1)]);
    }
    // The legend names the column.
    const QString name = QString::fromStdU16String(doc.ColumnName(std::size_t(data.Data)));
    if (!name.isEmpty()) page.SetPlotName(data, name);
  }
  if (graph.yColumns.empty()) return;
  if (graph.xColumn >= 0 && doc.IsDateColumn(std::size_t(graph.xColumn))) {
    control.Axes().Item(1).SetFormat(kDateTimeAxisFormat);
  }
  // Generated names ("col3") say nothing an axis title should repeat.
  if (!HasHeaderLine(doc)) return;
  if (graph.xColumn >= 0) control.Axes().Item(1).SetTitle(ColumnTitle(doc, graph.xColumn));
  control.Axes().Item(2).SetTitle(AxisTitle(doc, graph, 0));
  for (std::size_t a = 0; a < rightAxes.size(); ++a) {
    rightAxes[a]->SetTitle(AxisTitle(doc, graph, static_cast<int>(a) + 1));
  }
}

AddedColumnPlot AddColumnPlot(CGraphPage& page, CChildFrameData& doc, int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= doc.ColumnCount())
    throw CInvalidArgument("no column " + std::to_string(column) + " in the document");
  const int start = DataStart(doc);
  const std::size_t from = static_cast<std::size_t>(start);
  CWCollection<CWAxis>& axes = page.Graph()->Axes();
  // X as the plots of columns have it; the first of them also says which row they start at.
  int xColumn = page.PlotCount() > 0 ? page.Plot(0).XData : -1;
  int firstRow = start;
  for (int i = 0; i < page.PlotCount(); ++i) {
    const _PlotData& other = page.Plot(i);
    if (other.Data < 0 || other.document != &doc) continue;
    xColumn = other.XData;
    firstRow = other.Start;
    break;
  }
  const std::u16string unit = doc.ColumnUnit(std::size_t(column));
  const ColumnScale scale = Scale(doc, std::size_t(column), from);
  CWAxis* target = nullptr;
  for (int n = 2; n <= axes.Count() && target == nullptr && !scale.Empty(); ++n) {
    CWAxis& axis = axes.Item(n);
    std::vector<std::pair<ColumnScale, std::u16string>> drawn;
    for (int i = 0; i < page.PlotCount(); ++i) {
      const _PlotData& other = page.Plot(i);
      if (other.Data < 0 || other.document != &doc || !other.plot ||
          &other.plot->YAxis() != &axis ||
          static_cast<std::size_t>(other.Data) >= doc.ColumnCount())
        continue;
      const ColumnScale s = Scale(doc, std::size_t(other.Data), from);
      if (!s.Empty()) drawn.emplace_back(s, doc.ColumnUnit(std::size_t(other.Data)));
    }
    if (drawn.empty()) {
      target = &axis;
      break;
    }
    const auto& [first, firstUnit] = drawn.front();
    const double span =
        first.Span() > 0 ? first.Span() : std::max(std::abs(first.lo), std::abs(first.hi));
    AxisPlan plan{first, span, firstUnit};
    for (std::size_t k = 1; k < drawn.size(); ++k) plan.Take(drawn[k].first, drawn[k].second);
    if (plan.Fits(scale, unit)) target = &axis;
  }
  AddedColumnPlot added;
  if (target == nullptr && axes.Count() >= 2) {
    if (axes.Count() - 1 < kMaxAutoYAxes && !scale.Empty()) {
      target = &axes.Add();
      target->SetOpposite(true);
      target->SetAuto(true);
      target->SetTitle(ColumnTitle(doc, column));
      added.axisAdded = true;
    } else {
      target = &axes.Item(2);
    }
  }
  added.plot = page.AddPlot();
  _PlotData& data = page.Plot(added.plot);
  data.document = &doc;
  data.Data = column;
  data.XData = xColumn;
  data.Start = firstRow;
  if (data.plot) {
    data.plot->SetConnectGaps(GapShare(doc.Column(std::size_t(column)), from) > kSparseGapShare);
    if (target != nullptr) data.plot->SetYAxis(*target);
  }
  const QString name = QString::fromStdU16String(doc.ColumnName(std::size_t(column)));
  if (!name.isEmpty()) page.SetPlotName(data, name);
  return added;
}

}  // namespace vexaplot
