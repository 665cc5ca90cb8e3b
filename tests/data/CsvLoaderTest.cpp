/*
 * Tests the CSV parser `ParseCsv` by parsing text with a chosen separator and date format into a
 * `LoadResult`. They check the column names, the per-row (x, y) values, which columns hold dates,
 * each column's value range, that the result does not depend on the thread count, and that a stop
 * flag ends the parse. `Options`, `Parse` and `ToPairs` turn each case into options and then into
 * plain vectors of pairs, so one `EXPECT_EQ` compares a whole column.
 */
#include "CsvLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "DateTime.h"

namespace vexaplot {
namespace {

using Pairs = std::vector<std::pair<double, double>>;

// `MakeDatePattern` must read `format` before it is moved into `dataTimeFormat`; after the move
// the string may be empty, and the pattern would match nothing.
ParseOptions Options(char separator = ',', std::u16string format = kDefaultDataTimeFormat) {
  ParseOptions options;
  options.separator = separator;
  options.datePattern = MakeDatePattern(format);
  options.dataTimeFormat = std::move(format);
  return options;
}

// `EXPECT_TRUE` rather than `ASSERT_TRUE`, so a failed parse is reported and the test goes on to
// check whatever `result` holds.
LoadResult Parse(const std::string& content, const ParseOptions& options = Options()) {
  LoadResult result;
  EXPECT_TRUE(ParseCsv(content, options, result));
  return result;
}

// Column i as (x, y) pairs: x as loaded (LoadedX), y the value.
Pairs ToPairs(const LoadResult& result, std::size_t i) {
  Pairs pairs;
  const XyColumn& column = result.columns[i];
  // Every stored row of the column gives one pair, the header row included when there is one.
  for (std::size_t r = 0; r < column.size(); ++r)
    pairs.emplace_back(LoadedX(result, i, r), column[r]);
  return pairs;
}

// `names` are the expected column names; `columns` holds, for each column, the expected (x, y)
// pair of every stored row.
struct TableCase {
  const char* name;
  std::string content;
  char separator;
  std::vector<std::u16string> names;
  std::vector<Pairs> columns;
};

// Line, field, header and placement rules, one row per case.
TEST(CsvLoader, SplitsLinesAndFieldsAndPlacesRows) {
  // Every line read, the header too, is a stored row. In the first column x is the line index; in
  // the other columns a header row or a missing field reads as (0, 0), while an empty but present
  // field keeps the line index as x with y 0.
  const TableCase cases[] = {
      {"header and CR LF",
       "a,b\r\n1,2\r\n3,4\r\n",
       ',',
       {u"a", u"b"},
       {{{0, 0}, {1, 1}, {2, 3}}, {{0, 0}, {1, 2}, {2, 4}}}},
      {"no header, no final LF",
       "1,2\n3,4",
       ',',
       {u"col0", u"col1"},
       {{{0, 1}, {1, 3}}, {{0, 2}, {1, 4}}}},
      {"blank line is counted",
       "1,2\n\n3,4\n",
       ',',
       {u"col0", u"col1"},
       {{{0, 1}, {1, 0}, {2, 3}}, {{0, 2}, {0, 0}, {2, 4}}}},
      {"CR inside a line cuts it",
       "1,2\n3\r,4\n5,6\n",
       ',',
       {u"col0", u"col1"},
       {{{0, 1}, {1, 3}, {2, 5}}, {{0, 2}, {0, 0}, {2, 6}}}},
      {"quote starts data; quoted number reads 0",
       "\"1\",2\n",
       ',',
       {u"col0", u"col1"},
       {{{0, 0}}, {{0, 2}}}},
      {"space starts data", " a,7\n", ',', {u"col0", u"col1"}, {{{0, 0}}, {{0, 7}}}},
      {"header with trailing separator",
       "a,b,\n1,2,3\n",
       ',',
       {u"a", u"b", u""},
       {{{0, 0}, {1, 1}}, {{0, 0}, {1, 2}}, {{0, 0}, {1, 3}}}},
      {"extra fields ignored",
       "1,2\n3,4,5\n",
       ',',
       {u"col0", u"col1"},
       {{{0, 1}, {1, 3}}, {{0, 2}, {1, 4}}}},
      {"semicolon keeps the comma in the field",
       "1,5;2\n",
       ';',
       {u"col0", u"col1"},
       {{{0, 1}}, {{0, 2}}}},
      {"byte-order mark before a header",
       "\xEF\xBB\xBFtime,v\n1,2\n",
       ',',
       {u"time", u"v"},
       {{{0, 0}, {1, 1}}, {{0, 0}, {1, 2}}}},
      {"only a line feed", "\n", ',', {u"col0"}, {{{0, 0}}}},
      {"lone CR after the last line adds no line", "1\n\r", ',', {u"col0"}, {{{0, 1}}}},
      {"tab separator, empty fields",
       "x\ty\tz\n\t\t9\n",
       '\t',
       {u"x", u"y", u"z"},
       {{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}, {{0, 0}, {1, 9}}}},
      {"exponents, signs and hex",
       "1e3,-2.5E-1,+4,0x10,.5\n",
       ',',
       {u"col0", u"col1", u"col2", u"col3", u"col4"},
       {{{0, 1000}}, {{0, -0.25}}, {{0, 4}}, {{0, 16}}, {{0, 0.5}}}},
      {"number then text", "12abc,3\n", ',', {u"col0", u"col1"}, {{{0, 12}}, {{0, 3}}}},
      {"digit separator splits numbers", "1.5\n", '.', {u"col0", u"col1"}, {{{0, 1}}, {{0, 5}}}},
      // A separator that the words inf, infinity or nan hold ends the field inside them.
      {"separator n inside -inf",
       "-infn5n7\n",
       'n',
       {u"col0", u"col1", u"col2", u"col3"},
       {{{0, 0}}, {{0, 0}}, {{0, 5}}, {{0, 7}}}},
      {"separator i inside -inf",
       "1i-inf\n",
       'i',
       {u"col0", u"col1", u"col2"},
       {{{0, 1}}, {{0, 0}}, {{0, 0}}}},
      {"separator a inside -nan",
       "-nana7\n",
       'a',
       {u"col0", u"col1", u"col2"},
       {{{0, 0}}, {{0, 0}}, {{0, 7}}}},
      {"separator y after -infinit",
       "-infinityy3\n",
       'y',
       {u"col0", u"col1", u"col2"},
       {{{0, -HUGE_VAL}}, {{0, 0}}, {{0, 3}}}},
      {"separator f inside 1e5f",
       "2.5f-inff\n",
       'f',
       {u"col0", u"col1", u"col2", u"col3"},
       {{{0, 2.5}}, {{0, 0}}, {{0, 0}}, {{0, 0}}}},
      {"Latin-1 header name",
       "Temp \xB0"
       "C,b\n1,2\n",
       ',',
       {u"Temp \u00b0C", u"b"},
       {{{0, 0}, {1, 1}}, {{0, 0}, {1, 2}}}},
  };
  // Each case uses its own separator with the default date format, so no column here is a date
  // column.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = Parse(c.content, Options(c.separator));
    EXPECT_EQ(result.names, c.names);
    // `ASSERT` here, so the loop below never indexes past the columns that were actually parsed.
    ASSERT_EQ(result.columns.size(), c.columns.size());
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
      SCOPED_TRACE("column " + std::to_string(i));
      EXPECT_EQ(ToPairs(result, i), c.columns[i]);
    }
  }
}

