// Times derived-column expressions over three columns of many rows against plain loops that
// compute the same values, and writes our results for run.sh to compare with numpy and pandas.
//
//   derived_bench VALUES.f64 ROWS REPEATS OUT_PREFIX
// VALUES.f64 holds three columns one after the other, ROWS doubles each.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "DerivedExpression.h"

namespace {

using vexaplot::XyColumn;

// Wall-clock seconds of one call, measured on the steady clock so clock adjustments do not skew
// it.
double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of repeats runs after one warm-up run.
double Median(int repeats, const std::function<void()>& work) {
  // The untimed warm-up keeps first-call costs, such as growing ours to full size, out of the
  // times.
  work();
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) times.push_back(Seconds(work));
  std::sort(times.begin(), times.end());
  // With an even count this is the upper middle, e.g. index 2 of 4 times.
  return times[times.size() / 2];
}

// The difference is relative where |b| exceeds 1 and absolute below that, so near-zero values do
// not inflate it: a 1001, b 1000 gives 0.001, and a 0.001, b 0 gives 0.001. Only the common length
// is compared.
double LargestDifference(const XyColumn& a, const XyColumn& b) {
  double largest = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    largest = std::max(largest, std::abs(a[i] - b[i]) / std::max(1.0, std::abs(b[i])));
  return largest;
}

void Write(const std::string& path, const XyColumn& values) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(values.data()),
            static_cast<std::streamsize>(values.size() * sizeof(double)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: derived_bench VALUES.f64 ROWS REPEATS OUT_PREFIX\n");
    return 2;
  }
  const std::size_t rows = std::strtoull(argv[2], nullptr, 10);
  // At least one timed run, so Median always has a time to pick.
  const int repeats = std::max(1, std::atoi(argv[3]));
  const std::string out = argv[4];
  vexaplot::ColumnSet columns(3, XyColumn(rows));
  std::ifstream in(argv[1], std::ios::binary);
  // The file is read in the order t, a, b, each column rows doubles long.
  for (auto& column : columns)
    in.read(reinterpret_cast<char*>(column.data()), static_cast<std::streamsize>(rows * 8));
  // A short file fails the stream; one check after all three reads catches it.
  if (!in) {
    std::fprintf(stderr, "derived_bench: %s does not hold 3 x %zu doubles\n", argv[1], rows);
    return 1;
  }
  const std::vector<std::u16string> names{u"t", u"a", u"b"};
  const std::vector<bool> dates(3, false);
  const XyColumn& t = columns[0];
  const XyColumn& a = columns[1];
  const XyColumn& b = columns[2];

  // avg(a * b + t, 5): three columns and a window.
  XyColumn ours, plain(rows);
  const double oursAvg = Median(repeats, [&] {
    ours = vexaplot::EvaluateDerived(u"avg(a * b + t, 5)", columns, names, dates, 0);
  });
  // A trailing window of up to 5 rows kept as a running sum: row r is added and row r - 5 dropped,
  // then the sum is divided by the rows present. E.g. r = 2 averages rows 0..2 over 3, and r = 7
  // averages rows 3..7 over 5.
  const double plainAvg = Median(repeats, [&] {
    double sum = 0;
    for (std::size_t r = 0; r < rows; ++r) {
      sum += a[r] * b[r] + t[r];
      if (r >= 5) sum -= a[r - 5] * b[r - 5] + t[r - 5];
      plain[r] = sum / static_cast<double>(std::min<std::size_t>(r + 1, 5));
    }
  });
  std::printf("avg(a * b + t, 5)  ours median %.3f s, plain loop %.3f s, ours / loop %.2f, "
              "largest difference %.1e\n",
              oursAvg, plainAvg, oursAvg / plainAvg, LargestDifference(ours, plain));
  Write(out + "avg.f64", ours);

  // deriv(a, t): central differences, one-sided at the ends.
  const double oursDeriv =
      Median(repeats, [&] { ours = vexaplot::EvaluateDerived(u"deriv(a, t)", columns, names, dates, 0); });
  // Needs at least two rows; the first and last rows use their one neighbour, e.g. row 0 is (a1 -
  // a0) / (t1 - t0).
  const double plainDeriv = Median(repeats, [&] {
    plain[0] = (a[1] - a[0]) / (t[1] - t[0]);
    for (std::size_t r = 1; r + 1 < rows; ++r) plain[r] = (a[r + 1] - a[r - 1]) / (t[r + 1] - t[r - 1]);
    plain[rows - 1] = (a[rows - 1] - a[rows - 2]) / (t[rows - 1] - t[rows - 2]);
  });
  std::printf("deriv(a, t)        ours median %.3f s, plain loop %.3f s, ours / loop %.2f, "
              "largest difference %.1e\n",
              oursDeriv, plainDeriv, oursDeriv / plainDeriv, LargestDifference(ours, plain));
  Write(out + "deriv.f64", ours);
  // Bare lines for run.sh to read.
  std::printf("OURS_AVG %.6f\nOURS_DERIV %.6f\n", oursAvg, oursDeriv);
  return 0;
}
