// Times the Welch spectrum of the values in a file of doubles (native byte order) and writes
// the power density it found, for run.sh to set beside scipy's.
//
//   spectrum_bench VALUES RATE SEGMENT REPEATS PSD_OUT
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "Spectrum.h"

int main(int argc, char** argv) {
  using namespace vexaplot;
  if (argc != 6) {
    std::fprintf(stderr, "usage: spectrum_bench VALUES RATE SEGMENT REPEATS PSD_OUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<double> values(static_cast<std::size_t>(in.tellg()) / sizeof(double));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(values.data()),
          static_cast<std::streamsize>(values.size() * sizeof(double)));
  const double rate = std::atof(argv[2]);
  SpectrumSettings settings;
  settings.window = SpectrumWindow::kHann;
  settings.segmentLength = static_cast<std::size_t>(std::atol(argv[3]));
  settings.scale = SpectrumScale::kPowerDensity;
  const int repeats = std::max(1, std::atoi(argv[4]));

  std::vector<double> seconds;
  std::optional<SpectrumValues> psd;
  for (int r = 0; r < repeats + 1; ++r) {  // the first run makes the plan
    const auto start = std::chrono::steady_clock::now();
    psd = ComputeSpectrum(values, rate, settings);
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin() + 1, seconds.end());
  std::printf(
      "vexaplot  %zu values, %zu segments of %zu: first %.3f s (with the plan), "
      "median %.3f s, best %.3f s\n",
      values.size(), psd->segments, psd->segmentLength, seconds[0],
      seconds[1 + (seconds.size() - 1) / 2], seconds[1]);
  std::ofstream out(argv[5], std::ios::binary);
  out.write(reinterpret_cast<const char*>(psd->values.data()),
            static_cast<std::streamsize>(psd->values.size() * sizeof(double)));
  return 0;
}
