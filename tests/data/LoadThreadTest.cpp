#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ChildFrameData.h"
#include "CsvLoader.h"
#include "DateTime.h"
#include "Errors.h"
#include "LoadMemory.h"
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
  const CStopRequest worker;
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
  const CStopRequest worker;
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

// Runs a load on a thread of its own; a load still blocked after a generous while (in the
// open of a FIFO) is released by opening the FIFO's other end, so that the test fails rather
// than hangs.
std::vector<std::string> LoadAside(const LoadSettings& settings, const std::string& fifo = {}) {
  CRecorder recorder;
  auto done = std::async(std::launch::async, [&] {
    const CStopRequest stop;
    LoadThreadProc(stop, settings, recorder);
  });
  if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready && !fifo.empty()) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  done.wait();
  return recorder.Events();
}

TEST(LoadThread, ReadsOnlyRegularFilesAndSaysWhyAFileCannotBeOpened) {
  const TempFile file("1\n");
  const fs::path folder = fs::path(ToUtf8(file.Path())).parent_path();
  const std::string fifo = (folder / "fifo.csv").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketPath = (folder / "socket.csv").string();
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  fs::create_symlink(folder / "loop-b", folder / "loop-a");
  fs::create_symlink(folder / "loop-a", folder / "loop-b");
  const std::string regular = ToUtf8(file.Path());

  const struct {
    std::string path;
    std::string message;  // after "ERROR File <path>"
  } cases[] = {
      {(folder / "missing.csv").string(), " not found"},
      {fifo, " is not a regular file"},
      {"/dev/null", " is not a regular file"},
      {"/dev/zero", " is not a regular file"},
      {socketPath, " is not a regular file"},
      {folder.string(), " could not be opened: Is a directory"},
      {(folder / "loop-a").string(), " could not be opened: Too many levels of symbolic links"},
      {regular + "/x.csv", " could not be opened: Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(LoadAside(Settings(FromUtf8(c.path)), fifo),
              (std::vector<std::string>{"P1", "FERROR File " + c.path + c.message, "P0"}));
  }
  ::close(listening);
}

// Permissions do not bind root: run as root, the load goes on in a child process that has
// become the user "nobody", whom the file refuses as it refuses any user but its owner.
TEST(LoadThread, SaysWhyAFileWithoutReadPermissionCannotBeOpened) {
  const TempFile file("1\n");
  const std::string path = ToUtf8(file.Path());
  fs::permissions(path, fs::perms::none);
  const std::vector<std::string> expected{
      "P1", "FERROR File " + path + " could not be opened: Permission denied", "P0"};
  if (::geteuid() != 0) {
    EXPECT_EQ(LoadAside(Settings(file.Path())), expected);
    return;
  }
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(channel[0]);
    const uid_t nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
      ::_exit(3);
    }
    std::string events;
    for (const std::string& event : LoadAside(Settings(FromUtf8(path)))) events += event + '\n';
    const bool written =
        ::write(channel[1], events.data(), events.size()) == static_cast<ssize_t>(events.size());
    ::_exit(written ? 0 : 4);
  }
  ::close(channel[1]);
  std::string told;
  char buffer[512];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) told.append(buffer, n);
  ::close(channel[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the child that became nobody ended with status " << status;
  std::vector<std::string> events;
  for (std::size_t start = 0, end; (end = told.find('\n', start)) != std::string::npos;
       start = end + 1) {
    events.push_back(told.substr(start, end - start));
  }
  EXPECT_EQ(events, expected);
}

// Lines that cross windows, a line longer than a window, a byte-order mark, CR LF and a last
// line without LF read the same through any read window as in one piece.
TEST(LoadThread, ReadsTheSameThroughAnyWindow) {
  std::string content = "\xEF\xBB\xBFt,a,b\r\n";
  for (int i = 0; i < 60; ++i) {
    content += std::to_string(i) + "," + std::to_string(i * 0.25) + ",-" + std::to_string(i);
    content += i % 9 == 0 ? "\r\n" : "\n";
    if (i == 17) content += "7," + std::string(150, '3') + ",5\n";
    if (i == 30) content += "\n";
  }
  content += "99,98";
  const TempFile file(content);
  LoadResult whole;
  ParseOptions options;
  options.dataTimeFormat = kDefaultDataTimeFormat;
  options.datePattern = MakeDatePattern(kDefaultDataTimeFormat);
  ASSERT_TRUE(ParseCsv(content, options, whole));
  ASSERT_EQ(whole.lineCount, 64u);
  for (const std::size_t window : {1u, 2u, 3u, 7u, 16u, 64u, 100u, 4096u}) {
    SCOPED_TRACE("window of " + std::to_string(window) + " bytes");
    auto settings = Settings(file.Path());
    settings.readWindowBytes = window;
    const CStopRequest stop;
    CRecorder recorder;
    LoadThreadProc(stop, settings, recorder);
    EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"P1", "D64", "P0"}));
    EXPECT_EQ(recorder.m_result.names, whole.names);
    ASSERT_EQ(recorder.m_result.columns.size(), whole.columns.size());
    for (std::size_t i = 0; i < whole.columns.size(); ++i) {
      const auto& got = recorder.m_result.columns[i];
      const auto& expected = whole.columns[i];
      ASSERT_EQ(got.size(), expected.size());
      for (std::size_t r = 0; r < got.size(); ++r) {
        EXPECT_EQ(got[r], expected[r]) << "column " << i << " row " << r;
      }
    }
  }
}

