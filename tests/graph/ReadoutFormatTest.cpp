#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "AxisFormat.h"
#include "Errors.h"
#include "ReadoutFormat.h"

namespace vexaplot {
namespace {

TEST(FormatEngineering, FourSignificantDigitsWithAnExponentOfThree) {
  const std::pair<double, const char*> cases[] = {
      {1234.6, "1.235e+3"},
      {0.000123, "123.0e-6"},
      {-42, "-42.00"},
      {999.96, "1.000e+3"},
      {3600, "3.600e+3"},
      {123456789, "123.5e+6"},
      {0, "0.000"},
      {-0.0, "0.000"},
      {1, "1.000"},
      {9.9994, "9.999"},
      {9.9995, "10.00"},
      {99.994, "99.99"},
      {99.995, "100.0"},
      {0.99995, "1.000"},  // at the lower bound: not scaled
      {0.99994, "999.9e-3"},
      {999.95, "1.000e+3"},  // at the upper bound: scaled
      {999.94, "999.9"},
      {-0.99995, "-1.000"},
      {-0.99994, "-999.9e-3"},
      {-999.95, "-1.000e+3"},
      {-999.94, "-999.9"},
      {-0.000123, "-123.0e-6"},
      {1e-12, "1.000e-12"},
      {2.5e21, "2.500e+21"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(FormatEngineering(value).toStdString(), expected);
  }
}

// Every finite value ends the scaling, also at the ends of the double range and one unit in
// the last place around each bound; the text reads back as the value to four digits.
TEST(FormatEngineering, EndsForEveryMagnitude) {
  std::vector<double> values{DBL_MAX, -DBL_MAX, DBL_MIN, std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min()};
  for (int k = -100; k <= 100; ++k) {
    for (const double bound : {0.99995, 999.95}) {
      const double at = bound * std::pow(1000.0, k);
      values.push_back(std::nextafter(at, 0.0));
      values.push_back(at);
      values.push_back(std::nextafter(at, DBL_MAX));
    }
  }
  for (const double v : values) {
    if (!std::isfinite(v) || v == 0) continue;
    SCOPED_TRACE(v);
    const std::string text = FormatEngineering(v).toStdString();
    const std::size_t e = text.find('e');
    const double mantissa = std::stod(text.substr(0, e));
    EXPECT_GE(std::fabs(mantissa), 1.0);
    EXPECT_LT(std::fabs(mantissa), 1000.0);
    const int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    EXPECT_EQ(exponent % 3, 0);
    if (std::fabs(v) >= DBL_MIN) {
      EXPECT_NEAR(mantissa / (v / std::pow(10.0, exponent)), 1.0, 1e-3);
    }
  }
}

// Exact binary ties round to the even digit, as printf does; values a little off a tie round
// by their exact binary value.
TEST(FormatEngineering, RoundsAsPrintfDoes) {
  const std::pair<double, const char*> cases[] = {
      {2.0625, "2.062"}, {2.1875, "2.188"}, {-2.0625, "-2.062"}, {12.125, "12.12"},
      {12.375, "12.38"}, {100.25, "100.2"}, {100.75, "100.8"},   {0.0625, "62.50e-3"},
      {2.0635, "2.063"}, {1.0005, "1.000"}, {4.0045, "4.005"},   {65.125, "65.12"},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(FormatEngineering(value).toStdString(), expected);
  }
  // Against the C library at every exact tie: the odd sixteenths from 1 to 10 (three
  // decimals), eighths from 10 to 100 (two) and quarters from 100 to 1000 (one).
  const struct {
    double from, to, step;
    int precision;
  } ranges[] = {{1, 10, 1.0 / 16, 3}, {10, 100, 1.0 / 8, 2}, {100, 1000, 1.0 / 4, 1}};
  for (const auto& range : ranges) {
    for (double v = range.from + range.step; v < range.to; v += 2 * range.step) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "%.*f", range.precision, v);
      std::string text = expected;
      std::replace(text.begin(), text.end(), ',', '.');  // under a decimal-comma locale
      if (text.size() > 5) continue;  // rounded up to the next width: 9.9995 and alike
      SCOPED_TRACE(v);
      ASSERT_EQ(FormatEngineering(v).toStdString(), text);
    }
  }
}

// A difference of two cursors on a date-time axis reads as a span of time.
TEST(FormatDuration, SecondsBelowAMinuteThenDaysHoursMinutesSeconds) {
  const std::pair<double, const char*> cases[] = {
      {0, "0.000 s"},
      {28, "28.00 s"},
      {1.5, "1.500 s"},
      {-0.25, "-250.0e-3 s"},
      {59.4, "59.40 s"},
      {59.6, "1 min 0 s"},
      {65, "1 min 5 s"},
      {90, "1 min 30 s"},
      {3600, "1 h 0 min 0 s"},
      {43228, "12 h 0 min 28 s"},
      {-43200, "-12 h 0 min 0 s"},
      {43228.4, "12 h 0 min 28 s"},
      {86400 * 2 + 180, "2 d 0 h 3 min 0 s"},
      {86400.0 * 400, "400 d 0 h 0 min 0 s"},
      {std::numeric_limits<double>::infinity(), "inf s"},
      {std::numeric_limits<double>::quiet_NaN(), "nan s"},
  };
  for (const auto& [seconds, expected] : cases) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(FormatDuration(seconds).toStdString(), expected);
  }
}

