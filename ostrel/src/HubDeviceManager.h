#pragma once
// The USB-hub service's devices: the list of bridge devices with their
// serial numbers, one job queue and one worker thread per device, and the
// way an RPC thread queues a job and waits for its result.
//
// A worker sleeps until a job is queued and runs one job at a time to its
// end (a firmware update included); a stop request is honoured between
// jobs. A refresh enumerates again and keeps the entry of a device whose
// identity (model name and serial number) stays, with its queue, job counter
// and worker, at its new place in the list; a device that leaves the list
// answers its queued callers -2 at once, and its running job runs to its end.
//
// Thread-safety: every public operation may be called from any thread. Lock
// order: the list lock, then one device's lock, then one job's lock; a
// worker takes only its device's lock and a job's lock, never two at once,
// and the I/O lock (HubDevice.h) only around a device operation. Nothing
// waits for a worker or for the I/O lock while it holds the list lock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HubDevice.h"
#include "HubJob.h"
#include "RequestChecks.h"

namespace ostrel {

// One enumerated device. The enumeration fills only the serial number (what
// a client sees) and where the device was found.
struct HubDisplayRecord {
  std::vector<uint8_t> edid;
  std::wstring modelName;
  std::wstring serialNumber;
  HubLocation location;
};

// The bridge devices with the serial number each answers (empty when none
// of the three queries gives one) and their interface keys, under the I/O
// lock.
std::vector<HubDisplayRecord> EnumerateDevices();

// Carries out one job on the device found at `device` as a worker does (the
// operation table), taking the I/O lock around each device operation. A
// device whose hub has gone answers -2.
void RunDeviceJob(const HubLocation& device, HubJob& job);

class HubDeviceManager {
 public:
  // What the manager runs on; the defaults are the bridge (tests put fakes
  // in their place).
  struct Backend {
    std::function<std::vector<HubDisplayRecord>()> enumerate;
    std::function<void(const HubLocation& device, HubJob& job)> run;
  };
  // True when the caller has gone and the wait should end.
  using Cancelled = std::function<bool()>;
  // Reports a firmware job's progress to its caller; false when the caller
  // can no longer be reached (the wait then ends, the job goes on).
  using Report = std::function<bool(float)>;

  HubDeviceManager();
  explicit HubDeviceManager(Backend backend);
  ~HubDeviceManager();  // Shutdown
  HubDeviceManager(const HubDeviceManager&) = delete;
  HubDeviceManager& operator=(const HubDeviceManager&) = delete;

  // Enumerates again; skipped when the last refresh ended at most 500 ms ago.
  // It waits for the I/O lock to enumerate (a running firmware update holds
  // it to its end) and, once the list is rebuilt, for the running job of a
  // device that left; neither under the list lock, so only this caller waits.
  void Refresh();

  // Copies of every record, in list order.
  std::vector<HubDisplayRecord> Snapshot() const;

  // Queues `job` to the last device of that identity and waits for it.
  // Returns the job's result with `job` as the worker left it; -2 with `job`
  // unchanged when there is no such device, the device leaves the list
  // before the job has run, or the caller is cancelled (a queued job then
  // leaves the queue; a running one runs to its end). A job whose hub has
  // gone since the last refresh answers -2 from the worker.
  int RunJob(const MonitorIdentity& device, HubJob& job, const Cancelled& cancelled = {});

  // A firmware job (operation 4 or 6): reports the job's own progress about
  // every 100 ms while it runs, then 1.0 once when it has ended, and returns
  // its result; -2 as RunJob. `job.progress` is set here.
  int RunFirmwareJob(const MonitorIdentity& device, HubJob& job, const Report& report,
                     const Cancelled& cancelled = {});

  // Stops the workers (each finishes its running job) and empties the list;
  // jobs still queued answer -2. Idempotent.
  void Shutdown();

  // Enumerations run so far (tests and diagnostics).
  int refreshCount() const { return refreshCount_.load(); }

  struct Entry;
  struct Ticket;

 private:
  std::shared_ptr<Ticket> Push(const MonitorIdentity& device, const HubJob& job, std::shared_ptr<Entry>* entry);
  int FindDevice(const MonitorIdentity& device) const;  // caller holds listLock_

  Backend backend_;
  std::vector<std::shared_ptr<Entry>> devices_;
  std::mutex refreshLock_;  // one refresh at a time; taken before listLock_
  mutable std::mutex listLock_;
  uint64_t lastRefreshMs_ = 0;
  bool shutDown_ = false;
  std::atomic<int> refreshCount_{0};
};

}  // namespace ostrel
