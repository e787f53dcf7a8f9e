#include "ClientRegistry.h"

#include <algorithm>

#include "platform/process.h"

namespace pirrel {

namespace {
constexpr size_t kMaxProcessIds = 10240;  // 40960 bytes of 4-byte ids
}

ListenerClientRegistry::ListenerClientRegistry(ProcessList runningProcesses)
    : runningProcesses_(std::move(runningProcesses)) {
  // Every running process: a registered id is a client's own, so any process
  // of the computer may be one (a client's environment need not name our
  // socket folder when it was set after the client started).
  if (!runningProcesses_) runningProcesses_ = [] { return platform::process::runningProcessIds(); };
}

long ListenerClientRegistry::Register(long processId) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = std::find(processIds_.begin(), processIds_.end(), processId);
  if (it != processIds_.end()) return static_cast<long>(it - processIds_.begin());
  processIds_.push_back(processId);
  return count_++;
}

int ListenerClientRegistry::CountRunning() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<int> running = runningProcesses_();
  if (running.size() > kMaxProcessIds) running.resize(kMaxProcessIds);
  int matches = 0;
  for (const int pid : running) {
    if (pid == 0) continue;
    matches += static_cast<int>(std::count(processIds_.begin(), processIds_.end(), static_cast<long>(pid)));
  }
  return matches;
}

long ListenerClientRegistry::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

}  // namespace pirrel
