#pragma once
// The video-port service's monitors: the enumeration of the computer's
// monitors (first monitor device of each display adapter), and the store that
// keeps each one with its physical-monitor handles, its job queue, its
// finished jobs and its worker thread, which carries the VCP jobs out over
// DDC/CI one at a time.
//
// Thread-safety: every public operation may be called from any thread at
// once. Lock order: storeLock, then one entry's counter, queue or result
// lock; a worker never takes storeLock, and nothing waits for a worker or
// exchanges DDC/CI with a monitor while it holds storeLock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/monitorconfig.h"
#include "platform/rpc/verification.h"

namespace pirrel {

// One monitor as the enumeration finds it.
struct MonitorRecord {
  std::wstring gdiDeviceName;  // the adapter's device name, "\\.\DISPLAY1"
  std::vector<uint8_t> edid;   // from the registry
  std::wstring modelName;      // EDID model name, else the monitor device's description
  std::wstring serialNumber;   // EDID serial text, else the BIOS serial number
};

// Lists the monitors: for each display adapter only its first monitor device,
// taken when it is active or attached. Empty on a computer without displays.
std::vector<MonitorRecord> EnumerateMonitors();

// One VCP request and, once run, its outcome.
struct VcpJob {
  int clientId = 0;
  int jobId = 0;
  int result = 0;
  int operation = 0;  // 0 get, 1 set
  int value = 0;
  int maximum = 0;
  int retryDelayMs = 0;
  int retryCount = 0;
  uint8_t vcpCode = 0;
  uint8_t verifyCode = 0;
  bool verify = false;
};

// Bounds applied to a peer's verification fields before a worker uses them
// (the same for both services).
using platform::rpc::kMaxRetryCount;
using platform::rpc::kMaxRetryDelayMs;
using platform::rpc::kMaxVerifyMs;

class MonitorStore {
 public:
  MonitorStore();
  ~MonitorStore();  // Shutdown
  MonitorStore(const MonitorStore&) = delete;
  MonitorStore& operator=(const MonitorStore&) = delete;

  // Enumerates again and rebuilds the entries, keeping the entry (queue,
  // results, job counter, worker) of a monitor whose model name and serial
  // number stay. Skipped when the last refresh ended at most 500 ms ago. The
  // worker of a monitor that left finishes its running job before its
  // handles are released, outside the store lock: only this call waits.
  void Refresh();

  // Copies of all records, in store order.
  std::vector<MonitorRecord> Snapshot() const;

  // 0 and the text; -2 no such monitor; -1 the request failed.
  int GetCapabilityString(const std::wstring& modelName, const std::wstring& serialNumber, std::string* out);

  // Queues `job` to the monitor's worker and waits for it. Returns the job's
  // result (0, -4, -6) with `job` as the worker left it, or -2 when there is
  // no such monitor, the monitor leaves the store meanwhile or `cancelled`
  // (polled while waiting) turns true; a cancelled job leaves the queue, or
  // its result is dropped.
  int ProcessVCP(int clientId, const std::wstring& modelName, const std::wstring& serialNumber, VcpJob& job,
                 const std::function<bool()>& cancelled = {});

  // Stops the workers and releases every handle. Idempotent.
  void Shutdown();

  // Finished jobs nobody has collected yet, and jobs still to be dropped
  // (tests and diagnostics).
  size_t uncollectedResults() const;

  // Number of enumerations run so far (tests and diagnostics).
  int refreshCount() const { return refreshCount_.load(); }

  struct Entry;

 private:
  // Index of the last entry of that model name and serial number, or -1.
  // Caller holds storeLock_.
  int FindMonitor(const std::wstring& modelName, const std::wstring& serialNumber) const;

  std::vector<std::shared_ptr<Entry>> entries_;
  mutable std::mutex storeLock_;
  uint64_t lastRefreshMs_ = 0;
  bool shutDown_ = false;
  std::atomic<int> refreshCount_{0};
};

// Runs one job on a physical monitor as a worker does (exposed for tests).
void RunJob(platform::monitorconfig::PhysicalMonitorHandle handle, VcpJob& job);

}  // namespace pirrel
