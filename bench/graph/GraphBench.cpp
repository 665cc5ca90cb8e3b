// Times the graph layer on one numeric column read from a file (one value per line):
//   apply_draw   ApplyColumns of an XY plot of every row plus the first drawing (640 x 480)
//   pan_full     one redraw while panning with 60 % of the X range in view, for all rows and
//                for every tenth row (the same curve drawn from a tenth of the points)
//   pan_zoomed   the same with 6 % of the X range in view
//   fit_y        the lowest and highest value of the rows of an X range (what an automatic Y
//                axis fits after an X zoom), with 60 % and 0.06 % of the rows in view, against
//                a look at every row in view
//   histogram    ApplyColumns of a 2048-bin histogram page, against summing the column
// Prints "name milliseconds" lines (medians), then the ratios.
#include <QApplication>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GraphPage.h"
#include "Histogram.h"

using namespace vexaplot;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Processor time of the process (user and system) in milliseconds: steadier than the wall
// clock on a machine shared with other work.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

XyColumn ReadColumn(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  XyColumn column;
  column.reserve(text.size() / 8);
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* eol = std::find(p, end, '\n');
    double value = 0;
    if (std::from_chars(p, eol, value).ec == std::errc()) column.push_back(value);
    p = eol + 1;
  }
  return column;
}

struct Page {
  // Every step-th row of the column, so that a shorter list draws the same picture.
  explicit Page(const XyColumn& column, std::size_t step = 1) {
    page.resize(640, 480);
    page.show();
    columns.emplace_back();
    columns[0].reserve(column.size() / step + 1);
    for (std::size_t r = 0; r < column.size(); r += step) columns[0].push_back(column[r]);
    page.Plot(0).Data = 0;
  }
  CGraphPage page;
  std::shared_ptr<ColumnSet> set = std::make_shared<ColumnSet>();
  ColumnSet& columns = *set;
};

// Median time of one redraw while the X range moves by 1 % per step.
double PanRedraw(Page& p, double fraction) {
  CWAxis& x = p.page.Graph()->Axes().Item(1);
  const double rows = static_cast<double>(p.columns[0].size());
  double lo = rows * 0.3, span = rows * fraction;
  std::vector<double> times;
  for (int i = 0; i < 25; ++i) {
    lo += span * 0.01;
    const auto t0 = Clock::now();
    x.SetRange(lo, lo + span);
    p.page.Graph()->GetImage();
    times.push_back(Ms(t0, Clock::now()));
  }
  std::printf("  (%zu rows, %.0f %% in view: %d points drawn)\n", p.columns[0].size(),
              fraction * 100, p.page.Plot(0).plot->DrawnPointCount());
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: graph_bench FILE\n");
    return 2;
  }
  auto t0 = Clock::now();
  const XyColumn column = ReadColumn(argv[1]);
  std::printf("rows %zu\nread_ms %.1f\n", column.size(), Ms(t0, Clock::now()));

  std::vector<double> applyDraw, applyDrawCpu;
  for (int run = 0; run < 3; ++run) {
    Page p(column);
    t0 = Clock::now();
    const double c0 = CpuMs();
    p.page.ApplyColumns(p.set);
    const QPixmap image = p.page.Graph()->GetImage();
    applyDrawCpu.push_back(CpuMs() - c0);
    applyDraw.push_back(Ms(t0, Clock::now()));
    if (run == 0) image.save(QStringLiteral("/tmp/graph_bench_xy.png"));
  }
  std::printf("apply_draw_ms %.1f\napply_draw_cpu_ms %.1f\n", Median(applyDraw),
              Median(applyDrawCpu));

  double pan[2][2];
  {
    Page big(column);
    big.page.ApplyColumns(big.set);
    pan[0][0] = PanRedraw(big, 0.6);
    pan[0][1] = PanRedraw(big, 0.06);
  }
  {
    Page small(column, 10);
    small.page.ApplyColumns(small.set);
    pan[1][0] = PanRedraw(small, 0.6);
    pan[1][1] = PanRedraw(small, 0.06);
  }
  {
    Page big(column);
    big.page.ApplyColumns(big.set);
    const CWPlot& plot = *big.page.Plot(0).plot;
    const double rows = static_cast<double>(column.size());
    for (const double fraction : {0.6, 0.0006}) {
      std::vector<double> fit, scan;
      volatile double sink = 0;
      for (int i = 0; i < 25; ++i) {
        const double lo = rows * (0.1 + 0.01 * i), hi = lo + rows * fraction;
        t0 = Clock::now();
        sink = plot.ValuesBetween(lo, hi)->second;
        fit.push_back(Ms(t0, Clock::now()));
        t0 = Clock::now();
        double top = -1e300;
        const auto end = static_cast<std::size_t>(std::min(hi, rows - 1));
        for (auto r = static_cast<std::size_t>(std::ceil(lo)); r <= end; ++r) {
          top = std::max(top, column[r]);
        }
        sink = top;
        scan.push_back(Ms(t0, Clock::now()));
      }
      (void)sink;
      std::printf("fit_y_%g%%_ms %.4f\nscan_rows_%g%%_ms %.4f\n", fraction * 100, Median(fit),
                  fraction * 100, Median(scan));
    }
  }
  std::printf("pan_full_all_ms %.2f\npan_full_tenth_ms %.2f\n", pan[0][0], pan[1][0]);
  std::printf("pan_zoomed_all_ms %.2f\npan_zoomed_tenth_ms %.2f\n", pan[0][1], pan[1][1]);

  double lo = column[0], hi = column[0];
  for (const double v : column) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  std::vector<double> histogram, sum, count;
  Page h(column);
  h.page.SetType(CGraphPage::kHistogram);
  h.page.Plot(0).nBin = 2048;
  h.page.Plot(0).Offset = lo;
  h.page.Plot(0).BinWidth = (hi - lo) / 2000;
  volatile double sink = 0;
  for (int run = 0; run < 7; ++run) {
    t0 = Clock::now();
    double s = 0;
    for (const double v : h.columns[0]) s += v;
    sink = s;
    sum.push_back(Ms(t0, Clock::now()));
    t0 = Clock::now();
    h.page.ApplyColumns(h.set);
    histogram.push_back(Ms(t0, Clock::now()));
    std::vector<std::uint32_t> counts(2048);
    t0 = Clock::now();
    CountHistogram(h.columns[0], lo, 2000 / (hi - lo), counts);
    count.push_back(Ms(t0, Clock::now()));
  }
  (void)sink;
  h.page.Graph()->GetImage().save(QStringLiteral("/tmp/graph_bench_histogram.png"));
  std::printf("sum_ms %.2f\nhistogram_apply_ms %.2f\nhistogram_count_ms %.2f\n", Median(sum),
              Median(histogram), Median(count));
  std::printf("ratio_pan_full %.2f\nratio_pan_zoomed %.2f\nratio_histogram_sum %.2f\n",
              pan[0][0] / pan[1][0], pan[0][1] / pan[1][1], Median(histogram) / Median(sum));
  return 0;
}
