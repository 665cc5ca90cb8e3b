#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "XyElem.h"

namespace vexaplot {

class CWorkerThread;

// The loader's own copy of a document's settings, taken when a load starts.
struct LoadSettings {
  std::u16string file;
  std::int32_t separator = 44;
  std::u16string dataTimeFormat;
  std::u16string datePattern;
  int progressIntervalMs = 500;  // least time between two progress notices
};

// What a load hands to its document.
struct LoadResult {
  std::vector<XyColumn> columns;
  std::vector<std::u16string> names;
  std::vector<bool> dateColumns;  // per column: read as date-time
  std::uint64_t lineCount = 0;    // lines read, header included
  bool hasHeader = false;         // the first line named the columns
  std::uint64_t byteCount = 0;    // file length
};

// Receives a load's notices, on the load thread. The window side forwards them queued to the
// interface thread; the loader never waits for them to be handled.
class CLoadListener {
 public:
  virtual ~CLoadListener() = default;
  // 1 when loading starts, then 1..100 (percentage read plus one) at most every 500 ms, and 0
  // when loading has ended, whether it succeeded, failed or was stopped.
  virtual void OnLoadProgress(int value) = 0;
  // The file could not be opened; message is "ERROR File <path> not found".
  virtual void OnLoadFailed(const std::u16string& message) = 0;
  // The columns of a complete load, sent before the final OnLoadProgress(0). Not sent when the
  // load failed or was stopped.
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
};

// Parses a whole file's content into columns. progress receives bytes consumed so far (from
// time to time; it may be empty). Returns false, leaving result unspecified, when stop became
// true before the end.
bool ParseCsv(std::string_view content, const ParseOptions& options, LoadResult& result,
              const std::atomic<bool>* stop = nullptr,
              const std::function<void(std::uint64_t)>& progress = {});

// The whole load: opens and reads settings.file, parses it and sends the notices in order to
// listener. Returns 0. Checks worker.StopRequested() while reading and between lines.
int LoadThreadProc(CWorkerThread& worker, const LoadSettings& settings, CLoadListener& listener);

}  // namespace vexaplot
