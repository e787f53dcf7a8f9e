// The device manager over a scripted backend: queues, workers, refreshes,
// waits and firmware progress, without a hub.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "HubDeviceManager.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// A gate the scripted device waits at for the jobs a test holds up.
class Gate {
 public:
  void open() {
    {
      std::lock_guard<std::mutex> l(m_);
      open_ = true;
    }
    cv_.notify_all();
  }
  void pass() {
    std::unique_lock<std::mutex> l(m_);
    ++waiting_;
    cv_.notify_all();
    cv_.wait(l, [&] { return open_; });
  }
  void awaitWaiters(int n) {
    std::unique_lock<std::mutex> l(m_);
    cv_.wait(l, [&] { return waiting_ >= n; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
  int waiting_ = 0;
};

struct Ran {
  int device;
  int jobId;
  int value;
};

// Devices a test scripts: the next enumeration's identities, and a log of
// every job carried out (with the place in the list the device was found
// at). Jobs whose value is kHeld wait at the gate.
class ScriptedHubs {
 public:
  static constexpr int kHeld = 777;

  HubDeviceManager::Backend backend() {
    return {[this] {
              std::lock_guard<std::mutex> l(m_);
              return next_;
            },
            [this](const HubLocation& device, HubJob& job) {
              if (job.value == kHeld) gate.pass();
              if (job.progress) {
                job.progress->fraction = 0.5f;  // halfway, then the gate
                if (job.value == kHeld + 1) gate.pass();
                job.progress->fraction = 1.0f;
              }
              job.maximum = 100;
              job.result = 0;
              std::lock_guard<std::mutex> l(m_);
              ran_.push_back({std::stoi(device.port), job.jobId, job.value});
            }};
  }
  void enumerate(std::vector<std::wstring> serials) {
    std::lock_guard<std::mutex> l(m_);
    next_.clear();
    // Each device is found at a port of its own: its place in the list.
    for (auto& s : serials) next_.push_back(HubDisplayRecord{{}, L"", s, {std::to_string(next_.size()), "ROOT"}});
  }
  std::vector<Ran> ran() {
    std::lock_guard<std::mutex> l(m_);
    return ran_;
  }

  Gate gate;

 private:
  std::mutex m_;
  std::vector<HubDisplayRecord> next_;
  std::vector<Ran> ran_;
};

MonitorIdentity serial(const std::wstring& s) { return {L"", s}; }

HubJob getJob(int value = 0) {
  HubJob job;
  job.operation = kGetVcp;
  job.vcpCode = 0x10;
  job.value = value;
  return job;
}

// Refreshes are skipped within 500 ms of the last one.
void refreshAfterPause(HubDeviceManager& m) {
  std::this_thread::sleep_for(520ms);
  m.Refresh();
}

class HubDeviceManagerTest : public ::testing::Test {
 protected:
  // A job on the device of `serialNumber` that is running, held at the gate.
  std::future<int> holdAJob(HubDeviceManager& m, const std::wstring& serialNumber) {
    auto running = std::async(std::launch::async, [&m, serialNumber] {
      HubJob job = getJob(ScriptedHubs::kHeld);
      return m.RunJob(serial(serialNumber), job);
    });
    hubs.gate.awaitWaiters(1);
    return running;
  }

  ScriptedHubs hubs;
};

TEST_F(HubDeviceManagerTest, JobsOfOneDeviceRunInOrderWithIdsThatGoOnAcrossRefreshes) {
  hubs.enumerate({L"AAAAAAAAAAAA", L"BBBBBBBBBBBB"});
  HubDeviceManager m(hubs.backend());
  m.Refresh();
  std::vector<int> ids;
  for (int i = 0; i < 3; ++i) {
    HubJob job = getJob(i);
    ASSERT_EQ(m.RunJob(serial(L"BBBBBBBBBBBB"), job), 0);
    EXPECT_EQ(job.maximum, 100);
    ids.push_back(job.jobId);
  }
  refreshAfterPause(m);
  HubJob after = getJob(3);
  ASSERT_EQ(m.RunJob(serial(L"BBBBBBBBBBBB"), after), 0);
  ids.push_back(after.jobId);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
  for (const Ran& r : hubs.ran()) EXPECT_EQ(r.device, 1);
  HubJob none = getJob(1234);
  EXPECT_EQ(m.RunJob(serial(L"CCCCCCCCCCCC"), none), -2);
  EXPECT_EQ(none.value, 1234);
}

TEST_F(HubDeviceManagerTest, QueuedJobsRunOnceAfterARefreshOfTwoDevicesWithoutSerial) {
  hubs.enumerate({L"", L""});
  HubDeviceManager m(hubs.backend());
  m.Refresh();
  // One job runs (held at the gate), two more wait in the queue.
  auto first = std::async(std::launch::async, [&] {
    HubJob job = getJob(ScriptedHubs::kHeld);
    m.RunJob(serial(L""), job);
    return job;
  });
  hubs.gate.awaitWaiters(1);
  std::vector<std::future<HubJob>> queued;
  for (int v = 1; v <= 2; ++v)
    queued.push_back(std::async(std::launch::async, [&, v] {
      HubJob job = getJob(v);
      EXPECT_EQ(m.RunJob(serial(L""), job), 0);
      return job;
    }));
  std::this_thread::sleep_for(550ms);
  auto refresh = std::async(std::launch::async, [&] { m.Refresh(); });  // waits for the running job
  std::this_thread::sleep_for(50ms);
  hubs.gate.open();
  refresh.get();
  std::vector<int> ids{first.get().jobId};
  for (auto& f : queued) ids.push_back(f.get().jobId);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
  const auto ran = hubs.ran();
  ASSERT_EQ(ran.size(), 3u);  // each once
  for (const Ran& r : ran) EXPECT_EQ(r.device, 1);
  HubJob next = getJob(5);
  ASSERT_EQ(m.RunJob(serial(L""), next), 0);
  EXPECT_EQ(next.jobId, 3);  // the counter went on with the device
}

TEST_F(HubDeviceManagerTest, ACallerWaitingOnADeviceThatARefreshDropsGetsMinusTwoWithItsJobUnchanged) {
  hubs.enumerate({L"AAAAAAAAAAAA"});
  HubDeviceManager m(hubs.backend());
  m.Refresh();
  auto running = holdAJob(m, L"AAAAAAAAAAAA");
  auto waiting = std::async(std::launch::async, [&] {
    HubJob job = getJob(4321);
    job.maximum = 9;
    const int result = m.RunJob(serial(L"AAAAAAAAAAAA"), job);
    return std::make_pair(result, job);
  });
  std::this_thread::sleep_for(550ms);
  hubs.enumerate({});
  auto refresh = std::async(std::launch::async, [&] { m.Refresh(); });
  std::this_thread::sleep_for(50ms);
  hubs.gate.open();
  refresh.get();
  EXPECT_EQ(running.get(), 0);  // a running job runs to its end
  const auto [result, job] = waiting.get();
  EXPECT_EQ(result, -2);
  EXPECT_EQ(job.value, 4321);
  EXPECT_EQ(job.maximum, 9);
  EXPECT_EQ(hubs.ran().size(), 1u);
}

TEST_F(HubDeviceManagerTest, ARefreshHoldsUpNoOtherDeviceAndAnswersTheQueuedCallersOfADroppedDeviceAtOnce) {
  hubs.enumerate({L"AAAAAAAAAAAA", L"BBBBBBBBBBBB", L"CCCCCCCCCCCC"});
  HubDeviceManager m(hubs.backend());
  m.Refresh();
  // A (which stays) and C (which goes) each run a job held at the gate, with
  // one more queued behind it.
  auto runningA = holdAJob(m, L"AAAAAAAAAAAA");
  auto runningC = std::async(std::launch::async, [&] {
    HubJob job = getJob(ScriptedHubs::kHeld);
    return m.RunJob(serial(L"CCCCCCCCCCCC"), job);
  });
  hubs.gate.awaitWaiters(2);
  auto queued = [&](const wchar_t* s, int value) {
    return std::async(std::launch::async, [&m, s, value] {
      HubJob job = getJob(value);
      const int result = m.RunJob(serial(s), job);
      return std::make_pair(result, job.jobId);
    });
  };
  auto queuedA = queued(L"AAAAAAAAAAAA", 1);
  auto queuedC = queued(L"CCCCCCCCCCCC", 2);
  std::this_thread::sleep_for(550ms);
  hubs.enumerate({L"AAAAAAAAAAAA", L"BBBBBBBBBBBB"});
  auto refresh = std::async(std::launch::async, [&] { m.Refresh(); });
  auto other = queued(L"BBBBBBBBBBBB", 3);

  // While both jobs are still held: C's queued caller has its -2 and B's job
  // has run. (The refresh itself waits for C's running job once the list is
  // rebuilt.)
  const auto whileHeld = [](auto& f) { return f.wait_for(5s) == std::future_status::ready; };
  const bool droppedAnswered = whileHeld(queuedC);
  const bool otherAnswered = whileHeld(other);
  hubs.gate.open();
  EXPECT_TRUE(droppedAnswered) << "a queued caller of the dropped device waited for its running job";
  EXPECT_TRUE(otherAnswered) << "another device's job waited for the refresh";
  refresh.get();
  EXPECT_EQ(queuedC.get().first, -2);
  EXPECT_EQ(other.get().first, 0);
  EXPECT_EQ(runningC.get(), 0);  // a running job runs to its end
  EXPECT_EQ(runningA.get(), 0);
  EXPECT_EQ(queuedA.get(), std::make_pair(0, 1));  // A kept its queue
  HubJob next = getJob(4);
  ASSERT_EQ(m.RunJob(serial(L"AAAAAAAAAAAA"), next), 0);
  EXPECT_EQ(next.jobId, 2);  // and its job counter
  for (const Ran& r : hubs.ran()) {
    if (r.value == 1 || r.value == 4) {
      EXPECT_EQ(r.device, 0);
    }
  }
}

TEST_F(HubDeviceManagerTest, EachFirmwareCallerReportsOnlyItsOwnJobEndingWithOneOne) {
  hubs.enumerate({L"AAAAAAAAAAAA"});
  HubDeviceManager m(hubs.backend());
  m.Refresh();
  std::mutex lock;
  std::vector<float> first, second;
  auto update = [&](int value, std::vector<float>* seen) {
    HubJob job;
    job.operation = kScalerUpdate;
    job.value = value;
    return m.RunFirmwareJob(serial(L"AAAAAAAAAAAA"), job, [&, seen](float f) {
      std::lock_guard<std::mutex> l(lock);
      seen->push_back(f);
      return true;
    });
  };
  auto a = std::async(std::launch::async, update, ScriptedHubs::kHeld + 1, &first);
  hubs.gate.awaitWaiters(1);
  auto b = std::async(std::launch::async, update, 0, &second);
  // The first reports its halfway mark while the second waits in the queue.
  for (int i = 0; i < 500; ++i) {
    {
      std::lock_guard<std::mutex> l(lock);
      if (!first.empty()) break;
    }
    std::this_thread::sleep_for(10ms);
  }
  std::this_thread::sleep_for(20ms);
  {
    std::lock_guard<std::mutex> l(lock);
    EXPECT_TRUE(second.empty()) << "reported another job's progress";
    ASSERT_FALSE(first.empty());
    EXPECT_FLOAT_EQ(first.back(), 0.5f);
  }
  hubs.gate.open();
  EXPECT_EQ(a.get(), 0);
  EXPECT_EQ(b.get(), 0);
  for (const auto* seen : {&first, &second}) {
    ASSERT_FALSE(seen->empty());
    EXPECT_FLOAT_EQ(seen->back(), 1.0f);
    EXPECT_EQ(std::count(seen->begin(), seen->end(), 1.0f), 1);
    for (float f : *seen) {
      EXPECT_GE(f, 0.0f);
      EXPECT_LE(f, 1.0f);
    }
  }
}

TEST_F(HubDeviceManagerTest, ACancelledCallerTakesItsQueuedJobAlong) {
  hubs.enumerate({L"AAAAAAAAAAAA"});
  HubDeviceManager m(hubs.backend());
  m.Refresh();
  auto running = holdAJob(m, L"AAAAAAAAAAAA");
  std::atomic<bool> gone{false};
  auto cancelled = std::async(std::launch::async, [&] {
    HubJob job = getJob(1);
    return m.RunJob(serial(L"AAAAAAAAAAAA"), job, [&] { return gone.load(); });
  });
  std::this_thread::sleep_for(50ms);
  gone = true;
  EXPECT_EQ(cancelled.get(), -2);
  hubs.gate.open();
  EXPECT_EQ(running.get(), 0);
  HubJob last = getJob(2);
  EXPECT_EQ(m.RunJob(serial(L"AAAAAAAAAAAA"), last), 0);
  const auto ran = hubs.ran();
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[1].value, 2);  // the cancelled job never ran
}

TEST_F(HubDeviceManagerTest, ShutdownLetsTheRunningJobEndAndAnswersTheQueuedOnes) {
  hubs.enumerate({L"AAAAAAAAAAAA"});
  HubDeviceManager m(hubs.backend());
  m.Refresh();
  auto running = holdAJob(m, L"AAAAAAAAAAAA");
  auto queued = std::async(std::launch::async, [&] {
    HubJob job = getJob(1);
    return m.RunJob(serial(L"AAAAAAAAAAAA"), job);
  });
  std::this_thread::sleep_for(50ms);
  auto shutdown = std::async(std::launch::async, [&] { m.Shutdown(); });
  std::this_thread::sleep_for(50ms);
  hubs.gate.open();
  shutdown.get();
  EXPECT_EQ(running.get(), 0);
  EXPECT_EQ(queued.get(), -2);
  EXPECT_EQ(hubs.ran().size(), 1u);
  EXPECT_TRUE(m.Snapshot().empty());
}

TEST_F(HubDeviceManagerTest, TwoRefreshesWithin500MsEnumerateOnce) {
  hubs.enumerate({L"AAAAAAAAAAAA"});
  HubDeviceManager m(hubs.backend());
  m.Refresh();
  const auto first = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(100ms);  // well inside the window
  if (std::chrono::steady_clock::now() - first > 400ms)
    GTEST_SKIP() << "the machine is too busy to place two refreshes within 500 ms";
  m.Refresh();
  EXPECT_EQ(m.refreshCount(), 1);
  ASSERT_EQ(m.Snapshot().size(), 1u);
  EXPECT_TRUE(m.Snapshot()[0].edid.empty());
  EXPECT_TRUE(m.Snapshot()[0].modelName.empty());
  std::this_thread::sleep_for(450ms);  // just outside it
  m.Refresh();
  EXPECT_EQ(m.refreshCount(), 2);
}

}  // namespace
}  // namespace ostrel
