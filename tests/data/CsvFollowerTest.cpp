// Following a file that grows: the rows read part by part are those of one load of the final
// file; partial lines wait; a file that shrinks, is replaced or goes away is noticed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ChildFrameData.h"
#include "CsvFollower.h"
#include "CsvLoader.h"
#include "DateTime.h"

namespace vexaplot {
namespace {

namespace fs = std::filesystem;

// Values match when equal or when both are NaN, because gaps read as NaN and a gap read part by
// part must match the same gap in the whole load.
bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Each test gets its own file in the temporary directory, named by process id and test name, so
// tests and parallel runs never write to the same file.
class CsvFollowerTest : public ::testing::Test {
 public:
  void SetUp() override {
    m_path = fs::temp_directory_path() /
             ("vexaplot-follow-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".csv");
    // Removing the file first clears one left behind by an earlier run that stopped before
    // TearDown.
    fs::remove(m_path);
  }
  void TearDown() override { fs::remove(m_path); }

  // Bytes are appended by default; pass std::ios::trunc to rewrite the file from its start. Binary
  // mode writes CR and LF bytes exactly as given, which the CR line-end cases need.
  void Write(const std::string& text, std::ios::openmode mode = std::ios::app) {
    std::ofstream out(m_path, std::ios::binary | mode);
    out << text;
  }
  LoadSettings Settings(std::int32_t separator, const ImportSettings& import,
                        std::u16string format = kDefaultDataTimeFormat) const {
    LoadSettings settings;
    settings.file = m_path.u16string();
    settings.separator = separator;
    // The date pattern is made from the format before the format is moved into the settings; after
    // the move the string may be empty.
    settings.datePattern = MakeDatePattern(format);
    settings.dataTimeFormat = std::move(format);
    settings.import = import;
    // A seven-byte window is shorter than most lines here, so a follower has to carry a line
    // across several reads.
    settings.readWindowBytes = 7;  // windows end inside lines
    return settings;
  }

  fs::path m_path;
};

// The options of one load of the whole file with the follow's settings.
ParseOptions OptionsOf(const LoadSettings& settings) {
  ParseOptions options;
  options.separator = static_cast<char>(settings.separator);
  options.dataTimeFormat = settings.dataTimeFormat;
  options.datePattern = settings.datePattern;
  // The reference load uses the local zone's offset, so its date values are compared in the
  // machine's own zone.
  options.utcOffset = LocalUtcOffset();
  options.import = settings.import;
  return options;
}

// The rows of every update of a follow, put together the way a document takes them.
struct Collected {
  // The document only takes rows that continue those it holds, so collecting here also checks the
  // first row of each update.
  CChildFrameData document;
  int restarts = 0;