TEST(CsvLoader, EmptyContentGivesNoColumns) {
  // An empty text, a lone byte-order mark and a lone CR all yield no line at all.
  for (const char* content : {"", "\xEF\xBB\xBF", "\r"}) {
    const auto result = Parse(content);
    EXPECT_TRUE(result.columns.empty());
    EXPECT_TRUE(result.names.empty());
    EXPECT_EQ(result.lineCount, 0u);
  }
}

TEST(CsvLoader, RecognisesDateTimeColumnsOnTheFirstDataLine) {
  const std::string content =
      "stamp,v,w\n"
      "12/03/2018 10:20:30,1.5\n"
      "01/07/2018 12:00:00,2,01/07/2018 12:00:00\n"
      "nonsense,3\n";
  auto options = Options();
  // The offset is passed to `ToOleDate` for fields that fail, so row 3's failure value depends on
  // it.
  options.utcOffset = 3600;
  const auto result = Parse(content, options);
  EXPECT_EQ(result.dateColumns, (std::vector<bool>{true, false, false}));
  const auto& stamp = result.columns[0];
  // 10:20:30 is 10*3600 + 20*60 + 30 = 37230 seconds, added to day 43171 as a fraction of 86400.
  EXPECT_DOUBLE_EQ(stamp[1], 43171.0 + 37230.0 / 86400.0);
  // Noon on day 43282 is exactly .5, so exact equality holds here.
  EXPECT_EQ(stamp[2], 43282.5);
  EXPECT_EQ(stamp[3], ToOleDate(std::nullopt, 3600));
  // A column without a field on the first data line stays numeric: the date reads as 1.
  EXPECT_EQ(result.columns[2][2], 1.0);
}

