#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QCPAxis;
class QCPRange;

namespace vexaplot {

class CWAxis;
class CWGraph;

// One side of an axis: whether the axis stands on its normal side of the plot area (left for
// Y, bottom for X) or on the opposite one (right, top). Both sides of an axis report and move
// the same placement: an axis stands on one side at a time.
class CWAxisSide {
 public:
  explicit CWAxisSide(CWAxis& axis) : m_axis(axis) {}

  bool OnNormalSide() const;
  bool OnOppositeSide() const;
  // Setting one of the two moves the axis; OnNormalSide(true) equals OnOppositeSide(false).
  void SetOnNormalSide(bool on);
  void SetOnOppositeSide(bool on);

 private:
  CWAxis& m_axis;
};

// An axis of the graph control: "XAxis" (the one X axis) or one of the Y axes.
//
// Auto: while true, the control fits the range to the data whenever a plot on the axis gets
// new points: the X axis from the first to the last X, a Y axis with a margin of kValueMargin
// of the span (of the decades on a logarithmic axis) below and above the values, so that
// values at the edges stay clear of the axis line and the frame. Min and Max read the range as
// drawn, margin included. A range set through Min, Max or SetRange stands until then; a zoom
// or pan made with the mouse switches Auto off for the axes it moved, so that the view the
// user chose survives the next data update. While the graph fits Y to the visible data
// (CWGraph::FitYToVisible) and the X axis is not automatic, an automatic Y axis fits the
// values inside the X range shown rather than all of them.
class CWAxis {
 public:
  static constexpr double kValueMargin = 0.03;

  CWAxis(CWGraph& graph, QCPAxis* axis, bool isX, QString name);
  CWAxis(const CWAxis&) = delete;
  CWAxis& operator=(const CWAxis&) = delete;

  const QString& Name() const { return m_name; }
  bool Log() const { return m_log; }
  double Min() const;
  double Max() const;
  bool Auto() const { return m_auto; }
  const QString& Format() const { return m_format; }
  // The text shown beside the axis (its quantity and unit); empty for none.
  const QString& Title() const { return m_title; }
  CWAxisSide& FirstSide() { return m_firstSide; }
  CWAxisSide& SecondSide() { return m_secondSide; }
  bool IsXAxis() const { return m_isX; }
  bool Opposite() const { return m_opposite; }

  void SetName(const QString& name) { m_name = name; }
  // A logarithmic axis shows only positive values; its range is made positive.
  void SetLog(bool log);
  void SetMin(double value);
  void SetMax(double value);
  // Setting Auto to true fits the range to the data at once.
  void SetAuto(bool on);
  // Tick labels follow the format language of AxisFormat.h.
  void SetFormat(const QString& format);
  void SetTitle(const QString& title);
  // Draws the axis line, ticks, numbers and title in color (a plot's colour as 0x00BBGGRR), or
  // in the look's text colour again for nothing.
  void SetTint(std::optional<std::uint32_t> color);
  std::optional<std::uint32_t> Tint() const { return m_tint; }
  // Gives the drawing axis the look's colours and fonts again, and the tint.
  void Restyle();
  // Moves the axis to the opposite side of the plot area (right, top) or back.
  void SetOpposite(bool opposite);

  // Bounds in either order; a logarithmic axis keeps only positive bounds.
  void SetRange(double min, double max);
  // Fits the range to the points of the visible plots on this axis (a Y axis with its margin);
  // nothing without points. A single value keeps the span around it.
  void RescaleToData();

  // The drawing library's axis; replaced when the axis changes sides.
  QCPAxis* Handle() const { return m_axis; }
  // Takes over a new drawing axis and gives it this axis's settings.
  void Rebind(QCPAxis* axis);

 private:
  void ApplyTicker();
  // The range of the points of the visible plots on this axis, nothing without points.
  std::optional<QCPRange> DataRange() const;

  CWGraph& m_graph;
  QCPAxis* m_axis;
  bool m_isX;
  QString m_name;
  QString m_format;
  QString m_title;
  std::optional<std::uint32_t> m_tint;
  bool m_log = false;
  bool m_auto = true;
  bool m_opposite = false;
  CWAxisSide m_firstSide{*this};
  CWAxisSide m_secondSide{*this};
};

}  // namespace vexaplot
