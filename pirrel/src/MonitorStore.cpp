#include "MonitorStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

#include "panoptel/edidparser.h"
#include "platform/desk.h"
#include "platform/displays.h"
#include "platform/text.h"
#include "registryedid.h"

namespace pirrel {

namespace displays = platform::displays;
namespace mc = platform::monitorconfig;

namespace {

constexpr uint64_t kRefreshSkipMs = 500;
constexpr auto kResultPoll = std::chrono::milliseconds(20);
constexpr int kCapabilityLengthTries = 5;
constexpr int kCapabilityRetrySleepMs = 50;
constexpr uint32_t kAssumedCapabilityLength = 260;

uint64_t systemClockMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

bool sameIdentity(const MonitorRecord& a, const MonitorRecord& b) {
  return a.modelName == b.modelName && a.serialNumber == b.serialNumber;
}

}  // namespace

// ---------------------------------------------------------------- enumeration

std::vector<MonitorRecord> EnumerateMonitors() {
  std::vector<MonitorRecord> records;
  for (uint32_t adapterIndex = 0;; ++adapterIndex) {
    const auto adapter = displays::enumDisplayDevices(L"", adapterIndex);
    if (!adapter) break;
    // Only the adapter's first monitor device: a second one (clone mode) is
    // not looked at.
    const auto monitor = displays::enumDisplayDevices(adapter->deviceName, 0);
    if (!monitor) continue;
    if ((monitor->stateFlags & (displays::kMonitorActive | displays::kMonitorAttached)) == 0) continue;

    EDIDParser parser;
    parser.SetRaw(panoptel::detail::readRegistryEdid(platform::toUtf8(monitor->deviceId)));
    MonitorRecord record;
    record.gdiDeviceName = adapter->deviceName;
    record.edid = parser.GetRaw();
    record.modelName = parser.GetModelName();
    if (record.modelName.empty()) record.modelName = monitor->deviceString;
    record.serialNumber = parser.GetSN();
    if (record.serialNumber.empty()) record.serialNumber = panoptel::detail::biosSerialNumber();
    records.push_back(std::move(record));
  }
  return records;
}

// ---------------------------------------------------------------- jobs

void RunJob(mc::PhysicalMonitorHandle handle, VcpJob& job) {
  switch (job.operation) {
    case 0: {
      const auto reply = mc::getVcpFeature(handle, job.vcpCode);
      if (reply) {
        job.value = static_cast<int>(reply->current);
        job.maximum = static_cast<int>(reply->maximum);
        job.result = 0;
      } else {
        job.result = -6;
      }
      return;
    }
    case 1: {
      const uint32_t value = static_cast<uint32_t>(job.value);
      platform::rpc::VerifyBudget budget;
      job.result = mc::setVcpFeature(handle, job.vcpCode, value) ? 0 : -6;
      if (!job.verify) return;
      // The peer's fields decide how long this monitor's worker is busy, so
      // they are bounded here (the job itself keeps what was sent).
      const int retryDelayMs = platform::rpc::boundedRetryDelayMs(job.retryDelayMs);
      const int retryCount = platform::rpc::boundedRetryCount(job.retryCount);
      job.result = -6;
      if (retryCount < 2) return;
      int count = 0;
      for (;;) {
        const auto reply = mc::getVcpFeature(handle, job.verifyCode);
        if (reply && reply->current == value) {
          job.result = 0;
          return;
        }
        if (!budget.allowsPause(retryDelayMs)) {
          job.result = -6;
          return;
        }
        budget.pause(retryDelayMs);
        mc::setVcpFeature(handle, job.vcpCode, value);
        if (++count >= retryCount - 1) {
          job.result = -6;
          return;
        }
      }
    }
    default:
      job.result = -4;
      return;
  }
}

// ---------------------------------------------------------------- entries

struct MonitorStore::Entry {
  std::vector<mc::PhysicalMonitor> physicalMonitors;  // never empty
  MonitorRecord record;

  std::mutex counterLock;
  int jobCounter = 0;

  std::mutex queueLock;
  std::condition_variable queueChanged;
  std::deque<VcpJob> queue;
  bool stopRequested = false;

  std::mutex resultLock;
  std::condition_variable resultPosted;
  std::vector<VcpJob> results;
  std::set<int> abandoned;  // jobs whose caller stopped waiting: dropped when done

  std::atomic<bool> removed{false};  // left the store; waiters answer -2
  std::thread worker;

  // Held while an RPC thread uses the handles outside the worker (the
  // capability request) and while they are released.
  std::mutex handleLock;

  ~Entry() {
    Stop();
    ReleaseHandles();
  }

  // Asks the worker to end after its current job; queued jobs stay in the
  // queue. Stop() also waits for it.
  void RequestStop() {
    {
      std::lock_guard<std::mutex> lock(queueLock);
      stopRequested = true;
    }
    queueChanged.notify_all();
  }
  void Stop() {
    RequestStop();
    if (worker.joinable()) worker.join();
  }

