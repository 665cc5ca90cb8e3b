// Reading rules of the import settings: skipped lines, header choice, quotes, decimal commas,
// gaps, CR line ends and UTF-16 files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "CsvGeneralReader.h"
#include "CsvLoader.h"
#include "DateTime.h"
#include "LoadCollector.h"
#include "TextConv.h"
#include "WorkerThread.h"

namespace vexaplot {
namespace {

// Marks an expected gap; SameValues matches it only against another NaN.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

ParseOptions Options(char separator, const ImportSettings& import,
                     std::u16string format = kDefaultDataTimeFormat) {
  ParseOptions options;
  options.separator = separator;
  // The date pattern is made from the format before the format is moved into the options.
  options.datePattern = MakeDatePattern(format);
  options.dataTimeFormat = std::move(format);
  options.import = import;
  return options;
}

// A failed parse is recorded but does not stop the test; the result is returned as far as it was
// filled.
LoadResult Parse(const std::string& content, const ParseOptions& options) {
  LoadResult result;
  EXPECT_TRUE(ParseCsv(content, options, result));
  return result;
}

// A column's values; NaN compares equal to NaN here.
std::vector<double> Values(const XyColumn& column) {
  std::vector<double> values;
  for (const double v : column) values.push_back(v);
  return values;
}

// Sizes must agree, NaN must stand at the same positions, and every other value must be equal: {1,
// NaN} matches {1, NaN}, while {NaN} does not match {0}.
bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::isnan(a[i]) != std::isnan(b[i])) return false;
    if (!std::isnan(a[i]) && a[i] != b[i]) return false;
  }
  return true;
}

// Used only in failure messages; std::to_string writes six decimals.
std::string Show(const std::vector<double>& values) {
  std::string text;
  for (double v : values) text += std::to_string(v) + " ";
  return text;
}

ImportSettings Gaps() {
  ImportSettings s;
  s.missing = MissingMode::kGap;
  return s;
}
// Double-quote rules, with missing values read as zeros unless a mode is given.
ImportSettings Quotes(MissingMode missing = MissingMode::kZero) {
  ImportSettings s;
  s.quote = QuoteMode::kDoubleQuote;
  s.missing = missing;
  return s;
}
// Lines to skip before the header choice applies; the header is chosen automatically unless a mode
// is given.
ImportSettings Skip(int lines, HeaderMode header = HeaderMode::kAuto) {
  ImportSettings s;
  s.skipLines = lines;
  s.header = header;
  return s;
}

// One file's content with its separator and settings, and the column names and values it must read
// to.
struct ReadCase {
  const char* name;
  std::string content;
  char separator;
  ImportSettings import;
  std::vector<std::u16string> names;
  // In these cases the header row reads as 0 in every column, and a file without a header gets the
  // names col0, col1, and so on.
  std::vector<std::vector<double>> columns;  // y per row, the header row included
};

