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
// The span of an X axis typed as text: a positive number of X units ("500": the last 500
// rows while X is the row number). On a date-time axis the number is seconds, or it takes a
// unit: "ms", "s", "min", "h" or "d" ("10 min", "2 h", "1.5d"), and the result is in days.
// Nothing for an empty text, a span that is not above zero, or a unit on a numeric axis.
std::optional<double> ParseAxisSpan(const QString& text, bool dateTime);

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
  // The span that following the end shows, as typed (see ParseAxisSpan); empty for none.
  const QString& Span() const { return m_span; }
  // Whether the axis follows the end of its data (with a span, while automatic).
  bool FollowEnd() const { return m_followEnd; }
  // True while the range is held at Span ending at the greatest X of the data: FollowEnd, Auto
  // and a span that the format reads.
  bool HoldsEnd() const;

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
  // Throws CInvalidArgument, keeping the span it had, for a text that ParseAxisSpan does not
  // read under the axis's format. While the axis holds the end, the range follows at once.
  void SetSpan(const QString& text);
  // With resume, turning it on makes the axis automatic again, and the automatic axes fit
  // their data at once (the span at the end, or all of it once off); without, no range
  // changes.
  void SetFollowEnd(bool on, bool resume = true);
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
  bool m_followEnd = false;
  QString m_span;
  CWAxisSide m_firstSide{*this};
  CWAxisSide m_secondSide{*this};
};

}  // namespace vexaplot