// Changes the file at the load's first progress report, on the load thread, between two reads.
class CChangingRecorder : public CRecorder {
 public:
  CChangingRecorder(std::string path, std::function<void(const std::string&)> change)
      : m_path(std::move(path)), m_change(std::move(change)) {}
  void OnLoadProgress(int value) override {
    CRecorder::OnLoadProgress(value);
    if (value > 1 && m_change) std::exchange(m_change, nullptr)(m_path);
  }

 private:
  std::string m_path;
  std::function<void(const std::string&)> m_change;
};

std::vector<std::string> LoadChanging(const std::function<void(const std::string&)>& change,
                                      std::uint64_t* lines = nullptr) {
  std::string content;
  for (int i = 0; i < 100; ++i) content += "1,2\n";  // 400 bytes
  const TempFile file(content);
  auto settings = Settings(file.Path());
  settings.readWindowBytes = 16;     // four lines a window
  settings.progressIntervalMs = -1;  // a report after every window
  CChangingRecorder recorder(ToUtf8(file.Path()), change);
  const CStopRequest stop;
  LoadThreadProc(stop, settings, recorder);
  if (lines) *lines = recorder.m_result.lineCount;
  auto events = recorder.Events();
  std::erase_if(events, [](const std::string& e) { return e[0] == 'P' && e != "P1" && e != "P0"; });
  for (auto& e : events) {
    const auto at = e.find(ToUtf8(file.Path()));
    if (at != std::string::npos) e.replace(at, ToUtf8(file.Path()).size(), "<file>");
  }
  return events;
}

TEST(LoadThread, AFileThatShrinksWhileReadLoadsTheLinesReadAndSaysSo) {
  std::uint64_t lines = 0;
  // Cut to 42 bytes after the first window: the next window is read whole, the one after it
  // holds two lines and a half.
  const auto events =
      LoadChanging([](const std::string& path) { fs::resize_file(path, 42); }, &lines);
  EXPECT_EQ(events, (std::vector<std::string>{
                        "P1", "D11",
                        "FERROR File <file> changed while it was read; 11 lines loaded", "P0"}));
  EXPECT_EQ(lines, 11u);
}

TEST(LoadThread, AFileThatGrowsWhileReadLoadsWhatItHeldAtTheStart) {
  std::uint64_t lines = 0;
  const auto events = LoadChanging(
      [](const std::string& path) {
        std::ofstream(path, std::ios::binary | std::ios::app) << std::string(4000, '\n');
      },
      &lines);
  EXPECT_EQ(events, (std::vector<std::string>{"P1", "D100", "P0"}));
  EXPECT_EQ(lines, 100u);
}

