#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace vexaplot {

// The spectrum of a column: Welch's average over half-overlapping segments of a power-of-two
// length, each weighted by a window and transformed with FFTW (one plan per length, made once
// and kept). Values are one-sided: bin k stands at k * binWidth hertz, from 0 to half the
// sample rate.

enum class SpectrumWindow {
  kRectangular = 0,
  kHann = 1,
  kHamming = 2,
  kBlackmanHarris = 3,
  kFlatTop = 4
};

// What the values of a spectrum measure, in the unit u of the column:
// kAmplitude: u, a sine of amplitude A shows a peak of A (exactly with the flat top window);
// kAmplitudeDensity: u/sqrt(Hz), the square root of the power density;
// kPowerDensity: u^2/Hz, so that the sum of the values times binWidth is the variance.
enum class SpectrumScale { kAmplitude = 0, kAmplitudeDensity = 1, kPowerDensity = 2 };

inline constexpr std::size_t kMinSpectrumSegment = 4;
inline constexpr std::size_t kMaxSpectrumSegment = std::size_t{1} << 24;

struct SpectrumSettings {
  SpectrumWindow window = SpectrumWindow::kHann;
  std::size_t segmentLength = 4096;  // a power of two, kMinSpectrumSegment to kMaxSpectrumSegment
  bool removeMean = true;            // each segment's mean is taken off before its window
  SpectrumScale scale = SpectrumScale::kAmplitude;
  bool operator==(const SpectrumSettings&) const = default;
};

// True for a power of two from kMinSpectrumSegment to kMaxSpectrumSegment.
bool IsSpectrumSegmentLength(std::size_t length);

// The window's weights for a segment of length n, periodic (the form for spectra: the weight
// after the last would equal the first).
std::vector<double> WindowWeights(SpectrumWindow window, std::size_t n);

// How the samples of a column stand in time, from its X values.
struct SampleSpacing {
  double rate = 0;      // samples per second from the mean step; 0 when X does not increase
  double meanStep = 0;  // in seconds
  double minStep = 0;   // the smallest and largest step between neighbours, in seconds
  double maxStep = 0;
  bool even = false;  // every step within kEvenSpacingTolerance of the mean step
};
inline constexpr double kEvenSpacingTolerance = 0.01;  // of the mean step

// The spacing of samples whose times are xs (secondsPerUnit: 1 for seconds, 86400 for day
// numbers). X values that are not finite are passed over. Fewer than two finite values, or a
// step that does not go forward, give rate 0.
SampleSpacing MeasureSpacing(std::span<const double> xs, double secondsPerUnit);

// Fills every value that is not finite by linear interpolation between its neighbours that
// are; those before the first or after the last finite value take that value. Returns how many
// were filled; with no finite value at all nothing is changed and 0 is returned.
std::size_t FillGaps(std::span<double> values);

struct SpectrumValues {
  double binWidth = 0;            // hertz between bins: sampleRate / segmentLength
  std::vector<double> values;     // segmentLength / 2 + 1 bins, from 0 Hz
  std::size_t segmentLength = 0;  // the length used: the one asked for, or fewer when the values
                                  // are fewer (the largest power of two they hold)
  std::size_t segments = 0;       // how many were averaged
};

// The spectrum of values (all finite) sampled at sampleRate (> 0). Nothing when fewer than
// kMinSpectrumSegment values are given. Segments start every segmentLength / 2 values; values
// after the last whole segment are left out. Shares the segments among the cores. Throws
// std::invalid_argument for a segment length that IsSpectrumSegmentLength refuses or a sample
// rate that is not above 0, std::bad_alloc when FFTW has no memory.
std::optional<SpectrumValues> ComputeSpectrum(std::span<const double> values, double sampleRate,
                                              const SpectrumSettings& settings);

}  // namespace vexaplot
