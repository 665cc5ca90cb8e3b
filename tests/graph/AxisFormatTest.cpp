/*
 * Checks how axes turn values into label text: how a format string picks a kind of label, how day
 * numbers convert to calendar dates and back, where date ticks fall, how the automatic date format
 * labels ticks by step and by span, and how typed dates and numbers read back. Pure functions such
 * as CAxisFormat::Parse, SplitOleDate, DateTicks, DateTickLabels and ParseAxisDate are called
 * directly. The other tests build a CWGraph, set an axis format and range, and call GetImage so
 * the axis lays itself out. They then read the ticks and labels from the axis's QCPAxis handle and
 * measure the labels with its tick label font.
 */
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QRegularExpression>

#include "AxisFormat.h"
#include "WGraph.h"

namespace vexaplot {
namespace {

// One row: the format text, the value to label, the tick step passed to Label, and the exact text
// expected.
struct LabelCase {
  const char* format;
  double value;
  double step;
  const char* expected;
};

TEST(AxisFormat, LabelsFollowTheFormat) {
  // Day numbers count whole days from 30 Dec 1899, so 43252 is 1 June 2018 and .5 adds noon;
  // likewise 25569.5 below is noon of 1 Jan 1970.
  const double june1st2018Noon = 43252.5;
  // The step sets the decimals of the plain format, so -1e-17 with step 0.2 reads "0.0". ".##0"
  // keeps one to three decimals, rounding 2.1254 to 2.125. Day 60 and day 61 straddle the end of
  // February 1900, and 0.9999999 s rounds up to a whole second.
  const LabelCase cases[] = {
      {".", 0.25, 0.25, "0.25"},
      {".", 1.5, 0.5, "1.5"},
      {".", 2000, 500, "2000"},
      {".", -1e-17, 0.2, "0.0"},  // no "-0.0" from rounding noise
      {".", 3e8, 1e8, "3e+08"},
      {"", 0.5, 0.5, "0.5"},
      {".##0", 2, 1, "2.0"},
      {".##0", 2.125, 1, "2.125"},
      {".##0", 2.1254, 1, "2.125"},
      {".###", 2, 1, "2"},
      {".###", 2.5, 1, "2.5"},
      {".00", 3, 1, "3.00"},
      {"e", 15000, 5000, "1.5e+04"},
      {"e", 1e6, 5e5, "1e+06"},
      {".##0e", 15000, 5000, "1.5e+04"},
      {".##0e", 12345, 5000, "1.235e+04"},
      {".##0e", 20000, 5000, "2.0e+04"},
      {"free text", 0.5, 0.5, "0.5"},
      {"hh:nn:ss", 25569.5, 0, "12:00:00"},
      {"dd/mm/yy", june1st2018Noon, 0, "01/06/18"},
      {"yyyy-mm-dd", june1st2018Noon, 0, "2018-06-01"},
      {"dd/mm/yy hh:nn", 43252.75, 0, "01/06/18 18:00"},
      {"hh:nn:ss.zzz", 0.5 + 0.25 / 86400, 0, "12:00:00.250"},
      {"yyyy-mm-dd", -1.0, 0, "1899-12-29"},
      {"yyyy-mm-dd", 60.0, 0, "1900-02-28"},  // 1900 was no leap year
      {"yyyy-mm-dd", 61.0, 0, "1900-03-01"},
      {"yyyy-mm-dd hh:nn:ss", 25569.0 + 1.0 / 86400, 0, "1970-01-01 00:00:01"},
      {"hh:nn:ss", 25569.0 + 0.9999999 / 86400, 0, "00:00:01"},  // rounds to the millisecond
  };
  // All cases share one EXPECT, so the trace names the format and value of a failing row.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
    EXPECT_EQ(CAxisFormat::Parse(QString::fromLatin1(c.format)).Label(c.value, c.step),
              QString::fromLatin1(c.expected));
  }
}

TEST(AxisFormat, KindsOfTheFormatExamples) {
  using K = CAxisFormat::Kind;
  // Date letters are matched in lower case only: "HH:NN" in capitals reads as a Number format,
  // while "mm" alone is already DateTime.
  const std::pair<const char*, K> cases[] = {
      {".", K::Number},          {".##0", K::Number},      {".###", K::Number},
      {"e", K::Scientific},      {".##0e", K::Scientific}, {"hh:nn:ss", K::DateTime},
      {"dd/mm/yy", K::DateTime}, {"mm", K::DateTime},      {"HH:NN", K::Number}};
  for (const auto& [text, kind] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CAxisFormat::Parse(QString::fromLatin1(text)).GetKind(), kind);
  }
}

