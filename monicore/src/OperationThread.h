#pragma once
// The worker of one Displayer: a FIFO of messages carried out one at a time
// on its own thread. A caller posts a job and waits on the job's wake-up
// object; the worker publishes the result in resultRecord and takes the next
// message only after the caller has collected it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class DisplayCommander;

struct JobRecord {
  uint8_t isRead = 0;  // 1 read, 0 write
  uint8_t vcpCode = 0;
  uint8_t verifyCode = 0;
  int32_t value = 0;    // value to write, or the current value read
  int32_t maximum = 0;  // maximum read, 0 for a write
};

// What a waiting caller sleeps on; the worker sets `finished` and notifies
// under `mutex`, so neither an early nor a spurious wake-up is mistaken.
struct JobWakeUp {
  std::mutex mutex;
  std::condition_variable condition;
  bool finished = false;
};

struct UserData {
  std::shared_ptr<JobWakeUp> wakeUp;
  JobRecord record;
};

enum ThreadMessageKind : int32_t {
  ThreadMessageExit = 1,
  ThreadMessageJob = 2,
  ThreadMessageNothing = 3,
};

struct ThreadMessage {
  int32_t kind = ThreadMessageNothing;
  std::shared_ptr<UserData> userData;  // empty for exit and nothing-to-do
};

class OperationThread {
 public:
  OperationThread();
  ~OperationThread();  // stops the worker if it still runs
  OperationThread(const OperationThread&) = delete;
  OperationThread& operator=(const OperationThread&) = delete;

  // Starts the worker when there is none. False (logged) only when the
  // system refuses a new thread; posts then fail.
  bool CreateThread();
  // Queues the exit behind every waiting job and joins the worker. Must not
  // be called from the worker itself.
  void ExitThread();
  // Appends a job; false when the queue holds queueLimit messages or no
  // worker runs. Any thread.
  bool PostMsg(std::shared_ptr<UserData> job);
  // The worker's loop.
  void Process();

  // The commander the worker calls (set by the Displayer; read per job).
  void SetCommander(DisplayCommander* commander) { commander_.store(commander); }
  DisplayCommander* GetCommander() const { return commander_.load(); }

  // Caller side, after its job's wake-up: copies resultRecord out, clears
  // resultReady and lets the worker go on.
  void CollectResult(JobRecord& out);

  size_t QueueSize();
  static constexpr size_t queueLimit = 1000;

 private:
  std::unique_ptr<std::thread> thread_;
  std::deque<std::shared_ptr<ThreadMessage>> queue_;
  std::mutex queueMutex_;
  std::condition_variable queueCondition_;
  JobRecord resultRecord;
  uint8_t resultReady = 0;
  std::atomic<DisplayCommander*> commander_{nullptr};

  // Guards resultRecord and resultReady; the worker waits on it for the
  // caller's collection instead of polling.
  std::mutex resultMutex_;
  std::condition_variable resultCollected_;
  std::atomic<bool> running_{false};
};
