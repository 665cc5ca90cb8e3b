#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ChildFrameData.h"
#include "CsvLoader.h"
#include "DateTime.h"
#include "Errors.h"
#include "TextConv.h"
#include "WorkerThread.h"

namespace vexaplot {
namespace {

namespace fs = std::filesystem;

// A file in a fresh temporary folder, removed with the fixture.
class TempFile {
 public:
  explicit TempFile(const std::string& content, const std::string& name = "data.csv") {
    m_dir = fs::temp_directory_path() /
            ("vexaplot-test-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++));
    fs::create_directories(m_dir);
    m_path = m_dir / name;
    std::ofstream(m_path, std::ios::binary) << content;
  }
  ~TempFile() { fs::remove_all(m_dir); }
  std::u16string Path() const { return FromUtf8(m_path.string()); }

 private:
  static inline int s_counter = 0;
  fs::path m_dir, m_path;
};

// Records every notice in order: "P<value>", "F<message>", "D<lines>".
class CRecorder : public CLoadListener {
 public:
  void OnLoadProgress(int value) override { Add("P" + std::to_string(value)); }
  void OnLoadFailed(const std::u16string& message) override { Add("F" + ToUtf8(message)); }
  void OnDataLoaded(LoadResult&& result) override {
    Add("D" + std::to_string(result.lineCount));
    std::lock_guard lock(m_mutex);
    m_result = std::move(result);
  }
  std::vector<std::string> Events() {
    std::lock_guard lock(m_mutex);
    return m_events;
  }
  LoadResult m_result;

