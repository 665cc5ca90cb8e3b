// Draws two sample graph pages to /tmp/vexaplot-xy.png and /tmp/vexaplot-histogram.png:
// an XY page with two Y axes (the second on the right), one plot with markers and one
// without, and a histogram page.
#include <QApplication>
#include <cmath>

#include "ChildFrameData.h"
#include "GraphPage.h"

using namespace vexaplot;

int main(int argc, char** argv) {
  // With no platform set in the environment the pages render offscreen, so the program runs
  // without a display. A platform that is already chosen is left alone.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  CGraphPage xy;
  xy.resize(900, 560);
  xy.show();
  CChildFrameData document;
  ColumnSet columns(3);
  // 400 rows at steps of 0.05 take t from 0 to 19.95. Column 0 is a decaying sine, column 1 falls
  // from 320 towards 20, and column 2 mixes two waves for the second plot.
  for (int i = 0; i < 400; ++i) {
    const double t = i * 0.05;
    columns[0].push_back(std::sin(t) * std::exp(-t / 15));
    columns[1].push_back(20 + 300 * std::exp(-t / 6));
    columns[2].push_back(std::cos(3 * t) * 4 + std::sin(17 * t));
  }
  xy.Plot(0).document = &document;
  xy.Plot(0).Data = 0;
  xy.Plot(0).Point = 9;
  xy.AddPlot();
  xy.Plot(1).document = &document;
  xy.Plot(1).Data = 1;
  CWAxis& right = xy.Graph()->Axes().Add();
  right.FirstSide().SetOnOppositeSide(true);
  right.SecondSide().SetOnOppositeSide(true);
  right.SetFormat(QStringLiteral(".##0"));
  xy.Plot(1).plot->SetYAxis(right);
  xy.Plot(1).plot->SetWidth(2);
  // The columns go into the document only after both plots point at it. ApplyColumns then hands
  // every plot the document's shared columns at once.
  for (XyColumn& column : columns) document.AddColumn(std::move(column));
  xy.ApplyColumns(document.SharedColumns());
  // Axis 1 is X, and these plots take the row number as X, so rows 40 to 90 are shown.
  // UpdatePointMarkers must come after the range change to judge plot 0's markers at this zoom.
  xy.Graph()->Axes().Item(1).SetRange(40, 90);
  xy.UpdatePointMarkers();
  xy.Graph()->GetImage().save(QStringLiteral("/tmp/vexaplot-xy.png"));

  CGraphPage histogram;
  histogram.resize(900, 560);
  histogram.show();
  histogram.SetType(CGraphPage::kHistogram);
  auto values = std::make_shared<ColumnSet>(1);
  unsigned seed = 12345;
  for (int i = 0; i < 200000; ++i) {
    double sum = 0;
    for (int k = 0; k < 12; ++k) {
      seed = seed * 1103515245u + 12345u;
      // With a 32-bit unsigned, seed >> 8 keeps 24 bits, so each term lies in [0, 1). Twelve terms
      // sum to mean 6 and variance 1, which the next line turns into mean 5 and spread 1.5.
      sum += (seed >> 8) / double(1u << 24);
    }
    (*values)[0].push_back(5 + (sum - 6) * 1.5);
  }
  _PlotData& h = histogram.Plot(0);
  h.Data = 0;
  h.BinWidth = 0.25;
  // 60 bins of 0.25 cover 15 units, ten times the spread of the values.
  h.nBin = 60;
  histogram.ApplyColumns(values);
  histogram.Graph()->GetImage().save(QStringLiteral("/tmp/vexaplot-histogram.png"));
  return 0;
}
