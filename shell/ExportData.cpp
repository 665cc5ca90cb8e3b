#include "ExportData.h"

#include <algorithm>
#include <vector>

#include "ChildFrameData.h"
#include "Errors.h"
#include "ExportRows.h"
#include "GraphPage.h"
#include "WAxis.h"
#include "WGraph.h"

namespace vexaplot {

std::string VisibleDataCsv(CGraphPage& page, const CChildFrameData& document) {
  if (page.Type() == CGraphPage::kHistogram)
    throw CInvalidArgument("Export Data writes the rows of XY plots; this graph is a histogram");
  if (page.Type() == CGraphPage::kSpectrum)
    throw CInvalidArgument("Export Data writes the rows of XY plots; this graph is a spectrum");
  int xData = -2;  // not chosen yet
  std::vector<int> columns;
  std::size_t first = SIZE_MAX, end = 0;
  const std::size_t count = document.ColumnCount();
  for (int i = 0; i < page.PlotCount(); ++i) {
    const _PlotData& p = page.Plot(i);
    if (p.Data < 0 || static_cast<std::size_t>(p.Data) >= count) continue;
    if (!p.sourceFile.empty()) continue;  // another document's rows
    if (p.XData >= 0 && static_cast<std::size_t>(p.XData) >= count) continue;
    if (xData == -2) xData = p.XData;
    if (p.XData != xData) continue;
    if (std::find(columns.begin(), columns.end(), p.Data) == columns.end()) columns.push_back(p.Data);
    const std::size_t rows = document.Column(static_cast<std::size_t>(p.Data)).size();
    first = std::min(first, static_cast<std::size_t>(std::max(0, p.Start)));
    end = std::max(end, p.End < 0 ? rows : std::min(rows, static_cast<std::size_t>(p.End)));
  }
  if (columns.empty()) throw CInvalidArgument("the graph has no plot that shows a column");
  ExportStyle style;
  style.separator = static_cast<char>(document.Separator() & 0xFF);
  style.decimalComma = document.Import().decimalComma;
  style.dataTimeFormat = document.DataTimeFormat();
  const XyColumn* xs = xData >= 0 ? &document.Column(static_cast<std::size_t>(xData)) : nullptr;
  std::vector<ExportColumn> written;
  if (xs) {
    const auto x = static_cast<std::size_t>(xData);
    written.push_back({document.ColumnName(x), xs, document.IsDateColumn(x)});
  } else {
    written.push_back({u"Row", nullptr, false});
  }
  for (const int c : columns) {
    const auto column = static_cast<std::size_t>(c);
    written.push_back(
        {document.ColumnName(column), &document.Column(column), document.IsDateColumn(column)});
  }

  std::string out = ExportHeader(written, style);
  const CWAxis& axis = page.Graph()->Axes().Item(1);
  const double lo = std::min(axis.Min(), axis.Max()), hi = std::max(axis.Min(), axis.Max());
  if (xs) end = std::min(end, xs->size());
  for (std::size_t r = first; r < end; ++r) {
    const double x = xs ? (*xs)[r] : static_cast<double>(r);
    if (!(x >= lo && x <= hi)) continue;
    AppendExportRow(out, written, r, style);
  }
  return out;
}

}  // namespace vexaplot
