// Times one large CSV file from load to a zoom into a thousand rows, in one process, and reads
// the peak memory after each step:
//   load          the whole load (LoadThreadProc, as the program runs it on its load thread)
//   apply_draw    ApplyColumns of an XY page of three plots against the first column, and the
//                 first drawing (1280 x 800): the first drawn graph
//   pan           one redraw while the X range, all of it in view, moves by 1 % per step
//   zoom_1000     setting the X range to 1 000 rows in the middle and drawing
// Prints "name value" lines: milliseconds (medians for pan and zoom), peak memory in bytes
// after each step, the values loaded and the bytes per value at the peak.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "CsvLoader.h"
#include "GraphPage.h"
#include "TextConv.h"
#include "WorkerThread.h"

using namespace vexaplot;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The process's peak resident memory so far, in bytes (VmHWM).
unsigned long long PeakBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  unsigned long long kib = 0;
  while (status >> key) {
    if (key == "VmHWM:" && status >> kib) return kib * 1024;
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

class CKeeper : public CLoadListener {
 public:
  void OnLoadProgress(int) override {}
  void OnLoadFailed(const std::u16string& message) override {
    std::fprintf(stderr, "%s\n", ToUtf8(message).c_str());
  }
  void OnDataLoaded(LoadResult&& result) override { m_result = std::move(result); }
  LoadResult m_result;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: big_bench FILE\n");
    return 2;
  }
  const unsigned long long base = PeakBytes();
  LoadSettings settings;
  settings.file = FromUtf8(argv[1]);
  CKeeper keeper;
  const CStopRequest stop;
  auto t0 = Clock::now();
  LoadThreadProc(stop, settings, keeper);
  const double loadMs = Ms(t0, Clock::now());
  LoadResult& result = keeper.m_result;
  if (result.columns.size() < 2) {
    std::fprintf(stderr, "the file needs at least two columns\n");
    return 1;
  }
  const std::size_t rows = result.columns[0].size();
  const unsigned long long values = rows * result.columns.size();
  std::printf("rows %zu\nvalues %llu\nbase_peak_bytes %llu\n", rows, values, base);
  std::printf("load_ms %.0f\nload_peak_bytes %llu\n", loadMs, PeakBytes());

  auto set = std::make_shared<ColumnSet>(std::move(result.columns));
  CGraphPage page;
  page.resize(1280, 800);
  page.show();
  for (std::size_t c = 1; c < set->size() && c <= 3; ++c) {
    _PlotData& p = page.Plot(c == 1 ? 0 : page.AddPlot());
    p.Data = static_cast<int>(c);
    p.XData = 0;
    p.Start = 1;
  }
  t0 = Clock::now();
  page.ApplyColumns(set);
  page.Graph()->GetImage();
  std::printf("apply_draw_ms %.0f\ndraw_peak_bytes %llu\n", Ms(t0, Clock::now()), PeakBytes());

  CWAxis& x = page.Graph()->Axes().Item(1);
  const double first = (*set)[0][1], last = (*set)[0][rows - 1];
  const double span = last - first;
  std::vector<double> pans;
  for (int i = 1; i <= 15; ++i) {
    t0 = Clock::now();
    x.SetRange(first + span * 0.01 * i, last + span * 0.01 * i);
    page.Graph()->GetImage();
    pans.push_back(Ms(t0, Clock::now()));
  }
  std::printf("pan_ms %.1f\n", Median(pans));
  // A thousand rows in the middle: X is the first column, which rises by one step per row.
  const double step = span / static_cast<double>(rows - 2);
  std::vector<double> zooms;
  for (int i = 0; i < 9; ++i) {
    const double mid = first + span * (0.3 + 0.05 * i);
    t0 = Clock::now();
    x.SetRange(mid, mid + 1000 * step);
    page.Graph()->GetImage();
    zooms.push_back(Ms(t0, Clock::now()));
  }
  const unsigned long long peak = PeakBytes();
  std::printf("zoom_1000_ms %.1f\npeak_bytes %llu\n", Median(zooms), peak);
  std::printf("bytes_per_value %.2f\n",
              static_cast<double>(peak - base) / static_cast<double>(values));
  return 0;
}
