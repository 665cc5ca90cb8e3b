#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CsvLoader.h"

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

}  // namespace vexaplot
