/*
 * A cursor drawn as an endless straight line on the canvas's overlay layer. Each setter stores its
 * value and calls Apply, which places the line's two points at the stored X or Y, sets the dashed
 * pen and asks for a redraw. AttachAxes ties both points to the plot's coordinates; after Detach,
 * Apply does nothing.
 */
#include "WCursor.h"

#include <qcustomplot.h>

#include <cmath>

#include "Colorref.h"
#include "Errors.h"
#include "WAxis.h"
#include "WGraph.h"

namespace vexaplot {

CWCursor::CWCursor(CWGraph& graph, QString name) : m_graph(graph), m_name(std::move(name)) {
  m_line = new QCPItemStraightLine(graph.Canvas());
  m_line->setLayer(QStringLiteral("overlay"));
}

void CWCursor::SetX(double x) {
  m_x = x;
  Apply();
}

void CWCursor::SetY(double y) {
  m_y = y;
  Apply();
}

void CWCursor::SetColor(std::uint32_t color) {
  m_color = color;
  Apply();
}

void CWCursor::SetKind(int kind) {
  // On a rejected kind, m_kind keeps its old value.
  if (kind != kVertical && kind != kHorizontal) {
    throw CInvalidArgument("cursor kind " + std::to_string(kind) + " is not 2 or 6");
  }
  m_kind = kind;
  Apply();
}

void CWCursor::AttachAxes(CWAxis& xAxis, CWAxis& yAxis) {
  for (QCPItemPosition* p : {m_line->point1, m_line->point2}) {
    p->setType(QCPItemPosition::ptPlotCoords);
    p->setAxes(xAxis.Handle(), yAxis.Handle());
  }
  m_line->setClipAxisRect(xAxis.Handle()->axisRect());
  Apply();
}

void CWCursor::Detach() {
  m_graph.Canvas()->removeItem(m_line);
  m_line = nullptr;
}

double CWCursor::PixelDistance(const QPointF& pos) const {
  const QPointF a = m_line->point1->pixelPosition();
  const QPointF b = m_line->point2->pixelPosition();
  // Both points share the cursor's X (vertical) or Y (horizontal), so either point gives the
  // line's pixel position.
  return m_kind == kVertical ? std::fabs(pos.x() - a.x()) : std::fabs(pos.y() - b.y());
}

void CWCursor::MoveToPixel(const QPointF& pos) {
  const double x = m_line->point1->keyAxis()->pixelToCoord(pos.x());
  const double y = m_line->point1->valueAxis()->pixelToCoord(pos.y());
  if (m_kind == kVertical) {
    m_x = x;
  } else {
    m_y = y;
  }
  Apply();
}

void CWCursor::Apply() {
  if (!m_line) return;
  if (m_kind == kVertical) {
    // Two distinct points fix the direction; for example, a cursor at x=3 runs through (3,1) and
    // (3,2).
    m_line->point1->setCoords(m_x, 1);  // 1 and 2 are valid on a logarithmic axis too
    m_line->point2->setCoords(m_x, 2);
  } else {
    m_line->point1->setCoords(1, m_y);
    m_line->point2->setCoords(2, m_y);
  }
  m_line->setPen(QPen(FromColorref(m_color), 1.5, Qt::DashLine));
  m_graph.RequestRedraw();
}

}  // namespace vexaplot