// The calendar must not depend on the local time zone: a time inside a daylight-saving gap
// still reads as written.
TEST(AxisFormat, DatesIgnoreTheLocalTimeZone) {
  // TZ is saved so it can be put back, or unset if it was absent, before the comparison. Later
  // tests then run in the zone they started in.
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "Europe/Berlin", 1);
  // tzset makes the C library take up the changed TZ; the second call below does the same after
  // the restore.
  tzset();
  // A conversion that passed through the local clock would have to move this non-existent time.
  // The expected text therefore shows whether one happened.
  const double gap = OleDateFromCivil(2021, 3, 28) + 2.5 / 24;  // 02:30 did not exist there
  const QString label = CAxisFormat::Parse(QStringLiteral("yyyy-mm-dd hh:nn")).Label(gap, 0);
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  EXPECT_EQ(label, QStringLiteral("2021-03-28 02:30"));
}

TEST(AxisFormat, CivilDatesRoundTrip) {
  // The dates include a leap day of a year divisible by 400, day zero, a date before it (a
  // negative day number), 1 Mar of 2100 (no leap year) and the Unix epoch.
  for (const auto& [y, m, d] :
       {std::tuple{2000, 2, 29}, {1899, 12, 30}, {1600, 1, 1}, {2100, 3, 1}, {1970, 1, 1}}) {
    const OleDateParts p = SplitOleDate(OleDateFromCivil(y, m, d));
    EXPECT_EQ(p.year, y);
    EXPECT_EQ(p.month, m);
    EXPECT_EQ(p.day, d);
    // A whole date carries no time, so every time part of the split must be zero.
    EXPECT_EQ(p.hour + p.minute + p.second + p.millisecond, 0);
  }
  // Pins the epoch: 1 Jan 1970 is day 25569, which puts day 0 on 30 Dec 1899.
  EXPECT_EQ(OleDateFromCivil(1970, 1, 1), 25569.0);
}

// expectedStepDays is the step DateTicks reports through its pointer, in days; onStep tells
// whether a tick lies on that calendar step.
struct TickCase {
  const char* name;
  double lower, upper;
  double expectedStepDays;
  bool (*onStep)(const OleDateParts&);
};

