/*
 * Tests ComputeSpectrum, FillGaps and MeasureSpacing on signals with known properties. Sines
 * builds samples at kRate from an offset plus sine components, and PeakNear finds the largest bin
 * around a frequency. The tests pass values, sometimes after FillGaps has filled NaN or infinite
 * samples, with a rate and SpectrumSettings to ComputeSpectrum. They check the returned values,
 * binWidth, segments and segmentLength against known amplitudes, the variance of noise or segment
 * counts. MeasureSpacing is checked on its own, deriving a sample rate from X positions.
 */
#include "Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace vexaplot {
namespace {

constexpr double kRate = 1000;
constexpr std::size_t kSegment = 4096;
// The bin width is 1000 / 4096, about 0.244 Hz.
constexpr double kBin = kRate / kSegment;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Sine {
  double frequency;
  double amplitude;
};

std::vector<double> Sines(std::size_t n, double offset, std::initializer_list<Sine> sines) {
  // Every sample starts at the offset, and each sine is added with a phase of 0.3 rad.
  std::vector<double> values(n, offset);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    for (const Sine& s : sines) {
      values[i] += s.amplitude * std::sin(2 * std::numbers::pi * s.frequency * t + 0.3);
    }
  }
  return values;
}

struct Peak {
  double frequency = 0;
  double value = 0;
};

// The largest value within three bins of frequency.
Peak PeakNear(const SpectrumValues& s, double frequency) {
  // This is the nearest bin index; for example, 100.5 * kBin rounds to bin 101.
  const auto centre = static_cast<std::size_t>(std::lround(frequency / s.binWidth));
  Peak peak;
  // The search covers the seven bins from centre-3 to centre+3. A bin replaces the peak only if it
  // is strictly larger, starting from 0.
  for (std::size_t k = centre - 3; k <= centre + 3; ++k) {
    if (s.values[k] > peak.value) peak = {static_cast<double>(k) * s.binWidth, s.values[k]};
  }
  return peak;
}

struct PeakCase {
  const char* name;
  SpectrumWindow window;
  double offBin;  // how far the sines stand from a bin's centre, in bins
};

// Two sines and an offset, averaged over 15 half-overlapping segments: each peak stands at its
// sine's frequency with the sine's amplitude, for every window on a bin's centre and for the
// flat top window also half-way between two bins (where the others lose up to a third).
TEST(Spectrum, PeaksOfSinesHaveTheirFrequencyAndAmplitude) {
  const PeakCase cases[] = {
      {"rectangular", SpectrumWindow::kRectangular, 0},
      {"Hann", SpectrumWindow::kHann, 0},
      {"Hamming", SpectrumWindow::kHamming, 0},
      {"Blackman-Harris", SpectrumWindow::kBlackmanHarris, 0},
      {"flat top", SpectrumWindow::kFlatTop, 0},
      {"flat top, between bins", SpectrumWindow::kFlatTop, 0.5},
      {"flat top, a third off", SpectrumWindow::kFlatTop, 0.33},
  };
  for (const PeakCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Bins 100 and 600 lie well apart. offBin moves both sines off a bin's centre, where windows
    // other than flat top lose amplitude.
    const Sine low{(100 + c.offBin) * kBin, 2.0};
    const Sine high{(600 + c.offBin) * kBin, 0.5};
    SpectrumSettings settings;
    settings.window = c.window;
    settings.segmentLength = kSegment;
    // There are 8 * 4096 values in 4096-value segments that start every 2048, so (32768 - 4096) /
    // 2048 + 1 = 15 segments.
    const auto s = ComputeSpectrum(Sines(8 * kSegment, 3.0, {low, high}), kRate, settings);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->segments, 15u);
    // The one-sided spectrum runs from 0 Hz to the Nyquist frequency: 4096 / 2 + 1 = 2049 bins.
    EXPECT_EQ(s->values.size(), kSegment / 2 + 1);
    EXPECT_DOUBLE_EQ(s->binWidth, kBin);
    for (const Sine& sine : {low, high}) {
      const Peak peak = PeakNear(*s, sine.frequency);
      // The peak may fall on either neighbouring bin when the sine sits half-way between them,
      // hence half a bin plus rounding.
      EXPECT_LE(std::fabs(peak.frequency - sine.frequency), kBin / 2 + 1e-9) << sine.frequency;
      EXPECT_NEAR(peak.value, sine.amplitude, 0.01 * sine.amplitude) << sine.frequency;
    }
    EXPECT_LT(s->values[0], 0.01) << "the offset of 3 is taken off";
  }
}

