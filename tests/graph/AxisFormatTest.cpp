#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "AxisFormat.h"
#include "WGraph.h"

namespace vexaplot {
namespace {

struct LabelCase {
  const char* format;
  double value;
  double step;
  const char* expected;
};

TEST(AxisFormat, LabelsFollowTheFormat) {
  const double june1st2018Noon = 43252.5;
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
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
    EXPECT_EQ(CAxisFormat::Parse(QString::fromLatin1(c.format)).Label(c.value, c.step),
              QString::fromLatin1(c.expected));
  }
}

TEST(AxisFormat, KindsOfTheFormatExamples) {
  using K = CAxisFormat::Kind;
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
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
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
  for (const auto& [y, m, d] :
       {std::tuple{2000, 2, 29}, {1899, 12, 30}, {1600, 1, 1}, {2100, 3, 1}, {1970, 1, 1}}) {
    const OleDateParts p = SplitOleDate(OleDateFromCivil(y, m, d));
    EXPECT_EQ(p.year, y);
    EXPECT_EQ(p.month, m);
    EXPECT_EQ(p.day, d);
    EXPECT_EQ(p.hour + p.minute + p.second + p.millisecond, 0);
  }
  EXPECT_EQ(OleDateFromCivil(1970, 1, 1), 25569.0);
}

struct TickCase {
  const char* name;
  double lower, upper;
  double expectedStepDays;
  bool (*onStep)(const OleDateParts&);
};

TEST(AxisFormat, DateTicksFallOnCalendarSteps) {
  const double jan2020 = OleDateFromCivil(2020, 1, 1);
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
    EXPECT_NEAR(step, c.expectedStepDays, 1e-9 + c.expectedStepDays * 1e-6);
    int inside = 0;
    for (const double t : ticks) {
      EXPECT_TRUE(c.onStep(SplitOleDate(t))) << t;
      inside += t >= c.lower && t <= c.upper ? 1 : 0;
    }
    EXPECT_GE(inside, 3);
    EXPECT_LE(inside, 12);
  }
}

TEST(AxisFormat, AxisDrawsItsTicksInItsFormat) {
  CWGraph graph;
  graph.resize(640, 400);
  CWAxis& x = graph.Axes().Item(1);
  x.SetFormat(QStringLiteral("yyyy-mm-dd"));
  x.SetRange(OleDateFromCivil(2020, 1, 1), OleDateFromCivil(2020, 1, 6));
  graph.GetImage();
  const QVector<QString> labels = x.Handle()->tickVectorLabels();
  ASSERT_FALSE(labels.isEmpty());
  for (const QString& label : labels) {
    EXPECT_TRUE(label.startsWith(QStringLiteral("2020-01-0"))) << label.toStdString();
  }
  CWAxis& y = graph.Axes().Item(2);
  y.SetFormat(QStringLiteral(".##0"));
  y.SetRange(0, 3);
  graph.GetImage();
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
  const Case cases[] = {{"dd/mm/yy hh:nn", 260, 300, 3},  {"dd/mm/yy hh:nn:ss", 200, 300, 0.5},
                        {"yyyy-mm-dd", 180, 300, 40},     {"hh:nn:ss.zzz", 220, 300, 0.0001},
                        {"dd/mm/yy hh:nn", 1200, 300, 3}, {"dd/mm/yy hh:nn", 200, 80, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    CWGraph graph;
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
      std::vector<std::pair<double, double>> spans;  // where each label lies along the axis
      for (qsizetype i = 0; i < axis->tickVector().size(); ++i) {
        const double at = axis->tickVector()[i];
        if (!axis->range().contains(at)) continue;  // not drawn
        const double half = (horizontal ? metrics.horizontalAdvance(axis->tickVectorLabels()[i])
                                        : metrics.height()) /
                            2;
        const double pixel = axis->coordToPixel(at);
        spans.emplace_back(std::min(pixel - half, pixel + half), pixel + half);
      }
      std::sort(spans.begin(), spans.end());
      EXPECT_FALSE(spans.empty()) << "axis " << k;
      for (std::size_t i = 1; i < spans.size(); ++i) {
        EXPECT_LE(spans[i - 1].second, spans[i].first)
            << "axis " << k << ", labels " << i - 1 << " and " << i << " overlap";
      }
      if (c.width >= 1000 && horizontal) {
        EXPECT_GE(spans.size(), 3u) << "a wide graph keeps its ticks";
      }
    }
  }
}

}  // namespace
}  // namespace vexaplot
