#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vexaplot {

// Holds at most one worker thread and its stop request. An ended thread stays held (with its
// exit code) until StopThread or the next StartThread releases it.
class CWorkerThread {
 public:
  using Procedure = std::function<int(CWorkerThread&)>;
  static constexpr int kNoThread = -2;
  static constexpr int kTimedOut = -1;
  static constexpr int kGraceMs = 10000;

  CWorkerThread() = default;
  ~CWorkerThread();  // StopThread
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  // True once StopThread asked the running procedure to end; procedures poll it.
  bool StopRequested() const { return m_stop.load(std::memory_order_relaxed); }
  const std::atomic<bool>& StopRequestFlag() const { return m_stop; }
  // True if no thread is held (code = -2) or the held thread has ended (code = its exit code).
  bool IsFinished(int* code = nullptr) const;
  bool HasThread() const { return m_thread.joinable(); }

  // Stops a held thread first, clears the stop request and runs procedure on a new thread.
  // Returns false, holding no thread, if the thread cannot be created.
  bool StartThread(Procedure procedure);
  // Returns -2 if no thread was held or it had already ended; otherwise asks the thread to
  // stop and waits for it: its exit code, or -1 if it took longer than the grace period (it
  // is still waited for, so nothing it uses is freed under it). Holds no thread afterwards.
  int StopThread();

 private:
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  mutable std::mutex m_mutex;
  std::condition_variable m_ended;
  bool m_finished = true;
  int m_exitCode = kNoThread;
};

}  // namespace vexaplot
