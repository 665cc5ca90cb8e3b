#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "CsvLoader.h"
#include "DateTime.h"
#include "ImportSettings.h"
#include "TextConv.h"
#include "WorkerThread.h"

namespace vexaplot {

// Keeps what a load sends, for tests that run a load on their own thread.
class CCollector final : public CLoadListener {
 public:
  void OnLoadProgress(int) override {}
  void OnLoadFailed(const std::u16string& message) override { failures.push_back(message); }
  void OnDataLoaded(LoadResult&& r) override {
    result = std::move(r);
    loaded = true;
  }
  std::vector<std::u16string> failures;
  LoadResult result;
  bool loaded = false;
};

// Loads bytes from a file of their own (read in windows of readWindow bytes, 0 for the usual
// size) with the date format (the default one unless given), and keeps every notice.
inline CCollector LoadBytes(const std::string& bytes, const ImportSettings& import,
                            std::int32_t separator = ',', std::size_t readWindow = 0,
                            std::u16string_view format = kDefaultDataTimeFormat) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("vexaplot-load-" + std::to_string(::getpid()) + ".csv");
  std::ofstream(path, std::ios::binary) << bytes;
  LoadSettings settings;
  settings.file = FromUtf8(path.string());
  settings.separator = separator;
  settings.dataTimeFormat = std::u16string(format);
  settings.datePattern = MakeDatePattern(settings.dataTimeFormat);
  settings.import = import;
  if (readWindow > 0) settings.readWindowBytes = readWindow;
  CStopRequest stop;
  CCollector collector;
  LoadThreadProc(stop, settings, collector);
  std::filesystem::remove(path);
  return collector;
}

}  // namespace vexaplot
