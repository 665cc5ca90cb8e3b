#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "ChildFrameData.h"
#include "Errors.h"
#include "GraphPage.h"
#include "control/WAxis.h"

namespace vexaplot {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A document of two columns, X then a sine of 5 Hz and amplitude 1.5 sampled at 100 Hz: X in
// seconds, or in day numbers read as date-times. Row 0 is the header line's, without values.
struct SineDocument {
  explicit SineDocument(bool dateX, std::size_t rows = 2048) {
    LoadResult r;
    r.columns.assign(2, XyColumn());
    r.names = {u"time", u"force"};
    r.units = {u"", u"N"};
    r.dateColumns = {dateX, false};
    r.hasHeader = true;
    for (XyColumn& column : r.columns) column.push_back(0.0);
    for (std::size_t i = 0; i < rows; ++i) {
      const double t = static_cast<double>(i) / 100.0;
      r.columns[0].push_back(dateX ? 46000.25 + t / 86400.0 : t);
      r.columns[1].push_back(1.5 * std::sin(2 * std::numbers::pi * 5.0 * t) + 10.0);
    }
    document.AcceptLoad(std::move(r));
  }
  CChildFrameData document;
};

std::pair<double, double> HighestPoint(const CWPlot& plot) {
  std::pair<double, double> best{0, -1};
  for (const XYELMEM& p : plot.GetPoints()) {
    if (p.y > best.second) best = {p.x, p.y};
  }
  return best;
}

QString SpectrumNote(CGraphPage& page) {
  CWCollection<CWLabel>& labels = page.Graph()->Labels();
  const int number = labels.IndexOf(QString::fromLatin1(CGraphPage::kSpectrumNote));
  if (number == 0 || !labels.Item(number).Visible()) return {};
  return labels.Item(number).Text().Value();
}

class SpectrumPlot : public ::testing::Test {
 protected:
  void SetUp() override {
    page.resize(600, 400);
    SpectrumSettings settings;
    settings.window = SpectrumWindow::kFlatTop;
    settings.segmentLength = 512;
    page.SetSpectrum(settings);
  }
  void Feed(CChildFrameData& document, int xData) {
    _PlotData& p = page.Plot(0);
    p.document = &document;
    p.Data = 1;
    p.XData = xData;
    page.SetType(CGraphPage::kSpectrum);
    page.ApplyColumns(document.SharedColumns());
  }
  CGraphPage page;
};

// The sample rate comes from the X column, a date-time X counting in seconds; without X every
// row is a second. The peak stands at the sine's frequency with its amplitude.
TEST_F(SpectrumPlot, SampleRateFromTheXColumn) {
  const struct {
    const char* name;
    bool dateX;
    int xData;
    double rate;
  } cases[] = {
      {"X in seconds", false, 0, 100},
      {"date-time X", true, 0, 100},
      {"row numbers", false, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SineDocument sine(c.dateX);
    Feed(sine.document, c.xData);
    const CWPlot& plot = *page.Plot(0).plot;
    EXPECT_EQ(plot.PointCount(), 256) << "0 Hz is left out with the mean";
    EXPECT_NEAR(plot.GetPoints().back().x, c.rate / 2, 1e-9 * c.rate);
    const auto [frequency, amplitude] = HighestPoint(plot);
    EXPECT_NEAR(frequency, 0.05 * c.rate, c.rate / 512);
    EXPECT_NEAR(amplitude, 1.5, 0.015);
    const QString note = SpectrumNote(page);
    EXPECT_TRUE(note.contains(
        QStringLiteral("amplitude in N at %1 Hz, 7 \u00D7 512 values, flat top").arg(c.rate)))
        << note.toStdString();
    EXPECT_FALSE(note.contains(QStringLiteral("uneven"))) << note.toStdString();
  }
}

// The note names what the values measure in the unit of the column.
TEST_F(SpectrumPlot, NoteTellsTheScaleInTheColumnsUnit) {
  const struct {
    SpectrumScale scale;
    const char* text;
  } cases[] = {
      {SpectrumScale::kAmplitude, "Plot-1: amplitude in N at 100 Hz"},
      {SpectrumScale::kAmplitudeDensity, "Plot-1: amplitude density in N/\u221AHz at 100 Hz"},
      {SpectrumScale::kPowerDensity, "Plot-1: PSD in N\u00B2/Hz at 100 Hz"},
  };
  SineDocument sine(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SpectrumSettings settings = page.Spectrum();
    settings.scale = c.scale;
    page.SetSpectrum(settings);
    Feed(sine.document, 0);
    const QString note = SpectrumNote(page);
    EXPECT_TRUE(note.startsWith(QString::fromUtf8(c.text))) << note.toStdString();
  }
}

// What the spectrum passes over is said on the page, not hidden.
TEST_F(SpectrumPlot, UnevenSamplingGapsAndAnXThatDoesNotIncreaseAreSaid) {
  SineDocument sine(false);
  LoadResult r;
  r.columns = sine.document.Columns();
  r.names = {u"time", u"force"};
  r.hasHeader = true;
  r.columns[0][1000] += 0.004;  // one sample 40 % of a step late
  r.columns[1][10] = kNaN;
  r.columns[1][11] = kNaN;
  sine.document.AcceptLoad(std::move(r));
  Feed(sine.document, 0);
  QString note = SpectrumNote(page);
  EXPECT_TRUE(note.contains(QStringLiteral("uneven sampling, steps from 0.006 to 0.014 s")))
      << note.toStdString();
  EXPECT_TRUE(note.contains(QStringLiteral("2 gaps filled"))) << note.toStdString();
  EXPECT_NEAR(HighestPoint(*page.Plot(0).plot).second, 1.5, 0.03);

  page.Plot(0).XData = 1;  // the sine itself as X: it goes back and forth
  page.Plot(0).Start = 100;
  page.Plot(0).End = 110;
  page.ApplyColumns(sine.document.SharedColumns());
  note = SpectrumNote(page);
  EXPECT_TRUE(note.contains(QStringLiteral("Plot-1: no spectrum, its X does not increase")))
      << note.toStdString();
  EXPECT_EQ(page.Plot(0).plot->PointCount(), 0);

  page.Plot(0).XData = 0;
  page.Plot(0).Start = 10;  // only the two gaps
  page.Plot(0).End = 12;
  page.ApplyColumns(sine.document.SharedColumns());
  note = SpectrumNote(page);
  EXPECT_TRUE(note.contains(QStringLiteral("Plot-1: no spectrum, it has no values")))
      << note.toStdString();

  // Back on an XY page the note goes.
  page.SetType(CGraphPage::kXyPlot);
  page.ApplyColumns(sine.document.SharedColumns());
  EXPECT_TRUE(SpectrumNote(page).isEmpty());
}

// A spectrum's X is in hertz: a date format and the X axis's title give way while the page is
// a spectrum and come back after, unless they were changed meanwhile.
TEST_F(SpectrumPlot, XAxisShowsHertzWhileThePageIsASpectrum) {
  CWAxis& x = page.Graph()->Axes().Item(1);
  x.SetFormat(QStringLiteral("dd/mm/yy hh:nn:ss"));
  x.SetTitle(QStringLiteral("time"));
  page.SetType(CGraphPage::kSpectrum);
  EXPECT_EQ(x.Format(), QString());
  EXPECT_EQ(x.Title(), QStringLiteral("Frequency (Hz)"));
  page.SetType(CGraphPage::kXyPlot);
  EXPECT_EQ(x.Format(), QStringLiteral("dd/mm/yy hh:nn:ss"));
  EXPECT_EQ(x.Title(), QStringLiteral("time"));

  x.SetFormat(QStringLiteral(".00"));  // a number format stays
  page.SetType(CGraphPage::kSpectrum);
  EXPECT_EQ(x.Format(), QStringLiteral(".00"));
  x.SetTitle(QStringLiteral("f"));  // set by the user on the spectrum: kept
  page.SetType(CGraphPage::kHistogram);
  EXPECT_EQ(x.Title(), QStringLiteral("f"));
}

TEST_F(SpectrumPlot, SegmentLengthsThatAreNoPowerOfTwoAreRefused) {
  SpectrumSettings settings = page.Spectrum();
  for (const std::size_t length : {std::size_t{0}, std::size_t{1000}, std::size_t{1} << 25}) {
    settings.segmentLength = length;
    EXPECT_THROW(page.SetSpectrum(settings), CInvalidArgument) << length;
  }
  EXPECT_EQ(page.Spectrum().segmentLength, 512u);
}

}  // namespace
}  // namespace vexaplot
