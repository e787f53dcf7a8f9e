#pragma once
// The client registry of a listener service and the rule by which a service
// stops itself, shared by both services.
//
// Clients register their process id once (the id they get back is its
// position) and name it again when they release the service. A release
// stops the service only when its caller is registered, still runs and is
// the only registered process that runs: a release from a process that
// never registered (or whose id is not running) never stops a service that
// another client uses. Entries are never removed, so a client that ends
// without releasing stays registered but no longer counts as running.
//
// Typical handler:
//   auto slot = host.calls().enter();
//   platform::rpc::releaseClient(registry, host, request->process_id());
//
// Thread-safe.

#include <functional>
#include <mutex>
#include <vector>

namespace platform::rpc {

class ServiceHost;

class ListenerClientRegistry {
 public:
  // The running process ids of this machine; the default asks the platform
  // for every process of the computer (a registered id is a client's own,
  // so any process may be one). At most 10240 of them are looked at.
  using ProcessList = std::function<std::vector<int>()>;
  explicit ListenerClientRegistry(ProcessList runningProcesses = {});

  // The position of `processId`, appended when new.
  long Register(long processId);

  // How many registered processes run now.
  int CountRunning() const;

  // The stop rule at a release by `callerProcessId`: true when the caller is
  // registered and runs, and no other registered process runs.
  bool StopsAtRelease(long callerProcessId) const;

  long count() const;
  std::vector<long> processIds() const;  // in registration order

 private:
  std::vector<int> running() const;

  ProcessList runningProcesses_;
  mutable std::mutex mutex_;
  long count_ = 0;
  std::vector<long> processIds_;
};

// The release procedure of a service: applies the stop rule for
// `callerProcessId` and, when it holds, stops `host` listening and
// unregisters its interfaces, each failure printed to standard output as
// "<call>() failed with status code <n>". The handler still answers; the
// thread that waits in the host's listen shuts the server down. True when
// the service was stopped.
bool releaseClient(const ListenerClientRegistry& registry, ServiceHost& host, long callerProcessId);

}  // namespace platform::rpc
