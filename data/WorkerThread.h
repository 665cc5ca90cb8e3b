#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace vexaplot {

// The stop request of one run of a worker's procedure. It belongs to the run, not to the
// CWorkerThread: a procedure that was left to end on its own still has it.
class CStopRequest {
 public:
  bool IsSet() const { return m_flag.load(std::memory_order_relaxed); }
  const std::atomic<bool>& Flag() const { return m_flag; }

  void Set() { m_flag.store(true); }

 private:
  std::atomic<bool> m_flag{false};
};

// Holds at most one worker thread. An ended thread stays held (with its exit code) until
// StopThread or the next StartThread releases it. The thread owns what it uses (its procedure
// and the run's state), so a thread that does not end when asked can be let go: it ends on its
// own later, and nothing of the CWorkerThread is touched by it.
class CWorkerThread {
 public:
  using Procedure = std::function<int(const CStopRequest&)>;
  static constexpr int kNoThread = -2;
  static constexpr int kTimedOut = -1;
  static constexpr int kGraceMs = 10000;

  CWorkerThread() = default;
  ~CWorkerThread();  // StopThread
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  // True once StopThread asked the running procedure to end.
  bool StopRequested() const;
  // True if no thread is held (code = -2) or the held thread has ended (code = its exit code).
  bool IsFinished(int* code = nullptr) const;
  bool HasThread() const { return m_thread.joinable(); }
  // The stop request of the held thread's run; nullptr when no thread is held.
  std::shared_ptr<const CStopRequest> CurrentStopRequest() const;
  // Threads of every CWorkerThread whose procedure has not yet returned, those let go included.
  static int RunningThreads() { return s_running.load(); }

  // Stops a held thread first and runs procedure on a new thread with a new stop request.
  // Returns false, holding no thread, if the thread cannot be created. The procedure and what
  // it holds are released on that thread when it ends.
  bool StartThread(Procedure procedure);
  // Returns -2 if no thread was held or it had already ended; otherwise sets the stop request
  // and waits up to graceMs for the thread to end: its exit code, or -1 when it did not end in
  // time, and it is then let go. Holds no thread afterwards.
  int StopThread(int graceMs = kGraceMs);

 private:
  struct Run;

  std::thread m_thread;
  std::shared_ptr<Run> m_run;
  static inline std::atomic<int> s_running{0};
};

}  // namespace vexaplot
