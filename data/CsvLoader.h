#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ImportSettings.h"
#include "XyElem.h"

namespace vexaplot {

class CStopRequest;

// Bytes read and parsed at a time; a line longer than that widens the window. Small enough
// that the text is still in the cache when it is parsed and that a file of a million lines
// maps in little memory besides its columns, large enough for two threads to share.
inline constexpr std::size_t kDefaultReadWindow = std::size_t{8} << 20;

// The most columns a document takes. A first line with more fields is refused before any
// column is made, so that a line of separators cannot ask for memory beyond its own size.
inline constexpr std::size_t kMaxColumns = 100000;

// The loader's own copy of a document's settings, taken when a load starts.
struct LoadSettings {
  std::u16string file;
  std::int32_t separator = 44;
  std::u16string dataTimeFormat;
  std::u16string datePattern;
  ImportSettings import;
  int progressIntervalMs = 500;  // least time between two progress notices
  std::size_t readWindowBytes = kDefaultReadWindow;
  // When not 0: only the file's first bytes up to this many are read, to the end of the last
  // whole line among them (a load cut short for memory).
  std::uint64_t byteLimit = 0;
};

// The smallest and largest value of a column's data rows (the header line's row left out; a
// line without the column's field counts as 0.0; NaN never counts), found as the rows are
// written: +infinity and -infinity when there is none. Of values that compare equal (0.0 and
// -0.0), the first in row order is kept.
struct ColumnRange {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();

  void Add(double v) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  void Add(const ColumnRange& later) {
    if (later.lo < lo) lo = later.lo;
    if (later.hi > hi) hi = later.hi;
  }
};

// A line with fewer fields than the table has columns: its row, and how many fields it has. In
// that row the columns from `fields` on hold 0.0 for want of a field, not a value read.
struct ShortLine {
  std::uint64_t row = 0;
  std::uint32_t fields = 0;
  bool operator==(const ShortLine&) const = default;
};

// What a load hands to its document.
struct LoadResult {
  std::vector<XyColumn> columns;
  std::vector<std::u16string> names;  // with the unit when there is one: "Force [N]"
  std::vector<std::u16string> units;  // per column when unit rows were read (empty: none)
  std::vector<bool> dateColumns;      // per column: read as date-time
  std::vector<ColumnRange> ranges;    // per column
  std::vector<ShortLine> shortLines;  // in row order; lines whose missing fields read as gaps
                                      // are not listed
  std::uint64_t lineCount = 0;        // lines read, header included
  bool hasHeader = false;             // the first line named the columns
  bool cut = false;                   // only the first part of the file was read (byteLimit)
  std::uint64_t byteCount = 0;        // file length
  // The content was not read: its first line (after the skipped ones) has more than
  // kMaxColumns fields. Nothing else of the result is set.
  bool tooManyColumns = false;
  // With quotes: the line of the file, counted from 1, on which the first quote that is never
  // closed was opened, or 0. That field holds the rest of its line's text; with missing values
  // as gaps the next line is read as usual, otherwise the content is read no further.
  std::uint64_t unclosedQuoteLine = 0;
};

// The X of a value as loaded: its line index, or 0 where its line has no field for the column.
double LoadedX(const LoadResult& result, std::size_t column, std::uint64_t row);

// Receives a load's notices, on the load thread. The window side forwards them queued to the
// interface thread; the loader never waits for them to be handled. A notice must return
// promptly: a document lets go of its load only between notices.
class CLoadListener {
 public:
  virtual ~CLoadListener() = default;
  // 1 when loading starts, then 1..100 (percentage read plus one) at most every 500 ms, and 0
  // when loading has ended, whether it succeeded, failed or was stopped.
  virtual void OnLoadProgress(int value) = 0;
  // The file could not be loaded, or not completely. message is "ERROR File <path>" followed
  // by " not found", " is not a regular file", " could not be opened: <reason>", " could not be
  // read", " is too large for the memory available", " has more than 100000 columns, the most a
  // document takes", ": a quote opened on line <N> is never closed", or one of the messages of
  // a partial load: " changed while it was read; <N> lines loaded", ": a quote opened on line
  // <N> is never closed; its field ends with that line" (with missing values as gaps). The
  // lines of a partial load were sent with OnDataLoaded just before.
  virtual void OnLoadFailed(const std::u16string& message) = 0;
  // The columns of a load, sent before the final OnLoadProgress(0): a complete load, or the
  // lines read of a file that shrank while it was read. Not sent when the load failed
  // otherwise or was stopped.
  virtual void OnDataLoaded(LoadResult&& result) = 0;
};

struct ParseOptions {
  char separator = ',';
  std::u16string dataTimeFormat;
  std::u16string datePattern;       // recognises date-time columns on the first data line
  std::int32_t utcOffset = 0;       // enters only the value of fields that cannot be converted
  unsigned threads = 0;             // 0: one per core for large content; else exactly this many
  int progressIntervalMs = 500;     // least time between two progress reports
  std::uint64_t expectedBytes = 0;  // size of the whole input, when known: sizes the columns
  ImportSettings import;
  // Reads through the general reader even where the settings do not need it (it gives the
  // same result as the plain reader under the default settings).
  bool generalReader = false;
};

// Parses a whole file's content into columns. progress receives bytes consumed so far (from
// time to time; it may be empty). Returns false, leaving result unspecified, when stop became
// true before the end; content refused for its width returns true with tooManyColumns set.
// Settings that need the general reader (ImportSettings::NeedsGeneralReader) are read by it,
// on one thread; every other load keeps the plain reader, on as many threads as the content is
// worth.
bool ParseCsv(std::string_view content, const ParseOptions& options, LoadResult& result,
              const std::atomic<bool>* stop = nullptr,
              const std::function<void(std::uint64_t)>& progress = {});

// Rows of a table read in parts: the columns hold rows firstRow, firstRow + 1, ... of the
// whole table; the names, units, date columns and header are those of the whole table; the
// ranges and short lines are of these rows only.
struct AppendedRows {
  std::uint64_t firstRow = 0;
  LoadResult rows;
};

// Reads a file's content as it grows: whole lines fed in order, the rows read handed out from
// time to time. The rows of every take put together are the columns that ParseCsv gives for
// all the lines fed at once (with the same options), except that a quoted field must not
// run on past the end of a feed.
class CCsvAppendParser {
 public:
  virtual ~CCsvAppendParser() = default;
  // [begin, end) holds whole lines (each ended by its line end), the input's next bytes;
  // offset counts the input's bytes before begin. Returns false when the first line is
  // refused for its width (nothing more is read then).
  virtual bool Feed(const char* begin, const char* end, std::uint64_t offset) = 0;
  // The rows read since the last take (all rows at the first take).
  virtual AppendedRows TakeRows() = 0;
};

// A parser for content read in parts, by the reader the options need. Allocates.
std::unique_ptr<CCsvAppendParser> MakeAppendParser(const ParseOptions& options);

// The whole load: opens settings.file (a regular file only), reads as many bytes as it held
// when opened, parses them and sends the notices in order to listener. A UTF-16 file (with a
// byte-order mark, or recognised by its first units) is read whole and turned into UTF-8 before
// it is parsed, as is every file whose settings need the general reader; the others stream through
// a window of lines. Returns 0. Checks stop while reading and between lines; a stopped load sends
// no data.
int LoadThreadProc(const CStopRequest& stop, const LoadSettings& settings, CLoadListener& listener);

}  // namespace vexaplot
