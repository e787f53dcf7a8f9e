/*
 * Runs one worker thread that takes messages in arrival order and carries out each job as a VCP
 * read or write on the current commander. A full round is PostMsg, Process, the job's wake-up and
 * then CollectResult. The worker stays blocked until that last call, so an uncollected result
 * holds up the later jobs and ExitThread too. queueMutex_ covers the queue and resultMutex_ the
 * result; the worker never holds both at once.
 */
#include "OperationThread.h"

#include <cstdio>
#include <pthread.h>
#include <system_error>

#include "DisplayCommander.h"
#include "RuntimeLog.h"

using monicore::RuntimeLog;

OperationThread::OperationThread() {
  RuntimeLog("[Monicore] Enter OperationThread::OperationThread()");
}

OperationThread::~OperationThread() {
  RuntimeLog("[Monicore] Enter OperationThread::~OperationThread()");
  ExitThread();
}

// A call while a worker exists changes nothing and answers true. ExitThread resets thread_, so a
// new worker can be started afterwards.
bool OperationThread::CreateThread() {
  RuntimeLog("[Monicore] Enter OperationThread::CreateThread");
  if (thread_) return true;
  try {
    running_.store(true);
    thread_ = std::make_unique<std::thread>([this] { Process(); });
    // Named so that a test (or a debugger) can tell the workers apart.
    pthread_setname_np(thread_->native_handle(), "monicore-worker");
  } catch (const std::system_error& error) {
    running_.store(false);
    RuntimeLog("[Monicore] OperationThread::CreateThread failed: ", std::string(error.what()));
    return false;
  }
  return true;
}

void OperationThread::ExitThread() {
  RuntimeLog("[Monicore] Enter OperationThread::ExitThread");
  if (!thread_) return;
  auto message = std::make_shared<ThreadMessage>();
  message->kind = ThreadMessageExit;
  std::printf("ExitThread()\n");
  {
    // Clearing running_ and queueing the exit under one lock makes the exit the last message:
    // PostMsg tests the flag under the same mutex, so no job can land behind it. The exit ignores
    // queueLimit, so a queue of 1000 can grow to 1001 here.
    std::lock_guard<std::mutex> guard(queueMutex_);
    running_.store(false);
    queue_.push_back(std::move(message));
    queueCondition_.notify_one();
  }
  // Returns only after the jobs queued earlier have run and been collected, so the caller must not
  // hold a lock that a collecting thread needs.
  thread_->join();
  thread_.reset();
  RuntimeLog("[Monicore] Exit OperationThread::ExitThread");
}

// Checks twice: the first look avoids building a message that would be refused, the second
// decides. With 999 messages waiting the job is accepted, with 1000 it is refused.
bool OperationThread::PostMsg(std::shared_ptr<UserData> job) {
  RuntimeLog("[Monicore] Enter PostMsg()");
  {
    std::lock_guard<std::mutex> guard(queueMutex_);
    if (!running_.load()) return false;
    if (queue_.size() >= queueLimit) {
      RuntimeLog("[Monicore] Operation queue is full.");
      return false;
    }
  }
  auto message = std::make_shared<ThreadMessage>();
  message->kind = ThreadMessageJob;
  message->userData = std::move(job);
  RuntimeLog("[Monicore] ThreadMessage newed.");
  {
    std::unique_lock<std::mutex> lock(queueMutex_);
    RuntimeLog("[Monicore] lock_guard enabled.");
    // Another caller may have filled the last place since the check above.
    if (!running_.load() || queue_.size() >= queueLimit) {
      lock.unlock();
      RuntimeLog("[Monicore] Operation queue is full.");
      return false;
    }
    queue_.push_back(std::move(message));
    RuntimeLog("[Monicore] Queue push, size = ", queue_.size());
    RuntimeLog("[Monicore] Exit PostMsg()");
    queueCondition_.notify_one();
  }
  return true;
}

void OperationThread::Process() {
  for (;;) {
    size_t waiting;
    {
      std::lock_guard<std::mutex> guard(queueMutex_);
      waiting = queue_.size();
    }
    RuntimeLog("[Monicore] OperationThread's while loop, queue size = ", waiting);
    RuntimeLog("[Monicore] Process() #1");
    std::shared_ptr<ThreadMessage> message;
    size_t left;
    {
      std::unique_lock<std::mutex> lock(queueMutex_);
      RuntimeLog("[Monicore] Process() #2");
      // The predicate also covers a message pushed before the wait began, whose notification
      // nobody heard.
      queueCondition_.wait(lock, [this] { return !queue_.empty(); });
      RuntimeLog("[Monicore] Process() #3");
      RuntimeLog("[Monicore] Process() #4");
      message = queue_.front();
      queue_.pop_front();
      left = queue_.size();
    }
    RuntimeLog("[Monicore] Process() #5");
    RuntimeLog("[Monicore] Queue pop(), size = ", left);

    if (message->kind == ThreadMessageExit) return;
    // Such a message is dropped without a result or a wake-up.
    if (message->kind != ThreadMessageJob || !message->userData) continue;

    RuntimeLog("[Monicore] Has user data");
    UserData& job = *message->userData;
    // Works on a copy: the answer goes out through resultRecord, while the job's own record keeps
    // the request.
    JobRecord record = job.record;
    DisplayCommander* commander = commander_.load();
    if (record.isRead) {
      RuntimeLog("[Monicore] Before call GetVCP()");
      // These stay in place when there is no commander, so such a read publishes -1 for both
      // values.
      int current = -1;
      int maximum = -1;
      if (commander) commander->ReadVCP(record.vcpCode, current, maximum);
      record.value = current;
      record.maximum = maximum;
      RuntimeLog("[Monicore] GetVCP complete");
    } else {
      RuntimeLog("[Monicore] Before call SetVCP()");
      if (commander) commander->WriteVCP(record.vcpCode, record.value, record.verifyCode);
      RuntimeLog("[Monicore] SetVCP complete.");
    }

    {
      // The result must be published before the wake-up, because the woken caller goes straight on
      // to collect it.
      std::lock_guard<std::mutex> guard(resultMutex_);
      resultRecord = record;
      resultReady = 1;
    }
    if (job.wakeUp) {
      std::lock_guard<std::mutex> guard(job.wakeUp->mutex);
      job.wakeUp->finished = true;
      job.wakeUp->condition.notify_one();
    }
    // One job in flight: the next message waits until this result is collected.
    std::unique_lock<std::mutex> lock(resultMutex_);
    resultCollected_.wait(lock, [this] { return resultReady == 0; });
  }
}

void OperationThread::CollectResult(JobRecord& out) {
  // Notified under the mutex: once the caller lets go of it, the worker may
  // finish and the Displayer may be deleted, so nothing here runs after that.
  std::lock_guard<std::mutex> guard(resultMutex_);
  // resultReady is not tested here, so a call before the job's wake-up would copy an earlier
  // record.
  out = resultRecord;
  resultReady = 0;
  resultCollected_.notify_one();
}

// Counts waiting messages only; the job in hand has already been popped.
size_t OperationThread::QueueSize() {
  std::lock_guard<std::mutex> guard(queueMutex_);
  return queue_.size();
}
