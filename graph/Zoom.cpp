// Zoom commands and the point-marker rule of a graph page.
#include <cmath>
#include <string>

#include "ChildFrameData.h"
#include "Errors.h"
#include "GraphPage.h"

namespace vexaplot {

void CGraphPage::ZoomAll() {
  CWCollection<CWAxis>& axes = m_graph->Axes();
  for (int i = 1; i <= axes.Count(); ++i) {
    CWAxis& axis = axes.Item(i);
    axis.SetAuto(true);
    axis.RescaleToData();
  }
  UpdatePointMarkers();
}

void CGraphPage::ZoomOut() {
  CWAxis& x = AxisNamed(QStringLiteral("XAxis"), 1);
  CWAxis& y = AxisNamed(QStringLiteral("YAxis-1"), 2);
  const double xMin = x.Min(), xMax = x.Max();
  const double yMin = y.Min(), yMax = y.Max();
  const double dx = xMax - xMin;
  const double dy = y.Log() ? 0.0 : yMax - yMin;
  x.SetRange(xMin - dx, xMax + dx);
  y.SetRange(yMin - dy, yMax + dy);
  UpdatePointMarkers();
}

bool CGraphPage::MarkersVisible(double span, double width, double firstX, double lastX,
                                std::size_t rows) {
  if (rows == 0) return false;
  // Descending X counts like ascending: the distance between neighbours is what shows.
  const double step = std::fabs(lastX - firstX) / static_cast<double>(rows);
  const double pixels = width / (span / step);
  return pixels > 10.0;  // NaN (no span and no step) shows none
}

void CGraphPage::UpdatePointMarkers() {
  FitGraph();
  const CWAxis& x = AxisNamed(QStringLiteral("XAxis"), 1);
  const double span = x.Max() - x.Min();
  int left = 0, top = 0, width = 0, height = 0;
  m_graph->GetPlotArea(left, top, width, height);
  for (const auto& p : m_plots) {
    if (!p->document || p->document->ColumnCount() == 0 || p->Data < 0) continue;
    if (static_cast<std::size_t>(p->Data) >= p->document->ColumnCount()) {
      throw CInvalidArgument("data column " + std::to_string(p->Data) +
                             " is not in the plot's document");
    }
    const XyColumn& column = p->document->Columns()[static_cast<std::size_t>(p->Data)];
    if (column.empty()) continue;
    const bool show = MarkersVisible(span, width, column.front().x, column.back().x, column.size());
    p->plot->SetMarkerStyle(show ? p->Point : 0);
  }
}

}  // namespace vexaplot
