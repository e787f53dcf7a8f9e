#pragma once
// Captures the debugger output for one test and puts the runtime log back in
// its default state (enabled, no file) afterwards.

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "RuntimeLog.h"
#include "platform/debugout.h"

class LogCapture {
 public:
  LogCapture() {
    platform::setDebugOutputCapture([this](const std::string& text) {
      std::lock_guard<std::mutex> guard(mutex_);
      lines_.push_back(text);
    });
  }
  ~LogCapture() {
    platform::setDebugOutputCapture(nullptr);
    if (auto log = monicore::GlobalLog()) {
      log->EnableRuntimeLog(true);
      log->SetFileStream(nullptr);
    }
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> guard(mutex_);
    return lines_;
  }
  size_t Count(const std::string& line) {
    auto all = Lines();
    return static_cast<size_t>(std::count(all.begin(), all.end(), line));
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(mutex_);
    lines_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};