TEST(Spectrum, MeanRemovalDecidesWhatStandsAtZeroHertz) {
  const struct {
    const char* name;
    bool removeMean;
    double atZero;
  } cases[] = {{"mean removed", true, 0.0}, {"mean kept", false, 3.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpectrumSettings settings;
    settings.removeMean = c.removeMean;
    // Sine 50 * kBin lies on a bin's centre. With the mean kept, bin 0 holds the offset of 3 at
    // amplitude scale.
    const auto s = ComputeSpectrum(Sines(2 * kSegment, 3.0, {{50 * kBin, 1.0}}), kRate, settings);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->values[0], c.atZero, 1e-9);
  }
}

// The power density summed over its bins (times their width) is the variance of the values:
// exactly for one segment without a window, on average over segments with one.
TEST(Spectrum, PowerDensitySumsToTheVariance) {
  const struct {
    const char* name;
    SpectrumWindow window;
    std::size_t values;
    std::size_t segment;
    double tolerance;  // relative
  } cases[] = {
      {"one segment, rectangular", SpectrumWindow::kRectangular, 8192, 8192, 1e-9},
      {"Welch, Hann", SpectrumWindow::kHann, 65536, 1024, 0.03},
      {"Welch, Blackman-Harris", SpectrumWindow::kBlackmanHarris, 65536, 1024, 0.03},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixed seed makes the noise, and so the 3 % tolerance, reproducible from run to run.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(5.0, 2.0);
    std::vector<double> values(c.values);
    double sum = 0;
    for (double& v : values) sum += v = noise(random);
    const double mean = sum / static_cast<double>(values.size());
    double squares = 0;
    for (const double v : values) squares += (v - mean) * (v - mean);
    // The variance divides by n, not n - 1, to match the total power density times the bin width.
    const double variance = squares / static_cast<double>(values.size());

    SpectrumSettings settings;
    settings.window = c.window;
    settings.segmentLength = c.segment;
    settings.scale = SpectrumScale::kPowerDensity;
    const auto psd = ComputeSpectrum(values, kRate, settings);
    ASSERT_TRUE(psd);
    double power = 0;
    for (const double p : psd->values) power += p * psd->binWidth;
    EXPECT_NEAR(power, variance, c.tolerance * variance);

    // The amplitude density is its square root, bin by bin.
    settings.scale = SpectrumScale::kAmplitudeDensity;
    const auto asd = ComputeSpectrum(values, kRate, settings);
    ASSERT_TRUE(asd);
    for (std::size_t k :
         {std::size_t{0}, std::size_t{1}, psd->values.size() / 3, psd->values.size() - 1}) {
      EXPECT_NEAR(asd->values[k] * asd->values[k], psd->values[k], 1e-12 * variance) << k;
    }
  }
}

TEST(Spectrum, SegmentsFitTheValues) {
  SpectrumSettings settings;
  settings.segmentLength = 4096;
  // Fewer values than a segment: the longest power of two they hold.
  const auto shorter = ComputeSpectrum(std::vector<double>(3000, 1.0), kRate, settings);
  ASSERT_TRUE(shorter);
  // From 3000 values the longest power-of-two segment is 2048.
  EXPECT_EQ(shorter->segmentLength, 2048u);
  EXPECT_EQ(shorter->segments, 1u);
  EXPECT_DOUBLE_EQ(shorter->binWidth, kRate / 2048);
  // Values after the last whole segment are left out.
  const auto longer =
      ComputeSpectrum(std::vector<double>(4096 + 2048 + 2047, 1.0), kRate, settings);
  ASSERT_TRUE(longer);
  // There are 8191 values, and segments start at 0, 2048, 4096... A third segment would end at
  // 8192, one value too many, so only 2 fit.
  EXPECT_EQ(longer->segments, 2u);
  // Three values hold no power-of-two segment, so the result is empty rather than a throw.
  EXPECT_FALSE(ComputeSpectrum(std::vector<double>(3, 1.0), kRate, settings));

  for (const std::size_t length :
       {std::size_t{0}, std::size_t{2}, std::size_t{1000}, kMaxSpectrumSegment * 2}) {
    settings.segmentLength = length;
    EXPECT_THROW(ComputeSpectrum(std::vector<double>(8192, 1.0), kRate, settings),
                 std::invalid_argument)
        << length;
  }
  settings.segmentLength = 1024;
  EXPECT_THROW(ComputeSpectrum(std::vector<double>(8192, 1.0), 0.0, settings),
               std::invalid_argument);
}