  // Starts the worker when none runs.
  void Start() {
    if (worker.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(queueLock);
      stopRequested = false;
    }
    worker = std::thread([this] { Work(); });
  }

  // The entry has left the store: its worker runs no further job and waiting
  // callers answer -2 at once.
  void MarkRemoved() {
    RequestStop();
    removed = true;
    {
      std::lock_guard<std::mutex> lock(resultLock);
    }
    resultPosted.notify_all();
  }

  // The caller of job `jobId` has gone: the job leaves the queue, or its
  // result is dropped when it is done, so nothing waits for collection forever.
  void Abandon(int jobId) {
    {
      std::lock_guard<std::mutex> lock(queueLock);
      for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (it->jobId == jobId) {
          queue.erase(it);
          return;
        }
      }
    }
    std::lock_guard<std::mutex> lock(resultLock);
    for (auto it = results.begin(); it != results.end(); ++it) {
      if (it->jobId == jobId) {
        results.erase(it);
        return;
      }
    }
    abandoned.insert(jobId);
  }

  void ReleaseHandles() {
    std::lock_guard<std::mutex> lock(handleLock);
    if (!physicalMonitors.empty()) mc::destroyPhysicalMonitors(physicalMonitors);
    physicalMonitors.clear();
  }

  // Runs the queued jobs one at a time in queue order: woken when a job is
  // queued, it starts the next one as soon as the last one has ended.
  void Work() {
    for (;;) {
      VcpJob job;
      {
        std::unique_lock<std::mutex> lock(queueLock);
        queueChanged.wait(lock, [&] { return stopRequested || !queue.empty(); });
        if (stopRequested) return;  // queued jobs stay for the next worker
        job = queue.front();
        queue.pop_front();
      }
      RunJob(physicalMonitors.front().handle, job);
      {
        std::lock_guard<std::mutex> lock(resultLock);
        if (abandoned.erase(job.jobId) == 0) results.push_back(job);
      }
      resultPosted.notify_all();
    }
  }
};

MonitorStore::MonitorStore() = default;

MonitorStore::~MonitorStore() { Shutdown(); }

int MonitorStore::FindMonitor(const std::wstring& modelName, const std::wstring& serialNumber) const {
  for (int i = static_cast<int>(entries_.size()) - 1; i >= 0; --i) {
    const MonitorRecord& r = entries_[static_cast<size_t>(i)]->record;
    if (r.modelName == modelName && r.serialNumber == serialNumber) return i;
  }
  return -1;
}