// A cursor's date readout shows the wall-clock time of the value in any time zone.
TEST(DateReadout, ShowsTheWallClockTimeWithTheDocumentFormat) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata"}) {
    SCOPED_TRACE(zone);
    setenv("TZ", zone, 1);
    tzset();
    EXPECT_EQ(FormatDateReadout(43252.5, u"%d/%m/%Y %H:%M:%S"),
              QStringLiteral("01/06/2018 12:00:00"));
    EXPECT_EQ(FormatDateReadout(43252.75, u"%H:%M"), QStringLiteral("18:00"));
  }
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  EXPECT_THROW(FormatDateReadout(-700000, u"%Y"), CInvalidArgument) << "before year 100";
  EXPECT_THROW(FormatDateReadout(std::numeric_limits<double>::quiet_NaN(), u"%Y"),
               CInvalidArgument);
}

// The X axis shows dates, in its ticks and its readouts alike, when its format holds one of
// hh, nn, ss, dd, mm or yy, lower case, judged on the low byte of each character.
TEST(DateReadout, DateTimeAxisTestAgreesWithTheTicks) {
  const std::pair<QString, bool> cases[] = {
      {QStringLiteral("hh:nn:ss"), true},
      {QStringLiteral("dd/mm/yy"), true},
      {QStringLiteral("mm"), true},
      {QStringLiteral("yyyy-mm-dd"), true},
      {QStringLiteral("x nn"), true},
      {QStringLiteral(".##0e"), false},
      {QStringLiteral("e"), false},
      {QStringLiteral("."), false},
      {QStringLiteral(""), false},
      {QStringLiteral("HH:NN:SS"), false},
      {QStringLiteral("DD/MM/YY"), false},
      {QStringLiteral("zzz"), false},
      {QStringLiteral("m m"), false},
      // U+0168 and U+0173 have the low bytes of 'h' and 's'.
      {QString(QChar(0x0168)) + QChar(0x0168), true},
      {QStringLiteral("s") + QChar(0x0173), true},
  };
  for (const auto& [format, date] : cases) {
    SCOPED_TRACE(format.toStdString());
    EXPECT_EQ(IsDateTimeFormat(format), date);
    EXPECT_EQ(CAxisFormat::Parse(format).GetKind() == CAxisFormat::Kind::DateTime, date);
  }
  const QString lowByteHours = QString(QChar(0x0168)) + QChar(0x0168) + QStringLiteral(":nn");
  EXPECT_EQ(CAxisFormat::Parse(lowByteHours).Label(25569.75, 0), QStringLiteral("18:00"));
}

}  // namespace
}  // namespace vexaplot
