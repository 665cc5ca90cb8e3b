#include "ExportData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "ChildFrameData.h"
#include "DateTime.h"
#include "Errors.h"
#include "GraphPage.h"
#include "TextConv.h"
#include "WAxis.h"
#include "WGraph.h"

namespace vexaplot {
namespace {

std::string Quoted(const std::string& text, char separator) {
  if (text.find(separator) == std::string::npos && text.find('"') == std::string::npos &&
      text.find('\n') == std::string::npos)
    return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// The shortest text that reads back as the same double.
std::string Number(double value, bool decimalComma) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, error == std::errc() ? end : buffer);
  if (decimalComma) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

}  // namespace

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
    if (p.XData >= 0 && static_cast<std::size_t>(p.XData) >= count) continue;
    if (xData == -2) xData = p.XData;
    if (p.XData != xData) continue;
    if (std::find(columns.begin(), columns.end(), p.Data) == columns.end()) columns.push_back(p.Data);
    const std::size_t rows = document.Column(static_cast<std::size_t>(p.Data)).size();
    first = std::min(first, static_cast<std::size_t>(std::max(0, p.Start)));
    end = std::max(end, p.End < 0 ? rows : std::min(rows, static_cast<std::size_t>(p.End)));
  }
  if (columns.empty()) throw CInvalidArgument("the graph has no plot that shows a column");
  const char separator = static_cast<char>(document.Separator() & 0xFF);
  const bool comma = document.Import().decimalComma;
  const std::u16string& format = document.DataTimeFormat();
  const auto field = [&](std::size_t column, double value) -> std::string {
    if (std::isnan(value)) return {};
    if (document.IsDateColumn(column) && !format.empty()) {
      if (const auto instant = FromOleDate(value)) {
        return Quoted(ToUtf8(FormatDateTime(*instant, format)), separator);
      }
    }
    return Number(value, comma);
  };

  std::string out;
  out += xData < 0 ? std::string("Row")
                   : Quoted(ToUtf8(document.ColumnName(static_cast<std::size_t>(xData))), separator);
  for (const int c : columns)
    out += separator + Quoted(ToUtf8(document.ColumnName(static_cast<std::size_t>(c))), separator);
  out += '\n';
  const CWAxis& axis = page.Graph()->Axes().Item(1);
  const double lo = std::min(axis.Min(), axis.Max()), hi = std::max(axis.Min(), axis.Max());
  const XyColumn* xs = xData >= 0 ? &document.Column(static_cast<std::size_t>(xData)) : nullptr;
  if (xs) end = std::min(end, xs->size());
  for (std::size_t r = first; r < end; ++r) {
    const double x = xs ? (*xs)[r] : static_cast<double>(r);
    if (!(x >= lo && x <= hi)) continue;
    out += xs ? field(static_cast<std::size_t>(xData), x) : std::to_string(r);
    for (const int c : columns) {
      const XyColumn& column = document.Column(static_cast<std::size_t>(c));
      out += separator;
      if (r < column.size()) out += field(static_cast<std::size_t>(c), column[r]);
    }
    out += '\n';
  }
  return out;
}

}  // namespace vexaplot
