#pragma once
// The dispatcher of one Displayer: knows the path in use and its commanders
// and runs each VCP read or write either on the caller's thread (queue
// disabled) or as a job on the Displayer's worker (the default). Callers of
// any thread block until their job is done.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

#include "OperationThread.h"
#include "monicore/ControlCommandPath.h"
#include "monicore/OperationQueueSetting.h"

class DisplayCommander;

class DisplayFunctioner {
 public:
  // Starts the worker thread.
  DisplayFunctioner();
  ~DisplayFunctioner();
  DisplayFunctioner(const DisplayFunctioner&) = delete;
  DisplayFunctioner& operator=(const DisplayFunctioner&) = delete;

  // False without a current commander. With the queue enabled the result
  // only says the job was accepted; disabled, it is the exchange's outcome.
  bool DispatchRead(uint8_t code, int& current, int& maximum);
  bool DispatchWrite(uint8_t code, int value, uint8_t verifyCode);
  // Posts the job and waits for it; false when the queue refused it.
  bool RunJob(JobRecord& record);

  void SetPath(ControlCommandPath value) { path.store(value); }
  ControlCommandPath GetPath() const { return path.load(); }
  void SetCurrentCommander(DisplayCommander* commander) { currentCommander.store(commander); }
  DisplayCommander* GetCurrentCommander() const { return currentCommander.load(); }
  void SetFirmwareCommander(DisplayCommander* commander) { firmwareCommander.store(commander); }
  DisplayCommander* GetFirmwareCommander() const { return firmwareCommander.load(); }
  OperationThread& GetOperationThread() { return operationThread; }

  void SetQueueSetting(const OperationQueueSetting& setting);
  void GetQueueSetting(OperationQueueSetting& setting) const;
  bool QueueEnabled() const;

  // Input bit (1 << (n - 1)) to input number n, n = 1 .. 26.
  const std::map<int, int>& GetInputBitToNumber() const { return inputBitToNumber; }

 private:
  std::atomic<ControlCommandPath> path{ControlCommandPathVideoPort};
  std::atomic<DisplayCommander*> currentCommander{nullptr};
  std::atomic<DisplayCommander*> firmwareCommander{nullptr};
  OperationThread operationThread;
  OperationQueueSetting queueSetting;
  std::map<int, int> inputBitToNumber;
  mutable std::mutex settingMutex_;
};
