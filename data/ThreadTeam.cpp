/*
 * Runs one job on the caller and size-1 long-lived helper threads, round after round. Run
 * publishes the job, the helper count in m_busy and a new m_round under m_mutex, then wakes the
 * helpers. Each helper runs the job unlocked once per round, keeps the first helper exception in
 * m_failure and decrements m_busy; the last one wakes Run through m_finished. Stop sets m_quit and
 * joins every helper.
 */
#include "ThreadTeam.h"

#include <utility>

namespace vexaplot {

CThreadTeam::CThreadTeam(unsigned size) {
  try {
    // Helpers are members 1 to size-1; member 0 is the caller inside Run.
    for (unsigned m = 1; m < size; ++m) m_helpers.emplace_back([this, m] { HelperLoop(m); });
  } catch (...) {
    Stop();
    throw;
  }
}

CThreadTeam::~CThreadTeam() { Stop(); }

void CThreadTeam::Stop() {
  {
    const std::lock_guard lock(m_mutex);
    m_quit = true;
  }
  m_wake.notify_all();
  for (auto& helper : m_helpers) helper.join();
  m_helpers.clear();
}

void CThreadTeam::Run(const Job& job) {
  {
    const std::lock_guard lock(m_mutex);
    m_job = &job;
    m_busy = static_cast<unsigned>(m_helpers.size());
    m_failure = nullptr;
    ++m_round;
  }
  m_wake.notify_all();
  std::exception_ptr failure;
  try {
    job(0);
  } catch (...) {
    failure = std::current_exception();
  }
  std::unique_lock lock(m_mutex);
  // Waits even when job(0) threw, because the helpers still call through the job reference.
  m_finished.wait(lock, [this] { return m_busy == 0; });
  m_job = nullptr;
  if (!failure) failure = std::exchange(m_failure, nullptr);
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
}

void CThreadTeam::HelperLoop(unsigned member) {
  std::uint64_t done = 0;  // the last round this helper took part in
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [&] { return m_quit || m_round != done; });
    if (m_quit) return;
    done = m_round;
    const Job* job = m_job;
    lock.unlock();
    std::exception_ptr failure;
    try {
      (*job)(member);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure && !m_failure) m_failure = failure;
    if (--m_busy == 0) m_finished.notify_one();
  }
}

}  // namespace vexaplot