// Holds the load at its first notice until its stop is requested (or a generous time has
// passed), so the stop always finds the load running.
class CHoldingRecorder : public CRecorder {
 public:
  void OnLoadProgress(int value) override {
    CRecorder::OnLoadProgress(value);
    if (value != 1) return;
    std::unique_lock lock(m_mutex);
    m_held = true;
    m_changed.notify_all();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(m_stop && m_stop->IsSet()) && std::chrono::steady_clock::now() < giveUp)
      m_changed.wait_for(lock, std::chrono::milliseconds(1));
    m_leftOnStop = m_stop && m_stop->IsSet();
    m_held = false;
    m_changed.notify_all();
  }
  // Waits until the load is held at its first notice, then watches stop.
  void WatchOnceHeld(std::shared_ptr<const CStopRequest> stop) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_held; });
    m_stop = std::move(stop);
  }
  // Wakes the held load to look at its stop request, and waits until it has left.
  bool LeftOnStop() {
    std::unique_lock lock(m_mutex);
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return !m_held; });
    return m_leftOnStop;
  }

 private:
  std::condition_variable m_changed;
  std::shared_ptr<const CStopRequest> m_stop;
  bool m_held = false;
  bool m_leftOnStop = false;
};

TEST(LoadThread, StopEndsTheLoadWithoutData) {
  const TempFile file("a,b\n1,2\n");
  CWorkerThread worker;
  CHoldingRecorder recorder;
  const auto settings = Settings(file.Path());
  ASSERT_TRUE(worker.StartThread([&](const CStopRequest& request) {
    return LoadThreadProc(request, settings, recorder) + 5;
  }));
  recorder.WatchOnceHeld(worker.CurrentStopRequest());
  EXPECT_FALSE(worker.IsFinished());
  EXPECT_EQ(worker.StopThread(), 5);  // the procedure's exit code, within the grace period
  EXPECT_TRUE(recorder.LeftOnStop());
  EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"P1", "P0"}));
  EXPECT_FALSE(worker.HasThread());
}

TEST(WorkerThread, ReportsCodesOfEveryState) {
  CWorkerThread worker;
  int code = 0;
  EXPECT_TRUE(worker.IsFinished(&code));
  EXPECT_EQ(code, CWorkerThread::kNoThread);
  EXPECT_EQ(worker.StopThread(), CWorkerThread::kNoThread);

  ASSERT_TRUE(worker.StartThread([](const CStopRequest&) { return 42; }));
  while (!worker.IsFinished(&code)) std::this_thread::yield();
  EXPECT_EQ(code, 42);
  EXPECT_TRUE(worker.HasThread());  // an ended thread stays held
  EXPECT_EQ(worker.StopThread(), CWorkerThread::kNoThread);
  EXPECT_FALSE(worker.HasThread());

  // A new start clears an earlier stop request.
  ASSERT_TRUE(worker.StartThread([](const CStopRequest& stop) {
    while (!stop.IsSet()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 3;
  }));
  EXPECT_EQ(worker.StopThread(), 3);
  ASSERT_TRUE(worker.StartThread([](const CStopRequest& stop) { return stop.IsSet() ? 1 : 0; }));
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
  try {
    doc.SetDataTimeFormat(u"((a{1,100}){1,100}){1,100}");
    ADD_FAILURE() << "a format with counted repetitions was taken";
  } catch (const CInvalidArgument& refusal) {
    EXPECT_STREQ(refusal.what(), "The date-time format counts a repetition, as in a{2,5}");
  }
  EXPECT_EQ(doc.DataTimeFormat(), u"%Y-%m-%d");  // kept with its pattern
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
  EXPECT_EQ(doc.Column(1)[2], 4.0);

  doc.SetFile(second.Path());
  ASSERT_TRUE(doc.StartLoad());  // releases the ended thread first
  doc.StopLoad();
  EXPECT_EQ(doc.ColumnCount(), 2u);  // the earlier columns stay until a load is accepted
}

TEST(ChildFrameData, DestroyingADocumentStopsItsLoad) {
  const TempFile file("a,b\n1,2\n3,4\n");
  CHoldingRecorder recorder;
  {
    CChildFrameData doc;
    doc.SetLoadListener(&recorder);
    doc.SetFile(file.Path());
    ASSERT_TRUE(doc.StartLoad());
    recorder.WatchOnceHeld(doc.LoadStopRequest());
  }  // the load is held until the destruction asks it to stop
  EXPECT_TRUE(recorder.LeftOnStop()) << "the destruction did not ask the load to stop";
  EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"P1", "P0"}));  // no data, one end
}

