#include "DateTime.h"

#include <gtest/gtest.h>

#include <cstring>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Errors.h"
#include "Regex.h"
#include "TextConv.h"

namespace vexaplot {
namespace {

constexpr std::u16string_view kDefault = kDefaultDataTimeFormat;

// OLE day number of a day (days since 1899-12-30) and a time of day in seconds.
double Ole(double day, double second) { return day + second / 86400.0; }

// Seconds since 1970-01-01 of the same.
std::int64_t Instant(std::int64_t day, std::int64_t second) {
  return (day - 25569) * 86400 + second;
}

// Runs a test with TZ set to a zone and the locale taken from the environment, as the
// program's interface does at start-up; both are put back afterwards.
class ZoneAndLocale {
 public:
  explicit ZoneAndLocale(const char* zone) {
    if (const char* old = std::getenv("TZ")) m_oldZone = old;
    setenv("TZ", zone, 1);
    tzset();
    m_oldLocale = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "");
  }
  ~ZoneAndLocale() {
    std::setlocale(LC_ALL, m_oldLocale.c_str());
    if (m_oldZone) {
      setenv("TZ", m_oldZone->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> m_oldZone;
  std::string m_oldLocale;
};

const char* const kZones[] = {"UTC",           "Europe/Berlin",       "America/New_York",
                              "Europe/Dublin", "Australia/Lord_Howe", "Asia/Kolkata",
                              "Asia/Kathmandu"};

class DateTimeInZone : public testing::TestWithParam<const char*> {
 protected:
  ZoneAndLocale m_zone{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Zones, DateTimeInZone, testing::ValuesIn(kZones),
                         [](const testing::TestParamInfo<const char*>& zone) {
                           std::string name = zone.param;
                           for (char& c : name) {
                             if (c == '/') c = '_';
                           }
                           return name;
                         });

struct ParseCase {
  std::u16string_view format;
  std::u16string_view text;
  std::optional<double> value;  // nothing: the field cannot be converted
};

const ParseCase kParseCases[] = {
    {kDefault, u"12/03/2018 10:20:30", Ole(43171, 37230)},
    {kDefault, u"01/07/2018 12:00:00", 43282.5},
    {kDefault, u" \t 12/03/2018 10:20:30 and more", Ole(43171, 37230)},
    {kDefault, u"12/03/2018 \t  10:20:30", Ole(43171, 37230)},
    {kDefault, u"12/03/201810:20:30", std::nullopt},  // the year reads 201810
    {kDefault, u"00012/+03/02018 10:20:30", Ole(43171, 37230)},
    {kDefault, u"12/03/70 00:00:00", 25639.0},
    {kDefault, u"12/03/68 00:00:00", 61434.0},
    {kDefault, u"12/03/69 00:00:00", 25274.0},
    {kDefault, u"12/03/0 00:00:00", 36597.0},
    {kDefault, u"12/03/0070 00:00:00", std::nullopt},  // four digits: the year 70
    {kDefault, u"01/01/0000 00:00:00", std::nullopt},
    {kDefault, u"12/03/2018 10:20:305", std::nullopt},  // the second is out of range
    {u"%d/%m/%y", u"12/03/68", 61434.0},
    {u"%d/%m/%y", u"12/03/69", 25274.0},
    {u"%d/%m/%y", u"12/03/100", std::nullopt},
    {kDefault, u"20/07/1969 20:17:40", Ole(25404, 73060)},
    {kDefault, u"30/12/1899 00:00:00", 0.0},
    {kDefault, u"01/01/1899 06:00:00", Ole(-363, 21600)},
    {kDefault, u"01/01/1900 00:00:00", 2.0},
    {kDefault, u"01/01/100 00:00:00", -657434.0},
    {kDefault, u"01/01/3001 00:00:00", 402134.0},
    {kDefault, u"31/12/9999 23:59:59", Ole(2958465, 86399)},
    {kDefault, u"31/12/9999 23:59:60", std::nullopt},  // rolls into the year 10000
    {kDefault, u"01/01/10000 00:00:00", std::nullopt},
    {kDefault, u"00/01/100 00:00:00", std::nullopt},  // rolls back into the year 99
    {kDefault, u"12/03/99999999999999999999999 10:20:30", std::nullopt},
    {kDefault, u"25/12/2018", 43459.0},
    {kDefault, u"25/12/2018 10", Ole(43459, 36000)},
    // Fields that are no date are never read as another date.
    {kDefault, u"45/03/2018 10:20:30", std::nullopt},
    {kDefault, u"-12/03/2018 10:20:30", std::nullopt},
    {kDefault, u"31/02/2018 00:00:00", std::nullopt},
    {kDefault, u"29/02/2019 00:00:00", std::nullopt},
    {kDefault, u"29/02/2020 00:00:00", 43890.0},
    {kDefault, u"31/04/2018 00:00:00", std::nullopt},
    {kDefault, u"12/00/2018 08:00:00", std::nullopt},
    {kDefault, u"12/13/2018 08:00:00", std::nullopt},
    {kDefault, u"12/03/2018 24:00:00", std::nullopt},
    {kDefault, u"12/03/2018 99:99:99", std::nullopt},
    {kDefault, u"12/03/2018 10:x0:30", std::nullopt},
    {kDefault, u"12/03/2018 23:59:60", 43172.0},  // a leap second is the next minute's first
    {u"%Y-%m", u"2018-03", Ole(43160, 0)},        // no day: the first
    {kDefault, u"12-03-2018 10:20:30", std::nullopt},
    {kDefault, u"12/ 03/2018 10:20:30", std::nullopt},  // conversions skip no white space
    {kDefault, u"", std::nullopt},
    {u"", u"12/03/2018", std::nullopt},
    {u"%d%m%Y", u"12032018", std::nullopt},
    {u"%d.%m.%Y", u"12/03/2018", std::nullopt},
    {u"%Y-%m-%d", u"2018-03-12", 43171.0},
    {u"%Y%%%m%%%d", u"2018%03%12", 43171.0},
    {u"%Y%%%m%%%d", u"2018%03x12", std::nullopt},
    {u"%Y-%m-%d %T", u"2018-03-12 10:20:30", 43171.0},
    {u"%Y-%m-%d %p %H", u"2018-03-12 PM 10", Ole(43171, 22 * 3600)},
    {u"%Y-%m-%d %j %H", u"2018-03-12 100 10", 43171.0},  // parsing stops at %j
    {u"%Y-%m-%d%", u"2018-03-12", 43171.0},
    {u"%d\u00e9%m\u00e9%Y", u"12\u00e903\u00e92018", 43171.0},
    {kDefault, u"\u00a012/03/2018 10:20:30", std::nullopt},  // no-break space is text
};

// Both forms read each row alike; the 8-bit text is the row's text as ISO 8859-1 bytes.
TEST_P(DateTimeInZone, ParsedFieldsGiveTheWallClockDayNumber) {
  const std::int32_t offset = LocalUtcOffset();
  const double failure = (-1 + offset + 3600) / 86400.0 + 25569.0;
  for (const ParseCase& row : kParseCases) {
    SCOPED_TRACE(ToUtf8(row.format) + " | " + ToUtf8(row.text));
    const std::optional<std::int64_t> instant = ParseDateTime(row.text, row.format);
    EXPECT_EQ(ParseDateTime(std::string_view(NarrowLowBytes(row.text)), row.format), instant);
    EXPECT_EQ(instant.has_value(), row.value.has_value());
    EXPECT_DOUBLE_EQ(ToOleDate(instant, offset), row.value.value_or(failure));
  }
}

// The usual layout of the default format, and fields off it, read alike by a column's reader,
// by both forms of the general rules, and with a tab in the format (which reads the single
// space just like a space does).
TEST(DateTime, UsualLayoutReadsAsTheFormatDoes) {
  const char* const twoDigits[] = {"00", "01", "09", "12", "13", "23", "24", "28",
                                   "29", "31", "32", "45", "59", "60", "61", "99"};
  const char* const years[] = {"0000", "0068", "0069", "0099", "0100", "1899",
                               "1900", "1970", "2016", "2018", "3000", "9999"};
  const CDateReader reader(kDefault);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    const auto pick = [&](int stride) { return twoDigits[(i / stride) % std::size(twoDigits)]; };
    std::string field = std::string(pick(1)) + "/" + pick(3) + "/" +
                        years[(i / 7) % std::size(years)] + " " + pick(11) + ":" + pick(13) + ":" +
                        pick(17) + (i % 5 == 0 ? " tail" : "");
    if (i % 4 == 0) {  // another character at one of the separators' places
      const std::size_t places[] = {2, 5, 10, 13, 16};
      field[places[(i / 4) % 5]] = "x-\t:/ 7"[(i / 20) % 8];
    }
    SCOPED_TRACE(field);
    const std::optional<std::int64_t> usual = ParseDateTime(std::string_view(field), kDefault);
    ASSERT_EQ(usual, ParseDateTime(std::string_view(field), u"%d/%m/%Y\t%H:%M:%S"));
    ASSERT_EQ(usual, ParseDateTime(std::u16string_view(WidenBytes(field)), kDefault));
    ASSERT_EQ(usual, reader.Read(field));
    compared += usual.has_value() ? 1 : 0;
  }
  // Most fields hold a number out of its range and are no date; enough convert that the values
  // themselves were compared.
  EXPECT_GT(compared, 300);
}

// A column's reader lays formats out at fixed places where it can; whatever the field, it must
// read it as the format's general rules do. The fields are each format's own writing of a few
// instants, then with one byte replaced, one byte dropped, white space before or text after.
// A fraction written right after the seconds is read, by the fixed layout and by the general
// rules alike; it never changes the whole seconds.
TEST(DateTime, ColumnReaderReadsFractionsOfTheSecond) {
  const struct {
    std::u16string_view format;
    std::string field;
    double fraction;
  } rows[] = {
      {kDefault, "01/02/2020 10:00:05.25", 0.25},
      {kDefault, "01/02/2020 10:00:05,5", 0.5},
      {kDefault, "01/02/2020 10:00:05.123456", 0.123456},
      {kDefault, "01/02/2020 10:00:05", 0},
      {kDefault, "01/02/2020 10:00:05.", 0},  // a mark without digits is no fraction
      {u"%Y-%m-%dT%H:%M:%S", "2020-02-01T10:00:05.75Z", 0.75},
      {u"%d-%b-%y %H:%M:%S", "01-Feb-20 10:00:05.5", 0.5},   // general rules
      {u"%H:%M:%S %d/%m/%Y", "10:00:05.5 01/02/2020", 0.5},  // general rules, in the middle
      {u"%d/%m/%Y %H:%M:%S.", "01/02/2020 10:00:05.25", 0},  // the format reads the point
      {u"%d/%m/%Y %H:%M", "01/02/2020 10:00.5", 0},          // no seconds, no fraction
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ToUtf8(row.format) + " | " + row.field);
    const CDateReader reader(row.format);
    double fraction = -1;
    const auto instant = reader.Read(row.field, nullptr, fraction);
    ASSERT_TRUE(instant.has_value());
    EXPECT_EQ(instant, reader.Read(row.field));
    EXPECT_NEAR(fraction, row.fraction, 1e-12);
  }
}

TEST(DateTime, ColumnReaderReadsAsTheFormatDoes) {
  struct FormatCase {
    std::u16string_view format;
    bool fixed;  // laid out at fixed places
  };
  const FormatCase formats[] = {
      {kDefault, true},
      {u"%Y-%m-%d %H:%M:%S", true},
      {u"%Y-%m-%dT%H:%M:%S", true},
      {u"%d.%m.%y,%H:%M:%S", true},
      {u"%m/%d/%Y %H:%M", true},
      {u"%Y-%m-%d", true},
      {u"%H:%M:%S %d/%m/%Y", true},
      {u" %d/%m/%Y\t%H:%M:%S ", true},
      {u"%Y%%%m%%%d%", true},
      {u"%d/%m/%Y %j %H", true},  // parsing stops at %j
      {u"%d/%m/%Y %I:%M %p", false},
      {u"%d-%b-%y %H:%M", false},
      {u"%d%m%Y", false},
      {u"%Y0%m", false},
      {u"%d/%m/%Y  %H:%M", false},
      {u"%H:%M:%S", true},  // times of day
      {u"%H:%M", true},
      {u"%I:%M:%S %p", false},
      {u"%d\u0141%m\u0141%Y", true},  // stops at the first U+0141: no byte equals it
      {u"", false},
  };
  const std::int64_t instants[] = {Instant(43171, 37230), Instant(25569, 0),
                                   Instant(2958465, 86399), Instant(36597, 3600 * 13 + 61)};
  const char replacements[] = {'x', '-', '\t', ':', '/', ' ', '7', '+', '0', '.', 'T', '%'};
  int converted = 0;
  for (const FormatCase& row : formats) {
    const CDateReader reader(row.format);
    EXPECT_EQ(reader.HasFixedLayout(), row.fixed) << ToUtf8(row.format);
    const std::u16string writing =
        row.format.find(u'\u0141') == std::u16string_view::npos ? std::u16string(row.format) : u"";
    for (const std::int64_t instant : instants) {
      const std::string text =
          writing.empty() ? "12" : NarrowLowBytes(FormatDateTime(instant, writing));
      std::vector<std::string> fields{text, "  " + text, text + "5", text + " tail", text + "7:1"};
      for (std::size_t i = 0; i < text.size(); ++i) {
        fields.push_back(text.substr(0, i) + text.substr(i + 1));
        for (const char c : replacements) {
          std::string changed = text;
          changed[i] = c;
          fields.push_back(changed);
        }
      }
      for (const std::string& field : fields) {
        SCOPED_TRACE(ToUtf8(row.format) + " | " + field);
        const std::optional<std::int64_t> general =
            ParseDateTime(std::string_view(field), row.format);
        ASSERT_EQ(reader.Read(field), general);
        // read in place, with digits after the field that must not count
        const std::string padded = field + std::string(40, '9');
        ASSERT_EQ(reader.Read(std::string_view(padded.data(), field.size()),
                              padded.data() + padded.size()),
                  general);
        converted += general.has_value() ? 1 : 0;
      }
    }
  }
  EXPECT_GT(converted, 1000);  // most fields convert, so the values themselves were compared
}

TEST_P(DateTimeInZone, SummerNoonIsExact) {
  EXPECT_EQ(
      ToOleDate(ParseDateTime(std::string_view("01/07/2018 12:00:00"), kDefault), LocalUtcOffset()),
      43282.5);
}

TEST(DateTime, BytesAreComparedAsWidenedText) {
  // The low byte of U+0141 is 'A'; a byte must not match it.
  EXPECT_EQ(ParseDateTime(std::string_view("12A03A2018"), u"%d\u0141%m\u0141%Y"), std::nullopt);
  EXPECT_EQ(ParseDateTime(std::u16string_view(u"12\u014103\u01412018"), u"%d\u0141%m\u0141%Y"),
            Instant(43171, 0));
}

TEST(DateTime, FailureValueDependsOnTheOffset) {
  const struct {
    std::int32_t offset;
    double value;
  } rows[] = {
      {0, Ole(25569, 3599)},
      {3600, Ole(25569, 7199)},
      {-18000, Ole(25569, -14401)},
      {20700, Ole(25569, 24299)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.offset);
    EXPECT_DOUBLE_EQ(ToOleDate(std::nullopt, row.offset), row.value);
  }
  EXPECT_DOUBLE_EQ(ToOleDate(Instant(43171, 37230), 3600), Ole(43171, 37230));
}

TEST(DateTime, LocalUtcOffsetIsTheStandardOffsetOfTheZone) {
  // Zones whose standard offset does not depend on the season or on how the zone's data
  // marks daylight saving.
  const struct {
    const char* zone;
    std::int32_t offset;
  } rows[] = {
      {"UTC", 0},
      {"Europe/Berlin", 3600},
      {"America/New_York", -18000},
      {"Asia/Kolkata", 19800},
      {"Asia/Kathmandu", 20700},
      {"Australia/Lord_Howe", 37800},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.zone);
    ZoneAndLocale zone(row.zone);
    EXPECT_EQ(LocalUtcOffset(), row.offset);
  }
}

struct FormatCase {
  double value;
  std::u16string_view format;
  std::u16string_view text;
};

const FormatCase kFormatCases[] = {
    {43282.5, kDefault, u"01/07/2018 12:00:00"},
    {Ole(43171, 37230), kDefault, u"12/03/2018 10:20:30"},
    {43171.430902777, kDefault, u"12/03/2018 10:20:30"},  // a value kept to 9 decimals
    {Ole(43171, 37230.4), kDefault, u"12/03/2018 10:20:30"},
    {Ole(43171, 37230.9996), kDefault, u"12/03/2018 10:20:31"},
    {0.0, kDefault, u"30/12/1899 00:00:00"},
    {-0.25, kDefault, u"29/12/1899 18:00:00"},
    {Ole(-363, 21600), kDefault, u"01/01/1899 06:00:00"},
    {-657434.0, kDefault, u"01/01/100 00:00:00"},
    {402134.0, kDefault, u"01/01/3001 00:00:00"},
    {Ole(2958465, 86399), kDefault, u"31/12/9999 23:59:59"},
    {43171.0, u"%A %a %B %b %j %y", u"Monday Mon March Mar 071 18"},
    {0.0, u"%A %j", u"Saturday 364"},
    {-109512.0, u"%A %j %d/%m/%Y", u"Tuesday 060 29/02/1600"},
    {-657434.0, u"%A", u"Friday"},
    {43171.0, u"%d\u00e9\U0001F600%%", u"12\u00e9\U0001F600%"},
};

TEST_P(DateTimeInZone, DayNumbersFormatAsTheirWallClockText) {
  for (const FormatCase& row : kFormatCases) {
    SCOPED_TRACE(testing::Message() << row.value << " " << ToUtf8(row.format));
    const std::optional<std::int64_t> instant = FromOleDate(row.value);
    ASSERT_TRUE(instant.has_value());
    EXPECT_EQ(ToUtf8(FormatDateTime(*instant, row.format)), ToUtf8(row.text));
  }
}

// Every whole second of the range survives the trip to a day number and back, and the trip
// through the default format and the parser.
TEST_P(DateTimeInZone, WholeSecondsRoundTrip) {
  const std::int64_t first = Instant(-657434, 0);
  const std::int64_t end = Instant(2958466, 0);
  for (std::int64_t instant = first; instant < end; instant += 15485863) {
    for (const std::int64_t t : {instant, end - 1 - (instant - first)}) {
      SCOPED_TRACE(t);
      ASSERT_EQ(FromOleDate(ToOleDate(t, 0)), t);
      ASSERT_EQ(ParseDateTime(FormatDateTime(t, kDefault), kDefault), t);
    }
  }
}

TEST(DateTime, DayNumbersOutsideTheYears100To9999HaveNoInstant) {
  const struct {
    double value;
    std::optional<std::int64_t> instant;
  } rows[] = {
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {-std::numeric_limits<double>::infinity(), std::nullopt},
      {-1e300, std::nullopt},
      {1e300, std::nullopt},
      {-657434.0, Instant(-657434, 0)},
      {-657434.5, std::nullopt},
      {2958465.99999999, Instant(2958465, 86399)},
      {2958465.9999999999, std::nullopt},  // rounds to 10000-01-01
      {2958466.0, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << std::setprecision(17) << row.value);
    EXPECT_EQ(FromOleDate(row.value), row.instant);
  }
}

TEST(DateTime, FormattingOutsideTheYears100To9999Throws) {
  for (const std::int64_t instant :
       {Instant(-657434, 0) - 1, Instant(2958466, 0), std::numeric_limits<std::int64_t>::min()}) {
    SCOPED_TRACE(instant);
    EXPECT_THROW(FormatDateTime(instant, kDefault), CInvalidArgument);
  }
}

std::u16string Repeat(std::u16string_view text, int count) {
  std::u16string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// The limit counts UTF-16 units of the result, not bytes.
TEST(DateTime, FormattedTextLongerThan127UnitsIsEmpty) {
  const std::int64_t instant = Instant(43171, 37230);
  const struct {
    std::u16string format;
    std::u16string text;
  } rows[] = {
      {Repeat(u"x", 127), Repeat(u"x", 127)},
      {Repeat(u"x", 128), u""},
      {Repeat(u"x", 600), u""},
      {Repeat(u"%Y", 31) + u"abc", Repeat(u"2018", 31) + u"abc"},
      {Repeat(u"%Y", 32), u""},
      {Repeat(u"\u00e9", 123) + u"%Y", Repeat(u"\u00e9", 123) + u"2018"},
      {Repeat(u"\u00e9", 124) + u"%Y", u""},
      {u"", u""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ToUtf8(row.format));
    EXPECT_EQ(ToUtf8(FormatDateTime(instant, row.format)), ToUtf8(row.text));
  }
}

TEST(DatePattern, ReplacesTheConversions) {
  const struct {
    std::u16string_view format;
    std::u16string_view pattern;
  } rows[] = {
      {kDefault, u"[0-9]+/[0-9]+/[0-9]+ [0-9]+:[0-9]+:[0-9]+"},
      {u"%Y-%m-%d", u"[0-9]+-[0-9]+-[0-9]+"},
      {u"%d%m%Y", u"[0-9]+[0-9]+[0-9]+"},
      {u"%y%%%b %p(%S)", u"[0-9]+%%[A-Za-z]+ [AaPp][Mm]([0-9]+)"},
      {u"%d-%b-%y %I:%M:%S %p", u"[0-9]+-[A-Za-z]+-[0-9]+ [0-9]+:[0-9]+:[0-9]+ [AaPp][Mm]"},
      {u"%%d", u"%[0-9]+"},
      {u"%%%d%", u"%%[0-9]+%"},
      {u"%q%d%", u"%q[0-9]+%"},
      {u"%%%%m", u"%%%[0-9]+"},
      {u"", u""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ToUtf8(row.format));
    EXPECT_EQ(MakeDatePattern(row.format), row.pattern);
  }
}

// Month names, the 12-hour clock and AM/PM, against the same instants written with numbers.
TEST(DateTime, ReadsMonthNamesAndTwelveHourClock) {
  const struct {
    const char* field;
    std::u16string_view format;
    const char* same;  // the same instant as "%d/%m/%Y %H:%M:%S" reads it, or nullptr for none
  } rows[] = {
      {"25-Sep-20 12:00:00 am", u"%d-%b-%y %I:%M:%S %p", "25/09/2020 00:00:00"},
      {"25-SEP-20 12:30:00 PM", u"%d-%b-%y %I:%M:%S %p", "25/09/2020 12:30:00"},
      {"01-oct-20 1:05:09 pm", u"%d-%b-%y %I:%M:%S %p", "01/10/2020 13:05:09"},
      {"06/02/2021 11:55 PM", u"%d/%m/%Y %I:%M %p", "06/02/2021 23:55:00"},
      {"06/02/2021 11:55 AM", u"%d/%m/%Y %I:%M %p", "06/02/2021 11:55:00"},
      {"00:30:00 21/Nov/2025", u"%H:%M:%S %d/%b/%Y", "21/11/2025 00:30:00"},
      {"September 3, 2021", u"%b %d, %Y", "03/09/2021 00:00:00"},
      {"May 3 2021", u"%b %d %Y", "03/05/2021 00:00:00"},
      {"12:00 PM 1/1/2020", u"%H:%M %p %d/%m/%Y", "01/01/2020 12:00:00"},
      // Hours that AM and PM do not have, and names that are no month, are no date.
      {"13:00 PM 1/1/2020", u"%H:%M %p %d/%m/%Y", nullptr},
      {"0:30 AM 1/1/2020", u"%H:%M %p %d/%m/%Y", nullptr},
      {"Foo 3 2021", u"%b %d %Y", nullptr},
      {"13:00 PM 1/1/2020", u"%I:%M %p %d/%m/%Y", nullptr},
      {"11:00 XM 1/1/2020", u"%I:%M %p %d/%m/%Y", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.field);
    const auto got = ParseDateTime(std::string_view(row.field), row.format);
    const auto expected = row.same ? ParseDateTime(std::string_view(row.same), kDefault)
                                   : std::optional<std::int64_t>{};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(CDateReader(row.format).Read(row.field), got);
    CRegex pattern(NarrowLowBytes(MakeDatePattern(row.format)));
    if (row.same) {
      EXPECT_TRUE(pattern.Match(row.field));
    }
  }
  // Readouts write the names back in English.
  const auto instant = ParseDateTime(std::string_view("25/09/2020 15:04:05"), kDefault);
  EXPECT_EQ(FormatDateTime(*instant, u"%d-%b-%y %I:%M:%S %p"), u"25-Sep-20 03:04:05 PM");
}

// Formats that no date needs are refused: too long, or a pattern whose cost can explode.
TEST(DatePattern, RefusesFormatsThatNoDateNeeds) {
  const struct {
    std::u16string format;
    const char* fault;  // the start of the refusal; "" for an accepted format
  } rows[] = {
      {std::u16string(kDefault), ""},
      {u"%Y-%m-%d", ""},
      {u"%d.%m.%y,%H:%M:%S", ""},
      {u"(%d|x)/%m [A-Z]+ x?%Y", ""},
      {u"%Y?", "The date-time format repeats a repetition"},
      {u"[%d]*", ""},  // the bracket holds "[0-9"; the repetition is of the bracket
      {u"[[:digit:]+]+%Y", ""},
      {u"a{b", ""},
      {std::u16string(kMaxDataTimeFormat, u'x'), ""},
      {std::u16string(kMaxDataTimeFormat + 1, u'x'), "The date-time format is longer than 256"},
      {std::u16string(10000000, u'%') + u"d", "The date-time format is longer than 256"},
      {u"((a{1,100}){1,100}){1,100}", "The date-time format counts a repetition"},
      {u"x{,3}", "The date-time format counts a repetition"},
      {u"(%d/)+%Y", "The date-time format repeats a repetition"},
      {u"(a(b*)c)?", "The date-time format repeats a repetition"},
      {u"%d*", "The date-time format repeats a repetition"},
      {u"a*+", "The date-time format repeats a repetition"},
      {u"(%d)\\1", "The date-time format refers back to a group"},
      {u"\u017b2}%d", "The date-time format counts a repetition"},  // narrowed to "{2}"
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ToUtf8(row.format.substr(0, 40)));
    const std::string fault = ToUtf8(DataTimeFormatFault(row.format));
    if (*row.fault == '\0') {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_EQ(fault.substr(0, std::strlen(row.fault)), row.fault);
    }
  }
}

TEST(DatePattern, RecognisesFieldsAnywhereInTheText) {
  const struct {
    std::u16string_view format;
    const char* field;
    bool recognised;
  } rows[] = {
      {kDefault, "12/03/2018 10:20:30", true},
      {kDefault, "at 1/2/3 4:5:6 local", true},
      {kDefault, "12-03-2018 10:20:30", false},
      {kDefault, "12/03/2018", false},
      {u"%d%m%Y", "12032018", true},
      {u"%d.%m.%Y", "12/03/2018", true},  // the point matches any character
      {u"%d %b %Y", "12 Mar 2018", true},
      {u"%d %b %Y", "12 03 2018", false},
      {u"%j %d", "%j 7", true},  // other letters stay literal text
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ToUtf8(row.format) + " | " + row.field);
    CRegex matcher(NarrowLowBytes(MakeDatePattern(row.format)));
    ASSERT_TRUE(matcher.IsCompiled());
    EXPECT_EQ(matcher.Match(row.field), row.recognised);
  }
}

}  // namespace
}  // namespace vexaplot

