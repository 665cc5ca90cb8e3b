/*
 * Builds the cursor measurement table of a graph page. Measure writes the header from the X
 * cursors, then one row per plot that has a data column, reading values from a CSampleIndex that
 * IndexOf caches per plot. The cache is tied to one page, so measuring another page drops every
 * cached index. A CInvalidArgument from a plot's binding is caught for that plot alone: its row is
 * padded with empty cells and a note is added.
 */
#include "Measurements.h"

#include <cmath>
#include <string>

#include "AxisFormat.h"
#include "ChildFrameData.h"
#include "DateTime.h"
#include "ErrorText.h"
#include "Errors.h"
#include "GraphPage.h"
#include "ReadoutFormat.h"

namespace vexaplot {
namespace {

// NaN marks a cell without a value and becomes an empty cell.
QString Cell(double v) { return std::isnan(v) ? QString() : FormatEngineering(v); }

// A cursor's place in the header: its date on a date-time axis, its number where it lies
// outside the dates that can be written.
QString CursorPlace(double x, bool dateAxis, const std::u16string& dateFormat) {
  if (dateAxis) {
    // A date the readout cannot write throws CInvalidArgument; falling through names the cursor by
    // its number instead.
    try {
      return FormatDateReadout(x, dateFormat);
    } catch (const CInvalidArgument&) {
    }
  }
  return FormatEngineering(x);
}

const XyColumn& ColumnOf(CChildFrameData& document, int index, const char* role) {
  // A bad index throws a CInvalidArgument naming the role, which Measure turns into a note rather
  // than failing the whole table.
  if (index < 0 || static_cast<std::size_t>(index) >= document.ColumnCount()) {
    throw CInvalidArgument(std::string(role) + " column " + std::to_string(index) +
                           " is not in the plot's document");
  }
  return document.Column(static_cast<std::size_t>(index));
}

}  // namespace

QString MeasurementTable::ToTabSeparated() const {
  // Every line ends in a newline, the last one too, and cells are joined with tabs without any
  // escaping.
  QString text = header.join(QLatin1Char('\t')) + QLatin1Char('\n');
  for (const QStringList& row : rows) text += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
  return text;
}

const CSampleIndex& CMeasurements::IndexOf(CGraphPage& page, int plot) {
  // Entries belong to one page; switching pages drops them all, so a plot number never reaches
  // another page's index.
  if (m_page != &page) {
    m_entries.clear();
    m_page = &page;
  }
  // The vector only grows, so entries past the current plot count stay but are not read.
  if (m_entries.size() < static_cast<std::size_t>(page.PlotCount())) {
    m_entries.resize(static_cast<std::size_t>(page.PlotCount()));
  }
  const _PlotData& p = page.Plot(plot);
  Entry& e = m_entries[static_cast<std::size_t>(plot)];
  if (!p.ColumnsDocument()) throw CInvalidArgument("the plot's source document is not open");
  CChildFrameData& document = *p.ColumnsDocument();
  // The columns' data pointer catches a replaced column set in the same document, and the
  // generation catches new data applied to the page; any difference rebuilds the index.
  const bool same = e.index && e.document == &document && e.columns == document.Columns().data() &&
                    e.data == p.Data && e.xData == p.XData && e.start == p.Start &&
                    e.end == p.End && e.generation == page.DataGeneration();
  if (same) return *e.index;
  const XyColumn& data = ColumnOf(document, p.Data, "data");
  const XyColumn* xs = p.XData >= 0 ? &ColumnOf(document, p.XData, "X data") : nullptr;
  const std::size_t rows = data.size();
  if (xs && xs->size() < rows) {
    throw CInvalidArgument("X data column " + std::to_string(p.XData) + " has fewer rows than " +
                           "the data column");
  }
  // Start is clamped to 0..rows, and an End that is negative or past the rows means all rows: 100
  // rows with Start -5 and End 200 give rows 0 to 100.
  const std::size_t first = std::min(static_cast<std::size_t>(std::max(p.Start, 0)), rows);
  const std::size_t end =
      p.End < 0 || static_cast<std::size_t>(p.End) > rows ? rows : static_cast<std::size_t>(p.End);
  // Reached only after every check passed; a throw above leaves the old entry, which the key check
  // rejects next time.
  e = Entry{&document,
            document.Columns().data(),
            p.Data,
            p.XData,
            p.Start,
            p.End,
            page.DataGeneration(),
            std::make_unique<CSampleIndex>(data, xs, first, end)};
  return *e.index;
}

MeasurementTable CMeasurements::Measure(CGraphPage& page) {
  MeasurementTable table;
  const std::vector<int>& numbers = page.XCursorNumbers();
  // Histogram pages and other page types get an empty table.
  if (numbers.empty() || page.Type() != CGraphPage::kXyPlot) return table;
  CWGraph& graph = *page.Graph();
  std::vector<double> xs;
  for (const int n : numbers) xs.push_back(graph.Cursors().Item(n).X());
  // Axis 1 is taken as the X axis; its format decides whether cursors are read as dates.
  const CWAxis& xAxis = graph.Axes().Item(1);
  const bool dateAxis = IsDateTimeFormat(xAxis.Format());
  const CChildFrameData* first = page.PlotCount() > 0 ? page.Plot(0).document : nullptr;
  const std::u16string dateFormat = first ? first->DataTimeFormat() : kDefaultDataTimeFormat;

  table.header << QStringLiteral("Plot");
  for (std::size_t i = 0; i < xs.size(); ++i) {
    table.header << QStringLiteral("C%1 at %2")
                        .arg(numbers[i])
                        .arg(CursorPlace(xs[i], dateAxis, dateFormat));
  }
  const bool two = xs.size() >= 2;
  double dx = NAN;
  if (two) {
    // Date-time X is counted in days, so 86400 gives seconds: cursors half a day apart give 43200.
    // The sign follows the cursor order.
    dx = (xs[1] - xs[0]) * (dateAxis ? 86400.0 : 1.0);
    table.header << QStringLiteral("ΔX") << QStringLiteral("1/ΔX") << QStringLiteral("Min")
                 << QStringLiteral("Max") << QStringLiteral("Mean") << QStringLiteral("RMS")
                 << QStringLiteral("Peak-to-peak") << QStringLiteral("Samples");
  }
  for (int i = 0; i < page.PlotCount(); ++i) {
    const _PlotData& p = page.Plot(i);
    // Such plots get no row at all, unlike plots whose binding fails.
    if (!p.document || p.Data < 0) continue;
    QStringList row{p.plot->Name()};
    // A plot that cannot be measured keeps its row, empty, and says why below the table.
    try {
      const CSampleIndex& index = IndexOf(page, i);
      const CSampleIndex::Axes axes{xAxis.Log(), p.plot->YAxis().Log()};
      // The index holds the rows' own X; the plot draws them shifted.
      const double shift = XShiftOf(p, p.ColumnsDocument()->Columns());
      // Each cursor is moved back by the plot's shift into the rows' own X before lookup.
      for (const double x : xs) row << Cell(index.ValueAt(x - shift, axes));
      if (two) {
        const CSampleIndex::Stats s = index.Between(xs[0] - shift, xs[1] - shift);
        row << Cell(dx) << Cell(1.0 / dx) << Cell(s.min) << Cell(s.max) << Cell(s.mean)
            << Cell(s.rms) << Cell(s.peakToPeak) << QString::number(s.count);
      }
    } catch (const CInvalidArgument& e) {
      while (row.size() < table.header.size()) row << QString();
      table.notes << p.plot->Name() + QStringLiteral(": ") +
                         ErrorText(e, QStringLiteral("measure %1").arg(p.plot->Name()));
    }
    table.rows.push_back(row);
  }
  return table;
}

}  // namespace vexaplot