TEST(CsvImport, ReadsEachSettingAsAPersonReadsTheFile) {
  ImportSettings comma;
  comma.decimalComma = true;
  // A copy of the decimal-comma settings with missing values read as gaps.
  ImportSettings commaGaps = comma;
  commaGaps.missing = MissingMode::kGap;
  ImportSettings cr;
  cr.lineEnd = LineEndMode::kCr;
  // Among the cases: with LF line ends, a CR ends what is read of its line, so "a,b\r1,2\r3,4\r"
  // gives only the header; skipping more lines than the file has gives no names and no columns.
  const ReadCase cases[] = {
      {"quoted separator and line end stay in the field",
       "\"name, with comma\",v\n\"a\r\nb\",1\n\"x\"\"y\",2\n",
       ',',
       Quotes(),
       {u"name, with comma", u"v"},
       {{0, 0, 0}, {0, 1, 2}}},
      {"quoted numbers are numbers",
       "\"1.5\",\"2\"\n\"3\",4\n",
       ',',
       Quotes(),
       {u"col0", u"col1"},
       {{1.5, 3}, {2, 4}}},
      {"a quoted header starting with a letter is a header",
       "\"t\",\"v\"\n1,2\n",
       ',',
       Quotes(),
       {u"t", u"v"},
       {{0, 1}, {0, 2}}},
      {"without quote rules a quoted number reads 0",
       "\"1\",2\n",
       ',',
       ImportSettings{},
       {u"col0", u"col1"},
       {{0}, {2}}},
      {"decimal comma with semicolons",
       "a;b\n1,5;-2,25\n3;1e2\n",
       ';',
       comma,
       {u"a", u"b"},
       {{0, 1.5, 3}, {0, -2.25, 100}}},
      {"decimal comma inside quotes with commas between fields",
       "\"1,5\",\"2,5\"\n",
       ',',
       [] {
         // Quote rules combined with decimal commas, so a comma inside quotes is a decimal point
         // while commas between fields still separate them.
         ImportSettings s = Quotes();
         s.decimalComma = true;
         return s;
       }(),
       {u"col0", u"col1"},
       {{1.5}, {2.5}}},
      {"preamble then header",
       "Logger 7\nSerial 12345\nt,v\n1,2\n",
       ',',
       Skip(2),
       {u"t", u"v"},
       {{0, 1}, {0, 2}}},
      {"preamble lines count no rows",
       "x\n5,6\n7,8\n",
       ',',
       Skip(1),
       {u"col0", u"col1"},
       {{5, 7}, {6, 8}}},
      {"header yes for a first line that starts with a bracket",
       "[s],CH1[V]\n1,2\n",
       ',',
       Skip(0, HeaderMode::kYes),
       {u"[s]", u"CH1[V]"},
       {{0, 1}, {0, 2}}},
      {"header no for a first line that starts with a letter",
       "nan,1\n2,3\n",
       ',',
       Skip(0, HeaderMode::kNo),
       {u"col0", u"col1"},
       {{kNaN, 2}, {1, 3}}},
      {"more lines skipped than the file has", "a\n1\n", ',', Skip(5), {}, {}},
      {"null, empty, NaN and text as gaps",
       "a,b\nnull,1\n,2\nNaN,3\nlx,4\n 7 kg,5\n",
       ',',
       Gaps(),
       {u"a", u"b"},
       {{0, kNaN, kNaN, kNaN, kNaN, 7}, {0, 1, 2, 3, 4, 5}}},
      {"short line and blank line as gaps",
       "a,b\n1\n\n2,3\n",
       ',',
       Gaps(),
       {u"a", u"b"},
       {{0, 1, kNaN, 2}, {0, kNaN, kNaN, 3}}},
      {"the same lines read as zeros by default",
       "a,b\n1\n\n2,3\n",
       ',',
       ImportSettings{},
       {u"a", u"b"},
       {{0, 1, 0, 2}, {0, 0, 0, 3}}},
      {"trailing blank line of CR LF is a gap",
       "a\r\n1\r\n\r\n",
       ',',
       Gaps(),
       {u"a"},
       {{0, 1, kNaN}}},
      {"quoted empty fields as gaps",
       "\"t\",\"v\"\n\"1\",\"\"\n",
       ',',
       Quotes(MissingMode::kGap),
       {u"t", u"v"},
       {{0, 1}, {0, kNaN}}},
      {"decimal comma and gaps",
       "1,5;;x\n",
       ';',
       commaGaps,
       {u"col0", u"col1", u"col2"},
       {{1.5}, {kNaN}, {kNaN}}},
      {"CR alone ends lines", "a,b\r1,2\r3,4\r", ',', cr, {u"a", u"b"}, {{0, 1, 3}, {0, 2, 4}}},
      {"CR LF and LF also end lines with CR line ends",
       "a\r\n1\n2\r3",
       ',',
       cr,
       {u"a"},
       {{0, 1, 2, 3}}},
      {"with LF line ends a CR cuts the line",
       "a,b\r1,2\r3,4\r",
       ',',
       ImportSettings{},
       {u"a", u"b"},
       {{0}, {0}}},
  };
  // Every case is read by ParseCsv with the default date format.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadResult result = Parse(c.content, Options(c.separator, c.import));
    EXPECT_EQ(result.names, c.names);
    ASSERT_EQ(result.columns.size(), c.columns.size());
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
      const auto got = Values(result.columns[i]);
      EXPECT_TRUE(SameValues(got, c.columns[i]))
          << "column " << i << ": " << Show(got) << "expected " << Show(c.columns[i]);
    }
  }
}

