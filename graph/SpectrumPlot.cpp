// Feeding the plots of a spectrum page: the spectrum of each plot's rows.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include <QStringList>

#include "ChildFrameData.h"
#include "Errors.h"
#include "GraphPage.h"

namespace vexaplot {
namespace {

const XyColumn& ColumnOf(const ColumnSet& columns, int index, const char* role) {
  if (index < 0 || static_cast<std::size_t>(index) >= columns.size()) {
    throw CInvalidArgument(std::string(role) + " column " + std::to_string(index) +
                           " does not exist");
  }
  return columns[static_cast<std::size_t>(index)];
}

// The first row of values: after the header line and the unit rows under it, whose rows hold
// no value. A file has a header line unless its columns are named "col0", "col1", ...
std::size_t DataStart(const CChildFrameData* document) {
  if (document == nullptr) return 0;
  bool header = false;
  for (std::size_t i = 0; i < document->ColumnCount() && !header; ++i) {
    const std::string generated = "col" + std::to_string(i);
    header = document->ColumnName(i) != std::u16string(generated.begin(), generated.end());
  }
  return header ? 1 + static_cast<std::size_t>(std::max(0, document->Import().unitRows)) : 0;
}

// The rows a spectrum is taken of, as a histogram counts them (a start beyond the rows takes
// none, a negative one takes them from the first), but never the header's rows: their zeros
// would stand in the X steps and in the values.
std::pair<std::size_t, std::size_t> SpectrumRows(const _PlotData& p, std::size_t rows) {
  const std::size_t start =
      std::max(p.Start < 0 ? 0 : static_cast<std::size_t>(p.Start), DataStart(p.document));
  const std::size_t first = std::min(start, rows);
  const std::size_t end = p.End < 0 ? rows : std::min(static_cast<std::size_t>(p.End), rows);
  return {first, std::max(first, end)};
}

// Day numbers of a date-time X count in seconds.
double SecondsPerXUnit(const _PlotData& p) {
  const CChildFrameData* document = p.document;
  const bool date = document != nullptr && p.XData >= 0 &&
                    static_cast<std::size_t>(p.XData) < document->ColumnCount() &&
                    document->IsDateColumn(static_cast<std::size_t>(p.XData));
  return date ? 86400.0 : 1.0;
}

QString WindowName(SpectrumWindow window) {
  switch (window) {
    case SpectrumWindow::kRectangular:
      return QStringLiteral("rectangular");
    case SpectrumWindow::kHann:
      return QStringLiteral("Hann");
    case SpectrumWindow::kHamming:
      return QStringLiteral("Hamming");
    case SpectrumWindow::kBlackmanHarris:
      return QStringLiteral("Blackman-Harris");
    case SpectrumWindow::kFlatTop:
      return QStringLiteral("flat top");
  }
  return {};
}

// What the values measure, in the unit of the column.
QString ScaleText(SpectrumScale scale, const QString& unit) {
  switch (scale) {
    case SpectrumScale::kAmplitude:
      return QStringLiteral("amplitude in %1").arg(unit);
    case SpectrumScale::kAmplitudeDensity:
      return QStringLiteral("amplitude density in %1/\u221AHz").arg(unit);
    case SpectrumScale::kPowerDensity:
      // Appended, not put in by arg(): arg() would take the square for a digit of its marker.
      return QStringLiteral("PSD in ") + unit + QStringLiteral("\u00B2/Hz");
  }
  return {};
}

QString ColumnUnitOf(const _PlotData& p) {
  const CChildFrameData* document = p.document;
  if (document != nullptr && static_cast<std::size_t>(p.Data) < document->ColumnCount()) {
    const std::u16string unit = document->ColumnUnit(static_cast<std::size_t>(p.Data));
    if (!unit.empty()) return QString::fromStdU16String(unit);
  }
  return QStringLiteral("unit");
}

}  // namespace

void CGraphPage::ApplySpectra(const ColumnSet& columns) {
  ReleaseHistograms();
  std::vector<CWPlot*> fed;
  // The axes fit the plots fed so far, also when a later one fails.
  struct Fit {
    CWGraph* graph;
    std::vector<CWPlot*>& plots;
    ~Fit() { graph->PointsChanged(plots); }
  } fit{m_graph, fed};
  for (const auto& p : m_plots) {
    if (p->Data < 0) continue;
    ApplySpectrum(*p, columns);
    fed.push_back(p->plot);
  }
  UpdateOutsideNote();
  UpdatePointMarkers();
}

void CGraphPage::ApplySpectrum(_PlotData& p, const ColumnSet& columns) {
  const XyColumn& column = ColumnOf(columns, p.Data, "data");
  const XyColumn* xs = p.XData >= 0 ? &ColumnOf(columns, p.XData, "X data") : nullptr;
  if (xs != nullptr && xs->size() < column.size()) {
    throw CInvalidArgument("X data column " + std::to_string(p.XData) + " has " +
                           std::to_string(xs->size()) + " rows, fewer than the " +
                           std::to_string(column.size()) + " of the data column");
  }
  const auto [first, end] = SpectrumRows(p, column.size());
  _PlotSpectrum& s = p.spectrum;
  s = _PlotSpectrum();
  CWPlot& plot = *p.plot;
  plot.SetDrawStyle(CWPlot::kLine);
  plot.SetHistogramFill(false);
  plot.SetHistogramBase(false);
  plot.ClearPoints();

  if (xs != nullptr) {
    s.spacing = MeasureSpacing(std::span<const double>(xs->data() + first, end - first),
                               SecondsPerXUnit(p));
  } else {
    s.spacing = {1.0, 1.0, 1.0, 1.0, true};  // a row a second
  }
  if (!(s.spacing.rate > 0)) {
    s.fault = QStringLiteral("its X does not increase");
    return;
  }
  std::span<const double> values(column.data() + first, end - first);
  std::vector<double> filled;
  if (std::any_of(values.begin(), values.end(), [](double v) { return !std::isfinite(v); })) {
    filled.assign(values.begin(), values.end());
    s.gapsFilled = FillGaps(filled);
    if (s.gapsFilled == 0) {  // not one value to fill from
      s.fault = QStringLiteral("it has no values");
      return;
    }
    values = filled;
  }
  const std::optional<SpectrumValues> spectrum =
      ComputeSpectrum(values, s.spacing.rate, m_spectrum);
  if (!spectrum) {
    s.fault = QStringLiteral("it has fewer than %1 values").arg(kMinSpectrumSegment);
    return;
  }
  s.segmentLength = spectrum->segmentLength;
  s.segments = spectrum->segments;
  // 0 Hz is left out where it means nothing (the mean taken off) or cannot be shown (log X).
  const bool withZero = !m_spectrum.removeMean && !AxisNamed(QStringLiteral("XAxis"), 1).Log();
  std::vector<XYELMEM> points;
  points.reserve(spectrum->values.size());
  for (std::size_t k = withZero ? 0 : 1; k < spectrum->values.size(); ++k) {
    points.push_back({static_cast<double>(k) * spectrum->binWidth, spectrum->values[k]});
  }
  plot.SetPoints(points, false);
}

void CGraphPage::UpdateSpectrumNote() {
  QStringList lines;
  bool warn = false;
  if (m_type == kSpectrum) {
    for (const auto& p : m_plots) {
      const _PlotSpectrum& s = p->spectrum;
      if (p->Data < 0) continue;
      const QString name = p->plot->Name();
      if (!s.fault.isEmpty()) {
        lines << QStringLiteral("%1: no spectrum, %2").arg(name, s.fault);
        warn = true;
        continue;
      }
      if (s.segmentLength == 0) continue;
      QString line = QStringLiteral("%1: %2 at %3 Hz, %4 \u00D7 %5 values, %6")
                         .arg(name, ScaleText(m_spectrum.scale, ColumnUnitOf(*p)))
                         .arg(s.spacing.rate, 0, 'g', 6)
                         .arg(s.segments)
                         .arg(s.segmentLength)
                         .arg(WindowName(m_spectrum.window));
      if (!s.spacing.even) {
        line += QStringLiteral("; uneven sampling, steps from %1 to %2 s")
                    .arg(s.spacing.minStep, 0, 'g', 4)
                    .arg(s.spacing.maxStep, 0, 'g', 4);
        warn = true;
      }
      if (s.gapsFilled != 0) {
        line += QStringLiteral("; %1 gaps filled").arg(s.gapsFilled);
        warn = true;
      }
      lines << line;
    }
  }
  // Dark red when something was passed over, else dark grey.
  ShowCornerNote(kSpectrumNote, lines.join(u'\n'), warn ? 0x0000C0 : 0x505050);
}

}  // namespace vexaplot
