/*
 * Tests the worker behind a Displayer: the order and thread of its jobs, the limit on waiting
 * jobs, its settings, its shutdown and its log lines. Most tests that need a filled queue follow
 * one pattern. They close the commander's gate, wait until the worker is held inside the first
 * call, and then post more jobs, which must stay in the queue. The gate has to be opened before
 * any caller is joined, because a caller blocks until its job is done.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "DisplayFunctioner.h"
#include "fake_commander.h"
#include "log_capture.h"
#include "monicore/Displayer.h"

namespace {

// Polls for about five seconds at most, then fails. The size excludes the job the worker has
// already taken, so with one job held at the gate and three more posted it is 3.
void WaitForQueueSize(Displayer& displayer, size_t size) {
  auto& thread = displayer.dispatcher->GetOperationThread();
  for (int i = 0; i < 5000 && thread.QueueSize() != size; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(thread.QueueSize(), size);
}

OperationQueueSetting QueueSetting(bool enable, int period = 0, int maxSize = 1024) {
  OperationQueueSetting setting;
  setting.SetEnable(enable);
  setting.SetLoopPeriodTimeMs(period);
  setting.SetmaxQueueSize(maxSize);
  return setting;
}

}  // namespace

TEST(OperationQueue, JobsOfOneDisplayerRunInPostOrderOnItsWorker) {
  FakeCommander commander;
  Displayer displayer(DisplayInfoWin(), &commander, nullptr, nullptr);
  commander.CloseGate();
  std::vector<std::future<bool>> callers;
  callers.push_back(std::async(std::launch::async, [&] { return displayer.mccsImageSet.SetBrightness(1); }));
  // Until the worker has taken the first job, that job could still be counted as waiting and the
  // sizes below would be off by one.
  commander.WaitEntered(1);
  for (int value = 2; value <= 6; ++value) {
    callers.push_back(std::async(std::launch::async, [&, value] { return displayer.mccsImageSet.SetBrightness(value); }));
    // Each post is awaited before the next caller starts; otherwise the threads would race and the
    // order would be arbitrary. Value 2 makes the size 1, value 6 makes it 5.
    WaitForQueueSize(displayer, static_cast<size_t>(value - 1));
  }
  commander.OpenGate();
  for (auto& caller : callers) EXPECT_TRUE(caller.get());

  auto calls = commander.Calls();
  ASSERT_EQ(calls.size(), 6u);
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].value, static_cast<int>(i + 1));
    EXPECT_EQ(calls[i].code, 0x10);
    EXPECT_EQ(calls[i].verifyCode, 0x10);
    EXPECT_EQ(calls[i].thread, calls[0].thread);
  }
  EXPECT_NE(calls[0].thread, std::this_thread::get_id());
}

TEST(OperationQueue, ReadOfTheWorkerComesBackToTheCaller) {
  FakeCommander commander;
  commander.Set(0x10, 73, 100);
  Displayer displayer(DisplayInfoWin(), &commander, nullptr, nullptr);
  int current = -1;
  int maximum = -1;
  EXPECT_TRUE(displayer.mccsOtherSet.GetVCP(0x10, current, maximum));
  EXPECT_EQ(current, 73);
  EXPECT_EQ(maximum, 100);
}

TEST(OperationQueue, QueueDisabledReportsTheExchangeOutcomeOnTheCallersThread) {
  FakeCommander commander;
  commander.Set(0x10, 40, 100);
  commander.SetResult(-6);  // the monitor does not answer
  Displayer displayer(DisplayInfoWin(), &commander, nullptr, nullptr);

  int brightness = -1;
  // Through the queue true does not report the exchange, so the failure shows only in the 0 that
  // replaces -1.
  EXPECT_TRUE(displayer.mccsImageSet.GetBrightness(brightness));  // accepted only
  EXPECT_EQ(brightness, 0);
  EXPECT_TRUE(displayer.mccsImageSet.SetBrightness(20));

  auto disabled = QueueSetting(false);
  displayer.SetOperationQueueSetting(&disabled);
  // Set back to -1 so that the 0 below is proven to come from the direct read.
  brightness = -1;
  EXPECT_FALSE(displayer.mccsImageSet.GetBrightness(brightness));
  EXPECT_EQ(brightness, 0);
  EXPECT_FALSE(displayer.mccsImageSet.SetBrightness(20));
  EXPECT_EQ(commander.Calls().back().thread, std::this_thread::get_id());

  commander.SetResult(0);
  EXPECT_TRUE(displayer.mccsImageSet.GetBrightness(brightness));
  EXPECT_EQ(brightness, 40);
}

TEST(OperationQueue, PostingWhileTheLimitWaitsIsRefusedAndLogged) {
  constexpr int kLimit = 1000;  // messages waiting, the job being run not counted
  LogCapture capture;
  FakeCommander commander;
  OperationThread thread;
  thread.SetCommander(&commander);
  ASSERT_TRUE(thread.CreateThread());

  // Builds a write job by hand, as this test drives OperationThread without a Displayer. Each job
  // needs its own wake-up object, since collect waits on it.
  auto makeJob = [](int value) {
    auto job = std::make_shared<UserData>();
    job->wakeUp = std::make_shared<JobWakeUp>();
    job->record.isRead = 0;
    job->record.vcpCode = 0x10;
    job->record.value = value;
    return job;
  };
  auto collect = [&](const std::shared_ptr<UserData>& job) {
    std::unique_lock<std::mutex> lock(job->wakeUp->mutex);
    // The predicate matters: many jobs finish before their turn to be collected, and a bare wait
    // would miss their notification and hang.
    job->wakeUp->condition.wait(lock, [&] { return job->wakeUp->finished; });
    lock.unlock();
    JobRecord result;
    thread.CollectResult(result);
  };

  commander.CloseGate();
  std::vector<std::shared_ptr<UserData>> jobs{makeJob(0)};
  ASSERT_TRUE(thread.PostMsg(jobs[0]));
  commander.WaitEntered(1);  // the worker holds job 0; the queue is empty
  for (int n = 1; n <= kLimit; ++n) {
    jobs.push_back(makeJob(n));
    ASSERT_TRUE(thread.PostMsg(jobs.back())) << n;
  }
  EXPECT_EQ(capture.Count("[Monicore] Operation queue is full.\n"), 0u);
  // Job 0 is running and 1000 wait, so this one is refused. It must leave no trace: the commander
  // ends with 1001 calls, the last of value 1000.
  EXPECT_FALSE(thread.PostMsg(makeJob(-1)));
  EXPECT_EQ(capture.Count("[Monicore] Operation queue is full.\n"), 1u);

  commander.OpenGate();
  for (auto& job : jobs) collect(job);
  thread.ExitThread();
  auto calls = commander.Calls();
  ASSERT_EQ(calls.size(), static_cast<size_t>(kLimit + 1));
  EXPECT_EQ(calls.back().value, kLimit);
}

TEST(OperationQueue, MaximumSizeSettingIsStoredButChangesNothing) {
  FakeCommander commander;
  Displayer displayer(DisplayInfoWin(), &commander, nullptr, nullptr);
  auto small = QueueSetting(true, 25, 5);
  displayer.SetOperationQueueSetting(&small);
  // Starts with other values (disabled, 0, 1024), so the getter has to overwrite all three.
  OperationQueueSetting back = QueueSetting(false);
  displayer.GetOperationQueueSetting(&back);
  EXPECT_TRUE(back.GetEnable());
  EXPECT_EQ(back.GetLoopPeriodTimeMs(), 25);
  EXPECT_EQ(back.GetmaxQueueSize(), 5);

  commander.CloseGate();
  std::vector<std::future<bool>> callers;
  for (int n = 0; n < 7; ++n) {
    callers.push_back(std::async(std::launch::async, [&, n] { return displayer.mccsImageSet.SetContrast(n); }));
  }
  commander.WaitEntered(1);
  // Seven jobs less the one at the gate leave six, one more than the stored maximum of 5.
  WaitForQueueSize(displayer, 6);  // the 6th waiting job was accepted
  commander.OpenGate();
  for (auto& caller : callers) EXPECT_TRUE(caller.get());
  EXPECT_EQ(commander.Calls().size(), 7u);
}

TEST(OperationQueue, DeletingADisplayerCarriesOutItsQueuedJobsFirst) {
  FakeCommander commander;
  auto displayer = std::make_unique<Displayer>(DisplayInfoWin(), &commander, nullptr, nullptr);
  commander.CloseGate();
  std::vector<std::future<bool>> callers;
  callers.push_back(std::async(std::launch::async, [&] { return displayer->mccsAudioSet.SetSpeakerVolume(1); }));
  commander.WaitEntered(1);
  for (int n = 2; n <= 4; ++n) {
    callers.push_back(std::async(std::launch::async, [&, n] { return displayer->mccsAudioSet.SetSpeakerVolume(n); }));
    // Also ensures that each caller is already inside the Displayer before the pointer is reset
    // below.
    WaitForQueueSize(*displayer, static_cast<size_t>(n - 1));
  }
  // Runs on its own thread because the destructor waits for the worker, which is held at the gate.
  // Called here, it would block before OpenGate and never return.
  auto deleter = std::async(std::launch::async, [&] { displayer.reset(); });
  EXPECT_EQ(deleter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  commander.OpenGate();
  deleter.get();
  for (auto& caller : callers) EXPECT_TRUE(caller.get());
  EXPECT_EQ(commander.Calls().size(), 4u);
}

TEST(OperationQueue, DestructionLogsTheWorkerShutdownInOrder) {
  LogCapture capture;
  {
    FakeCommander commander;
    Displayer displayer(DisplayInfoWin(), &commander, nullptr, nullptr);
  }
  std::vector<std::string> expected = {
      "[Monicore] Enter OperationThread::OperationThread()\n",
      "[Monicore] Enter OperationThread::CreateThread\n",
      "[Monicore] new DisplayFunctioner\n",
      "[Monicore] Enter OperationThread::ExitThread\n",
      "[Monicore] Exit OperationThread::ExitThread\n",
      "[Monicore] Enter OperationThread::~OperationThread()\n",
      "[Monicore] Enter OperationThread::ExitThread\n",
  };
  std::vector<std::string> seen;
  for (const auto& line : capture.Lines()) {
    // Other lines are ignored, but repeats of expected ones are kept. ExitThread is entered twice,
    // yet its exit line may appear only once, so the second entry must end without logging it.
    if (std::find(expected.begin(), expected.end(), line) != expected.end()) seen.push_back(line);
  }
  EXPECT_EQ(seen, expected);
}

TEST(OperationQueue, OneJobLogsThePostAndWorkerLines) {
  FakeCommander commander;
  Displayer displayer(DisplayInfoWin(), &commander, nullptr, nullptr);
  // Gives the worker time to log its start-up lines before the capture begins.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // worker parked
  LogCapture capture;
  int value = 0;
  ASSERT_TRUE(displayer.mccsImageSet.GetBrightness(value));
  std::vector<std::string> lines = capture.Lines();
  std::vector<std::string> expected = {
      "[Monicore] Enter PostMsg()\n",       "[Monicore] ThreadMessage newed.\n",
      "[Monicore] lock_guard enabled.\n",   "[Monicore] Queue push, size = 1\n",
      "[Monicore] Exit PostMsg()\n",        "[Monicore] Process() #3\n",
      "[Monicore] Process() #4\n",          "[Monicore] Process() #5\n",
      "[Monicore] Queue pop(), size = 0\n", "[Monicore] Has user data\n",
      "[Monicore] Before call GetVCP()\n",  "[Monicore] GetVCP complete\n",
  };
  // Matches the expected lines as a subsequence: others may come between them, but the order must
  // hold. On failure `at` points to the first line not found.
  size_t at = 0;
  for (const auto& line : lines) {
    if (at < expected.size() && line == expected[at]) ++at;
  }
  EXPECT_EQ(at, expected.size()) << "missing from " << expected[std::min(at, expected.size() - 1)];
}
