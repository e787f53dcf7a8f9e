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

void setVcpWithVerification(int device, HubJob& job) {
  platform::rpc::VerifyBudget budget;  // one peer's job never holds its hub (and a refresh, every hub) long
  bool written;
  {
    std::lock_guard<std::mutex> io(IoLock());
    written = HubSetVcp(device, job.vcpCode, job.value);
  }
  if (!job.verify) {
    job.result = written ? kOk : kExchangeFailed;
    return;
  }
  job.result = kExchangeFailed;
  const int attempts = BoundedRetryCount(job.retryCount) - 1;
  const int delayMs = BoundedRetryDelayMs(job.retryDelayMs);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    int current = 0, maximum = 0;
    bool read;
    {
      std::lock_guard<std::mutex> io(IoLock());
      read = HubGetVcp(device, job.verifyCode, &current, &maximum);
    }
    if (read && current == job.value) {
      job.result = kOk;
      return;
    }
    if (!budget.allowsPause(delayMs)) return;
    budget.pause(delayMs);
    std::lock_guard<std::mutex> io(IoLock());
    HubSetVcp(device, job.vcpCode, job.value);
  }
}

void updateFirmware(int device, HubJob& job) {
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
  bool ok;
  {
    std::lock_guard<std::mutex> io(IoLock());
    ok = job.operation == kScalerUpdate
             ? HubUpdateScalerFirmware(device, *image, job.dw_wp_addr, job.dw_pp_addr, job.w_start_bank,
                                       job.w_bank_num, progress)
             : HubUpdateHubFirmware(device, *image, progress);
  }
  job.result = ok ? kOk : kUpdateFailed;
}

}  // namespace

std::vector<HubDisplayRecord> EnumerateDevices() {
  std::lock_guard<std::mutex> io(IoLock());
  std::vector<HubDisplayRecord> records;
  const int count = hb::CloseDevice() != 0 ? hb::AvailableDevices() : 0;
  for (int i = 0; i < count; ++i) {
    HubDisplayRecord record;
    HubQuerySerialNumber(i, &record.serialNumber);
    records.push_back(std::move(record));
  }
  return records;
}

void RunDeviceJob(int device, HubJob& job) {
  switch (job.operation) {
    case kGetVcp: {
      std::lock_guard<std::mutex> io(IoLock());
      job.result = HubGetVcp(device, job.vcpCode, &job.value, &job.maximum) ? kOk : kExchangeFailed;
      return;
    }
    case kSetVcp:
      setVcpWithVerification(device, job);
      return;
    case kCapabilityString:
    case kScalerVersion:
    case kHubVersion: {
      std::lock_guard<std::mutex> io(IoLock());
      const bool ok = job.operation == kCapabilityString ? HubReadCapabilityString(device, &job.text)
                      : job.operation == kScalerVersion  ? HubReadScalerVersion(device, &job.text)
                                                         : HubReadHubVersion(device, &job.text);
      job.result = ok ? kOk : kExchangeFailed;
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
      bool ok;
      {
        std::lock_guard<std::mutex> io(IoLock());
        ok = HubWriteCommand(device, job.command);
      }
      if (ok) platform::sleepFor(BoundedCommandDelayMs(job.commandDelayMs));
      job.result = ok ? kOk : kExchangeFailed;
      return;
    }
    case kQueryCommand: {
      std::lock_guard<std::mutex> io(IoLock());
      job.result = HubTransactCommand(device, job.command, BoundedCommandDelayMs(job.commandDelayMs), &job.reply)
                       ? kOk
                       : kExchangeFailed;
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
  HubDisplayRecord record;
  int index = 0;  // position in the list: the device number of the operations
  const std::function<void(int, HubJob&)>* run = nullptr;

  std::mutex lock;  // jobCounter, queue, stopRequested
  std::condition_variable wake;
  int jobCounter = 0;
  std::deque<std::shared_ptr<Ticket>> queue;
  bool stopRequested = false;
  std::thread worker;

  void Work() {
    for (;;) {
      std::shared_ptr<Ticket> ticket;
      {
        std::unique_lock<std::mutex> l(lock);
        wake.wait(l, [&] { return stopRequested || !queue.empty(); });
        if (stopRequested) return;  // queued jobs stay for the next worker
        ticket = queue.front();
        queue.pop_front();
      }
      HubJob job;
      {
        std::lock_guard<std::mutex> l(ticket->lock);
        ticket->state = Ticket::kRunning;
        job = ticket->job;
      }
      ticket->changed.notify_all();
      (*run)(index, job);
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

  // The entry leaves the list: its queued jobs are answered -2.
  void DropQueued() {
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

void HubDeviceManager::StopWorkers() {
  for (auto& entry : devices_) {
    {
      std::lock_guard<std::mutex> l(entry->lock);
      entry->stopRequested = true;
    }
    entry->wake.notify_all();
  }
  // No time limit: a worker in the middle of a firmware update is waited for.
  for (auto& entry : devices_)
    if (entry->worker.joinable()) entry->worker.join();
}

void HubDeviceManager::StartWorkers() {
  for (size_t i = 0; i < devices_.size(); ++i) {
    Entry* e = devices_[i].get();
    {
      std::lock_guard<std::mutex> l(e->lock);
      e->stopRequested = false;
    }
    e->index = static_cast<int>(i);
    e->run = &backend_.run;
    e->worker = std::thread([e] { e->Work(); });
  }
}

void HubDeviceManager::Refresh() {
  std::lock_guard<std::mutex> list(listLock_);
  if (shutDown_) return;
  const uint64_t now = systemClockMs();
  if (now - lastRefreshMs_ <= kRefreshSkipMs) return;

  StopWorkers();
  std::vector<HubDisplayRecord> records = backend_.enumerate();
  ++refreshCount_;

  // The last old entry of an identity goes on as the last new entry of that
  // identity (queue, job counter); every other new entry starts empty, so a
  // job is never copied and runs once. Old entries not taken over leave the
  // list, and their waiting callers get -2.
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
    fresh[i]->record = std::move(records[i]);
  }
  for (const auto& entry : devices_)
    if (std::find(fresh.begin(), fresh.end(), entry) == fresh.end()) entry->DropQueued();
  devices_ = std::move(fresh);

  StartWorkers();
  lastRefreshMs_ = systemClockMs();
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
  std::lock_guard<std::mutex> list(listLock_);
  if (shutDown_) return;
  shutDown_ = true;
  StopWorkers();
  for (auto& entry : devices_) entry->DropQueued();
  devices_.clear();
}

}  // namespace ostrel