TEST(CsvImport, DatesOfQuotedFieldsAndFailedDatesAsGaps) {
  const std::string content =
      "\"Date/Time\",\"v\"\n\"2021-08-21 08:06:00\",\"1\"\n\"\",\"2\"\n\"junk\",\"3\"\n";
  // The quoted header starts with a letter and the first data field is a date, so column 0 is a
  // date column and column 1 holds numbers.
  const LoadResult gaps =
      Parse(content, Options(',', Quotes(MissingMode::kGap), u"%Y-%m-%d %H:%M:%S"));
  ASSERT_EQ(gaps.dateColumns, (std::vector<bool>{true, false}));
  // The expected value is a whole day number plus 08:06 as a fraction of a day, 486 / 1440 =
  // 0.3375.
  EXPECT_DOUBLE_EQ(gaps.columns[0][1], 44429.0 + (8 * 60 + 6) / 1440.0);
  EXPECT_TRUE(std::isnan(gaps.columns[0][2]));
  // The empty field and "junk" both fail as dates and read as gaps.
  EXPECT_TRUE(std::isnan(gaps.columns[0][3]));
  // Only one date reads, so the low and high ends of the range are that one value.
  EXPECT_EQ(gaps.ranges[0].lo, gaps.ranges[0].hi);  // gaps never count
  auto options = Options(',', Quotes(), u"%Y-%m-%d %H:%M:%S");
  // With zeros for missing values, a date that fails reads as the value ToOleDate gives for no
  // date under the same one-hour offset.
  options.utcOffset = 3600;
  const LoadResult zeros = Parse(content, options);
  EXPECT_EQ(zeros.columns[0][2], ToOleDate(std::nullopt, 3600));
}

