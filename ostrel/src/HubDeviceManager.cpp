#include "HubDeviceManager.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <thread>

#include "HubDevice.h"
#include "platform/desk.h"
#include "platform/hubbridge.h"
#include "platform/text.h"

namespace ostrel {

namespace hb = platform::hubbridge;

namespace {

constexpr uint64_t kRefreshSkipMs = 500;
constexpr int kProgressIntervalMs = 100;
// How often a waiting caller looks whether its client has gone; the result
// itself wakes it at once.
constexpr auto kCancelPoll = std::chrono::milliseconds(50);

uint64_t systemClockMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// The progress interval under TAVIMO_TIME_SCALE, at least 1 ms.
std::chrono::microseconds progressInterval() {
  const double us = kProgressIntervalMs * 1000.0 * platform::timeScale();
  return std::chrono::microseconds(std::max<long long>(1000, static_cast<long long>(us)));
}

bool sameIdentity(const HubDisplayRecord& r, const MonitorIdentity& id) {
  return r.modelName == id.modelName && r.serialNumber == id.serialNumber;
}

// The job's result for how a device operation ended.
int resultOf(HubOutcome outcome, int failure) {
  switch (outcome) {
    case HubOutcome::kDone:
      return kOk;
    case HubOutcome::kGone:
      return kNoDevice;
    case HubOutcome::kFailed:
      break;
  }
  return failure;
}

void setVcpWithVerification(const HubLocation& device, HubJob& job) {
  platform::rpc::VerifyBudget budget;  // one peer's job never holds its hub long
  HubOutcome written;
  {
    std::lock_guard<std::mutex> io(IoLock());
    written = HubSetVcp(device, job.vcpCode, job.value);
  }
  if (!job.verify || written == HubOutcome::kGone) {
    job.result = resultOf(written, kExchangeFailed);
    return;
  }
  job.result = kExchangeFailed;
  const int attempts = BoundedRetryCount(job.retryCount) - 1;
  const int delayMs = BoundedRetryDelayMs(job.retryDelayMs);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    int current = 0, maximum = 0;
    HubOutcome read;
    {
      std::lock_guard<std::mutex> io(IoLock());
      read = HubGetVcp(device, job.verifyCode, &current, &maximum);
    }
    if (read == HubOutcome::kGone) {
      job.result = kNoDevice;
      return;
    }
    if (read == HubOutcome::kDone && current == job.value) {
      job.result = kOk;
      return;
    }
    if (!budget.allowsPause(delayMs)) return;
    budget.pause(delayMs);
    std::lock_guard<std::mutex> io(IoLock());
    if (HubSetVcp(device, job.vcpCode, job.value) == HubOutcome::kGone) {
      job.result = kNoDevice;
      return;
    }
  }
}

void updateFirmware(const HubLocation& device, HubJob& job) {
  // The image is read before the I/O lock, so a slow or odd file holds up
  // only this device.
  std::string error;
  const auto image = ReadFirmwareImage(job.filePath, &error);
  if (!image) {
    std::printf("Ostrel: firmware image \"%s\" refused: %s\n", job.filePath.c_str(), error.c_str());
    job.result = kUpdateFailed;
    return;
  }
  JobProgress* progress = job.progress.get();
  HubOutcome outcome;
  {
    std::lock_guard<std::mutex> io(IoLock());
    outcome = job.operation == kScalerUpdate
                  ? HubUpdateScalerFirmware(device, *image, job.dw_wp_addr, job.dw_pp_addr, job.w_start_bank,
                                            job.w_bank_num, progress)
                  : HubUpdateHubFirmware(device, *image, progress);
  }
  job.result = resultOf(outcome, kUpdateFailed);
}

}  // namespace