void MonitorStore::Refresh() {
  const std::vector<displays::MonitorHandle> handles = displays::enumDisplayMonitors();

  // Entries that leave the store: their workers finish their current job and
  // their handles are released after the store lock is given back, so a long
  // job of one monitor never holds up the calls of the others.
  std::vector<std::shared_ptr<Entry>> retired;
  {
    std::lock_guard<std::mutex> lock(storeLock_);
    if (shutDown_) return;
    const uint64_t now = systemClockMs();
    if (lastRefreshMs_ != 0 && now - lastRefreshMs_ <= kRefreshSkipMs) return;

    const std::vector<MonitorRecord> records = EnumerateMonitors();
    ++refreshCount_;

    std::vector<std::shared_ptr<Entry>> fresh;
    for (const displays::MonitorHandle handle : handles) {
      const auto count = mc::getNumberOfPhysicalMonitors(handle);
      if (!count || *count == 0) {
        // Every operation of an entry uses its first physical monitor, so a
        // display without one gets no entry.
        std::printf("Pirrel: display %#lx has no physical monitor; skipped\n", static_cast<unsigned long>(handle));
        continue;
      }
      auto physical = mc::getPhysicalMonitors(handle, *count);
      if (!physical || physical->empty()) {
        std::printf("Pirrel: physical monitors of display %#lx cannot be opened; skipped\n",
                    static_cast<unsigned long>(handle));
        continue;
      }
      const auto info = displays::getMonitorInfo(handle);
      const MonitorRecord* record = nullptr;
      if (info) {
        for (const auto& r : records) {
          if (r.gdiDeviceName == info->deviceName) {
            record = &r;
            break;
          }
        }
      }
      if (!record) {
        mc::destroyPhysicalMonitors(*physical);
        continue;
      }
      auto entry = std::make_shared<Entry>();
      entry->physicalMonitors = std::move(*physical);
      entry->record = *record;
      fresh.push_back(std::move(entry));
    }

    // Entries whose monitor is no longer found leave the store.
    for (size_t i = entries_.size(); i-- > 0;) {
      const auto& entry = entries_[i];
      const bool stays = std::any_of(fresh.begin(), fresh.end(),
                                     [&](const auto& f) { return sameIdentity(f->record, entry->record); });
      if (stays) continue;
      entry->MarkRemoved();
      retired.push_back(entry);
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // A monitor the store already had keeps its entry (handles, queue,
    // results, job counter, and its worker, which goes on with its queue in
    // order); the others are appended in enumeration order.
    const size_t kept = entries_.size();
    for (auto& f : fresh) {
      const bool known = std::any_of(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(kept),
                                     [&](const auto& e) { return sameIdentity(e->record, f->record); });
      if (known)
        f->ReleaseHandles();
      else
        entries_.push_back(std::move(f));
    }

    for (auto& entry : entries_) entry->Start();
    lastRefreshMs_ = systemClockMs();
  }

  for (auto& entry : retired) {
    entry->Stop();
    entry->ReleaseHandles();
  }
}

std::vector<MonitorRecord> MonitorStore::Snapshot() const {
  std::lock_guard<std::mutex> lock(storeLock_);
  std::vector<MonitorRecord> records;
  records.reserve(entries_.size());
  for (const auto& entry : entries_) records.push_back(entry->record);
  return records;
}

int MonitorStore::GetCapabilityString(const std::wstring& modelName, const std::wstring& serialNumber,
                                      std::string* out) {
  std::shared_ptr<Entry> entry;
  {
    std::lock_guard<std::mutex> lock(storeLock_);
    const int index = FindMonitor(modelName, serialNumber);
    if (index < 0) return -2;
    entry = entries_[static_cast<size_t>(index)];
  }
  // The exchange runs outside the store lock: a slow monitor holds up only
  // the callers of its own capability string.
  std::lock_guard<std::mutex> handles(entry->handleLock);
  if (entry->physicalMonitors.empty()) return -2;  // left the store meanwhile
  const mc::PhysicalMonitorHandle handle = entry->physicalMonitors.front().handle;

  uint32_t length = kAssumedCapabilityLength;
  for (int attempt = 0; attempt < kCapabilityLengthTries; ++attempt) {
    if (const auto got = mc::getCapabilitiesStringLength(handle)) {
      length = *got;
      break;
    }
    platform::sleepFor(kCapabilityRetrySleepMs);
  }
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  if (!mc::capabilitiesRequestAndCapabilitiesReply(handle, buffer.data(), length)) return -1;
  if (out) *out = std::string(buffer.data());
  return 0;
}

int MonitorStore::ProcessVCP(int clientId, const std::wstring& modelName, const std::wstring& serialNumber,
                             VcpJob& job, const std::function<bool()>& cancelled) {
  job.clientId = clientId;
  std::shared_ptr<Entry> entry;
  {
    std::lock_guard<std::mutex> lock(storeLock_);
    const int index = FindMonitor(modelName, serialNumber);
    if (index < 0) return -2;
    entry = entries_[static_cast<size_t>(index)];
    {
      std::lock_guard<std::mutex> counter(entry->counterLock);
      job.jobId = entry->jobCounter++;
    }
    {
      std::lock_guard<std::mutex> queue(entry->queueLock);
      entry->queue.push_back(job);
    }
  }
  entry->queueChanged.notify_all();

  const int jobId = job.jobId;
  auto takeResult = [&](std::vector<VcpJob>& results) -> bool {
    for (size_t i = results.size(); i-- > 0;) {
      if (results[i].jobId != jobId) continue;
      job = results[i];
      results.erase(results.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
    return false;
  };
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(storeLock_);
      const int index = FindMonitor(modelName, serialNumber);
      if (index < 0 || entries_[static_cast<size_t>(index)] != entry) return -2;
    }
    {
      std::unique_lock<std::mutex> lock(entry->resultLock);
      if (takeResult(entry->results)) return job.result;
      entry->resultPosted.wait_for(lock, kResultPoll, [&] {
        return entry->removed.load() ||
               std::any_of(entry->results.begin(), entry->results.end(),
                           [&](const VcpJob& j) { return j.jobId == jobId; });
      });
    }
    if (cancelled && cancelled()) {
      entry->Abandon(jobId);
      return -2;
    }
  }
}

size_t MonitorStore::uncollectedResults() const {
  std::lock_guard<std::mutex> lock(storeLock_);
  size_t n = 0;
  for (const auto& entry : entries_) {
    std::lock_guard<std::mutex> results(entry->resultLock);
    n += entry->results.size() + entry->abandoned.size();
  }
  return n;
}

void MonitorStore::Shutdown() {
  std::vector<std::shared_ptr<Entry>> entries;
  {
    std::lock_guard<std::mutex> lock(storeLock_);
    if (shutDown_) return;
    shutDown_ = true;
    entries.swap(entries_);
    for (auto& entry : entries) entry->MarkRemoved();
  }
  for (auto& entry : entries) {
    entry->Stop();
    entry->ReleaseHandles();
  }
}

}  // namespace pirrel