// Under the default settings the general reader must read exactly as the plain one: lines with
// CR, zero bytes, quotes, short and long lines, dates and odd numbers, at random.
TEST(CsvImport, GeneralReaderMatchesThePlainReaderUnderDefaults) {
  const char* pieces[] = {"1",  "-2.5", "3e4", "\"7\"", "",    "abc",  "x1",
                          "\r", "0x1f", "inf", " 4",    "nan", "1.5e", "12/03/2018 10:20:30",
                          ".5", "\t",   "+3",  "\0",    "-",   "1,5"};
  // A fixed seed makes every round the same on each run, so a failing content can be found again
  // from its trace.
  std::mt19937 random(12345);
  // Separators that are line ends or a zero byte end the text instead, in both readers; a
  // letter as separator leaves the header rule to the line's first byte.
  const char separators[] = {',', ';', '\0', '\r', '\n', 'i', 'e'};
  for (int round = 0; round < 500; ++round) {
    // The rounds cycle through the seven separators, about 71 rounds each.
    const char separator = separators[round % std::size(separators)];
    std::string content;
    // Each content has 0 to 11 lines of 0 to 4 fields, so empty files, empty lines and lines of
    // one field all come up.
    const int lines = static_cast<int>(random() % 12);
    for (int l = 0; l < lines; ++l) {
      const int fields = static_cast<int>(random() % 5);
      for (int f = 0; f < fields; ++f) {
        const char* piece = pieces[random() % std::size(pieces)];
        content += piece[0] == '\0' && piece == pieces[17] ? std::string(1, '\0') : piece;
        if (f + 1 < fields) content += separator;
      }
      // One time in eight the last line is left without a line end.
      if (random() % 8 != 0 || l + 1 < lines) content += '\n';
    }
    SCOPED_TRACE("content: " + content);
    ParseOptions plain = Options(separator, ImportSettings{});
    // The plain reader runs on one thread. The general reader copies those options and differs
    // only in generalReader.
    plain.threads = 1;
    ParseOptions general = plain;
    general.generalReader = true;
    const LoadResult a = Parse(content, plain);
    const LoadResult b = Parse(content, general);
    ASSERT_EQ(a.names, b.names);
    ASSERT_EQ(a.lineCount, b.lineCount);
    ASSERT_EQ(a.dateColumns, b.dateColumns);
    // Short lines are counted in the same way by both readers.
    EXPECT_EQ(a.shortLines, b.shortLines);
    ASSERT_EQ(a.columns.size(), b.columns.size());
    for (std::size_t i = 0; i < a.columns.size(); ++i) {
      ASSERT_EQ(a.columns[i].size(), b.columns[i].size());
      for (std::size_t r = 0; r < a.columns[i].size(); ++r) {
        EXPECT_TRUE(SameValues({a.columns[i][r]}, {b.columns[i][r]}))
            << "column " << i << " row " << r;
      }
      // Column ranges must agree too, with NaN bounds matched like values.
      EXPECT_TRUE(SameValues({a.ranges[i].lo, a.ranges[i].hi}, {b.ranges[i].lo, b.ranges[i].hi}));
    }
  }
}

LoadResult LoadFile(const std::string& bytes, const ImportSettings& import, char separator,
                    std::u16string_view format = kDefaultDataTimeFormat) {
  // Loads through LoadBytes and expects no failure notices; the result is moved out of the
  // collector.
  CCollector collector = LoadBytes(bytes, import, separator, 0, format);
  EXPECT_TRUE(collector.failures.empty());
  return std::move(collector.result);
}

// Loads bytes from a file of their own and keeps every notice.
CCollector LoadNotices(const std::string& bytes, const ImportSettings& import) {
  // Unlike LoadFile, failures are kept for the caller to check, and the default separator is used.
  return LoadBytes(bytes, import);
}

struct UnclosedCase {
  const char* name;
  std::string head;  // the lines up to and with the quote that is never closed
  ImportSettings import;
  // Counted from 1 over the file's lines, so a quoted field that spans two lines adds both of
  // them.
  std::uint64_t line;  // where the quote opens
  std::vector<std::u16string> names;
  // The head's expected rows with the header row as 0; the expected values of the 1000 tail lines
  // are added in the loop.
  std::vector<std::vector<double>> headColumns;  // y per row of the head, with gaps
};