TEST(CsvLoader, DateRecognitionNeedsAFormat) {
  const std::string content = "12/03/2018 10:20:30,1\n";
  // An empty format gives no pattern, so neither column is taken as a date.
  EXPECT_EQ(Parse(content, Options(',', u"")).dateColumns, (std::vector<bool>{false, false}));
  // A pattern that does not compile recognises nothing.
  EXPECT_EQ(Parse(content, Options(',', u"(%d")).dateColumns, (std::vector<bool>{false, false}));
}

// Only the first 256 bytes of a field of the first data line are searched for a date, so a
// field of any length is tested in bounded time; "$" matches only at a field's real end.
TEST(CsvLoader, RecognisesDatesInTheFirstBytesOfAField) {
  const std::string date = "12/03/2018 10:20:30";
  // 1 << 20 bytes of digits, so the field is far longer than the 256 bytes that are searched.
  const std::string longDigits(1 << 20, '7');
  const struct {
    const char* name;
    std::u16string format;
    std::string field;
    bool isDate;
  } rows[] = {
      {"date then a megabyte", kDefaultDataTimeFormat, date + " " + longDigits, true},
      {"date ends at byte 256", kDefaultDataTimeFormat, std::string(237, ' ') + date, true},
      {"only a part of the date in the first 256 bytes", kDefaultDataTimeFormat,
       std::string(250, ' ') + date, false},
      {"a megabyte of digits", kDefaultDataTimeFormat, longDigits, false},
      {"$ at a real end", u"%Y$", "2018", true},
      {"$ not at the cut", u"%Y$", longDigits, false},
      {"a refused format", u"(%d/)+%Y", "12/03/2018", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The second field `x` gives a column that is never a date, hence the trailing `false`.
    const auto result = Parse(row.field + ",x\n", Options(',', row.format));
    EXPECT_EQ(result.dateColumns, (std::vector<bool>{row.isDate, false}));
  }
}

// Irregular lines that fall on chunk boundaries must read the same on any number of threads.
TEST(CsvLoader, ThreadsDoNotChangeTheResult) {
  std::string content = "t,a,b\n";
  for (int i = 0; i < 20000; ++i) {
    // The seven line kinds are: blank, CR LF with two fields, extra fields, a CR that cuts the
    // line, and three fields with a fraction and a negative exponent.
    switch (i % 7) {
      case 0:
        content += "\n";
        break;
      case 1:
        content += std::to_string(i) + ",1.25\r\n";
        break;
      case 2:
        content += std::to_string(i) + ",2,3,4,5\n";
        break;
      case 3:
        content += "x" + std::to_string(i) + "\r,9,9\n";
        break;
      default:
        content +=
            std::to_string(i) + "," + std::to_string(i * 0.5) + ",-" + std::to_string(i) + "e-2\n";
    }
  }
  content += "7,8";  // no final line feed
  auto single = Options();
  single.threads = 1;
  const auto reference = Parse(content, single);
  // 20002 lines: the header, the 20000 generated lines and the final `7,8`.
  ASSERT_EQ(reference.lineCount, 20002u);
  // Each thread count must give the same pairs, column by column, as the single-threaded
  // reference.
  for (unsigned threads : {2u, 3u, 7u, 64u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    auto options = Options();
    options.threads = threads;
    const auto result = Parse(content, options);
    ASSERT_EQ(result.columns.size(), reference.columns.size());
    for (std::size_t i = 0; i < result.columns.size(); ++i)
      EXPECT_EQ(ToPairs(result, i), ToPairs(reference, i));
  }
}

// Each column's range is that of its data rows as stored, whatever the threads: a missing field
// counts as 0.0, NaN never counts, the header row does not count, and of 0.0 and -0.0 the first
// stored stays.
TEST(CsvLoader, RangesAreThoseOfTheStoredRows) {
  struct RangeCase {
    const char* name;
    std::string content;
    std::vector<std::pair<double, double>> ranges;  // lo, hi per column
  };
  // `lo = inf` and `hi = -inf` are what the cases below expect for a column with no counted value.
  const double inf = std::numeric_limits<double>::infinity();
  const RangeCase cases[] = {
      {"header left out", "a,b\n3,-7\n5,2\n", {{3, 5}, {-7, 2}}},
      {"no header", "9,1\n-2,1e3\n", {{-2, 9}, {1, 1000}}},
      {"missing field is 0", "a,b\n3,4\n5\n", {{3, 5}, {0, 4}}},
      {"blank line is 0", "a,b\n3,4\n\n5,6\n", {{0, 5}, {0, 6}}},
      {"NaN never counts", "a,b\nnan,4\n2,nan\n", {{2, 2}, {4, 4}}},
      {"only NaN", "a\nnan\n", {{inf, -inf}}},
      {"header only", "a,b\n", {{inf, -inf}, {inf, -inf}}},
      {"zero first", "a\n0\n-0\n", {{0.0, 0.0}}},
      {"minus zero first", "a\n-0\n0\n", {{-0.0, -0.0}}},
      {"dates",
       "s,v\n01/01/1970 00:00:00,1\n02/01/1970 12:00:00,2\n",
       {{25569.0, 25570.5}, {1, 2}}},
  };
  for (const RangeCase& row : cases) {
    SCOPED_TRACE(row.name);
    const LoadResult result = Parse(row.content);
    ASSERT_EQ(result.ranges.size(), row.ranges.size());
    for (std::size_t i = 0; i < row.ranges.size(); ++i) {
      EXPECT_EQ(result.ranges[i].lo, row.ranges[i].first);
      EXPECT_EQ(result.ranges[i].hi, row.ranges[i].second);
      // `EXPECT_EQ` treats 0.0 and -0.0 as equal, so the sign is checked on its own.
      EXPECT_EQ(std::signbit(result.ranges[i].lo), std::signbit(row.ranges[i].first));
      EXPECT_EQ(std::signbit(result.ranges[i].hi), std::signbit(row.ranges[i].second));
    }
  }
  // Many rows, one thread and several, against a scan of the stored rows.
  std::string content = "a,b,c\n";
  for (int i = 0; i < 30000; ++i) {
    // Column a runs over [-5000, 5006]. Every 11th line drops the `-0`, which shifts the `nan`/`0`
    // field into column b and leaves column c missing. Every 13th line puts a NaN in the last
    // field.
    content += std::to_string((i * 7919) % 10007 - 5000) + (i % 11 == 0 ? "" : ",-0") +
               (i % 13 == 0 ? ",nan" : ",0") + "\n";
  }
  for (unsigned threads : {1u, 3u}) {
    auto options = Options();
    options.threads = threads;
    const LoadResult result = Parse(content, options);
    for (std::size_t c = 0; c < result.columns.size(); ++c) {
      ColumnRange scan;
      // `r` starts at 1 to skip the header row, which does not count toward a range.
      for (std::size_t r = 1; r < result.columns[c].size(); ++r) scan.Add(result.columns[c][r]);
      SCOPED_TRACE(std::to_string(threads) + " threads, column " + std::to_string(c));
      EXPECT_EQ(result.ranges[c].lo, scan.lo);
      EXPECT_EQ(result.ranges[c].hi, scan.hi);
      EXPECT_EQ(std::signbit(result.ranges[c].lo), std::signbit(scan.lo));
      EXPECT_EQ(std::signbit(result.ranges[c].hi), std::signbit(scan.hi));
    }
  }
}

TEST(CsvLoader, StopsWhenAsked) {
  std::string content;
  for (int i = 0; i < 100000; ++i) content += "1,2\n";
  // The flag is already set before the call, so the parse must report `false`; 100000 lines give
  // the parser plenty of points at which to see it.
  const std::atomic<bool> stop{true};
  LoadResult result;
  EXPECT_FALSE(ParseCsv(content, Options(), result, &stop));
}

}  // namespace
}  // namespace vexaplot
