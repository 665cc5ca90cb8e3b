/*
 * Runs a procedure on one thread that shares a Run record with its holder through a shared_ptr, so
 * a thread that is let go still owns its stop request, mutex and exit code. StartThread counts the
 * thread in s_running before creating it. The thread publishes its code and finished flag under
 * the mutex, notifies ended, then uncounts itself. StopThread takes the Run from the holder, sets
 * the stop request, waits on ended for up to graceMs, and then joins or detaches.
 */
#include "WorkerThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace vexaplot {

// What the thread and its holder share for one run.
struct CWorkerThread::Run {
  CStopRequest stop;
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;
  int exitCode = kNoThread;
};

CWorkerThread::~CWorkerThread() { StopThread(); }

bool CWorkerThread::StopRequested() const { return m_run && m_run->stop.IsSet(); }

std::shared_ptr<const CStopRequest> CWorkerThread::CurrentStopRequest() const {
  if (!m_run) return nullptr;
  // Aliasing pointer: the caller's copy keeps the whole Run alive while it points at stop.
  return std::shared_ptr<const CStopRequest>(m_run, &m_run->stop);
}

bool CWorkerThread::IsFinished(int* code) const {
  if (!m_thread.joinable()) {
    if (code) *code = kNoThread;
    return true;
  }
  std::lock_guard lock(m_run->mutex);
  if (!m_run->finished) return false;
  if (code) *code = m_run->exitCode;
  return true;
}

bool CWorkerThread::StartThread(Procedure procedure) {
  if (m_thread.joinable()) StopThread();
  auto run = std::make_shared<Run>();
  ++s_running;
  try {
    m_thread = std::thread([run, procedure = std::move(procedure)]() mutable {
      // Stays kTimedOut when the procedure throws.
      int code = kTimedOut;
      try {
        code = procedure(run->stop);
      } catch (...) {
      }
      procedure = nullptr;  // what the procedure holds goes before the run counts as ended
      {
        std::lock_guard lock(run->mutex);
        run->exitCode = code;
        run->finished = true;
      }
      run->ended.notify_all();
      --s_running;
    });
  } catch (const std::system_error&) {
    --s_running;
    return false;
  }
  m_run = std::move(run);
  return true;
}

int CWorkerThread::StopThread(int graceMs) {
  if (!m_thread.joinable()) return kNoThread;
  // m_run is emptied at once, so StopRequested and CurrentStopRequest report no run afterwards,
  // even for a detached thread.
  const std::shared_ptr<Run> run = std::move(m_run);
  bool alreadyEnded = false;
  bool inTime = true;
  {
    std::unique_lock lock(run->mutex);
    alreadyEnded = run->finished;
    if (!alreadyEnded) {
      run->stop.Set();
      inTime = run->ended.wait_for(lock, std::chrono::milliseconds(graceMs),
                                   [&run] { return run->finished; });
    }
  }
  if (inTime) {
    m_thread.join();
  } else {
    m_thread.detach();  // it owns all it touches and ends on its own
  }
  if (alreadyEnded) return kNoThread;
  return inTime ? run->exitCode : kTimedOut;
}

}  // namespace vexaplot