namespace vexaplot {
namespace {

// A format without a date reads times of day on 1970-01-01: the instant counts the seconds since
// midnight; a field that reads no part of the time is no date, as is one out of range.
TEST(DateTime, FormatsWithoutADateReadTimesOfDay) {
  const struct {
    std::u16string_view format;
    const char* field;
    std::optional<std::int64_t> instant;
  } rows[] = {
      {u"%H:%M:%S", "13:08:35", 13 * 3600 + 8 * 60 + 35},
      {u"%H:%M:%S", " 00:00:15", 15},
      {u"%H:%M", "23:59", 23 * 3600 + 59 * 60},
      {u"%H:%M:%S", "13:08", 13 * 3600 + 8 * 60},  // ends early: read as far as it goes
      {u"%I:%M:%S %p", "1:08:35 PM", 13 * 3600 + 8 * 60 + 35},
      {u"%H:%M:%S", "", std::nullopt},
      {u"%H:%M:%S", "24:00:00", std::nullopt},
      {u"%H:%M:%S", "ab", std::nullopt},
      {u"%d/%m/%Y", "13:08:35", std::nullopt},  // a format with a date still needs its year
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(ToUtf8(row.format) + " | " + row.field);
    EXPECT_EQ(ParseDateTime(std::string_view(row.field), row.format), row.instant);
    EXPECT_EQ(CDateReader(row.format).Read(row.field), row.instant);
  }
  double fraction = 0;
  const std::string field = "13:08:35.250";
  EXPECT_EQ(CDateReader(u"%H:%M:%S").Read(field, nullptr, fraction), 13 * 3600 + 8 * 60 + 35);
  EXPECT_DOUBLE_EQ(fraction, 0.25);
}

}  // namespace
}  // namespace vexaplot
