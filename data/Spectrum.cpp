/*
 * Computes a Welch spectrum: ComputeSpectrum picks the segment length, shares the segments among
 * threads that each sum squared FFT magnitudes of windowed segments through SumSegmentPowers, then
 * averages those sums and scales them by the window's sum or sum of squares. Every transform of
 * one length uses a single FFTW plan that PlanFor makes under a mutex; a static cache destroys the
 * plans at program exit. MeasureSpacing derives a sample rate from X values, and FillGaps removes
 * non-finite values before a column is transformed.
 */
#include "Spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <stdexcept>
#include <thread>

namespace vexaplot {
namespace {

// Cosine sums: w(n) = a0 - a1 cos(t) + a2 cos(2t) - a3 cos(3t) + a4 cos(4t), t = 2 pi n / N.
struct CosineSum {
  double a[5];
};

// Any value not listed, kRectangular included, falls through to the constant weight 1.
CosineSum Coefficients(SpectrumWindow window) {
  switch (window) {
    case SpectrumWindow::kHann:
      return {{0.5, 0.5, 0, 0, 0}};
    case SpectrumWindow::kHamming:
      return {{0.54, 0.46, 0, 0, 0}};
    case SpectrumWindow::kBlackmanHarris:
      return {{0.35875, 0.48829, 0.14128, 0.01168, 0}};
    case SpectrumWindow::kFlatTop:
      return {{0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368}};
    case SpectrumWindow::kRectangular:
      break;
  }
  return {{1, 0, 0, 0, 0}};
}

struct FftwFree {
  void operator()(void* p) const { fftw_free(p); }
};
using RealBuffer = std::unique_ptr<double, FftwFree>;
using ComplexBuffer = std::unique_ptr<fftw_complex, FftwFree>;

// Memory from FFTW's allocator is aligned the way its plans expect; a null result becomes
// std::bad_alloc like any other allocation failure.
RealBuffer AllocReal(std::size_t n) {
  RealBuffer b(fftw_alloc_real(n));
  if (!b) throw std::bad_alloc();
  return b;
}

ComplexBuffer AllocComplex(std::size_t n) {
  ComplexBuffer b(fftw_alloc_complex(n));
  if (!b) throw std::bad_alloc();
  return b;
}

// The plans made so far, by length; at the program's end they and the planner's own memory are
// given back.
struct PlanCache {
  PlanCache() = default;
  PlanCache(const PlanCache&) = delete;
  PlanCache& operator=(const PlanCache&) = delete;
  // Plans are destroyed before fftw_cleanup, which must come after the last plan is gone.
  ~PlanCache() {
    for (const auto& [length, plan] : plans) fftw_destroy_plan(plan);
    fftw_cleanup();
  }
  std::map<std::size_t, fftw_plan> plans;
};

// The planner is not thread-safe; executing a plan on other arrays of the same alignment is.
// A plan per length is made once and kept for the life of the program.
fftw_plan PlanFor(std::size_t n) {
  static std::mutex mutex;
  static PlanCache cache;
  auto& plans = cache.plans;
  std::lock_guard lock(mutex);
  if (const auto found = plans.find(n); found != plans.end()) return found->second;
  // The plan is made on scratch buffers freed on return; later transforms pass their own arrays
  // through fftw_execute_dft_r2c.
  RealBuffer in = AllocReal(n);
  ComplexBuffer out = AllocComplex(n / 2 + 1);
  const fftw_plan plan =
      fftw_plan_dft_r2c_1d(static_cast<int>(n), in.get(), out.get(), FFTW_ESTIMATE);
  if (plan == nullptr) throw std::bad_alloc();
  plans.emplace(n, plan);
  return plan;
}

// Sums |X(k)|^2 of the segments [first, end) into power (n / 2 + 1 bins).
void SumSegmentPowers(std::span<const double> values, const std::vector<double>& weights,
                      bool removeMean, std::size_t first, std::size_t end,
                      std::vector<double>& power) {
  // n is taken from the weights, so the caller's window length fixes the transform length.
  const std::size_t n = weights.size();
  const std::size_t bins = n / 2 + 1;
  const fftw_plan plan = PlanFor(n);
  // Each call owns its buffers, so threads running the same plan never share an array.
  RealBuffer in = AllocReal(n);
  ComplexBuffer out = AllocComplex(bins);
  double* const x = in.get();
  const fftw_complex* const y = out.get();
  power.assign(bins, 0.0);
  for (std::size_t s = first; s < end; ++s) {
    // Segment s starts at s * n / 2, so neighbours overlap by half: with n 8, segment 2 covers
    // values 8 to 15.
    const double* const segment = values.data() + s * (n / 2);
    double mean = 0;
    if (removeMean) {
      for (std::size_t i = 0; i < n; ++i) mean += segment[i];
      mean /= static_cast<double>(n);
    }
    for (std::size_t i = 0; i < n; ++i) x[i] = (segment[i] - mean) * weights[i];
    fftw_execute_dft_r2c(plan, x, out.get());
    // Bins are summed, not averaged; ComputeSpectrum divides by the segment count after adding the
    // threads' parts.
    for (std::size_t k = 0; k < bins; ++k) power[k] += y[k][0] * y[k][0] + y[k][1] * y[k][1];
  }
}

}  // namespace

bool IsSpectrumSegmentLength(std::size_t length) {
  // 4096 passes; 3000 is no power of two and 2 is below the minimum.
  return std::has_single_bit(length) && length >= kMinSpectrumSegment &&
         length <= kMaxSpectrumSegment;
}

std::vector<double> WindowWeights(SpectrumWindow window, std::size_t n) {
  const CosineSum c = Coefficients(window);
  std::vector<double> w(n);
  // The step divides by n, not n - 1, which makes the window periodic: Hann with n 4 gives 0, 0.5,
  // 1, 0.5.
  const double step = 2 * std::numbers::pi / static_cast<double>(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = step * static_cast<double>(i);
    w[i] = c.a[0] - c.a[1] * std::cos(t) + c.a[2] * std::cos(2 * t) - c.a[3] * std::cos(3 * t) +
           c.a[4] * std::cos(4 * t);
  }
  return w;
}

SampleSpacing MeasureSpacing(std::span<const double> xs, double secondsPerUnit) {
  SampleSpacing spacing;
  std::size_t firstAt = xs.size(), lastAt = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (!std::isfinite(xs[i])) continue;
    if (firstAt == xs.size()) firstAt = i;
    lastAt = i;
  }
  // Fewer than two finite values, or a last X not above the first, leave every field at 0.
  if (firstAt == xs.size() || lastAt == firstAt || !(xs[lastAt] > xs[firstAt])) return spacing;
  // The mean step spans the first and last finite X: {0, 1, NaN, 3} gives 3 / 3 = 1.
  const double step = (xs[lastAt] - xs[firstAt]) / static_cast<double>(lastAt - firstAt);
  double lo = INFINITY, hi = -INFINITY;
  double previous = xs[firstAt];
  std::size_t previousAt = firstAt;
  for (std::size_t i = firstAt + 1; i <= lastAt; ++i) {
    if (!std::isfinite(xs[i])) continue;
    // A step over skipped values is divided by the index distance, so the NaN above yields (3 - 1)
    // / 2 = 1 for its neighbours.
    const double d = (xs[i] - previous) / static_cast<double>(i - previousAt);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
    previous = xs[i];
    previousAt = i;
  }
  if (!(lo > 0)) return spacing;  // an X that goes back or stands is no sampling in time
  spacing.meanStep = step * secondsPerUnit;
  spacing.rate = 1.0 / spacing.meanStep;
  spacing.minStep = lo * secondsPerUnit;
  spacing.maxStep = hi * secondsPerUnit;
  // Even when neither the largest nor the smallest step strays more than 1% from the mean: steps
  // 0.995 to 1.01 with mean 1 pass.
  spacing.even =
      (hi - step) <= kEvenSpacingTolerance * step && (step - lo) <= kEvenSpacingTolerance * step;
  return spacing;
}

