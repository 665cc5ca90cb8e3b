// Feeding the plots of a graph page from the document's columns.
#include <string>

#include "Errors.h"
#include "GraphPage.h"
#include "Histogram.h"

namespace vexaplot {
namespace {

XyColumn& ColumnAt(std::vector<XyColumn>& columns, int index, const char* role) {
  if (index < 0 || static_cast<std::size_t>(index) >= columns.size()) {
    throw CInvalidArgument(std::string(role) + " column " + std::to_string(index) +
                           " does not exist");
  }
  return columns[static_cast<std::size_t>(index)];
}

}  // namespace

void CGraphPage::ApplyColumns(std::vector<XyColumn>& columns) {
  for (const auto& p : m_plots) {
    if (p->Data < 0) continue;
    if (m_type == kHistogram) {
      ApplyHistogram(*p, columns);
    } else {
      ApplyXy(*p, columns);
    }
  }
  UpdatePointMarkers();
}

void CGraphPage::ApplyXy(_PlotData& p, std::vector<XyColumn>& columns) {
  XyColumn& column = ColumnAt(columns, p.Data, "data");
  const std::size_t rows = column.size();
  // Written only where it differs: after a load x already holds the row number, and a
  // column of millions of rows is then only read, not written back.
  if (p.XData < 0) {
    for (std::size_t r = 0; r < rows; ++r) {
      const auto x = static_cast<double>(r);
      if (column[r].x != x) column[r].x = x;
    }
  } else {
    const XyColumn& xs = ColumnAt(columns, p.XData, "X data");
    if (xs.size() < rows) {
      throw CInvalidArgument("X data column " + std::to_string(p.XData) + " has " +
                             std::to_string(xs.size()) + " rows, fewer than the " +
                             std::to_string(rows) + " of the data column");
    }
    for (std::size_t r = 0; r < rows; ++r) column[r].x = xs[r].y;
  }
  if (p.Start < 0 || static_cast<std::size_t>(p.Start) >= rows) {
    throw CInvalidArgument("start row " + std::to_string(p.Start) + " is not in the column of " +
                           std::to_string(rows) + " rows");
  }
  const auto first = static_cast<std::size_t>(p.Start);
  std::size_t end =
      p.End < 0 || static_cast<std::size_t>(p.End) > rows ? rows : static_cast<std::size_t>(p.End);
  if (end < first) end = first;  // an end before the start plots nothing
  CWPlot& plot = *p.plot;
  plot.SetDrawStyle(CWPlot::kLine);
  plot.SetHistogramFill(false);
  plot.SetHistogramBase(false);
  plot.ClearPoints();
  plot.SetPoints(std::span<const XYELMEM>(column.data() + first, end - first), true);
}

void CGraphPage::ApplyHistogram(_PlotData& p, std::vector<XyColumn>& columns) {
  const XyColumn& column = ColumnAt(columns, p.Data, "data");
  if (p.nBin <= 0) {
    throw CInvalidArgument("a histogram needs at least one bin, not " + std::to_string(p.nBin));
  }
  _PlotHistogram& h = p.histogram;
  h.scale = 1.0 / p.BinWidth;
  h.offset = p.Offset;
  h.counts.assign(static_cast<std::size_t>(p.nBin), 0);
  const std::size_t rows = column.size();
  const std::size_t first = p.Start >= 0 && static_cast<std::size_t>(p.Start) < rows
                                ? static_cast<std::size_t>(p.Start)
                                : 0;
  std::size_t end = p.End < 0 ? rows : static_cast<std::size_t>(p.End);
  if (end > rows) end = rows;
  if (end > first) {
    CountHistogram(std::span<const XYELMEM>(column.data() + first, end - first), h.offset, h.scale,
                   h.counts);
  }
  const std::vector<XYELMEM> points = HistogramPoints(h.counts, h.scale, h.offset);
  CWPlot& plot = *p.plot;
  plot.SetDrawStyle(CWPlot::kHistogram);
  plot.SetHistogramFill(true);
  plot.SetHistogramBase(true);
  plot.ClearPoints();
  plot.SetPoints(points, true);
}

}  // namespace vexaplot
