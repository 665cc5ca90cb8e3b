/*
 * Wraps one QCustomPlot axis for the graph control: the axis keeps its own settings (log scale,
 * format text, title, tint, span, follow-end, auto-range) and pushes them onto the QCPAxis, then
 * asks the owning graph to redraw. A change of format or scale type rebuilds the ticker through
 * ApplyTicker, and Rebind carries every setting and the current range over to a new QCPAxis.
 * RescaleToData takes the extent of the data from DataRange and shapes it into the range shown.
 * ParseAxisSpan is shared by SetSpan's check and by the fixed-span range of an axis that follows
 * the end.
 */
#include "WAxis.h"

#include <qcustomplot.h>

#include <array>
#include <cmath>
#include <utility>

#include "AxisFormat.h"
#include "Colorref.h"
#include "Errors.h"
#include "WGraph.h"

namespace vexaplot {

// Splits the trailing letters off as a unit; on a date axis the result is in days, so "10 min"
// gives 10*60/86400 ≈ 0.00694. A number that is zero, negative, not finite or unparseable gives
// nothing, and so does any unit on an axis that is not a date axis.
std::optional<double> ParseAxisSpan(const QString& text, bool dateTime) {
  static constexpr std::array<std::pair<const char*, double>, 5> kUnits{
      {{"ms", 0.001}, {"s", 1}, {"min", 60}, {"h", 3600}, {"d", 86400}}};
  const QString trimmed = text.trimmed();
  qsizetype split = trimmed.size();  // the unit: the letters at the end
  while (split > 0 && trimmed[split - 1].isLetter()) --split;
  bool ok = false;
  const double number = trimmed.left(split).trimmed().toDouble(&ok);  // C locale
  if (!ok || !(number > 0) || !std::isfinite(number)) return std::nullopt;
  const QString unit = trimmed.mid(split).toLower();
  if (!dateTime) return unit.isEmpty() ? std::optional<double>(number) : std::nullopt;
  // No unit means seconds; 0 marks a unit not in the table. The unit is lowered first, so "MIN"
  // matches too.
  double seconds = unit.isEmpty() ? 1 : 0;
  for (const auto& [name, factor] : kUnits) {
    if (unit == QLatin1String(name)) seconds = factor;
  }
  if (seconds == 0) return std::nullopt;
  return number * seconds / 86400.0;
}

// Two boolean views of the single Opposite flag of the axis, so setting either one also sets the
// other.
bool CWAxisSide::OnNormalSide() const { return !m_axis.Opposite(); }
bool CWAxisSide::OnOppositeSide() const { return m_axis.Opposite(); }
void CWAxisSide::SetOnNormalSide(bool on) { m_axis.SetOpposite(!on); }
void CWAxisSide::SetOnOppositeSide(bool on) { m_axis.SetOpposite(on); }

CWAxis::CWAxis(CWGraph& graph, QCPAxis* axis, bool isX, QString name)
    : m_graph(graph), m_axis(axis), m_isX(isX), m_name(std::move(name)) {
  // m_axis already points at axis here, so Rebind re-applies its own range while setting scale,
  // ticker, title and style.
  Rebind(axis);
}

double CWAxis::Min() const { return m_axis->range().lower; }
double CWAxis::Max() const { return m_axis->range().upper; }

void CWAxis::SetLog(bool log) {
  if (log == m_log) return;
  m_log = log;
  m_axis->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
  // The ticker depends on the scale type, and a logarithmic data range counts only one sign, so
  // both are redone.
  ApplyTicker();
  if (m_auto) RescaleToData();
  m_graph.RequestRedraw();
}

// A bound set beyond the other one moves the other along, keeping the span (the ratio on a
// logarithmic axis), so that Min and Max set one after the other give the range asked for
// whatever the range was before.
void CWAxis::SetMin(double value) {
  const QCPRange range = m_axis->range();
  // Example: on [0, 10], SetMin(15) gives [15, 25]; on a log axis [1, 100], SetMin(1000) gives
  // [1000, 100000].
  if (value >= range.upper) {
    m_axis->setRange(m_log ? QCPRange(value, value * (range.upper / range.lower))
                           : QCPRange(value, value + range.size()));
  } else {
    m_axis->setRangeLower(value);
  }
  m_graph.RequestRedraw();
}

void CWAxis::SetMax(double value) {
  const QCPRange range = m_axis->range();
  // Example: on [10, 20], SetMax(5) gives [-5, 5].
  if (value <= range.lower) {
    m_axis->setRange(m_log ? QCPRange(value / (range.upper / range.lower), value)
                           : QCPRange(value - range.size(), value));
  } else {
    m_axis->setRangeUpper(value);
  }
  m_graph.RequestRedraw();
}

void CWAxis::SetAuto(bool on) {
  m_auto = on;
  if (on) RescaleToData();
}

void CWAxis::SetFormat(const QString& format) {
  m_format = format;
  ApplyTicker();
  m_graph.RequestRedraw();
}

void CWAxis::SetTitle(const QString& title) {
  m_title = title;
  m_axis->setLabel(title);
  m_graph.RequestRedraw();
}

bool CWAxis::HoldsEnd() const {
  return m_isX && m_followEnd && m_auto && ParseAxisSpan(m_span, IsDateTimeFormat(m_format));
}

void CWAxis::SetSpan(const QString& text) {
  // Empty text is accepted and clears the span; the check uses the current format.
  if (!text.trimmed().isEmpty() && !ParseAxisSpan(text, IsDateTimeFormat(m_format))) {
    throw CInvalidArgument("\"" + text.toStdString() + "\" is not a span" +
                           (IsDateTimeFormat(m_format) ? " (e.g. 500, 10 min, 2 h)" : ""));
  }
  m_span = text.trimmed();
  // The refit goes through the graph so that Y axes fitted to the visible X range follow as well.
  if (m_isX && m_followEnd && m_auto) m_graph.RefitAutoAxes();
}

void CWAxis::SetFollowEnd(bool on, bool resume) {
  m_followEnd = on;
  if (!m_isX || !resume) return;
  // Resuming with on switches auto on; switching off leaves auto as it was.
  m_auto = m_auto || on;
  if (m_auto) m_graph.RefitAutoAxes();
}

void CWAxis::SetTint(std::optional<std::uint32_t> color) {
  if (color == m_tint) return;
  m_tint = color;
  Restyle();
}

void CWAxis::Restyle() {
  // The graph style is laid down first so that clearing the tint returns the axis to it; a tint
  // overrides the pens and label colours.
  m_graph.StyleAxis(*m_axis);
  if (m_tint) {
    const QColor tint = FromColorref(*m_tint);
    m_axis->setBasePen(QPen(tint, 1));
    m_axis->setTickPen(QPen(tint, 1));
    m_axis->setSubTickPen(QPen(tint, 1));
    m_axis->setTickLabelColor(tint);
    m_axis->setLabelColor(tint);
  }
}

void CWAxis::SetOpposite(bool opposite) {
  if (opposite == m_opposite) return;
  m_opposite = opposite;
  m_graph.MoveAxis(*this);
}

void CWAxis::SetRange(double min, double max) {
  m_axis->setRange(QCPRange(min, max));  // QCPRange orders and sanitises the bounds
  m_graph.RequestRedraw();
}

void CWAxis::RescaleToData() {
  const std::optional<QCPRange> found = DataRange();
  if (!found) return;
  QCPRange range = *found;
  const QCPRange now = m_axis->range();
  if (HoldsEnd()) {
    // A window of the span ending at the last value: data up to 100 with span 10 gives [90, 100].
    range = QCPRange(range.upper - *ParseAxisSpan(m_span, IsDateTimeFormat(m_format)), range.upper);
  } else if (range.lower == range.upper) {
    // One value: the range keeps its span (its ratio on a logarithmic axis) around it.
    const double center = range.lower;
    if (m_log) {
      // Example: current [1, 100] gives half = 10, so a single value 5 becomes [0.5, 50].
      const double half = std::sqrt(now.upper / now.lower);
      range = QCPRange(center / half, center * half);
    } else {
      range = QCPRange(center - now.size() / 2, center + now.size() / 2);
    }
  } else if (!m_isX) {
    // Values at the edges stay clear of the axis line and the frame.
    if (m_log) {
      // On a log axis the margin is the same fraction taken in log space, via the ratio raised to
      // kValueMargin.
      const double factor = std::pow(range.upper / range.lower, kValueMargin);
      range = QCPRange(range.lower / factor, range.upper * factor);
    } else {
      const double margin = range.size() * kValueMargin;
      range = QCPRange(range.lower - margin, range.upper + margin);
    }
  }
  m_axis->setRange(range);
  m_graph.RequestRedraw();
}

std::optional<QCPRange> CWAxis::DataRange() const {
  // A log axis cannot cross zero, so only values of the sign of the current range count.
  const QCP::SignDomain domain =
      !m_log ? QCP::sdBoth : (m_axis->range().upper < 0 ? QCP::sdNegative : QCP::sdPositive);
  std::optional<QCPRange> range;
  // When the X axis does not span all the data itself, Y fits only the values under the X range
  // shown; with no such values the result is nothing.
  if (!m_isX && m_graph.FitYToVisible() &&
      (!m_graph.Axes().Item(1).Auto() || m_graph.Axes().Item(1).HoldsEnd())) {
    const CWAxis& x = m_graph.Axes().Item(1);
    // The values of the X range shown, read from the plots' coarser copies where they serve.
    const int sign = domain == QCP::sdBoth ? 0 : domain == QCP::sdPositive ? 1 : -1;
    for (const auto& plot : m_graph.Plots()) {
      if (&plot->YAxis() != this) continue;
      const auto values = plot->ValuesBetween(x.Min(), x.Max(), sign);
      if (!values) continue;
      const QCPRange r(values->first, values->second);
      if (range) {
        range->expand(r);
      } else {
        range = r;
      }
    }
    return range;
  }
  for (QCPAbstractPlottable* plottable : m_axis->plottables()) {
    if (!plottable->realVisibility()) continue;
    bool found = false;
    const QCPRange r = plottable->keyAxis() == m_axis ? plottable->getKeyRange(found, domain)
                                                      : plottable->getValueRange(found, domain);
    if (!found) continue;
    if (range) {
      range->expand(r);
    } else {
      range = r;
    }
  }
  return range;
}

void CWAxis::Rebind(QCPAxis* axis) {
  // The range is read from the old axis before switching, so it carries over.
  const QCPRange range = m_axis->range();
  m_axis = axis;
  m_axis->setScaleType(m_log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
  m_axis->setRange(range);
  ApplyTicker();
  m_axis->setLabel(m_title);
  Restyle();
}

// The axis is passed so that a date ticker can limit its ticks to what their labels fit.
void CWAxis::ApplyTicker() { m_axis->setTicker(MakeTicker(m_format, m_log, m_axis)); }

}  // namespace vexaplot
