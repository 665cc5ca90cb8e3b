// Files of very many columns: a first line wider than the most a document takes is refused by
// every reader, and a wide file of few lines costs memory in proportion to its cells.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "CsvLoader.h"
#include "DateTime.h"
#include "LoadCollector.h"
#include "TextConv.h"
#include "WorkerThread.h"

namespace vexaplot {
namespace {

// A line of `fields` numbers.
std::string Line(std::size_t fields) {
  std::string line;
  line.reserve(fields * 3);
  for (std::size_t i = 0; i < fields; ++i) {
    line += std::to_string(i % 10);
    line += i + 1 < fields ? ',' : '\n';
  }
  return line;
}

CCollector Load(const std::string& bytes, const ImportSettings& import, std::size_t window) {
  return LoadBytes(bytes, import, ',', window);
}

struct WideCase {
  const char* name;
  std::string bytes;
  ImportSettings import;
  std::size_t columns;  // 0: refused
};

TEST(WideFile, FirstLineWiderThanTheMostColumnsIsRefused) {
  ImportSettings quotes;
  quotes.quote = QuoteMode::kDoubleQuote;
  ImportSettings skipOne;
  skipOne.skipLines = 1;
  const std::string commas(kMaxColumns, ',');  // one field more than the most
  const WideCase cases[] = {
      {"a line of separators", commas, {}, 0},
      {"a data line one field too wide", Line(kMaxColumns + 1) + Line(3), {}, 0},
      {"a header one field too wide", "t" + commas + "\n1,2\n", {}, 0},
      {"a line of separators read with quotes", commas + "\n", quotes, 0},
      {"a quoted header one field too wide", "\"t\"" + commas + "\n1\n", quotes, 0},
      {"the most columns", Line(kMaxColumns) + Line(kMaxColumns), {}, kMaxColumns},
      {"the most columns read with quotes", Line(kMaxColumns), quotes, kMaxColumns},
      {"a skipped line may be wider", commas + "\nt,v\n1,2\n", skipOne, 2},
      {"a data line wider than the first one", "t,v\n" + Line(kMaxColumns * 3), {}, 2},
      {"a data line wider than the first one, with quotes", "t,v\n" + Line(kMaxColumns * 3), quotes,
       2},
  };
  const std::u16string said = u" has more than 100000 columns, the most a document takes";
  for (const auto& c : cases) {
    // A window smaller than the line: the stream widens it while it looks for the line's end.
    for (const std::size_t window : {std::size_t{4096}, kDefaultReadWindow}) {
      SCOPED_TRACE(std::string(c.name) + ", window " + std::to_string(window));
      const CCollector load = Load(c.bytes, c.import, window);
      if (c.columns == 0) {
        EXPECT_FALSE(load.loaded);
        ASSERT_EQ(load.failures.size(), 1u);
        EXPECT_TRUE(load.failures[0].ends_with(said)) << ToUtf8(load.failures[0]);
      } else {
        EXPECT_TRUE(load.failures.empty());
        ASSERT_TRUE(load.loaded);
        EXPECT_EQ(load.result.columns.size(), c.columns);
        EXPECT_EQ(load.result.names.size(), c.columns);
      }
    }
    SCOPED_TRACE(c.name);
    ParseOptions options;
    options.import = c.import;
    for (const bool general : {false, true}) {
      options.generalReader = general;
      LoadResult result;
      ASSERT_TRUE(ParseCsv(c.bytes, options, result));
      EXPECT_EQ(result.tooManyColumns, c.columns == 0) << "general reader " << general;
      EXPECT_EQ(result.columns.size(), c.columns) << "general reader " << general;
    }
  }
}

// A wide file of a few lines, streamed in windows so that its columns are sized from the lines
// per byte of the first window: each column holds about its rows, not a reserve of its own.
TEST(WideFile, ColumnsOfAFewLinesAreSizedToThem) {
  const std::string line = Line(2000);
  const CCollector load = Load(line + line + line, {}, line.size() + 100);
  ASSERT_TRUE(load.loaded);
  ASSERT_EQ(load.result.columns.size(), 2000u);
  for (const XyColumn& column : load.result.columns) {
    ASSERT_EQ(column.size(), 3u);
    ASSERT_LE(column.capacity(), 8u);
  }
}

}  // namespace
}  // namespace vexaplot
