/*
 * Stores the three operation-queue settings and hands them back, taking any value a setter is
 * given without a range check.
 */
#include "monicore/OperationQueueSetting.h"

OperationQueueSetting& OperationQueueSetting::operator=(const OperationQueueSetting& other) {
  enable = other.enable;
  loopPeriodTimeMs = other.loopPeriodTimeMs;
  maxQueueSize = other.maxQueueSize;
  return *this;
}

// The fields are plain values, so a move is the same copy as above and the source keeps its
// settings.
OperationQueueSetting& OperationQueueSetting::operator=(OperationQueueSetting&& other) noexcept {
  enable = other.enable;
  loopPeriodTimeMs = other.loopPeriodTimeMs;
  maxQueueSize = other.maxQueueSize;
  return *this;
}

void OperationQueueSetting::SetEnable(bool value) { enable = value; }
bool OperationQueueSetting::GetEnable() const { return enable; }
void OperationQueueSetting::SetLoopPeriodTimeMs(int ms) { loopPeriodTimeMs = ms; }
int OperationQueueSetting::GetLoopPeriodTimeMs() const { return loopPeriodTimeMs; }
void OperationQueueSetting::SetmaxQueueSize(int size) { maxQueueSize = size; }
int OperationQueueSetting::GetmaxQueueSize() const { return maxQueueSize; }