std::vector<HubDisplayRecord> EnumerateDevices() {
  std::lock_guard<std::mutex> io(IoLock());
  std::vector<HubDisplayRecord> records;
  const int count = hb::CloseDevice() != 0 ? hb::AvailableDevices() : 0;
  for (int i = 0; i < count; ++i) {
    HubDisplayRecord record;
    FindHidIndex(i, &record.location);
    HubQuerySerialNumber(record.location, &record.serialNumber);
    records.push_back(std::move(record));
  }
  return records;
}

void RunDeviceJob(const HubLocation& device, HubJob& job) {
  switch (job.operation) {
    case kGetVcp: {
      std::lock_guard<std::mutex> io(IoLock());
      job.result = resultOf(HubGetVcp(device, job.vcpCode, &job.value, &job.maximum), kExchangeFailed);
      return;
    }
    case kSetVcp:
      setVcpWithVerification(device, job);
      return;
    case kCapabilityString:
    case kScalerVersion:
    case kHubVersion: {
      std::lock_guard<std::mutex> io(IoLock());
      const HubOutcome outcome = job.operation == kCapabilityString ? HubReadCapabilityString(device, &job.text)
                                 : job.operation == kScalerVersion  ? HubReadScalerVersion(device, &job.text)
                                                                    : HubReadHubVersion(device, &job.text);
      job.result = resultOf(outcome, kExchangeFailed);
      return;
    }
    case kScalerUpdate:
    case kHubUpdate:
      updateFirmware(device, job);
      return;
    case kSendCommand: {
      // The command's delay passes with the device closed and the I/O lock
      // released: it is the scaler's time to act, and other hubs are served
      // meanwhile.
      HubOutcome outcome;
      {
        std::lock_guard<std::mutex> io(IoLock());
        outcome = HubWriteCommand(device, job.command);
      }
      if (outcome == HubOutcome::kDone) platform::sleepFor(BoundedCommandDelayMs(job.commandDelayMs));
      job.result = resultOf(outcome, kExchangeFailed);
      return;
    }
    case kQueryCommand: {
      std::lock_guard<std::mutex> io(IoLock());
      job.result = resultOf(
          HubTransactCommand(device, job.command, BoundedCommandDelayMs(job.commandDelayMs), &job.reply),
          kExchangeFailed);
      return;
    }
    default:
      job.result = kUnknownOperation;
      return;
  }
}

// ---------------------------------------------------------------- entries

struct HubDeviceManager::Ticket {
  enum State { kQueued, kRunning, kDone, kDropped };
  std::mutex lock;
  std::condition_variable changed;
  State state = kQueued;
  HubJob job;

  void set(State s) {
    {
      std::lock_guard<std::mutex> l(lock);
      state = s;
    }
    changed.notify_all();
  }
};

struct HubDeviceManager::Entry {
  HubDisplayRecord record;  // written under the list lock and `lock`
  const std::function<void(const HubLocation&, HubJob&)>* run = nullptr;

  std::mutex lock;  // jobCounter, queue, stopRequested, record.location
  std::condition_variable wake;
  int jobCounter = 0;
  std::deque<std::shared_ptr<Ticket>> queue;
  bool stopRequested = false;
  std::thread worker;

  ~Entry() {
    RequestStop();
    Join();
  }

  void Start(const std::function<void(const HubLocation&, HubJob&)>* backendRun) {
    if (worker.joinable()) return;  // an entry kept by a refresh goes on with its worker
    run = backendRun;
    worker = std::thread([this] { Work(); });
  }

  // The worker ends after its running job; queued jobs stay in the queue.
  void RequestStop() {
    {
      std::lock_guard<std::mutex> l(lock);
      stopRequested = true;
    }
    wake.notify_all();
  }

  // No time limit: a worker in the middle of a firmware update is waited for.
  void Join() {
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
  }