 protected:
  void Add(std::string event) {
    std::lock_guard lock(m_mutex);
    m_events.push_back(std::move(event));
  }
  std::mutex m_mutex;
  std::vector<std::string> m_events;
};

LoadSettings Settings(const std::u16string& file) {
  LoadSettings settings;
  settings.file = file;
  settings.dataTimeFormat = kDefaultDataTimeFormat;
  settings.datePattern = MakeDatePattern(kDefaultDataTimeFormat);
  return settings;
}

TEST(LoadThread, SendsNoticesInOrder) {
  const TempFile file("a,b\n1,2\n3,4\n");
  CWorkerThread worker;
  CRecorder ok;
  EXPECT_EQ(LoadThreadProc(worker, Settings(file.Path()), ok), 0);
  EXPECT_EQ(ok.Events(), (std::vector<std::string>{"P1", "D3", "P0"}));
  EXPECT_EQ(ok.m_result.names, (std::vector<std::u16string>{u"a", u"b"}));

  CRecorder missing;
  LoadThreadProc(worker, Settings(u"/nonexistent/folder/x.csv"), missing);
  EXPECT_EQ(missing.Events(), (std::vector<std::string>{
                                  "P1", "FERROR File /nonexistent/folder/x.csv not found", "P0"}));
}

TEST(LoadThread, ProgressRisesFromOneToAtMostAHundredAndEndsAtZero) {
  std::string content = "time,ch1,ch2\n";
  for (int i = 0; i < 400000; ++i) content += std::to_string(i) + ",4.4,1.09355e-3\n";
  const TempFile file(content);
  auto settings = Settings(file.Path());
  settings.progressIntervalMs = 0;
  CWorkerThread worker;
  CRecorder recorder;
  LoadThreadProc(worker, settings, recorder);
  const auto events = recorder.Events();
  ASSERT_GE(events.size(), 4u) << "expected progress between start and end";
  EXPECT_EQ(events.front(), "P1");
  EXPECT_EQ(events[events.size() - 2], "D400001");
  EXPECT_EQ(events.back(), "P0");
  int previous = 1;
  for (std::size_t i = 1; i + 2 < events.size(); ++i) {
    ASSERT_EQ(events[i][0], 'P') << events[i];
    const int value = std::stoi(events[i].substr(1));
    EXPECT_GE(value, previous);
    EXPECT_LE(value, 100);
    previous = value;
  }
}

// Holds the load at its first notice until a stop is requested, so the stop always finds the
// load running.
class CHoldingRecorder : public CRecorder {
 public:
  explicit CHoldingRecorder(const CWorkerThread*& worker) : m_worker(worker) {}
  void OnLoadProgress(int value) override {
    CRecorder::OnLoadProgress(value);
    if (value != 1) return;
    {
      std::lock_guard lock(m_mutex);
      m_started = true;
    }
    m_startedChanged.notify_all();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!m_worker->StopRequested() && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void WaitStarted() {
    std::unique_lock lock(m_mutex);
    m_startedChanged.wait(lock, [this] { return m_started; });
  }

 private:
  const CWorkerThread*& m_worker;
  std::condition_variable m_startedChanged;
  bool m_started = false;
};

TEST(LoadThread, StopEndsTheLoadWithoutData) {
  const TempFile file("a,b\n1,2\n");
  CWorkerThread worker;
  const CWorkerThread* watched = &worker;
  CHoldingRecorder recorder(watched);
  const auto settings = Settings(file.Path());
  ASSERT_TRUE(worker.StartThread(
      [&](CWorkerThread& w) { return LoadThreadProc(w, settings, recorder) + 5; }));
  recorder.WaitStarted();
  EXPECT_FALSE(worker.IsFinished());
  EXPECT_EQ(worker.StopThread(), 5);  // the procedure's exit code, within the grace period
  EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"P1", "P0"}));
  EXPECT_FALSE(worker.HasThread());
}

TEST(WorkerThread, ReportsCodesOfEveryState) {
  CWorkerThread worker;
  int code = 0;
  EXPECT_TRUE(worker.IsFinished(&code));
  EXPECT_EQ(code, CWorkerThread::kNoThread);
  EXPECT_EQ(worker.StopThread(), CWorkerThread::kNoThread);

  ASSERT_TRUE(worker.StartThread([](CWorkerThread&) { return 42; }));
  while (!worker.IsFinished(&code)) std::this_thread::yield();
  EXPECT_EQ(code, 42);
  EXPECT_TRUE(worker.HasThread());  // an ended thread stays held
  EXPECT_EQ(worker.StopThread(), CWorkerThread::kNoThread);
  EXPECT_FALSE(worker.HasThread());

  // A new start clears an earlier stop request.
  ASSERT_TRUE(worker.StartThread([](CWorkerThread& w) {
    while (!w.StopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 3;
  }));
  EXPECT_EQ(worker.StopThread(), 3);
  ASSERT_TRUE(worker.StartThread([](CWorkerThread& w) { return w.StopRequested() ? 1 : 0; }));
  while (!worker.IsFinished(&code)) std::this_thread::yield();
  EXPECT_EQ(code, 0);
}

TEST(ChildFrameData, StartsWithDefaultsAndDerivesThePattern) {
  CChildFrameData doc;
  EXPECT_EQ(doc.File(), u"");
  EXPECT_EQ(doc.Separator(), 44);
  EXPECT_EQ(doc.DataTimeFormat(), u"%d/%m/%Y %H:%M:%S");
  EXPECT_EQ(doc.DatePattern(), u"[0-9]+/[0-9]+/[0-9]+ [0-9]+:[0-9]+:[0-9]+");
  EXPECT_EQ(doc.ColumnCount(), 0u);
  EXPECT_FALSE(doc.IsLoading());
  EXPECT_THROW(doc.Column(0), CInvalidArgument);
  EXPECT_THROW(doc.ColumnName(0), CInvalidArgument);
  doc.SetDataTimeFormat(u"%Y-%m-%d");
  EXPECT_EQ(doc.DatePattern(), u"[0-9]+-[0-9]+-[0-9]+");
}

TEST(ChildFrameData, LoadsWithItsOwnSettingsAndKeepsColumnsUntilAccepted) {
  const TempFile first("a;b\n1;2\n3;4\n");
  const TempFile second("x\n5\n");
  CChildFrameData doc;
  CRecorder recorder;
  doc.SetLoadListener(&recorder);
  doc.SetFile(first.Path());
  doc.SetSeparator(59);
  ASSERT_TRUE(doc.StartLoad());
  doc.SetSeparator(44);  // a change during the load waits for the next one
  while (doc.IsLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(doc.ColumnCount(), 0u);  // nothing is seen before the hand-over
  doc.AcceptLoad(std::move(recorder.m_result));
  ASSERT_EQ(doc.ColumnCount(), 2u);
  EXPECT_EQ(doc.ColumnName(1), u"b");
  EXPECT_EQ(doc.Column(1).size(), 3u);
  EXPECT_EQ(doc.Column(1)[2].y, 4.0);

  doc.SetFile(second.Path());
  ASSERT_TRUE(doc.StartLoad());  // releases the ended thread first
  doc.StopLoad();
  EXPECT_EQ(doc.ColumnCount(), 2u);  // the earlier columns stay until a load is accepted
}

TEST(ChildFrameData, DestroyingADocumentStopsItsLoad) {
  std::string content;
  for (int i = 0; i < 200000; ++i) content += "1,2,3\n";
  const TempFile file(content);
  CRecorder recorder;
  {
    CChildFrameData doc;
    doc.SetLoadListener(&recorder);
    doc.SetFile(file.Path());
    ASSERT_TRUE(doc.StartLoad());
  }
  const auto events = recorder.Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "P0");  // the load ended before the document went
}

}  // namespace
}  // namespace vexaplot