// Waits (a generous while) until every worker thread, those let go included, has ended.
bool AllWorkersEnded() {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (CWorkerThread::RunningThreads() > 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return CWorkerThread::RunningThreads() == 0;
}

TEST(WorkerThread, LetsGoOfAThreadThatDoesNotEndInTime) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  auto owned = std::make_shared<int>(7);
  const std::weak_ptr<int> watch = owned;
  {
    CWorkerThread worker;
    ASSERT_TRUE(worker.StartThread([owned = std::move(owned), released](const CStopRequest&) {
      released.wait();  // deaf to the stop request
      return *owned;
    }));
    EXPECT_EQ(worker.StopThread(10), CWorkerThread::kTimedOut);
    EXPECT_FALSE(worker.HasThread());
    EXPECT_TRUE(worker.IsFinished());
  }  // the holder goes while its thread still runs
  EXPECT_FALSE(watch.expired()) << "the thread no longer owns what it uses";
  release.set_value();
  EXPECT_TRUE(AllWorkersEnded());
  EXPECT_TRUE(watch.expired()) << "the thread did not release what it held";
}

// A document that lets go of a load still sends its listener the final notice, once.
TEST(ChildFrameData, StoppingALoadEndsItsNoticesWithOneFinalZero) {
  const TempFile file("a,b\n1,2\n");
  CHoldingRecorder recorder;
  CChildFrameData doc;
  doc.SetLoadListener(&recorder);
  doc.SetFile(file.Path());
  ASSERT_TRUE(doc.StartLoad());
  recorder.WatchOnceHeld(doc.LoadStopRequest());
  doc.StopLoad();
  EXPECT_TRUE(recorder.LeftOnStop());
  EXPECT_TRUE(AllWorkersEnded());
  EXPECT_EQ(recorder.Events(), (std::vector<std::string>{"P1", "P0"}));
  EXPECT_FALSE(doc.HasLoadThread());
}

}  // namespace
}  // namespace vexaplot