std::size_t FillGaps(std::span<double> values) {
  const std::size_t n = values.size();
  std::size_t filled = 0;
  std::size_t last = n;  // the last finite value seen
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(values[i])) continue;
    // Values before the first finite one take its value; e.g. {NaN, 2, NaN, NaN, 8, NaN} fills
    // index 0 with 2.
    if (last == n) {
      filled += i;
      std::fill(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(i), values[i]);
    } else if (i > last + 1) {
      const double a = values[last];
      // Continuing the example, slope (8 - 2) / 3 = 2 fills indexes 2 and 3 with 4 and 6.
      const double slope = (values[i] - a) / static_cast<double>(i - last);
      for (std::size_t j = last + 1; j < i; ++j) {
        values[j] = a + slope * static_cast<double>(j - last);
      }
      filled += i - last - 1;
    }
    last = i;
  }
  // No finite value at all leaves values untouched and returns 0.
  if (last == n) return 0;
  // The example ends with index 5 set to 8 and 4 values filled in all.
  filled += n - 1 - last;
  std::fill(values.begin() + static_cast<std::ptrdiff_t>(last) + 1, values.end(), values[last]);
  return filled;
}

std::optional<SpectrumValues> ComputeSpectrum(std::span<const double> values, double sampleRate,
                                              const SpectrumSettings& settings) {
  if (!IsSpectrumSegmentLength(settings.segmentLength)) {
    throw std::invalid_argument("a segment length must be a power of two from " +
                                std::to_string(kMinSpectrumSegment) + " to " +
                                std::to_string(kMaxSpectrumSegment) + ", not " +
                                std::to_string(settings.segmentLength));
  }
  if (!(sampleRate > 0) || !std::isfinite(sampleRate)) {
    throw std::invalid_argument("a spectrum needs a sample rate above 0");
  }
  // The argument checks come first, so bad settings throw even when the values are too few.
  if (values.size() < kMinSpectrumSegment) return std::nullopt;
  // The length shrinks to the largest power of two the values hold: 100 values with 4096 asked
  // give n 64.
  const std::size_t n = std::min(settings.segmentLength, std::bit_floor(values.size()));
  const std::size_t hop = n / 2;
  // Only whole segments count: 100 values with n 64 and hop 32 give (100 - 64) / 32 + 1 = 2
  // segments, and values 96 to 99 are left out.
  const std::size_t segments = (values.size() - n) / hop + 1;
  const std::size_t bins = n / 2 + 1;
  const std::vector<double> weights = WindowWeights(settings.window, n);

  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // Never more threads than segments; part p takes segments p * segments / parts up to (p + 1) *
  // segments / parts, so 3 segments in 2 parts split as [0, 1) and [1, 3).
  const std::size_t parts = std::min<std::size_t>(cores, segments);
  std::vector<std::vector<double>> powers(parts);
  std::vector<std::exception_ptr> failures(parts);
  const auto work = [&](std::size_t part) {
    try {
      SumSegmentPowers(values, weights, settings.removeMean, segments * part / parts,
                       segments * (part + 1) / parts, powers[part]);
    } catch (...) {
      failures[part] = std::current_exception();
    }
  };
  PlanFor(n);  // made once, before the threads use it
  std::vector<std::thread> helpers;
  // The calling thread does part 0 itself while helpers do the rest.
  for (std::size_t part = 1; part < parts; ++part) helpers.emplace_back(work, part);
  work(0);
  // Every thread is joined before any failure is rethrown; a std::thread still joinable when
  // destroyed would end the program.
  for (std::thread& t : helpers) t.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }

  // The window's sum scales amplitudes and its sum of squares scales densities.
  double sum = 0, squares = 0;
  for (const double w : weights) {
    sum += w;
    squares += w * w;
  }
  SpectrumValues spectrum;
  spectrum.segmentLength = n;
  spectrum.segments = segments;
  spectrum.binWidth = sampleRate / static_cast<double>(n);
  spectrum.values.assign(bins, 0.0);
  const double perSegment = 1.0 / static_cast<double>(segments);
  for (std::size_t k = 0; k < bins; ++k) {
    double power = 0;
    for (const std::vector<double>& part : powers) power += part[k];
    power *= perSegment;
    // One-sided: every bin but 0 Hz and half the rate holds its mirror's share too.
    const bool edge = k == 0 || k == bins - 1;
    double& v = spectrum.values[k];
    switch (settings.scale) {
      case SpectrumScale::kAmplitude:
        // A sine of amplitude A centred on bin k gives |X| of about A * sum / 2, so doubling and
        // dividing by sum gives back A.
        v = (edge ? 1.0 : 2.0) * std::sqrt(power) / sum;
        break;
      case SpectrumScale::kAmplitudeDensity:
        // Taking the root of the scaled density keeps this scale the square root of kPowerDensity
        // bin for bin.
        v = std::sqrt((edge ? 1.0 : 2.0) * power / (sampleRate * squares));
        break;
      case SpectrumScale::kPowerDensity:
        v = (edge ? 1.0 : 2.0) * power / (sampleRate * squares);
        break;
    }
  }
  return spectrum;
}

}  // namespace vexaplot
