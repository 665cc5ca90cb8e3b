#pragma once

#include <QPointF>
#include <QString>
#include <cstdint>

class QCPItemStraightLine;

namespace vexaplot {

class CWAxis;
class CWGraph;

// A cursor of the graph control: a vertical line at X (Kind 2) or a horizontal line at Y on
// the first Y axis (Kind 6), which the user drags in mouse mode 2.
class CWCursor {
 public:
  static constexpr int kVertical = 2;
  static constexpr int kHorizontal = 6;

  CWCursor(CWGraph& graph, QString name);
  CWCursor(const CWCursor&) = delete;
  CWCursor& operator=(const CWCursor&) = delete;

  const QString& Name() const { return m_name; }
  double X() const { return m_x; }
  double Y() const { return m_y; }
  std::uint32_t Color() const { return m_color; }
  int Kind() const { return m_kind; }

  void SetName(const QString& name) { m_name = name; }
  void SetX(double x);
  void SetY(double y);
  void SetColor(std::uint32_t color);
  // 2 or 6; throws CInvalidArgument for other values.
  void SetKind(int kind);

  // The control's own use.
  void AttachAxes(CWAxis& xAxis, CWAxis& yAxis);
  void Detach();
  // Distance in pixels from a point of the control to the cursor line.
  double PixelDistance(const QPointF& pos) const;
  // Moves the cursor to the data position under a pixel of the control.
  void MoveToPixel(const QPointF& pos);

 private:
  void Apply();

  CWGraph& m_graph;
  QString m_name;
  QCPItemStraightLine* m_line = nullptr;
  double m_x = 0;
  double m_y = 0;
  std::uint32_t m_color = 0;
  int m_kind = kVertical;
};

}  // namespace vexaplot
