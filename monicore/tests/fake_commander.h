#pragma once
// A scripted commander for tests of the dispatcher, the queue and the sets:
// answers reads from a table of (current, maximum) by VCP code, records every
// call with the thread it ran on, and can hold the worker at a gate.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "DisplayCommander.h"

struct FakeCall {
  bool isRead = false;
  uint8_t code = 0;
  int value = 0;
  uint8_t verifyCode = 0;
  std::thread::id thread;
};

template <class Base>
class FakeCommanderOf : public Base {
 public:
  int ReadVCP(uint8_t code, int& current, int& maximum) override {
    Enter();
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.push_back({true, code, 0, 0, std::this_thread::get_id()});
    auto it = values_.find(code);
    if (it == values_.end() || result_ != 0) {
      current = 0;
      maximum = 0;
    } else {
      current = it->second.first;
      maximum = it->second.second;
    }
    return result_;
  }
  int WriteVCP(uint8_t code, int value, uint8_t verifyCode) override {
    Enter();
    std::lock_guard<std::mutex> guard(mutex_);
    calls_.push_back({false, code, value, verifyCode, std::this_thread::get_id()});
    return result_;
  }
  int ReadCapabilityString(std::string& capabilities) override {
    capabilities = "(vcp(10))";
    return 0;
  }
  bool HasClient() override { return hasClient_; }

  void Set(uint8_t code, int current, int maximum) {
    std::lock_guard<std::mutex> guard(mutex_);
    values_[code] = {current, maximum};
  }
  void SetResult(int result) {
    std::lock_guard<std::mutex> guard(mutex_);
    result_ = result;
  }
  void SetHasClient(bool has) { hasClient_ = has; }
  std::vector<FakeCall> Calls() {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_;
  }

  // While closed, every call waits at the gate; `entered` counts arrivals.
  void CloseGate() {
    std::lock_guard<std::mutex> guard(gateMutex_);
    gateOpen_ = false;
  }
  void OpenGate() {
    std::lock_guard<std::mutex> guard(gateMutex_);
    gateOpen_ = true;
    gateCondition_.notify_all();
  }
  void WaitEntered(int count) {
    std::unique_lock<std::mutex> lock(gateMutex_);
    gateCondition_.wait(lock, [&] { return entered_ >= count; });
  }

 private:
  void Enter() {
    std::unique_lock<std::mutex> lock(gateMutex_);
    ++entered_;
    gateCondition_.notify_all();
    gateCondition_.wait(lock, [&] { return gateOpen_; });
  }

  std::mutex mutex_;
  std::map<uint8_t, std::pair<int, int>> values_;
  std::vector<FakeCall> calls_;
  int result_ = 0;
  bool hasClient_ = true;

  std::mutex gateMutex_;
  std::condition_variable gateCondition_;
  bool gateOpen_ = true;
  int entered_ = 0;
};

using FakeCommander = FakeCommanderOf<DisplayVideoPortCommander>;
using FakeUSBHubCommander = FakeCommanderOf<DisplayUSBHubCommander>;
