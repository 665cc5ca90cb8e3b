// Cursors of a graph page and their readout lines.
#include <algorithm>
#include <array>
#include <string>

#include "AxisFormat.h"
#include "ChildFrameData.h"
#include "ErrorText.h"
#include "Errors.h"
#include "GraphPage.h"
#include "ReadoutFormat.h"

namespace vexaplot {
namespace {

// Label names are a prefix and a number: ("DCX", 1) gives DCX1.
QString Numbered(const char* prefix, int number) {
  return QString::fromLatin1(prefix) + QString::number(number);
}

// One watcher for every page, made on first use; SetReadoutWatcher replaces it, and place calls it
// on each readout it sets.
CGraphPage::ReadoutWatcher& Watcher() {
  static CGraphPage::ReadoutWatcher watcher;
  return watcher;
}

}  // namespace

// Bits 0 to 2 of n turn red, green and blue on or off, and bits 3 and 4 pick which pair of shades
// stands for off and on, so the colours repeat every 32 cursors. The result is packed with red in
// the low byte. n = 1 gives c = 0, red 0xFF and green and blue 0x00; n = 8 gives c = 2 and 0x80 in
// all three.
std::uint32_t CGraphPage::CursorColor(int n) {
  static constexpr std::array<std::uint32_t, 8> kShades{0x00, 0xFF, 0x80, 0xFF,
                                                        0x40, 0x80, 0xC0, 0xFF};
  const int c = 2 * ((n >> 3) & 3);
  const auto shade = [&](int bit) { return kShades[static_cast<std::size_t>(c + bit)]; };
  const std::uint32_t red = shade(n & 1);
  const std::uint32_t green = shade((n >> 1) & 1);
  const std::uint32_t blue = shade((n >> 2) & 1);
  // All three are zero only when n is a multiple of 32, which then gets a fixed colour instead.
  if (red == 0 && green == 0 && blue == 0) return 0x40 | (0x80 << 8) | (0xC0 << 16);
  return red | (green << 8) | (blue << 16);
}

void CGraphPage::SetReadoutWatcher(ReadoutWatcher watcher) { Watcher() = std::move(watcher); }

void CGraphPage::AddCursor(int kind) {
  const bool x = kind == CWCursor::kVertical;
  if (!x && kind != CWCursor::kHorizontal) {
    throw CInvalidArgument("cursor kind " + std::to_string(kind) + " is not 2 or 6");
  }
  CWCollection<CWCursor>& cursors = m_graph->Cursors();
  CWCursor& cursor = cursors.Add();
  // Count after Add is the new cursor's number, counted from 1, which also picks its colour and
  // its readout line n + m_legendRows.
  const int n = cursors.Count();
  cursor.SetColor(CursorColor(n));
  cursor.SetX(m_contextPoint.x());
  cursor.SetY(m_contextPoint.y());
  cursor.SetKind(kind);
  // Cursor numbers of each kind, in the order added; the first one is the base of every difference
  // line.
  std::vector<int>& numbers = x ? m_xCursors : m_yCursors;
  numbers.push_back(n);
  // Readouts stand inside the plot area, on a box that keeps them legible in any colour.
  AddLabel(LabelKind::Cursor, n - 1, QString(), cursor.Color(),
           static_cast<double>(m_lineHeight) * (n + m_legendRows))
      .SetReadout(true);
  const int m = static_cast<int>(numbers.size());
  if (m >= 2) {
    // A provisional line: UpdateAllCursorReadouts below sets every readout's final text and line.
    const int top = m_legendRows + n + m_differenceLines + 1;
    AddLabel(x ? LabelKind::XDifference : LabelKind::YDifference, m - 2,
             x ? QStringLiteral("DX") : QStringLiteral("DY"), cursor.Color(),
             static_cast<double>(m_lineHeight) * top)
        .SetReadout(true);
  }
  UpdateAllCursorReadouts();
}

void CGraphPage::DeleteCursor() {
  CWCollection<CWCursor>& cursors = m_graph->Cursors();
  const int n = cursors.Count();
  // Only the highest-numbered cursor is removed, and it is always the last entry of its list, so
  // its difference label is the one numbered m - 2.
  const auto drop = [&](std::vector<int>& numbers, const char* prefix) {
    const auto at = std::find(numbers.begin(), numbers.end(), n);
    if (at == numbers.end()) return;
    const int m = static_cast<int>(numbers.size());
    if (m >= 2) {
      m_graph->Labels().Remove(Numbered(prefix, m - 2));
      --m_differenceLines;
    }
    numbers.erase(at);
  };
  drop(m_xCursors, "DCX");
  drop(m_yCursors, "DCY");
  // With no cursors nothing is removed, but the readouts are still refreshed.
  if (n > 0) {
    cursors.Remove(n);
    m_graph->Labels().Remove(Numbered("C", n - 1));
  }
  UpdateAllCursorReadouts();
}

void CGraphPage::UpdateAllCursorReadouts() {
  for (int n = 1; n <= m_graph->Cursors().Count(); ++n) UpdateCursorReadout(n);
  emit ReadoutsChanged();
}

void CGraphPage::UpdateCursorReadout(int a) {
  CWCollection<CWCursor>& cursors = m_graph->Cursors();
  CWCollection<CWLabel>& labels = m_graph->Labels();
  const CWCursor& cursor = cursors.Item(a);
  const int count = cursors.Count();
  const double h = m_lineHeight;
  const auto place = [&](const QString& name, const QString& text, int line) {
    CWLabelText& label = labels.Item(name).Text();
    label.SetValue(text);
    label.SetTop(h * line);
    if (Watcher()) Watcher()(name, text);
  };
  // Each X cursor's update rewrites all DX lines, each measured from the first X cursor; they sit
  // below all count cursor lines.
  if (cursor.Kind() == CWCursor::kVertical) {
    const CWAxis& xAxis = AxisNamed(QStringLiteral("XAxis"), 1);
    const bool dateAxis = IsDateTimeFormat(xAxis.Format());
    // The automatic date format reads out as its ticks write dates, to the detail shown.
    const QString readout =
        IsAutoDateTimeFormat(xAxis.Format())
            ? FormatAutoDate(cursor.X(), AutoDateDecimals(xAxis.Max() - xAxis.Min()))
            : XReadout(cursor.X(), dateAxis);
    place(Numbered("C", a - 1), readout, m_legendRows + a);
    for (std::size_t i = 1; i < m_xCursors.size(); ++i) {
      double d = cursors.Item(m_xCursors[i]).X() - cursors.Item(m_xCursors[0]).X();
      // On a date axis the difference is a span of time, read in days, hours and so on.
      const QString span = dateAxis ? FormatDuration(d * 86400) : FormatEngineering(d);
      const int line = count + static_cast<int>(i) + m_legendRows;
      place(Numbered("DCX", static_cast<int>(i) - 1), "DX=" + span, line);
    }
  } else if (cursor.Kind() == CWCursor::kHorizontal) {
    QString text = QStringLiteral("Y=");
    for (const double v : YValues(cursor)) text += FormatEngineering(v) + QLatin1Char(' ');
    place(Numbered("C", a - 1), text, m_legendRows + a);
    // DY lines go below the DX lines, of which there is one fewer than there are X cursors.
    const int xLines = std::max(static_cast<int>(m_xCursors.size()) - 1, 0);
    for (std::size_t i = 1; i < m_yCursors.size(); ++i) {
      const std::vector<double> y0 = YValues(cursors.Item(m_yCursors[0]));
      const std::vector<double> yi = YValues(cursors.Item(m_yCursors[i]));
      QString difference = QStringLiteral("DY=");
      // y0 and yi have one entry per Y axis, read from the same axis collection, so k stays in
      // range for both.
      for (std::size_t k = 0; k < yi.size(); ++k) {
        difference += FormatEngineering(yi[k] - y0[k]) + QLatin1Char(' ');
      }
      const int line = count + xLines + static_cast<int>(i) + m_legendRows;
      place(Numbered("DCY", static_cast<int>(i) - 1), difference, line);
    }
  }
}

void CGraphPage::MoveCursor(int number, QPointF position) {
  CWCursor& cursor = m_graph->Cursors().Item(number);
  cursor.SetX(position.x());
  cursor.SetY(position.y());
  // Only this cursor's readout is refreshed; for an X cursor that still rewrites every DX line.
  UpdateCursorReadout(number);
  emit ReadoutsChanged();
}

QString CGraphPage::XReadout(double x, bool dateAxis) {
  if (!dateAxis) return "X=" + FormatEngineering(x);
  // These CInvalidArgument errors reach the user as their whole message through ErrorText.
  if (m_plots.empty()) throw CInvalidArgument("a date readout needs a plot on the page");
  const CChildFrameData* document = m_plots.front()->document;
  if (!document) {
    throw CInvalidArgument("a date readout needs the first plot's document for its date format");
  }
  return FormatDateReadout(x, document->DataTimeFormat());
}

std::vector<double> CGraphPage::YValues(const CWCursor& cursor) {
  CWCollection<CWAxis>& axes = m_graph->Axes();
  const CWAxis& first = axes.Item(2);
  const double y = cursor.Y();
  // Axis 2 is the first Y axis, and y's fraction of its range is carried linearly onto every
  // further axis: y = 5 on 0..10 gives r = 0.5, which is 150 on an axis from 100 to 200.
  const double r = (y - first.Min()) / (first.Max() - first.Min());
  std::vector<double> values{y};
  for (int k = 3; k <= axes.Count(); ++k) {
    const CWAxis& axis = axes.Item(k);
    values.push_back(r * (axis.Max() - axis.Min()) + axis.Min());
  }
  return values;
}

void CGraphPage::OnCursorMoved(int cursor) {
  // While the user drags, a readout that fails is told once, and again only after readouts
  // worked in between.
  try {
    UpdateCursorReadout(cursor);
    m_cursorErrorTold.clear();
    emit ReadoutsChanged();
  } catch (const std::exception& e) {
    const QString text = ErrorText(e, QStringLiteral("show the cursor readout of %1").arg(m_name));
    if (text == m_cursorErrorTold) return;
    m_cursorErrorTold = text;
    Tell(text);
  }
}

}  // namespace vexaplot
