#include "WorkerThread.h"

#include <chrono>
#include <system_error>

namespace vexaplot {

CWorkerThread::~CWorkerThread() { StopThread(); }

bool CWorkerThread::IsFinished(int* code) const {
  std::lock_guard lock(m_mutex);
  if (!m_thread.joinable()) {
    if (code) *code = kNoThread;
    return true;
  }
  if (!m_finished) return false;
  if (code) *code = m_exitCode;
  return true;
}

bool CWorkerThread::StartThread(Procedure procedure) {
  if (m_thread.joinable()) StopThread();
  m_stop.store(false);
  {
    std::lock_guard lock(m_mutex);
    m_finished = false;
    m_exitCode = kNoThread;
  }
  try {
    m_thread = std::thread([this, procedure = std::move(procedure)] {
      int code = 0;
      try {
        code = procedure(*this);
      } catch (...) {
        code = kTimedOut;
      }
      std::lock_guard lock(m_mutex);
      m_exitCode = code;
      m_finished = true;
      m_ended.notify_all();
    });
  } catch (const std::system_error&) {
    std::lock_guard lock(m_mutex);
    m_finished = true;
    return false;
  }
  return true;
}

int CWorkerThread::StopThread() {
  if (!m_thread.joinable()) return kNoThread;
  bool alreadyEnded = false;
  bool inTime = true;
  {
    std::unique_lock lock(m_mutex);
    alreadyEnded = m_finished;
    if (!alreadyEnded) {
      m_stop.store(true);
      inTime = m_ended.wait_for(lock, std::chrono::milliseconds(kGraceMs),
                                [this] { return m_finished; });
    }
  }
  // The procedure may use what its owner frees next: wait for it even past the grace period.
  m_thread.join();
  if (alreadyEnded) return kNoThread;
  return inTime ? m_exitCode : kTimedOut;
}

}  // namespace vexaplot
