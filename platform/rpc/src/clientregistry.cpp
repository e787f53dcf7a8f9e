/*
 * Keeps the registered process ids in order and compares them with the processes that run at the
 * moment of asking. Counting the running clients and deciding on a release both take a new process
 * list through running() while mutex_ is held, so no registration can slip in during the
 * comparison. releaseClient asks for that decision first and touches the host only when the answer
 * is true, by which time the registry's lock is free again.
 */
#include "platform/rpc/clientregistry.h"

#include <algorithm>
#include <cstdio>

#include "platform/process.h"
#include "platform/rpc/server.h"

namespace platform::rpc {

namespace {
constexpr size_t kMaxProcessIds = 10240;  // 40960 bytes of 4-byte ids
}

ListenerClientRegistry::ListenerClientRegistry(ProcessList runningProcesses)
    : runningProcesses_(std::move(runningProcesses)) {
  // Calling an empty std::function throws, so the default is put in here and running() needs no
  // check.
  if (!runningProcesses_) runningProcesses_ = [] { return platform::process::runningProcessIds(); };
}

long ListenerClientRegistry::Register(long processId) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = std::find(processIds_.begin(), processIds_.end(), processId);
  if (it != processIds_.end()) return static_cast<long>(it - processIds_.begin());
  processIds_.push_back(processId);
  // Grows with each append, so the value before the increment is the new entry's index: the first
  // id gets 0, the second 1.
  return count_++;
}

std::vector<int> ListenerClientRegistry::running() const {
  std::vector<int> ids = runningProcesses_();
  if (ids.size() > kMaxProcessIds) ids.resize(kMaxProcessIds);
  // An id of 0 never counts as running, even if a client registered it.
  ids.erase(std::remove(ids.begin(), ids.end(), 0), ids.end());
  return ids;
}

int ListenerClientRegistry::CountRunning() const {
  std::lock_guard<std::mutex> lock(mutex_);
  int matches = 0;
  for (const int pid : running())
    matches += static_cast<int>(std::count(processIds_.begin(), processIds_.end(), static_cast<long>(pid)));
  return matches;
}

bool ListenerClientRegistry::StopsAtRelease(long callerProcessId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (callerProcessId == 0) return false;
  if (std::find(processIds_.begin(), processIds_.end(), callerProcessId) == processIds_.end()) return false;
  bool callerRuns = false;
  int matches = 0;
  for (const int pid : running()) {
    if (std::find(processIds_.begin(), processIds_.end(), static_cast<long>(pid)) == processIds_.end()) continue;
    ++matches;
    callerRuns = callerRuns || pid == callerProcessId;
  }
  // With 40 and 50 registered and running, matches is 2 and a release by 40 gives false; once 50
  // has ended it gives true. If only 50 runs, matches is 1 but callerRuns is false.
  return callerRuns && matches == 1;
}

long ListenerClientRegistry::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

std::vector<long> ListenerClientRegistry::processIds() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return processIds_;
}

bool releaseClient(const ListenerClientRegistry& registry, ServiceHost& host, long callerProcessId) {
  if (!registry.StopsAtRelease(callerProcessId)) return false;
  if (int status = host.stopListening())
    std::printf("RpcMgmtStopServerListening() failed with status code %d\n", status);
  if (int status = host.unregisterServices())
    std::printf("RpcServerUnregisterIf() failed with status code %d\n", status);
  std::fflush(stdout);
  return true;
}

}  // namespace platform::rpc
