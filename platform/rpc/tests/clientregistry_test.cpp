#include "platform/rpc/clientregistry.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace platform::rpc {
namespace {

// A registry over a process list that the test sets.
struct Machine {
  std::vector<int> running;
  ListenerClientRegistry registry{[this] { return running; }};
};

TEST(RpcClientRegistry, IdsArePositionsInRegistrationOrderAndARepeatKeepsItsId) {
  Machine m;
  EXPECT_EQ(m.registry.Register(700), 0);
  EXPECT_EQ(m.registry.Register(500), 1);
  EXPECT_EQ(m.registry.Register(700), 0);
  EXPECT_EQ(m.registry.Register(900), 2);
  EXPECT_EQ(m.registry.count(), 3);
  EXPECT_EQ(m.registry.processIds(), (std::vector<long>{700, 500, 900}));
}

TEST(RpcClientRegistry, StopRuleCountsOnlyARegisteredRunningCaller) {
  struct Case {
    const char* what;
    std::vector<long> registered;
    std::vector<int> running;
    long caller;
    bool stops;
  };
  const std::vector<Case> cases = {
      {"the only registered process that runs", {10}, {1, 10, 77}, 10, true},
      {"the only one running of several registered", {10, 11, 12}, {10, 77}, 10, true},
      {"two registered processes run", {10, 11}, {10, 11}, 10, false},
      {"never registered, one other client runs", {11}, {10, 11}, 10, false},
      {"never registered, nobody registered runs", {11}, {10}, 10, false},
      {"registered but no longer running, one other runs", {10, 11}, {11}, 10, false},
      {"registered, nothing runs (failed enumeration)", {10}, {}, 10, false},
      {"caller id 0 (an old client that names nobody)", {11}, {11}, 0, false},
      {"a registered id reused by an unrelated process runs", {10}, {10}, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    m.running = c.running;
    for (long pid : c.registered) m.registry.Register(pid);
    EXPECT_EQ(m.registry.StopsAtRelease(c.caller), c.stops);
  }
}

TEST(RpcClientRegistry, CountRunningIgnoresZeroIdsAndLooksAtMost10240Processes) {
  Machine m;
  m.registry.Register(0);
  m.registry.Register(5);
  m.registry.Register(20000);
  m.running.assign(10240, 0);
  m.running[3] = 5;
  m.running.push_back(20000);  // the 10241st: not looked at
  EXPECT_EQ(m.registry.CountRunning(), 1);
  EXPECT_TRUE(m.registry.StopsAtRelease(5));
  EXPECT_FALSE(m.registry.StopsAtRelease(20000));
}

TEST(RpcClientRegistry, ConcurrentRegistrationsGiveEachProcessOneId) {
  Machine m;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&m] {
      for (long pid = 1; pid <= 200; ++pid) m.registry.Register(pid);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(m.registry.count(), 200);
  EXPECT_EQ(m.registry.processIds().size(), 200u);
}

}  // namespace
}  // namespace platform::rpc
