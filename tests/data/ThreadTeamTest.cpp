// The loader's team of threads: every member takes part in every round, member 0 on the caller's
// thread, and a member's failure reaches the caller only after every member has returned.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "ThreadTeam.h"

namespace vexaplot {
namespace {

TEST(ThreadTeam, EveryMemberTakesPartInEveryRound) {
  CThreadTeam team(3);
  ASSERT_EQ(team.Size(), 3u);
  std::array<std::atomic<int>, 3> rounds{};
  std::atomic<bool> firstOnCaller{true};
  const auto caller = std::this_thread::get_id();
  for (int round = 0; round < 200; ++round) {
    team.Run([&](unsigned member) {
      if (member == 0 && std::this_thread::get_id() != caller) firstOnCaller = false;
      ++rounds.at(member);
    });
  }
  for (const auto& count : rounds) EXPECT_EQ(count.load(), 200);
  EXPECT_TRUE(firstOnCaller);

  CThreadTeam alone(1);
  int calls = 0;
  alone.Run([&](unsigned member) {
    EXPECT_EQ(member, 0u);
    EXPECT_EQ(std::this_thread::get_id(), caller);
    ++calls;
  });
  EXPECT_EQ(calls, 1);
}

TEST(ThreadTeam, FailureReachesTheCallerAfterEveryMemberReturnedAndTheTeamGoesOn) {
  CThreadTeam team(3);
  for (unsigned failing : {0u, 2u}) {
    SCOPED_TRACE("member " + std::to_string(failing) + " fails");
    std::atomic<int> finished{0};
    EXPECT_THROW(team.Run([&](unsigned member) {
      if (member == failing) throw std::runtime_error("no memory for this piece");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++finished;
    }),
                 std::runtime_error);
    EXPECT_EQ(finished.load(), 2);  // the others were waited for, not left running

    std::atomic<int> next{0};
    team.Run([&](unsigned) { ++next; });
    EXPECT_EQ(next.load(), 3);
  }
}

}  // namespace
}  // namespace vexaplot
