// Documents opened and closed in a loop while their loads run, on a FIFO, a file that grows
// all the time and an ordinary file: no close waits for a load, every load ends, and nothing
// reaches a listener after its document has gone. Run under ThreadSanitizer in CI.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ChildFrameData.h"
#include "CsvLoader.h"
#include "TextConv.h"
#include "WorkerThread.h"

namespace vexaplot {
namespace {

namespace fs = std::filesystem;

// Counts a document's notices; any notice after the document has gone is a fault.
class CCountingListener final : public CLoadListener {
 public:
  // A load starts with its first notice other than 0 (later ones, 1% among them, are its
  // progress) and ends with 0. The notices of one document arrive one after the other.
  void OnLoadProgress(int value) override {
    Check();
    if (value == 0) {
      ++m_ends;
      m_running = false;
    } else if (!m_running) {
      ++m_starts;
      m_running = true;
    }
  }
  void OnLoadFailed(const std::u16string&) override { Check(); }
  void OnDataLoaded(LoadResult&& result) override {
    Check();
    m_lines += result.lineCount;
  }
  void DocumentGone() { m_gone = true; }

  std::atomic<int> m_starts{0};
  std::atomic<int> m_ends{0};
  std::atomic<int> m_late{0};
  std::atomic<std::uint64_t> m_lines{0};

 private:
  void Check() {
    if (m_gone) ++m_late;
  }
  std::atomic<bool> m_gone{false};
  std::atomic<bool> m_running{false};
};

TEST(LoadStress, OpeningAndClosingDocumentsWhileTheyLoad) {
  const fs::path dir =
      fs::temp_directory_path() / ("vexaplot-stress-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path fifo = dir / "fifo.csv";
  const fs::path growing = dir / "growing.csv";
  const fs::path normal = dir / "normal.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    std::ofstream out(normal, std::ios::binary);
    out << "t,a,b\n";
    for (int i = 0; i < 100000; ++i) out << i << "," << i * 0.5 << ",-" << i << "\n";
  }
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    std::ofstream out(growing, std::ios::binary);
    for (int i = 0; writing; ++i) {
      out << i << ",1,2\n";
      if (i % 1000 == 0) {
        out.flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  });

  const fs::path files[] = {fifo, growing, normal};
  std::vector<std::unique_ptr<CCountingListener>> listeners;
  for (int round = 0; round < 40; ++round) {
    std::vector<std::unique_ptr<CChildFrameData>> documents;
    for (const fs::path& file : files) {
      auto& listener = listeners.emplace_back(std::make_unique<CCountingListener>());
      auto& doc = documents.emplace_back(std::make_unique<CChildFrameData>());
      doc->SetLoadListener(listener.get());
      doc->SetFile(FromUtf8(file.string()));
      ASSERT_TRUE(doc->StartLoad());
    }
    // Close some at once, let others run a little, restart one while it may still run.
    if (round % 3 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(round % 7));
    if (round % 4 == 2) documents[2]->StartLoad();
    for (std::size_t i = 0; i < documents.size(); ++i) {
      documents[(i + static_cast<std::size_t>(round)) % documents.size()].reset();
    }
    for (std::size_t i = listeners.size() - documents.size(); i < listeners.size(); ++i)
      listeners[i]->DocumentGone();
  }
  writing = false;
  writer.join();

  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (CWorkerThread::RunningThreads() > 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(CWorkerThread::RunningThreads(), 0) << "loads that never ended";
  for (const auto& listener : listeners) {
    EXPECT_EQ(listener->m_late.load(), 0) << "a notice after the document had gone";
    EXPECT_EQ(listener->m_ends.load(), listener->m_starts.load()) << "a load without its end";
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vexaplot