  void Work() {
    for (;;) {
      std::shared_ptr<Ticket> ticket;
      HubLocation device;
      {
        std::unique_lock<std::mutex> l(lock);
        wake.wait(l, [&] { return stopRequested || !queue.empty(); });
        if (stopRequested) return;
        ticket = queue.front();
        queue.pop_front();
        device = record.location;  // where the last refresh found the device
      }
      HubJob job;
      {
        std::lock_guard<std::mutex> l(ticket->lock);
        ticket->state = Ticket::kRunning;
        job = ticket->job;
      }
      ticket->changed.notify_all();
      (*run)(device, job);
      {
        std::lock_guard<std::mutex> l(ticket->lock);
        ticket->job = std::move(job);
        ticket->state = Ticket::kDone;
      }
      ticket->changed.notify_all();
    }
  }

  // The caller of `ticket` has gone: a queued job leaves the queue.
  void Abandon(const std::shared_ptr<Ticket>& ticket) {
    std::lock_guard<std::mutex> l(lock);
    queue.erase(std::remove(queue.begin(), queue.end(), ticket), queue.end());
  }

  // The entry leaves the list: its worker takes no further job and its
  // queued jobs are answered -2 at once.
  void Retire() {
    RequestStop();
    std::deque<std::shared_ptr<Ticket>> dropped;
    {
      std::lock_guard<std::mutex> l(lock);
      dropped.swap(queue);
    }
    for (auto& t : dropped) t->set(Ticket::kDropped);
  }
};

HubDeviceManager::HubDeviceManager() : HubDeviceManager(Backend{}) {}

HubDeviceManager::HubDeviceManager(Backend backend) : backend_(std::move(backend)) {
  if (!backend_.enumerate) backend_.enumerate = &EnumerateDevices;
  if (!backend_.run) backend_.run = &RunDeviceJob;
}

HubDeviceManager::~HubDeviceManager() { Shutdown(); }

int HubDeviceManager::FindDevice(const MonitorIdentity& device) const {
  for (int i = static_cast<int>(devices_.size()) - 1; i >= 0; --i)
    if (sameIdentity(devices_[static_cast<size_t>(i)]->record, device)) return i;
  return -1;
}

void HubDeviceManager::Refresh() {
  std::unique_lock<std::mutex> one(refreshLock_);
  {
    std::lock_guard<std::mutex> list(listLock_);
    if (shutDown_) return;
    if (systemClockMs() - lastRefreshMs_ <= kRefreshSkipMs) return;
  }
  // Outside the list lock: the enumeration takes the I/O lock, which a
  // running firmware update holds to its end, and callers go on meanwhile.
  std::vector<HubDisplayRecord> records = backend_.enumerate();
  ++refreshCount_;

  std::vector<std::shared_ptr<Entry>> retired;
  {
    std::lock_guard<std::mutex> list(listLock_);
    if (shutDown_) return;
    // The last old entry of an identity goes on as the last new entry of
    // that identity (queue, job counter, worker); every other new entry
    // starts empty, so a job is never copied and runs once. Old entries not
    // taken over leave the list.
    std::map<std::pair<std::wstring, std::wstring>, std::shared_ptr<Entry>> lastOld;
    for (const auto& entry : devices_) lastOld[{entry->record.modelName, entry->record.serialNumber}] = entry;
    std::vector<std::shared_ptr<Entry>> fresh(records.size());
    for (size_t i = records.size(); i-- > 0;) {
      auto it = lastOld.find({records[i].modelName, records[i].serialNumber});
      if (it != lastOld.end() && it->second) {
        fresh[i] = std::move(it->second);  // taken: the earlier ones of this identity start empty
      } else {
        fresh[i] = std::make_shared<Entry>();
      }
      std::lock_guard<std::mutex> l(fresh[i]->lock);
      fresh[i]->record = std::move(records[i]);
    }
    for (auto& entry : devices_) {
      if (std::find(fresh.begin(), fresh.end(), entry) != fresh.end()) continue;
      entry->Retire();
      retired.push_back(entry);
    }
    devices_ = std::move(fresh);
    for (auto& entry : devices_) entry->Start(&backend_.run);
    lastRefreshMs_ = systemClockMs();
  }
  one.unlock();
  // A device that left may still be running a job: only this caller waits.
  for (auto& entry : retired) entry->Join();
}

