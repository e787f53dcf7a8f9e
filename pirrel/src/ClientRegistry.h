#pragma once
// The processes that registered with the service, in registration order.
// Entries are never removed. Thread-safe.

#include <functional>
#include <mutex>
#include <vector>

namespace pirrel {

class ListenerClientRegistry {
 public:
  // The running process ids of this machine; the default asks the platform.
  using ProcessList = std::function<std::vector<int>()>;
  explicit ListenerClientRegistry(ProcessList runningProcesses = {});

  // The position of `processId`, appended when new.
  long Register(long processId);

  // How many registered processes run now. The service stops when this is
  // exactly 1 at a release: the caller is the only one still running.
  int CountRunning() const;

  long count() const;

 private:
  ProcessList runningProcesses_;
  mutable std::mutex mutex_;
  long count_ = 0;
  std::vector<long> processIds_;
};

}  // namespace pirrel
