// Times one graph page with many XY plots of one column, for several plot counts in one run:
//   add     AddPlot for each plot, bound to the column
//   apply   ApplyColumns of every plot
//   draw    the first drawing (640 x 480)
// The column (ROWS rows, default 1 000 000) is generated in memory. Prints "plots N add_ms
// apply_ms draw_ms total_ms" lines, then each count's total over the first count's, beside
// the ratio of the counts.
#include <QApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GraphPage.h"

using namespace vexaplot;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Times {
  int plots = 0;
  double add = 0, apply = 0, draw = 0;
  double Total() const { return add + apply + draw; }
};

Times Run(const std::shared_ptr<ColumnSet>& set, int plots) {
  Times t;
  t.plots = plots;
  CGraphPage page;
  page.resize(640, 480);
  page.show();
  auto t0 = Clock::now();
  page.Plot(0).Data = 0;
  for (int i = 1; i < plots; ++i) page.Plot(page.AddPlot()).Data = 0;
  auto t1 = Clock::now();
  t.add = Ms(t0, t1);
  page.ApplyColumns(set);
  auto t2 = Clock::now();
  t.apply = Ms(t1, t2);
  page.Graph()->GetImage();
  t.draw = Ms(t2, Clock::now());
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::size_t rows = 1000000;
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--rows" && i + 1 < argc) {
      rows = std::strtoull(argv[++i], nullptr, 10);
    } else {
      counts.push_back(std::atoi(argv[i]));
    }
  }
  if (counts.empty()) counts = {100, 400, 800};
  auto set = std::make_shared<ColumnSet>(1);
  XyColumn& column = (*set)[0];
  column.reserve(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    const auto x = static_cast<double>(r);
    column.push_back(std::sin(x * 0.0007) * 100 + static_cast<double>(r * 7919 % 1000) / 100);
  }
  std::printf("rows %zu\n", rows);
  std::vector<Times> all;
  for (const int n : counts) {
    all.push_back(Run(set, n));
    const Times& t = all.back();
    std::printf("plots %d add_ms %.0f apply_ms %.0f draw_ms %.0f total_ms %.0f\n", t.plots, t.add,
                t.apply, t.draw, t.Total());
    std::fflush(stdout);
  }
  for (std::size_t i = 1; i < all.size(); ++i) {
    std::printf("ratio_%d_to_%d time %.1f plots %.1f\n", all[i].plots, all[0].plots,
                all[i].Total() / all[0].Total(), static_cast<double>(all[i].plots) / all[0].plots);
  }
  return 0;
}