std::vector<HubDisplayRecord> HubDeviceManager::Snapshot() const {
  std::lock_guard<std::mutex> list(listLock_);
  std::vector<HubDisplayRecord> records;
  records.reserve(devices_.size());
  for (const auto& entry : devices_) records.push_back(entry->record);
  return records;
}

std::shared_ptr<HubDeviceManager::Ticket> HubDeviceManager::Push(const MonitorIdentity& device, const HubJob& job,
                                                                 std::shared_ptr<Entry>* entryOut) {
  std::lock_guard<std::mutex> list(listLock_);
  if (shutDown_) return nullptr;
  const int index = FindDevice(device);
  if (index < 0) return nullptr;
  auto entry = devices_[static_cast<size_t>(index)];
  auto ticket = std::make_shared<Ticket>();
  ticket->job = job;
  {
    std::lock_guard<std::mutex> l(entry->lock);
    ticket->job.jobId = entry->jobCounter++;
    entry->queue.push_back(ticket);
  }
  entry->wake.notify_all();
  *entryOut = std::move(entry);
  return ticket;
}

int HubDeviceManager::RunJob(const MonitorIdentity& device, HubJob& job, const Cancelled& cancelled) {
  std::shared_ptr<Entry> entry;
  const auto ticket = Push(device, job, &entry);
  if (!ticket) return kNoDevice;
  std::unique_lock<std::mutex> l(ticket->lock);
  for (;;) {
    if (ticket->state == Ticket::kDone) {
      job = ticket->job;
      return job.result;
    }
    if (ticket->state == Ticket::kDropped) return kNoDevice;
    ticket->changed.wait_for(l, kCancelPoll);
    if (cancelled && ticket->state < Ticket::kDone && cancelled()) {
      l.unlock();
      entry->Abandon(ticket);
      return kNoDevice;
    }
  }
}

int HubDeviceManager::RunFirmwareJob(const MonitorIdentity& device, HubJob& job, const Report& report,
                                     const Cancelled& cancelled) {
  auto progress = std::make_shared<JobProgress>();
  HubJob queued = job;
  queued.progress = progress;
  std::shared_ptr<Entry> entry;
  const auto ticket = Push(device, queued, &entry);
  if (!ticket) return kNoDevice;

  // Ends when this caller's own job has its result, the device has left the
  // list, or the caller has gone. The progress is the job's own and is read
  // without any lock, so a refresh waiting for the update stalls nothing.
  const auto interval = progressInterval();
  std::unique_lock<std::mutex> l(ticket->lock);
  for (;;) {
    if (ticket->state == Ticket::kDone) break;
    if (ticket->state == Ticket::kDropped) return kNoDevice;
    const bool running = ticket->state == Ticket::kRunning;
    l.unlock();
    if (cancelled && cancelled()) {
      entry->Abandon(ticket);
      return kNoDevice;
    }
    // 1.0 is reported once, when the update has ended.
    if (running && report) {
      const float fraction = progress->fraction.load();
      if (fraction < 1.0f && !report(fraction)) {
        entry->Abandon(ticket);
        return kNoDevice;
      }
    }
    l.lock();
    ticket->changed.wait_for(l, interval, [&] { return ticket->state >= Ticket::kDone; });
  }
  HubJob done = ticket->job;
  l.unlock();
  if (report) report(1.0f);
  done.progress.reset();
  job = std::move(done);
  return job.result;
}

void HubDeviceManager::Shutdown() {
  std::vector<std::shared_ptr<Entry>> entries;
  {
    std::lock_guard<std::mutex> list(listLock_);
    if (shutDown_) return;
    shutDown_ = true;
    entries.swap(devices_);
    for (auto& entry : entries) entry->Retire();
  }
  for (auto& entry : entries) entry->Join();
}

}  // namespace ostrel
