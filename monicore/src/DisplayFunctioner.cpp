/*
 * Carries VCP requests from the function sets to the current commander, either directly on the
 * caller's thread or as a job for the worker. A queued request still blocks: RunJob posts the job,
 * sleeps until it is marked finished and then collects the result.
 */
#include "DisplayFunctioner.h"

#include <memory>

#include "DisplayCommander.h"

DisplayFunctioner::DisplayFunctioner() {
  // Maps a single-bit mask to its input number: bit 0 (value 1) gives 1, bit 25 (value 33554432)
  // gives 26.
  for (int n = 1; n <= 26; ++n) inputBitToNumber.emplace(1 << (n - 1), n);
  operationThread.CreateThread();
}

// The worker stops in the OperationThread destructor (or earlier, through the
// Displayer).
DisplayFunctioner::~DisplayFunctioner() = default;

void DisplayFunctioner::SetQueueSetting(const OperationQueueSetting& setting) {
  std::lock_guard<std::mutex> guard(settingMutex_);
  queueSetting = setting;
}

void DisplayFunctioner::GetQueueSetting(OperationQueueSetting& setting) const {
  std::lock_guard<std::mutex> guard(settingMutex_);
  setting = queueSetting;
}

bool DisplayFunctioner::QueueEnabled() const {
  std::lock_guard<std::mutex> guard(settingMutex_);
  return queueSetting.GetEnable();
}

bool DisplayFunctioner::DispatchRead(uint8_t code, int& current, int& maximum) {
  // Loaded once, so the null test and the direct call use the same commander even if the path
  // changes in between.
  DisplayCommander* commander = currentCommander.load();
  if (!commander) return false;
  if (!QueueEnabled()) return commander->ReadVCP(code, current, maximum) == 0;
  JobRecord record;
  record.isRead = 1;
  record.vcpCode = code;
  const bool accepted = RunJob(record);
  current = record.value;
  maximum = record.maximum;
  return accepted;
}

bool DisplayFunctioner::DispatchWrite(uint8_t code, int value, uint8_t verifyCode) {
  DisplayCommander* commander = currentCommander.load();
  if (!commander) return false;
  if (!QueueEnabled()) return commander->WriteVCP(code, value, verifyCode) == 0;
  JobRecord record;
  record.isRead = 0;
  record.vcpCode = code;
  record.verifyCode = verifyCode;
  record.value = value;
  return RunJob(record);
}

bool DisplayFunctioner::RunJob(JobRecord& record) {
  auto wakeUp = std::make_shared<JobWakeUp>();
  auto job = std::make_shared<UserData>();
  job->wakeUp = wakeUp;
  job->record = record;
  if (!operationThread.PostMsg(job)) return false;
  {
    std::unique_lock<std::mutex> lock(wakeUp->mutex);
    // The predicate covers a job that finished before this wait began, as well as spurious
    // wake-ups.
    wakeUp->condition.wait(lock, [&] { return wakeUp->finished; });
  }
  operationThread.CollectResult(record);
  // True means the job was accepted and ran to its end, not that the monitor answered
  // successfully.
  return true;
}