TEST(Spectrum, GapsAreFilledByLinearInterpolation) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    std::vector<double> values;
    std::vector<double> filled;
    std::size_t count;
  } cases[] = {
      {"none", {1, 2, 3}, {1, 2, 3}, 0},
      {"one inside", {1, kNaN, 5}, {1, 3, 5}, 1},
      {"a run inside", {1, kNaN, kNaN, 4, 0}, {1, 2, 3, 4, 0}, 2},
      {"two runs", {0, kNaN, 2, kNaN, kNaN, kNaN, -2}, {0, 1, 2, 1, 0, -1, -2}, 4},
      {"at the start", {kNaN, kNaN, 7, 8}, {7, 7, 7, 8}, 2},
      {"at the end", {7, 8, kNaN}, {7, 8, 8}, 1},
      {"infinity", {1, inf, -inf, 4}, {1, 2, 3, 4}, 2},
  };
  // Both NaN and infinite values count as gaps. Runs inside are interpolated: 2 and -2 around
  // three gaps give 1, 0, -1. Gaps at an end take the nearest finite value. The count is the
  // number of values replaced.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> values = c.values;
    EXPECT_EQ(FillGaps(values), c.count);
    EXPECT_EQ(values, c.filled);
  }
  // With no finite value to fill from, nothing changes and the count is 0.
  std::vector<double> gaps{kNaN, kNaN};
  EXPECT_EQ(FillGaps(gaps), 0u);
  EXPECT_TRUE(std::isnan(gaps[0]) && std::isnan(gaps[1]));
}

// A sine with a gap shows the same peak as without it.
TEST(Spectrum, AFilledGapKeepsThePeak) {
  std::vector<double> values = Sines(4 * kSegment, 0, {{200 * kBin, 1.0}});
  for (std::size_t i = 1000; i < 1003; ++i) values[i] = kNaN;
  // The three NaN at 1000 to 1002 are interpolated, so ComputeSpectrum receives only finite
  // values.
  EXPECT_EQ(FillGaps(values), 3u);
  SpectrumSettings settings;
  settings.window = SpectrumWindow::kFlatTop;
  const auto s = ComputeSpectrum(values, kRate, settings);
  ASSERT_TRUE(s);
  EXPECT_NEAR(PeakNear(*s, 200 * kBin).value, 1.0, 0.01);
}

TEST(Spectrum, SampleRateFromTheStepsOfX) {
  const auto steps = [](double first, double step, std::size_t n) {
    std::vector<double> xs(n);
    for (std::size_t i = 0; i < n; ++i) xs[i] = first + step * static_cast<double>(i);
    return xs;
  };
  auto jitter = steps(0, 0.01, 101);
  jitter[50] += 0.00004;  // 0.4 % of a step
  auto late = steps(0, 0.01, 101);
  // Only the step from 49 to 50 grows to 0.0105. The span becomes 1.0005 over 100 steps, so the
  // expected rate is 100 / 1.0005 and the spacing is not even.
  for (std::size_t i = 50; i < late.size(); ++i) late[i] += 0.0005;  // one step 5 % long
  auto gap = steps(0, 0.01, 101);
  // A NaN X must be passed over without breaking evenness or the rate.
  gap[20] = kNaN;
  const struct {
    const char* name;
    std::vector<double> xs;
    double secondsPerUnit;
    double rate;
    bool even;
  } cases[] = {
      {"seconds", steps(3, 0.01, 101), 1, 100, true},
      {"day numbers of a date-time X", steps(46000.5, 0.01 / 86400, 1001), 86400, 100, true},
      {"jitter within the tolerance", jitter, 1, 100, true},
      {"one step longer", late, 1, 100 / 1.0005, false},
      {"an X without a value", gap, 1, 100, true},
      {"descending", steps(1, -0.01, 101), 1, 0, false},
      {"back and forth", {0, 0.02, 0.01, 0.03, 0.04}, 1, 0, false},
      {"standing", {0, 0.01, 0.01, 0.03}, 1, 0, false},
      {"one value", {5.0}, 1, 0, false},
      {"no values", {kNaN, kNaN}, 1, 0, false},
  };
  // secondsPerUnit turns X units into seconds. A day-number step of 0.01 / 86400 times 86400 is
  // 0.01 s, which gives 100 Hz. X that descends, turns back or stands still gives rate 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SampleSpacing s = MeasureSpacing(c.xs, c.secondsPerUnit);
    // The tolerance is relative, so a rate of 0 must be exactly 0.
    EXPECT_NEAR(s.rate, c.rate, 1e-4 * c.rate);
    EXPECT_EQ(s.even, c.even);
  }
  const SampleSpacing s = MeasureSpacing(late, 1);
  // minStep and maxStep are in X units, not seconds: the usual step is 0.01 and the long one
  // 0.0105.
  EXPECT_NEAR(s.minStep, 0.01, 1e-9);
  EXPECT_NEAR(s.maxStep, 0.0105, 1e-9);
}

}  // namespace
}  // namespace vexaplot
