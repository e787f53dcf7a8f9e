#include "platform/rpc/servicestart.h"

#include <algorithm>
#include <utility>

#include "platform/desk.h"
#include "platform/process.h"
#include "platform/rpc/endpoint.h"

namespace platform::rpc {

namespace {

namespace process = platform::process;
using Clock = ServiceStarter::Clock;

constexpr int64_t kRetryPauseMs = 100;
constexpr int kRenewEveryTries = 200;
constexpr auto kRestartSpacing = std::chrono::milliseconds(1000);
// A found process that does not answer for this long and does not hold the
// endpoint is not the service: one is started beside it.
constexpr auto kUnansweredGrace = std::chrono::milliseconds(500);
// Without a program to start, waiting is only worth it in case another
// client starts the service meanwhile.
constexpr auto kNoProgramBound = std::chrono::milliseconds(1000);

}  // namespace

ServiceStarter::ServiceStarter(Service service, Hooks hooks) : service_(std::move(service)), hooks_(std::move(hooks)) {}

bool ServiceStarter::isService(int pid) const {
  const auto image = process::imageName(pid);
  return image && std::find(service_.images.begin(), service_.images.end(), *image) != service_.images.end();
}

int ServiceStarter::findService(int except) const {
  // The image names first (cheap), the machine only for those that match.
  std::vector<std::pair<int, size_t>> named;  // pid, index of its image name
  for (const int pid : process::runningProcessIds()) {
    if (pid == 0 || pid == except) continue;
    const auto image = process::imageName(pid);
    if (!image) continue;
    const auto it = std::find(service_.images.begin(), service_.images.end(), *image);  // exact, case included
    if (it != service_.images.end()) named.emplace_back(pid, static_cast<size_t>(it - service_.images.begin()));
  }
  for (size_t i = 0; i < service_.images.size(); ++i)
    for (const auto& [pid, index] : named)
      if (index == i && isPeerProcess(pid)) return pid;
  return 0;
}

bool ServiceStarter::holds() const {
  return registered_ && servicePid_ != 0 && process::isRunning(servicePid_) && isService(servicePid_);
}

bool ServiceStarter::ensure(std::chrono::milliseconds bound) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (holds()) return true;
  // The service we registered with has gone: whether another one runs
  // (started by another client) or not, register anew, so that its stop
  // rule counts this process.
  return run(bound);
}

bool ServiceStarter::startAndRegister(std::chrono::milliseconds bound) {
  std::lock_guard<std::mutex> lock(mutex_);
  return run(bound);
}

bool ServiceStarter::takeRegistration() {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool held = holds();
  registered_ = false;
  return held;
}

int ServiceStarter::servicePid() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return servicePid_;
}

bool ServiceStarter::run(std::chrono::milliseconds bound) {
  registered_ = false;
  servicePid_ = 0;
  const auto started = Clock::now();
  auto deadline = started + bound;
  int candidate = 0;  // the service process counted on
  bool ours = false;  // started by this run
  int stale = 0;      // a found process that did not answer
  auto since = started;  // when the candidate was found or started
  auto lastStart = started;
  bool startFailed = false;

  auto startProgram = [&] {
    lastStart = Clock::now();
    process::StartOptions options;
    options.detached = true;
    options.hidden = true;
    std::string error;
    const auto pid = process::start(service_.program, options, &error);
    if (pid) {
      candidate = *pid;
      ours = true;
      since = lastStart;
      return;
    }
    candidate = 0;
    ours = false;
    if (!startFailed && hooks_.onStartFailed) hooks_.onStartFailed(service_.program, error);
    startFailed = true;
    deadline = std::min(deadline, started + kNoProgramBound);
  };
  // The running service, or a new one.
  auto findOrStart = [&] {
    if (candidate != 0 && process::isRunning(candidate)) return;
    lastStart = Clock::now();
    candidate = findService(stale);
    if (candidate != 0) {
      ours = false;
      since = lastStart;
      return;
    }
    startProgram();
  };

  findOrStart();
  int attempts = 1;
  int counter = 1;
  bool registered = hooks_.registerOnce(deadline);
  while (!registered) {
    const auto now = Clock::now();
    if (now >= deadline) {
      if (hooks_.onGiveUp) hooks_.onGiveUp(attempts, bound);
      return false;
    }
    const bool gone = candidate == 0 || !process::isRunning(candidate);
    if (counter == kRenewEveryTries) {
      findOrStart();
      counter = 0;
    } else if (gone && now - lastStart >= kRestartSpacing) {
      findOrStart();
    } else if (!gone && !ours && now - since >= kUnansweredGrace && !endpointHeld(service_.endpoint)) {
      stale = candidate;
      startProgram();
    }
    if (hooks_.onRetry) hooks_.onRetry(counter);
    platform::sleepFor(kRetryPauseMs);
    registered = hooks_.registerOnce(deadline);
    ++counter;
    ++attempts;
  }

  // The process that answered: the candidate while it runs as the service,
  // else the service that runs now (a stale one only when it is the last).
  if (candidate != 0 && process::isRunning(candidate) && isService(candidate)) {
    servicePid_ = candidate;
  } else {
    servicePid_ = findService(stale);
    if (servicePid_ == 0) servicePid_ = findService();
  }
  registered_ = true;
  if (hooks_.onRegistered) hooks_.onRegistered();
  return true;
}

}  // namespace platform::rpc