  // Every update handed in must carry rows; an ASSERT failure here leaves Take, and gtest still
  // records it against the test.
  void Take(CCsvFollower::Update&& update) {
    ASSERT_EQ(update.change, CCsvFollower::Change::kRows);
    if (update.restarted) ++restarts;
    ASSERT_TRUE(document.AppendRows(std::move(update.rows)));
  }
  // Counts rows of the first column, the header row included: "a,b\n1,2\n" gives 2. A document
  // with no columns yet gives 0.
  std::size_t Rows() const { return document.ColumnCount() == 0 ? 0 : document.Column(0).size(); }
};

void ExpectSameColumns(const CChildFrameData& document, const LoadResult& whole) {
  ASSERT_EQ(document.ColumnCount(), whole.columns.size());
  for (std::size_t i = 0; i < whole.columns.size(); ++i) {
    SCOPED_TRACE("column " + std::to_string(i));
    EXPECT_EQ(document.ColumnName(i), whole.names[i]);
    EXPECT_EQ(document.IsDateColumn(i), static_cast<bool>(whole.dateColumns[i]));
    const XyColumn& got = document.Column(i);
    ASSERT_EQ(got.size(), whole.columns[i].size());
    for (std::size_t r = 0; r < got.size(); ++r)
      EXPECT_TRUE(Same(got[r], whole.columns[i][r])) << "row " << r << ": " << got[r];
    // The range is asked for from row 1 when the whole load found a header, otherwise from row 0.
    // It must exist, and its bounds must equal the whole load's.
    const ColumnRange* range = document.LoadedRange(i, whole.hasHeader ? 1 : 0);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->lo, whole.ranges[i].lo);
    EXPECT_EQ(range->hi, whole.ranges[i].hi);
  }
}

TEST_F(CsvFollowerTest, RowsReadPartByPartAreThoseOfOneLoad) {
  ImportSettings plain;
  ImportSettings gaps;
  gaps.missing = MissingMode::kGap;
  ImportSettings comma;
  comma.decimalComma = true;
  ImportSettings skipAndUnits;
  skipAndUnits.skipLines = 1;
  skipAndUnits.unitRows = 2;
  skipAndUnits.missing = MissingMode::kGap;
  ImportSettings crEnds;
  crEnds.lineEnd = LineEndMode::kCr;
  crEnds.missing = MissingMode::kGap;
  // The cases cover short lines such as "2,7", lines with more fields than the header, empty
  // fields, a blank line, a CR alone, a CR LF pair and dates that fail to read.
  const struct {
    const char* name;
    std::int32_t separator;
    ImportSettings import;
    std::u16string format;
    std::string content;
  } cases[] = {
      {"plain", ',', plain, kDefaultDataTimeFormat,
       "t,a,b\n0,1.5,2\n1,-3,4\n2,7\n3,1e3,-0.25\n4,5,6\n"},
      {"plain without header", ';', plain, kDefaultDataTimeFormat, "1;2\n3;4\n5\n7;8;9\n"},
      {"gaps", ',', gaps, kDefaultDataTimeFormat, "x,y,z\n1,,3\n2,null,\n\n4,5,6\n5,,\n"},
      {"decimal comma", ';', comma, kDefaultDataTimeFormat, "a;b\n1,5;2,25\n-3,5;4\n5;6,125\n"},
      {"skipped lines and unit rows", ',', skipAndUnits, kDefaultDataTimeFormat,
       "written by a logger\nForce,Time\nN,s\nAvg,Smp\n1,2\n,4\n5,6\n"},
      {"CR line ends", ',', crEnds, kDefaultDataTimeFormat, "a,b\r1,2\r\n3,4\r5,\r\r7,8\n"},
      {"dates", ',', plain, u"%Y-%m-%d %H:%M:%S",
       "when,v\n2026-12-16 10:30:00,1\n2026-12-16 10:30:01,2\n2026-12-16 10:31:00,3\n"},
      {"dates with gaps", ',', gaps, u"%Y-%m-%d %H:%M:%S",
       "when,v\n,1\n2026-12-16 10:30:01,2\nnot a date,3\n2026-12-16 10:31:00,\n"},
  };
  for (const auto& c : cases) {
    // With one byte per write every field is cut. With three bytes, fields and CR LF pairs are cut
    // at varied places. With 64 bytes most contents arrive in one or two writes.
    for (const std::size_t step : {1, 3, 64}) {
      SCOPED_TRACE(std::string(c.name) + ", written " + std::to_string(step) + " bytes at a time");
      // The file is removed so that each pass starts from an empty file, with no bytes left from
      // the previous case.
      fs::remove(m_path);
      const LoadSettings settings = Settings(c.separator, c.import, c.format);
      CCsvFollower follower(settings);
      Collected collected;
      // The file is written a few bytes at a time, with a read after each write: the reads end
      // inside lines, inside fields and between a CR and its LF.
      for (std::size_t at = 0; at < c.content.size(); at += step) {
        Write(c.content.substr(at, step));
        CCsvFollower::Update update = follower.Read();
        // A write that ends inside a line can leave nothing new to report, so that read gives
        // kNone.
        if (update.change == CCsvFollower::Change::kNone) continue;
        collected.Take(std::move(update));
      }
      // The file only grew, so no read may start over.
      EXPECT_EQ(collected.restarts, 0);

      LoadResult whole;
      ASSERT_TRUE(ParseCsv(c.content, OptionsOf(settings), whole));
      ExpectSameColumns(collected.document, whole);
    }
  }
}

// After a whole load of the file, a follow reads the first lines again to learn the table
// and then only what was appended after the loaded bytes: the rows go on from the load's, and
// the document ends as one load of the final file would give it. A loaded part that does not
// end with a line end, or a file now shorter than it, is read again from its start.
TEST_F(CsvFollowerTest, AFollowAfterALoadReadsOnlyWhatFollowsIt) {
  ImportSettings skipAndUnits;
  skipAndUnits.skipLines = 1;
  skipAndUnits.unitRows = 1;
  skipAndUnits.missing = MissingMode::kGap;
  // The file holds 120001 lines, the header and one per i, with the second field i/2.
  std::string longer = "i,half\n";  // more than the first lines read again
  for (int i = 0; i < 120000; ++i) longer += std::to_string(i) + "," + std::to_string(i / 2.0) + "\n";
  const struct {
    const char* name;
    ImportSettings import;
    std::u16string format;
    std::string loaded;
    std::string appended;
    bool fromStart;
  } cases[] = {
      {"plain", ImportSettings{}, kDefaultDataTimeFormat, "t,a\n0,1.5\n1,-3\n", "2,7\n3,8\n", false},
      {"skipped line and unit row", skipAndUnits, kDefaultDataTimeFormat,
       "logger 7\nForce,Time\nN,s\n1,2\n,4\n", "5,6\n,\n", false},
      {"dates", ImportSettings{}, u"%Y-%m-%d %H:%M:%S", "when,v\n2026-12-16 10:30:00,1\n",
       "2026-12-16 10:30:01,2\n", false},
      {"longer than the lines read again", ImportSettings{}, kDefaultDataTimeFormat, longer,
       "120000,60000\n120001,60000.5\n", false},
      {"last line loaded without its end", ImportSettings{}, kDefaultDataTimeFormat,
       "t,a\n0,1\n1,2", "5\n2,3\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(m_path);
    Write(c.loaded);
    const LoadSettings settings = Settings(',', c.import, c.format);
    const ParseOptions options = OptionsOf(settings);
    LoadResult load;
    ASSERT_TRUE(ParseCsv(c.loaded, options, load));
    // The row count includes the header row; for "plain" it is 3.
    const std::uint64_t rows = load.columns.front().size();
    Collected collected;
    // The load is handed to the document as a first rows update, as if it had been read by the
    // follow.
    CCsvFollower::Update loaded;
    loaded.change = CCsvFollower::Change::kRows;
    loaded.rows.rows = std::move(load);
    collected.Take(std::move(loaded));
    CCsvFollower follower(settings);
    // The follow is told how many bytes and rows the load covered. In the last case, the loaded
    // part ends with "1,2" and the appended "5\n" turns that line into "1,25", so the follow must
    // start again from row 0.
    follower.ResumeAfter({c.loaded.size(), rows});
    Write(c.appended);
    CCsvFollower::Update update = follower.Read();
    ASSERT_EQ(update.change, CCsvFollower::Change::kRows);
    EXPECT_EQ(update.rows.firstRow, c.fromStart ? 0 : rows);
    collected.Take(std::move(update));
    LoadResult whole;
    ASSERT_TRUE(ParseCsv(c.loaded + c.appended, options, whole));
    ExpectSameColumns(collected.document, whole);
    // Everything written has been read, so a second read finds nothing.
    EXPECT_EQ(follower.Read().change, CCsvFollower::Change::kNone);
  }
  // The file cut short since the load: read from its start.
  fs::remove(m_path);
  Write("a\n1\n");
  CCsvFollower follower(Settings(',', ImportSettings{}));
  // The follow is told that 40 bytes were loaded, but the file holds only 4 bytes. It reads from
  // the start and finds 2 rows: the header and 1.
  follower.ResumeAfter({40, 9});
  const CCsvFollower::Update update = follower.Read();
  EXPECT_EQ(update.rows.firstRow, 0u);
  EXPECT_EQ(update.rows.rows.columns.front().size(), 2u);
}

// "3,4" has no line end yet, so only the header and "1,2" come back. Appending "0" makes the line
// "3,40", which is still unfinished. Only the LF in the next write releases it, together with
// "5,6".
TEST_F(CsvFollowerTest, APartialLastLineWaitsForItsLineEnd) {
  CCsvFollower follower(Settings(',', ImportSettings{}));
  Collected collected;
  Write("a,b\n1,2\n3,4");
  collected.Take(follower.Read());
  EXPECT_EQ(collected.Rows(), 2u);  // the header and 1,2
  EXPECT_EQ(follower.Read().change, CCsvFollower::Change::kNone);
  Write("0");
  EXPECT_EQ(follower.Read().change, CCsvFollower::Change::kNone);
  Write("\n5,6\n");
  collected.Take(follower.Read());
  ASSERT_EQ(collected.Rows(), 4u);
  EXPECT_EQ(collected.document.Column(1)[2], 40.0);
  EXPECT_EQ(collected.document.Column(0)[3], 5.0);
}

TEST_F(CsvFollowerTest, AFileThatShrinksOrIsReplacedIsReadAgainFromItsStart) {
  const struct {
    const char* name;
    std::function<void(CsvFollowerTest&)> change;
    // The expected first column after the change, with the header row read as 0.
    std::vector<double> column;
  } cases[] = {
      {"truncated", [](CsvFollowerTest& t) { t.Write("a\n9\n", std::ios::trunc); }, {0, 9}},
      {"replaced by a rename",
       [](CsvFollowerTest& t) {
         // The new content goes to another file that is then renamed over the followed one, so the
         // path names a new file whose content is longer than the old one.
         const fs::path other = t.m_path.string() + ".new";
         // The unnamed stream is flushed and closed at the end of this statement, before the
         // rename.
         std::ofstream(other, std::ios::binary) << "a\n1\n2\n3\n7\n";
         fs::rename(other, t.m_path);
       },
       {0, 1, 2, 3, 7}},
      {"first line rewritten, longer",
       [](CsvFollowerTest& t) { t.Write("b\n1\n2\n3\n4\n", std::ios::trunc); },
       {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(m_path);
    Write("a\n1\n2\n3\n");
    CCsvFollower follower(Settings(',', ImportSettings{}));
    Collected collected;
    collected.Take(follower.Read());
    c.change(*this);
    CCsvFollower::Update update = follower.Read();
    // Each of the three changes must make the read start over and say so.
    EXPECT_TRUE(update.restarted);
    collected.Take(std::move(update));
    ASSERT_EQ(collected.Rows(), c.column.size());
    for (std::size_t r = 0; r < c.column.size(); ++r)
      EXPECT_EQ(collected.document.Column(0)[r], c.column[r]) << "row " << r;
  }
}

TEST_F(CsvFollowerTest, AFileThatGoesAwayIsMissingUntilItComesBack) {
  Write("a\n1\n");
  CCsvFollower follower(Settings(',', ImportSettings{}));
  Collected collected;
  collected.Take(follower.Read());
  fs::remove(m_path);
  // While the file is gone, reads report kMissing and the document keeps its two rows.
  EXPECT_EQ(follower.Read().change, CCsvFollower::Change::kMissing);
  EXPECT_EQ(collected.Rows(), 2u);
  // The file comes back with one more line than before. The next read adds that line as the third
  // row, with value 5.
  Write("a\n1\n5\n");
  CCsvFollower::Update update = follower.Read();
  collected.Take(std::move(update));
  ASSERT_EQ(collected.Rows(), 3u);
  EXPECT_EQ(collected.document.Column(0)[2], 5.0);
}

TEST(CsvFollowerAppend, RowsGrowTheColumnsInPlaceOrInANewSetThatKeepsTheOld) {
  CChildFrameData document;
  // The helper builds a one-column update that starts at row first, with the range grown by each
  // value.
  const auto rows = [](std::uint64_t first, std::vector<double> values) {
    AppendedRows appended;
    appended.firstRow = first;
    appended.rows.names = {u"v"};
    appended.rows.dateColumns = {false};
    appended.rows.ranges.resize(1);
    for (double v : values) appended.rows.ranges[0].Add(v);
    appended.rows.columns.emplace_back(values.begin(), values.end());
    return appended;
  };
  // The document starts with rows 0 and 1. Each pass then appends one row at index v - 1, which is
  // the count held so far, so the rows always continue.
  ASSERT_TRUE(document.AppendRows(rows(0, {1, 2})));
  std::size_t newSets = 0;
  for (double v = 3; v < 2000; ++v) {
    // The shared set and a copy of its first column are taken before the append, to check
    // afterwards that the old set was left as it was.
    const std::shared_ptr<ColumnSet> before = document.SharedColumns();
    const std::vector<double> old(before->front().begin(), before->front().end());
    ASSERT_TRUE(document.AppendRows(rows(static_cast<std::uint64_t>(v) - 1, {v})));
    // A different pointer means the append made a new set. The old set is kept alive by before and
    // must still hold its earlier rows.
    if (document.SharedColumns() != before) {
      ++newSets;
      // A plot still holding the old set sees its rows unchanged.
      EXPECT_TRUE(
          std::equal(old.begin(), old.end(), before->front().begin(), before->front().end()));
    }
  }
  // Rows 1 and 2, then 1997 appended rows, make 1999.
  EXPECT_EQ(document.Column(0).size(), 1999u);
  EXPECT_EQ(document.Column(0)[1998], 1999.0);
  // If the room starts at the first 2 rows, reaching 1999 takes about ten doublings (2, 4, …,
  // 2048).
  EXPECT_LE(newSets, 12u);  // the room doubles: a new set for every doubling, not every row
  // The document holds 1999 rows, so an update that starts at row 5 is refused and leaves the
  // column as it was.
  EXPECT_FALSE(document.AppendRows(rows(5, {1})));  // does not continue the rows held
  EXPECT_EQ(document.Column(0).size(), 1999u);
}

}  // namespace
}  // namespace vexaplot
