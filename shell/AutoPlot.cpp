#include "AutoPlot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ChildFrameData.h"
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
    const double step = column[k].y - column[k - 1].y;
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
    const double v = column[k].y;
    if (!std::isfinite(v)) continue;
    scale.lo = std::min(scale.lo, v);
    scale.hi = std::max(scale.hi, v);
  }
  return scale;
}

// A Y axis being planned: the range of its columns and the smallest span among them (for an
// axis of constant columns only, their magnitude stands in).
struct AxisPlan {
  ColumnScale range;
  double smallestSpan = 0;

  // True when the column's variation and that of every column already here would each still
  // fill at least 1/kAxisScaleFactor of the axis fitted to them all.
  bool Fits(const ColumnScale& c) const {
    const double span = std::max(range.hi, c.hi) - std::min(range.lo, c.lo);
    const double smallest = c.Span() > 0 ? std::min(smallestSpan, c.Span()) : smallestSpan;
    return span <= kAxisScaleFactor * smallest;
  }
  void Take(const ColumnScale& c) {
    range.lo = std::min(range.lo, c.lo);
    range.hi = std::max(range.hi, c.hi);
    if (c.Span() > 0) smallestSpan = std::min(smallestSpan, c.Span());
  }
};

int ChooseX(const CChildFrameData& doc, std::size_t start) {
  const std::size_t count = doc.ColumnCount();
  if (count < 2) return -1;
  for (std::size_t i = 0; i < count; ++i) {
    if (doc.IsDateColumn(i)) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (RisesThroughout(doc.Column(i), start)) return static_cast<int>(i);
  }
  return -1;
}

// Gives each plotted column its axis, from the ranges of the columns. The varying columns go
// first, in order: the first of them makes the left axis; each later one joins the first axis
// it fits, else makes a right axis. The constant columns then join the first axis they fit,
// else make a right axis of their own. Columns without values stay on the left.
std::vector<int> ChooseAxes(const std::vector<ColumnScale>& scales) {
  std::vector<int> axes(scales.size(), 0);
  std::vector<AxisPlan> plans;
  const auto place = [&](std::size_t i) {
    const ColumnScale& c = scales[i];
    for (std::size_t a = 0; a < plans.size(); ++a) {
      if (!plans[a].Fits(c)) continue;
      plans[a].Take(c);
      axes[i] = static_cast<int>(a);
      return;
    }
    const double span = c.Span() > 0 ? c.Span() : std::max(std::abs(c.lo), std::abs(c.hi));
    plans.push_back({c, span});
    axes[i] = static_cast<int>(plans.size()) - 1;
  };
  for (std::size_t i = 0; i < scales.size(); ++i) {
    if (!scales[i].Empty() && scales[i].Span() > 0) place(i);
  }
  if (plans.empty()) return axes;  // nothing varies: every column on the left
  for (std::size_t i = 0; i < scales.size(); ++i) {
    if (!scales[i].Empty() && scales[i].Span() <= 0) place(i);
  }
  return axes;
}

}  // namespace

FirstGraph ChooseFirstGraph(const CChildFrameData& doc, int start) {
  const std::size_t from = static_cast<std::size_t>(std::max(start, 0));
  FirstGraph graph;
  graph.xColumn = ChooseX(doc, from);
  // A column without a single value (every field a gap) would draw nothing and only add a
  // legend line: it is left out, unless no column has a value.
  std::vector<ColumnScale> plotted;
  std::vector<int> withoutValues;
  for (std::size_t i = 0; i < doc.ColumnCount(); ++i) {
    if (static_cast<int>(graph.yColumns.size()) >= kMaxAutoPlots) break;
    if (static_cast<int>(i) == graph.xColumn || doc.IsDateColumn(i)) continue;
    const ColumnScale scale = Scale(doc, i, from);
    if (scale.Empty()) {
      if (static_cast<int>(withoutValues.size()) < kMaxAutoPlots)
        withoutValues.push_back(static_cast<int>(i));
      continue;
    }
    graph.yColumns.push_back(static_cast<int>(i));
    plotted.push_back(scale);
  }
  if (graph.yColumns.empty()) {
    graph.yColumns = withoutValues;
    plotted.assign(withoutValues.size(), ColumnScale{});
  }
  graph.yAxes = ChooseAxes(plotted);
  return graph;
}

FirstGraph ChosenGraph(const CChildFrameData& doc, int start, const ChosenColumns& chosen) {
  const std::size_t from = static_cast<std::size_t>(std::max(start, 0));
  const int count = static_cast<int>(doc.ColumnCount());
  FirstGraph graph;
  graph.xColumn = chosen.xColumn >= 0 && chosen.xColumn < count ? chosen.xColumn : -1;
  std::vector<ColumnScale> plotted;
  for (const int column : chosen.yColumns) {
    if (column < 0 || column >= count) continue;
    if (static_cast<int>(graph.yColumns.size()) >= kMaxAutoPlots) break;
    graph.yColumns.push_back(column);
    plotted.push_back(Scale(doc, std::size_t(column), from));
  }
  graph.yAxes = ChooseAxes(plotted);
  return graph;
}

void BindAllColumns(CGraphPage& page, CChildFrameData& doc, const ChosenColumns* chosen) {
  const int start = HasHeaderLine(doc) && doc.ColumnCount() > 0 && doc.Column(0).size() > 1;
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
    const int axis = graph.yAxes[n];
    if (axis > 0 && data.plot) {
      while (static_cast<int>(rightAxes.size()) < axis) {
        CWAxis& added = control.Axes().Add();
        added.SetOpposite(true);
        rightAxes.push_back(&added);
      }
      data.plot->SetYAxis(*rightAxes[static_cast<std::size_t>(axis - 1)]);
    }
    // The legend names the column.
    const QString name = QString::fromStdU16String(doc.ColumnName(std::size_t(data.Data)));
    if (data.plot && !name.isEmpty()) page.SetPlotName(data, name);
  }
  if (graph.xColumn >= 0 && doc.IsDateColumn(std::size_t(graph.xColumn)) &&
      !graph.yColumns.empty()) {
    control.Axes().Item(1).SetFormat(kDateTimeAxisFormat);
  }
}

}  // namespace vexaplot