// A quote that is never closed must not take the rest of the file into its field: the load
// says on which line it opened and either fails (missing values as zeros) or ends the field
// with that line (missing values as gaps) and reads every line after it as usual.
TEST(CsvImport, QuoteThatIsNeverClosedTakesNoMoreThanItsLine) {
  ImportSettings crQuotes = Quotes(MissingMode::kGap);
  crQuotes.lineEnd = LineEndMode::kCr;
  const UnclosedCase cases[] = {
      {"in the second field of line 3",
       "t,v\n1,2\n3,\"4\n",
       Quotes(MissingMode::kGap),
       3,
       {u"t", u"v"},
       {{0, 1, 3}, {0, 2, 4}}},
      {"after a quoted field that holds a line end, lines counted in the file",
       "t,v\n\"a\nb\",1\n2,\"3;4\n",
       Quotes(MissingMode::kGap),
       4,
       {u"t", u"v"},
       {{0, kNaN, 2}, {0, 1, 3}}},
      {"its field keeps the line's separators and its doubled quotes",
       "t,v\n1,\"x\"\",y\n",
       Quotes(MissingMode::kGap),
       2,
       {u"t", u"v"},
       {{0, 1}, {0, kNaN}}},
      {"on the header line", "\"t,v\n", Quotes(MissingMode::kGap), 1, {u"t,v"}, {{0}}},
      {"with CR line ends", "t,v\r1,\"2\r", crQuotes, 2, {u"t", u"v"}, {{0, 1}, {0, 2}}},
  };
  // The lines after the quote, made here so that a field that runs on shows.
  std::string tail;
  // Line i reads i,2i, so a tail line that ended up inside a field would show as missing or
  // shifted values.
  for (int i = 0; i < 1000; ++i) tail += std::to_string(i) + "," + std::to_string(2 * i) + "\n";
  const std::string lineEnd = "\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.head + tail;
    // For CR line ends every LF in the head and tail becomes a CR, so the whole file uses one line
    // end.
    if (c.import.lineEnd == LineEndMode::kCr) std::replace(bytes.begin(), bytes.end(), '\n', '\r');
    // Failure notices must end with this text; in gap mode it must appear followed by a semicolon
    // and further text.
    const std::u16string said =
        u": a quote opened on line " + WidenBytes(std::to_string(c.line)) + u" is never closed";

    // With missing values as zeros the load must fail with exactly one notice.
    ImportSettings zeros = c.import;
    zeros.missing = MissingMode::kZero;
    const CCollector failed = LoadNotices(bytes, zeros);
    EXPECT_FALSE(failed.loaded);
    ASSERT_EQ(failed.failures.size(), 1u);
    EXPECT_TRUE(failed.failures[0].ends_with(said)) << ToUtf8(failed.failures[0]);

    // With gaps the load succeeds, keeps one notice and records the line of the quote.
    const CCollector gaps = LoadNotices(bytes, c.import);
    ASSERT_TRUE(gaps.loaded);
    ASSERT_EQ(gaps.failures.size(), 1u);
    EXPECT_NE(gaps.failures[0].find(said + u";"), std::u16string::npos) << ToUtf8(gaps.failures[0]);
    const LoadResult& result = gaps.result;
    EXPECT_EQ(result.unclosedQuoteLine, c.line);
    EXPECT_EQ(result.names, c.names);
    const std::size_t headRows = c.headColumns[0].size();
    // Each head line gives one row, the header included, followed by one row per tail line: the
    // first case has 3 + 1000 lines.
    EXPECT_EQ(result.lineCount, headRows + 1000);
    ASSERT_EQ(result.columns.size(), c.headColumns.size());
    for (std::size_t i = 0; i < c.headColumns.size(); ++i) {
      std::vector<double> expected = c.headColumns[i];
      // The tail rows read as r in the first column and 2r in the second.
      for (int r = 0; r < 1000; ++r) expected.push_back(i == 0 ? r : 2.0 * r);
      const auto got = Values(result.columns[i]);
      EXPECT_TRUE(SameValues(got, expected)) << "column " << i << " starts " << got[0];
    }
  }
}

// Writes each UTF-16 unit as two bytes in the chosen order, with the byte-order mark for that
// order first when mark is set. Only one unit per character is written, so the text must not need
// surrogate pairs.
std::string Utf16(const std::u16string& text, bool bigEndian, bool mark = true) {
  std::string bytes = !mark ? "" : bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char hi = static_cast<char>(c >> 8);
    const char lo = static_cast<char>(c & 0xFF);
    bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return bytes;
}