TEST(AxisFormat, DateTicksFallOnCalendarSteps) {
  const double jan2020 = OleDateFromCivil(2020, 1, 1);
  // Each range starts off a round time (0.3 s, 0.013 day, 0.4 day, 10.5 days), so no tick can
  // simply copy the lower bound. A month step is counted as 30.44 days: a quarter is 3 × 30.44 and
  // a decade 120 × 30.44.
  const TickCase cases[] = {
      {"ten seconds", jan2020 + 0.3 / 86400, jan2020 + 10.3 / 86400, 2.0 / 86400,
       [](const OleDateParts& p) { return p.second % 2 == 0 && p.millisecond == 0; }},
      {"two hours", jan2020 + 0.013, jan2020 + 0.013 + 2.0 / 24, 1800.0 / 86400,
       [](const OleDateParts& p) { return p.minute % 30 == 0 && p.second == 0; }},
      {"three days", jan2020 + 0.4, jan2020 + 3.4, 1.0,
       [](const OleDateParts& p) { return p.hour == 0 && p.minute == 0; }},
      {"a year", jan2020 + 10.5, jan2020 + 375.5, 3 * 30.44,
       [](const OleDateParts& p) { return p.day == 1 && p.hour == 0 && (p.month - 1) % 3 == 0; }},
      {"forty years", jan2020, jan2020 + 40 * 365.25, 120 * 30.44,
       [](const OleDateParts& p) { return p.day == 1 && p.month == 1 && p.year % 10 == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double step = 0;
    const std::vector<double> ticks = DateTicks(c.lower, c.upper, 5, &step);
    ASSERT_GE(ticks.size(), 3u);
    // The tolerance is 1e-9 plus a millionth of the step, which holds a two-second step (about
    // 2.3e-5 days) as tightly as a decade.
    EXPECT_NEAR(step, c.expectedStepDays, 1e-9 + c.expectedStepDays * 1e-6);
    int inside = 0;
    for (const double t : ticks) {
      EXPECT_TRUE(c.onStep(SplitOleDate(t))) << t;
      // Ticks outside the range must still lie on the step but are not counted; only those inside
      // must number 3 to 12.
      inside += t >= c.lower && t <= c.upper ? 1 : 0;
    }
    EXPECT_GE(inside, 3);
    EXPECT_LE(inside, 12);
  }
}

TEST(AxisFormat, AxisDrawsItsTicksInItsFormat) {
  CWGraph graph;
  graph.resize(640, 400);
  // Axis item 1 is the X axis and item 2 the first Y axis.
  CWAxis& x = graph.Axes().Item(1);
  x.SetFormat(QStringLiteral("yyyy-mm-dd"));
  x.SetRange(OleDateFromCivil(2020, 1, 1), OleDateFromCivil(2020, 1, 6));
  // The axis fills its tick vector and labels during layout, so they are read only after GetImage.
  graph.GetImage();
  const QVector<QString> labels = x.Handle()->tickVectorLabels();
  ASSERT_FALSE(labels.isEmpty());
  for (const QString& label : labels) {
    // Five days from 1 Jan 2020 keep every label within 2020-01-01 to 06, hence the shared prefix.
    EXPECT_TRUE(label.startsWith(QStringLiteral("2020-01-0"))) << label.toStdString();
  }
  CWAxis& y = graph.Axes().Item(2);
  y.SetFormat(QStringLiteral(".##0"));
  y.SetRange(0, 3);
  graph.GetImage();
  // ".##0" over 0 to 3 must label the tick at 1 as "1.0", keeping one decimal.
  EXPECT_TRUE(y.Handle()->tickVectorLabels().contains(QStringLiteral("1.0")));
}

// Date labels never overlap, however narrow the graph: the axis takes fewer ticks instead. A
// Y axis with dates keeps its labels apart in height too.
TEST(AxisFormat, DateLabelsDoNotOverlapOnANarrowGraph) {
  struct Case {
    const char* format;
    int width, height;
    double days;
  };
  // Narrow widths force fewer ticks. The 1200-wide case must keep at least three ticks, and the
  // 80-pixel height tests the Y axis's spacing.
  const Case cases[] = {{"dd/mm/yy hh:nn", 260, 300, 3},  {"dd/mm/yy hh:nn:ss", 200, 300, 0.5},
                        {"yyyy-mm-dd", 180, 300, 40},     {"hh:nn:ss.zzz", 220, 300, 0.0001},
                        {"dd/mm/yy hh:nn", 1200, 300, 3}, {"dd/mm/yy hh:nn", 200, 80, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    CWGraph graph;
    // The graph is first laid out large and then shrunk, so ticks chosen for a wide layout must be
    // thinned afterwards, not only chosen afresh.
    graph.resize(1200, 800);
    const double start = OleDateFromCivil(2021, 3, 14) + 0.3;
    for (const int k : {1, 2}) {
      CWAxis& axis = graph.Axes().Item(k);
      axis.SetFormat(QString::fromLatin1(c.format));
      axis.SetRange(start, start + c.days);
    }
    graph.GetImage();
    // Made narrower, as a user does with the window: the one drawing at the new size has
    // labels that fit.
    graph.resize(c.width, c.height);
    graph.GetImage();
    for (const int k : {1, 2}) {
      const QCPAxis* axis = graph.Axes().Item(k).Handle();
      const QFontMetricsF metrics(axis->tickLabelFont());
      const bool horizontal = k == 1;
      // Where each label lies along the axis; on a horizontal axis each row of text (a label of
      // the automatic date format has the date as a second line) on its own.
      std::vector<std::vector<std::pair<double, double>>> rows(2);
      for (qsizetype i = 0; i < axis->tickVector().size(); ++i) {
        const double at = axis->tickVector()[i];
        if (!axis->range().contains(at)) continue;  // not drawn
        const QStringList lines = axis->tickVectorLabels()[i].split(QLatin1Char('\n'));
        const double pixel = axis->coordToPixel(at);
        for (qsizetype r = 0; r < lines.size(); ++r) {
          // Along X a span is half a line's advance either side of the tick. Along Y it is half
          // the height of all the label's lines, and the loop stops after one entry, so each label
          // adds one span to row 0.
          const double half = (horizontal ? metrics.horizontalAdvance(lines[r])
                                          : metrics.height() * static_cast<double>(lines.size())) /
                              2;
          rows[horizontal ? static_cast<std::size_t>(r) : 0].emplace_back(
              std::min(pixel - half, pixel + half), pixel + half);
          if (!horizontal) break;
        }
      }
      // spans refers to row 0: the first text lines on X, and every label on Y.
      std::vector<std::pair<double, double>>& spans = rows[0];
      for (auto& row : rows) {
        std::sort(row.begin(), row.end());
        // Sorted by start, each span must end no later than the next begins; touching spans pass.
        for (std::size_t i = 1; i < row.size(); ++i) {
          EXPECT_LE(row[i - 1].second, row[i].first)
              << "axis " << k << ", labels " << i - 1 << " and " << i << " overlap";
        }
      }
      EXPECT_FALSE(spans.empty()) << "axis " << k;
      if (c.width >= 1000 && horizontal) {
        EXPECT_GE(spans.size(), 3u) << "a wide graph keeps its ticks";
      }
    }
  }
}

// Day number of 16 Dec 2026 at a time of day.
double Dec16(int hour, int minute = 0, double second = 0) {
  // The time becomes seconds and then a fraction of 86400; Dec16(10, 30) adds 37800 / 86400 =
  // 0.4375 day.
  return OleDateFromCivil(2026, 12, 16) + ((hour * 60.0 + minute) * 60.0 + second) / 86400.0;
}

struct TickLabelCase {
  const char* name;
  std::vector<double> ticks;
  double step;  // days
  std::vector<const char*> expected;
};

// The automatic date format writes what the step needs, and the date (or year) once, under
// the first tick and where it changes.
TEST(AxisFormat, AutomaticDateLabelsFollowTheStep) {
  // A minute and a second as fractions of a day, so 30 * minute is a half-hour step.
  const double minute = 1.0 / 1440, second = 1.0 / 86400;
  // The first tick, and each tick where the date changes (Dec16(24) is midnight of 17 Dec),
  // carries the date as a second line. Steps of a day or more carry the year instead, and yearly
  // steps show the year alone. The decimals of seconds follow the step: one for 0.5 s, two for
  // 0.01 s, three for 0.001 s.
  const TickLabelCase cases[] = {
      {"half hours",
       {Dec16(10), Dec16(10, 30), Dec16(11), Dec16(11, 30)},
       30 * minute,
       {"10:00\n16 Dec 2026", "10:30", "11:00", "11:30"}},
      {"hours over midnight",
       {Dec16(20), Dec16(22), Dec16(24), Dec16(26)},
       120 * minute,
       {"20:00\n16 Dec 2026", "22:00", "00:00\n17 Dec 2026", "02:00"}},
      {"seconds", {Dec16(10), Dec16(10, 0, 5)}, 5 * second, {"10:00:00\n16 Dec 2026", "10:00:05"}},
      {"half seconds",
       {Dec16(10, 0, 59), Dec16(10, 0, 59.5), Dec16(10, 1)},
       0.5 * second,
       {"10:00:59.0\n16 Dec 2026", "10:00:59.5", "10:01:00.0"}},
      {"hundredths",
       {Dec16(9, 5, 1.01), Dec16(9, 5, 1.02)},
       0.01 * second,
       {"09:05:01.01\n16 Dec 2026", "09:05:01.02"}},
      {"thousandths", {Dec16(9, 5, 1.001)}, 0.001 * second, {"09:05:01.001\n16 Dec 2026"}},
      {"days over the new year",
       {OleDateFromCivil(2026, 12, 30), OleDateFromCivil(2026, 12, 31),
        OleDateFromCivil(2027, 1, 1), OleDateFromCivil(2027, 1, 2)},
       1,
       {"30 Dec\n2026", "31 Dec", "1 Jan\n2027", "2 Jan"}},
      {"weeks",
       {OleDateFromCivil(2026, 12, 14), OleDateFromCivil(2026, 12, 21)},
       7,
       {"14 Dec\n2026", "21 Dec"}},
      {"months",
       {OleDateFromCivil(2026, 11, 1), OleDateFromCivil(2026, 12, 1), OleDateFromCivil(2027, 1, 1)},
       30.44,
       {"Nov\n2026", "Dec", "Jan\n2027"}},
      {"quarters",
       {OleDateFromCivil(2026, 4, 1), OleDateFromCivil(2026, 7, 1)},
       3 * 30.44,
       {"Apr\n2026", "Jul"}},
      {"years",
       {OleDateFromCivil(2020, 1, 1), OleDateFromCivil(2025, 1, 1)},
       60 * 30.44,
       {"2020", "2025"}},
      {"no ticks", {}, 1, {}},
  };
  for (const TickLabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<QString> labels = DateTickLabels(c.ticks, c.step);
    // The size is asserted first, so the "no ticks" row ends with no labels and the loop below
    // never indexes past either list.
    ASSERT_EQ(labels.size(), c.expected.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
      EXPECT_EQ(labels[i].toStdString(), c.expected[i]) << "tick " << i;
    }
  }
}

struct SpanCase {
  const char* name;
  double start, days;
  const char* firstLine;  // what the first line of every label looks like
  bool dateBelow;         // the first label names the date (or the year) below
};

// An X axis with the format the first graph gives dates: shown over spans from years to
// fractions of a second, its labels take the style of the span, name the date once and never
// overlap; other date formats are written as they say.
TEST(AxisFormat, AutomaticDateAxisWritesWhatTheSpanNeeds) {
  // Each pattern fixes the first line's style for its span. Decades show a four-digit year and
  // nothing below it; the two-day span may show times or day and month.
  const SpanCase cases[] = {
      {"decades", OleDateFromCivil(2001, 5, 5), 365.25 * 20, "^\\d{4}$", false},
      {"a year", OleDateFromCivil(2026, 2, 3), 365, "^[A-Z][a-z]{2}$", true},
      {"a month", OleDateFromCivil(2026, 11, 20), 30, "^\\d{1,2} [A-Z][a-z]{2}$", true},
      {"a few hours", Dec16(9, 47), 3.0 / 24, "^\\d\\d:\\d\\d$", true},
      {"two days", Dec16(9, 47), 2, "^\\d\\d:\\d\\d$|^\\d{1,2} [A-Z][a-z]{2}$", true},
      {"a minute", Dec16(9, 47, 13), 1.0 / 1440, "^\\d\\d:\\d\\d:\\d\\d$", true},
      {"a second", Dec16(9, 47, 13.2), 1.0 / 86400, "^\\d\\d:\\d\\d:\\d\\d\\.\\d{1,3}$", true},
  };
  // Every span is drawn at two widths; the wider one must show at least five ticks.
  for (const int width : {640, 1280}) {
    for (const SpanCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(width));
      CWGraph graph;
      graph.resize(width, 400);
      CWAxis& x = graph.Axes().Item(1);
      x.SetFormat(QString::fromLatin1(kAutoDateTimeFormat));
      x.SetRange(c.start, c.start + c.days);
      graph.GetImage();
      const QCPAxis* axis = x.Handle();
      QStringList shown;
      std::vector<double> at;
      for (qsizetype i = 0; i < axis->tickVector().size(); ++i) {
        // Ticks outside the range are not drawn, so they are left out of both lists, keeping shown
        // and at index-aligned.
        if (!axis->range().contains(axis->tickVector()[i])) continue;
        shown.push_back(axis->tickVectorLabels()[i]);
        at.push_back(axis->coordToPixel(axis->tickVector()[i]));
      }
      ASSERT_GE(shown.size(), 2) << shown.join(" | ").toStdString();
      const QRegularExpression style(QString::fromLatin1(c.firstLine));
      const QFontMetricsF metrics(axis->tickLabelFont());
      for (qsizetype i = 0; i < shown.size(); ++i) {
        const QStringList lines = shown[i].split(QLatin1Char('\n'));
        EXPECT_TRUE(style.match(lines[0]).hasMatch()) << shown[i].toStdString();
      }
      // Neither the times nor the dates below them overlap.
      for (const int row : {0, 1}) {
        // Labels come in tick order, so each line must start at or after the right edge of the one
        // before. Labels without this row are skipped, so row 1 compares only the labels carrying
        // a date.
        double previousEnd = -1e9;
        for (qsizetype i = 0; i < shown.size(); ++i) {
          const QStringList lines = shown[i].split(QLatin1Char('\n'));
          if (lines.size() <= row) continue;
          const double half = metrics.horizontalAdvance(lines[row]) / 2;
          const double pixel = at[static_cast<std::size_t>(i)];
          EXPECT_LE(previousEnd, pixel - half) << "row " << row << ", label " << i << " overlaps";
          previousEnd = pixel + half;
        }
      }
      // The first label shows a second line exactly when the span's case expects the date or year
      // below.
      EXPECT_EQ(shown[0].contains(QLatin1Char('\n')), c.dateBelow) << shown[0].toStdString();
      if (width == 1280) {
        EXPECT_GE(shown.size(), 5) << "a wide graph has room for more ticks";
      }
    }
  }
  // A date format the user chose is written as it says.
  CWGraph graph;
  graph.resize(640, 400);
  CWAxis& x = graph.Axes().Item(1);
  // Over 10:00 to 13:00 on 16 Dec 2026, every label written as this format says starts with
  // "16/12/26 ".
  x.SetFormat(QStringLiteral("dd/mm/yy hh:nn"));
  x.SetRange(Dec16(10), Dec16(13));
  graph.GetImage();
  for (const QString& label : x.Handle()->tickVectorLabels()) {
    EXPECT_TRUE(label.startsWith(QStringLiteral("16/12/26 "))) << label.toStdString();
  }
}

struct TypedDateCase {
  const char* typed;
  // nullopt means the typed text must be refused.
  std::optional<double> value;
};

// The style of the automatic format reads back, and so do the usual ways of typing a date.
TEST(AxisFormat, TypedDatesReadAsDayNumbers) {
  // The second argument adds decimals of seconds. AutoDateDecimals gives the decimals a step
  // needs: none for an hour, one for 10 s, three for half a second.
  EXPECT_EQ(FormatAutoDate(Dec16(10, 30, 5)).toStdString(), "16 Dec 2026 10:30:05");
  EXPECT_EQ(FormatAutoDate(Dec16(10, 30, 5.25), 3).toStdString(), "16 Dec 2026 10:30:05.250");
  EXPECT_EQ(AutoDateDecimals(1.0 / 24), 0);
  EXPECT_EQ(AutoDateDecimals(10.0 / 86400), 1);
  EXPECT_EQ(AutoDateDecimals(0.5 / 86400), 3);
  // Accepted forms include month names of any length and case, surrounding spaces, ISO dates with
  // a space or a T, day-first slashes, and plain day numbers even when negative. Impossible days
  // and months, 24:00, unknown months, words and empty text are refused.
  const TypedDateCase cases[] = {
      {"16 Dec 2026 10:30:05", Dec16(10, 30, 5)},
      {"16 Dec 2026 10:30:05.250", Dec16(10, 30, 5.25)},
      {" 16 december 2026 10:30 ", Dec16(10, 30)},
      {"16 Dec 2026", Dec16(0)},
      {"2026-12-16 10:30:05.5", Dec16(10, 30, 5.5)},
      {"2026-12-16T10:30", Dec16(10, 30)},
      {"16/12/2026 10:30", Dec16(10, 30)},
      {"46372.25", 46372.25},
      {"-1", -1.0},
      {"31 Feb 2026", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"16 Dec 2026 24:00", std::nullopt},
      {"16 Foo 2026", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const TypedDateCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::optional<double> got = ParseAxisDate(QString::fromLatin1(c.typed));
    // Presence is asserted, so the dereference below only runs when both sides hold a value.
    ASSERT_EQ(got.has_value(), c.value.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.value, 1e-9);
    }
  }
  // These values are whole seconds, which FormatAutoDate writes without decimals, so reading its
  // text back must return them within 1e-9 day.
  for (const double v : {Dec16(0), Dec16(23, 59, 59), OleDateFromCivil(1999, 2, 28) + 0.5}) {
    EXPECT_NEAR(*ParseAxisDate(FormatAutoDate(v)), v, 1e-9) << "what is shown reads back";
  }
}

}  // namespace
}  // namespace vexaplot
