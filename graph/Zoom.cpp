// Zoom commands and the point-marker rule of a graph page.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "AxisFormat.h"
#include "ChildFrameData.h"
#include "Errors.h"
#include "GraphPage.h"

namespace vexaplot {

void CGraphPage::ZoomAll() {
  CWCollection<CWAxis>& axes = m_graph->Axes();
  // While a document follows its file the X axis goes back to the end of the data; otherwise
  // everything is shown.
  const bool follows = std::any_of(m_plots.begin(), m_plots.end(), [](const auto& p) {
    return p->document != nullptr && p->document->Follows();
  });
  if (!follows && axes.Item(1).FollowEnd()) axes.Item(1).SetFollowEnd(false);
  for (int i = 1; i <= axes.Count(); ++i) {
    CWAxis& axis = axes.Item(i);
    axis.SetAuto(true);
    axis.RescaleToData();
  }
  UpdatePointMarkers();
}

bool CGraphPage::FollowsEnd() const { return m_graph->Axes().Item(1).HoldsEnd(); }

void CGraphPage::SetFollowsEnd(bool on) {
  CWAxis& x = m_graph->Axes().Item(1);
  if (on && x.Span().isEmpty()) {
    x.SetSpan(
        QString::fromLatin1(IsDateTimeFormat(x.Format()) ? kDefaultTimeSpan : kDefaultRowSpan));
  }
  if (on) {
    x.SetFollowEnd(true);
  } else if (x.FollowEnd()) {
    x.SetAuto(false);  // the range shown stays
    x.SetFollowEnd(false);
  }
  UpdatePointMarkers();
}

void CGraphPage::ZoomOut() {
  CWAxis& x = AxisNamed(QStringLiteral("XAxis"), 1);
  CWAxis& y = AxisNamed(QStringLiteral("YAxis-1"), 2);
  const double xMin = x.Min(), xMax = x.Max();
  const double yMin = y.Min(), yMax = y.Max();
  const double dy = y.Log() ? 0.0 : yMax - yMin;
  if (x.Log()) {
    const double ratio = xMax / xMin;  // the span in decades, tripled around its centre
    x.SetRange(xMin / ratio, xMax * ratio);
  } else {
    const double dx = xMax - xMin;
    x.SetRange(xMin - dx, xMax + dx);
  }
  y.SetRange(yMin - dy, yMax + dy);
  UpdatePointMarkers();
}

double CGraphPage::PointStep(double firstX, double lastX, std::size_t count) {
  if (count == 0) return std::numeric_limits<double>::quiet_NaN();
  // Descending X counts like ascending: the distance between neighbours is what shows.
  return std::fabs(lastX - firstX) / static_cast<double>(count);
}

bool CGraphPage::MarkersVisible(double span, double width, double step) {
  const double pixels = width / (span / step);
  return pixels > 10.0;  // NaN (no span and no step, or no points) shows none
}

void CGraphPage::UpdatePointMarkers() {
  FitGraph();
  const CWAxis& x = AxisNamed(QStringLiteral("XAxis"), 1);
  const double span = x.Max() - x.Min();
  int left = 0, top = 0, width = 0, height = 0;
  m_graph->GetPlotArea(left, top, width, height);
  for (const auto& p : m_plots) {
    const CChildFrameData* document = p->ColumnsDocument();
    if (!document || document->ColumnCount() == 0 || p->Data < 0) continue;
    if (static_cast<std::size_t>(p->Data) >= document->ColumnCount()) {
      throw CInvalidArgument("data column " + std::to_string(p->Data) +
                             " is not in the plot's document");
    }
    // Each plot by what it draws: plots sharing a column may have X values of their own.
    const CWPlot& plot = *p->plot;
    const int count = plot.PointCount();
    if (count == 0) continue;
    const double step = m_type == kHistogram ? std::fabs(1.0 / p->histogram.scale)
                                             : PointStep(plot.FirstX(), plot.LastX(),
                                                         static_cast<std::size_t>(count));
    p->plot->SetMarkerStyle(MarkersVisible(span, width, step) ? p->Point : 0);
  }
}

}  // namespace vexaplot
