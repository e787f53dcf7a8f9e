#pragma once
// The client side of a listener service's life, shared by both client
// libraries: find the service's process on this machine, start the service
// when none runs, and register this process with it, within a bound.
//
// A start-and-register:
//  1. looks for the service (its image names in order, exact, letter case
//     included, among the processes of this machine in the sense of
//     isPeerProcess()); when none runs, starts the program;
//  2. registers (one call, which must answer before the bound ends); while
//     that fails it pauses 100 ms (sleepFor) and tries again, and
//     - every 200 tries repeats step 1 (the "renewal"),
//     - starts the service again when the process it counts on has ended (a
//       failed set-up, a stop by another client's release), at most once a
//       second,
//     - starts its own service when a process it found (not one it started)
//       has not answered for half a second and does not hold the service's
//       endpoint (a process that only has the name). A service that is
//       stopping, still finishing its last job, holds the endpoint until it
//       exits: it is waited for, and the service is started again once it
//       has ended, so two instances never run at once;
//  3. gives up when the bound has passed, or after a second when the program
//     cannot be started at all.
// The bound is 5 s at a client's construction and 2 s when a later call finds
// the service gone, so a missing service costs a caller seconds.
//
// Thread-safe: one start-and-register at a time; a caller that arrives
// meanwhile waits for it and then finds the registration made.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform::rpc {

inline constexpr std::chrono::milliseconds kFirstStartBound{5000};
inline constexpr std::chrono::milliseconds kLaterStartBound{2000};

class ServiceStarter {
 public:
  using Clock = std::chrono::steady_clock;

  struct Service {
    std::vector<std::string> images;  // Windows image names, searched in this order
    std::string program;              // what process::start is given
    std::string endpoint;             // the endpoint the service holds while it runs
  };

  // The client's own parts of a start-and-register (each may be empty but
  // registerOnce).
  struct Hooks {
    // One registration call, which must answer by `deadline`; true when the
    // service registered this process.
    std::function<bool(Clock::time_point deadline)> registerOnce;
    // Before each pause, with the try counter: 1 to 199, then 0 to 199 after
    // every renewal.
    std::function<void(int counter)> onRetry;
    // The bound has passed: `attempts` registrations were tried.
    std::function<void(int attempts, std::chrono::milliseconds bound)> onGiveUp;
    // The program could not be started (once per start-and-register).
    std::function<void(const std::string& program, const std::string& error)> onStartFailed;
    std::function<void()> onRegistered;
  };

  ServiceStarter(Service service, Hooks hooks);
  ServiceStarter(const ServiceStarter&) = delete;
  ServiceStarter& operator=(const ServiceStarter&) = delete;

  // True at once while the registration holds: made with a service process
  // that still runs. Otherwise a start-and-register within `bound`.
  bool ensure(std::chrono::milliseconds bound);

  // A start-and-register within `bound`, whatever the state (construction).
  bool startAndRegister(std::chrono::milliseconds bound);

  // True when the registration holds; it is then given up, and the caller
  // sends its release.
  bool takeRegistration();

  // The process the registration was made with (0 when none is known).
  int servicePid() const;

  // The first running process of this machine that is the service (image
  // names in order), other than `except`; 0 when there is none.
  int findService(int except = 0) const;

 private:
  bool isService(int pid) const;
  bool holds() const;  // mutex_ held
  bool run(std::chrono::milliseconds bound);  // mutex_ held

  const Service service_;
  const Hooks hooks_;
  mutable std::mutex mutex_;
  bool registered_ = false;
  int servicePid_ = 0;
};

}  // namespace platform::rpc
