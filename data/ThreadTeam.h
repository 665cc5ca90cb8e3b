#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vexaplot {

// The calling thread and helper threads that live as long as the team, for work that is shared
// out again and again (a load's windows): each round starts no thread, it wakes the helpers.
class CThreadTeam {
 public:
  using Job = std::function<void(unsigned member)>;

  // size members, the caller included; at least one. Throws std::system_error when a helper
  // cannot be started (the helpers started are stopped first).
  explicit CThreadTeam(unsigned size);
  ~CThreadTeam();
  CThreadTeam(const CThreadTeam&) = delete;
  CThreadTeam& operator=(const CThreadTeam&) = delete;

  unsigned Size() const { return static_cast<unsigned>(m_helpers.size()) + 1; }

  // Runs job(m) for every member m at once, member 0 on the calling thread, and returns when
  // every member has returned. The first exception a member throws is thrown again here, once
  // all have returned.
  void Run(const Job& job);

 private:
  void HelperLoop(unsigned member);
  void Stop();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_finished;
  const Job* m_job = nullptr;
  std::uint64_t m_round = 0;
  unsigned m_busy = 0;
  bool m_quit = false;
  std::exception_ptr m_failure;
  std::vector<std::thread> m_helpers;
};

}  // namespace vexaplot