// UTF-16 files read as their text, whatever the settings, with a byte-order mark or without
// one (told by the zero high bytes of the text's ASCII characters).
TEST(CsvImport, ReadsUtf16FilesInBothByteOrders) {
  // The header holds a non-ASCII degree sign, lines end with CR LF, and fields are split by
  // semicolons.
  const std::u16string text = u"T/\u00b0C;P\r\n21,5;3\r\n22;4\r\n";
  for (bool mark : {true, false})
    for (bool bigEndian : {false, true}) {
      for (bool decimalComma : {false, true}) {
        SCOPED_TRACE(std::string(bigEndian ? "big" : "little") + " endian, decimal comma " +
                     (decimalComma ? "on" : "off") + (mark ? "" : ", no mark"));
        ImportSettings import;
        import.decimalComma = decimalComma;
        const LoadResult result = LoadFile(Utf16(text, bigEndian, mark), import, ';');
        EXPECT_EQ(result.names, (std::vector<std::u16string>{u"T/\u00b0C", u"P"}));
        ASSERT_EQ(result.columns.size(), 2u);
        // With decimal commas "21,5" reads 21.5; without them the field reads as 21.
        EXPECT_TRUE(SameValues(Values(result.columns[0]), {0, decimalComma ? 21.5 : 21, 22}));
        EXPECT_TRUE(SameValues(Values(result.columns[1]), {0, 3, 4}));
      }
    }
}

// Unit rows name each column's unit and read as gaps; thousands marks are left out of numbers.
TEST(CsvImport, UnitRowsAndThousandsMarks) {
  ImportSettings units;
  units.unitRows = 2;
  // The first unit row gives the units: " N " is trimmed to N, "(s)" becomes s, and an empty unit
  // leaves the name unchanged. Both unit rows read as gaps in the columns.
  const LoadResult u = LoadFile("t,force,x\n(s), N ,\nSmp,Avg,Max\n1,10,5\n2,20,6\n", units, ',');
  EXPECT_EQ(u.names, (std::vector<std::u16string>{u"t [s]", u"force [N]", u"x"}));
  EXPECT_EQ(u.units, (std::vector<std::u16string>{u"s", u"N", u""}));
  ASSERT_EQ(u.columns.size(), 3u);
  EXPECT_TRUE(SameValues(Values(u.columns[1]), {0, kNaN, kNaN, 10, 20}));

  ImportSettings comma;
  comma.quote = QuoteMode::kDoubleQuote;
  comma.thousands = ThousandsMode::kComma;
  // The comma is also the separator, so numbers with thousands marks must be quoted to stay one
  // field.
  const LoadResult c = LoadFile("a,b\n\"1,500.25\",\"1,234,567\"\n999.5,7\n", comma, ',');
  ASSERT_EQ(c.columns.size(), 2u);
  EXPECT_TRUE(SameValues(Values(c.columns[0]), {0, 1500.25, 999.5}));
  EXPECT_TRUE(SameValues(Values(c.columns[1]), {0, 1234567, 7}));

  // Points group, commas are decimal points; a date with points stays a date.
  ImportSettings point;
  point.thousands = ThousandsMode::kPoint;
  point.decimalComma = true;
  // Points group thousands and commas are decimal points, so "1.459,75" reads 1459.75, while
  // "01.02.2020" still reads as a date under "%d.%m.%Y".
  const LoadResult p =
      LoadFile("d;v\n01.02.2020;1.459,75\n02.02.2020;12,5\n", point, ';', u"%d.%m.%Y");
  ASSERT_EQ(p.columns.size(), 2u);
  EXPECT_EQ(p.dateColumns, (std::vector<bool>{true, false}));
  EXPECT_TRUE(SameValues(Values(p.columns[1]), {0, 1459.75, 12.5}));
}

// A first data line's field that the date pattern finds but the format cannot read, and that
// reads whole as a number, makes its column numbers, in both readers alike.
TEST(CsvImport, NumbersThePatternFindsButTheFormatCannotReadStayNumbers) {
  ImportSettings gaps;
  gaps.missing = MissingMode::kGap;
  for (const ImportSettings& import : {ImportSettings{}, gaps}) {
    SCOPED_TRACE(import.missing == MissingMode::kGap ? "general reader" : "plain reader");
    const LoadResult r = LoadFile("a,b\n1.5,01.02\n2.5,03.04\n", import, ',', u"%d.%m");
    EXPECT_EQ(r.dateColumns, (std::vector<bool>{false, false}));
    ASSERT_EQ(r.columns.size(), 2u);
    EXPECT_TRUE(SameValues(Values(r.columns[0]), {0, 1.5, 2.5}));
    // A field that the format can read whole still makes a date column, under both settings.
    const LoadResult d = LoadFile("a,b\n01.02.2020,1\n", import, ',', u"%d.%m.%Y");
    EXPECT_EQ(d.dateColumns, (std::vector<bool>{true, false}));
  }
}

