#pragma once
// Settings of a Displayer's operation queue. Only the enable flag changes
// behaviour; the loop period and the maximum size are stored and reported
// back, nothing else reads them. Plain value type, not thread-safe.

class OperationQueueSetting {
 public:
  OperationQueueSetting() = default;
  OperationQueueSetting(const OperationQueueSetting& other) = default;
  OperationQueueSetting(OperationQueueSetting&& other) noexcept = default;
  OperationQueueSetting& operator=(const OperationQueueSetting& other);
  OperationQueueSetting& operator=(OperationQueueSetting&& other) noexcept;

  void SetEnable(bool enable);
  bool GetEnable() const;
  void SetLoopPeriodTimeMs(int ms);
  int GetLoopPeriodTimeMs() const;
  void SetmaxQueueSize(int size);
  int GetmaxQueueSize() const;

 private:
  bool enable = true;
  int loopPeriodTimeMs = 0;
  int maxQueueSize = 1024;
};