namespace vexaplot {
namespace {

// n data lines "k,k*2,k*3,k*4" under a header.
std::string CountingFile(int n) {
  std::string text = "a,b,c,d\n";
  for (int k = 1; k <= n; ++k) {
    text += std::to_string(k) + "," + std::to_string(2 * k) + "," + std::to_string(3 * k) + "," +
            std::to_string(4 * k) + "\n";
  }
  return text;
}

// The estimate sees the file's columns and lines; with less memory than it needs, the part it
// offers loads as whole lines only, and a load of that part is marked cut.
TEST(LoadMemory, EstimatesTheFileAndOffersAPartThatLoadsWholeLines) {
  const TempFile file(CountingFile(20000));
  const LoadSettings settings = Settings(file.Path());
  const auto plenty = EstimateLoadMemory(settings, std::uint64_t{1} << 40);
  ASSERT_TRUE(plenty.has_value());
  EXPECT_TRUE(plenty->Fits());
  EXPECT_EQ(plenty->columns, 4u);
  EXPECT_NEAR(double(plenty->lines), 20001, 20001 * 0.1);
  EXPECT_GE(plenty->needed, plenty->lines * 4 * 8);
  EXPECT_EQ(plenty->fittingBytes, plenty->fileBytes);

  // Room for about a quarter of the values besides what the program needs anyway.
  const double values = double(plenty->lines) * 4 * 8 * kValueOverhead;
  const auto available = kLoadFixedBytes + std::uint64_t(values / 4 / kShareForPart);
  const auto tight = EstimateLoadMemory(settings, available);
  ASSERT_TRUE(tight.has_value());
  EXPECT_FALSE(tight->Fits());
  EXPECT_NEAR(double(tight->fittingLines), 5000, 500);
  EXPECT_LT(tight->fittingBytes, tight->fileBytes);

  for (const bool general : {false, true}) {
    SCOPED_TRACE(general ? "general reader" : "plain reader");
    LoadSettings part = settings;
    part.import.missing = general ? MissingMode::kGap : MissingMode::kZero;
    part.byteLimit = tight->fittingBytes;
    const CStopRequest worker;
    CRecorder recorder;
    LoadThreadProc(worker, part, recorder);
    const std::vector<std::string> events = recorder.Events();
    ASSERT_EQ(events.size(), 3u) << "no failure is reported for a part";
    const LoadResult& result = recorder.m_result;
    EXPECT_TRUE(result.cut);
    ASSERT_EQ(result.columns.size(), 4u);
    const std::size_t rows = result.columns[0].size();
    EXPECT_NEAR(double(rows), double(tight->fittingLines), 600);
    // The last row read is a whole line: every column holds its own multiple of the row.
    for (std::size_t c = 0; c < 4; ++c)
      EXPECT_EQ(result.columns[c][rows - 1], double((c + 1) * (rows - 1))) << "column " << c;
  }
}

// The document asks before a load that does not fit, and loads the part, or nothing, as told.
class CAskingDocument : public CChildFrameData {
 public:
  MemoryChoice answer = MemoryChoice::kCancel;
  int asked = 0;

 protected:
  MemoryChoice ChooseForMemory(const LoadMemoryEstimate& estimate) override {
    ++asked;
    EXPECT_FALSE(estimate.Fits());
    return answer;
  }
};

TEST(LoadMemory, DocumentLoadsWhatTheAnswerSays) {
  const TempFile file(CountingFile(20000));
  const auto room = kLoadFixedBytes + std::uint64_t(4 * 8 * kValueOverhead * 6000 / kShareForPart);
  ::setenv("VEXAPLOT_MEMORY_AVAILABLE", std::to_string(room).c_str(), 1);
  struct Unset {
    ~Unset() { ::unsetenv("VEXAPLOT_MEMORY_AVAILABLE"); }
  } unset;
  for (const auto answer : {CChildFrameData::MemoryChoice::kCancel,
                            CChildFrameData::MemoryChoice::kLoadPart,
                            CChildFrameData::MemoryChoice::kLoadAll}) {
    CAskingDocument doc;
    CRecorder recorder;
    doc.SetLoadListener(&recorder);
    doc.SetFile(file.Path());
    doc.answer = answer;
    const bool started = doc.StartLoad();
    EXPECT_EQ(doc.asked, 1);
    if (answer == CChildFrameData::MemoryChoice::kCancel) {
      EXPECT_FALSE(started);
      EXPECT_TRUE(recorder.Events().empty());
      continue;
    }
    ASSERT_TRUE(started);
    while (doc.IsLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    doc.AcceptLoad(std::move(recorder.m_result));
    ASSERT_EQ(doc.ColumnCount(), 4u);
    if (answer == CChildFrameData::MemoryChoice::kLoadPart) {
      EXPECT_TRUE(doc.LoadWasCut());
      EXPECT_LT(doc.Column(0).size(), 20001u);
      EXPECT_GT(doc.Column(0).size(), 1000u);
    } else {
      EXPECT_FALSE(doc.LoadWasCut());
      EXPECT_EQ(doc.Column(0).size(), 20001u);
    }
  }
}

}  // namespace
}  // namespace vexaplot