TEST(CsvImport, TranscodesUtf16) {
  // Byte counts are given because these literals hold zero bytes, which would end a plain C string
  // early.
  EXPECT_EQ(TranscodeUtf16(std::string("\xFF\xFE"
                                       "a\0\xAC\x20\x3D\xD8\x00\xDE",
                                       10)),
            "a\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(TranscodeUtf16(std::string("\xFE\xFF\x00z\xD8\x00", 6)), "z\xEF\xBF\xBD");
  // Bytes that are neither marked as UTF-16 nor show zero high bytes are not UTF-16.
  EXPECT_EQ(TranscodeUtf16("\xEF\xBB\xBFx"), std::nullopt);
  EXPECT_EQ(TranscodeUtf16("ab"), std::nullopt);
  // Without a mark: ASCII text with its zero high bytes on one side.
  EXPECT_EQ(TranscodeUtf16(std::string("a\0,\0"
                                       "1\0\n\0",
                                       8)),
            "a,1\n");
  EXPECT_EQ(TranscodeUtf16(std::string("\0a\0,\0"
                                       "1\0\n",
                                       8)),
            "a,1\n");
  // Binary data (zero units) and plain 8-bit text are no UTF-16.
  EXPECT_EQ(TranscodeUtf16(std::string("\x05\0\0\0\x07\0\0\0", 8)), std::nullopt);
  EXPECT_EQ(TranscodeUtf16("a,1\nb,2\n"), std::nullopt);
  // ASCII bytes each followed by a zero byte are told apart as little-endian without a mark.
  EXPECT_EQ(Utf16FormOf(std::string("a\0b\0", 4)), Utf16Form::kLittle);
  EXPECT_EQ(Utf16Name(Utf16Form::kLittle), "UTF-16LE without BOM");
}

// A file read with skipped lines and header choice by the plain reader, streamed through a
// window smaller than the preamble.
TEST(CsvImport, SkippedLinesAcrossReadWindows) {
  std::string bytes;
  // 50 preamble lines of about 16 bytes each span far more than the 64-byte window, so the
  // skipping has to go on across many windows.
  for (int i = 0; i < 50; ++i) bytes += "preamble line " + std::to_string(i) + "\n";
  bytes += "[t],v\n1,2\n3,4\n";
  const auto path = std::filesystem::temp_directory_path() /
                    ("vexaplot-skip-" + std::to_string(::getpid()) + ".csv");
  std::ofstream(path, std::ios::binary) << bytes;
  LoadSettings settings;
  settings.file = FromUtf8(path.string());
  settings.import.skipLines = 50;
  // The header mode is set to yes, so "[t],v", which starts with a bracket, is taken as the
  // header.
  settings.import.header = HeaderMode::kYes;
  settings.readWindowBytes = 64;
  // The stop request is never set, so the load runs to the end of the file.
  CStopRequest stop;
  CCollector collector;
  LoadThreadProc(stop, settings, collector);
  std::filesystem::remove(path);
  EXPECT_EQ(collector.result.names, (std::vector<std::u16string>{u"[t]", u"v"}));
  EXPECT_TRUE(SameValues(Values(collector.result.columns[0]), {0, 1, 3}));
  // The skipped lines are not counted: the header and two data lines make 3.
  EXPECT_EQ(collector.result.lineCount, 3u);
}

}  // namespace
}  // namespace vexaplot
