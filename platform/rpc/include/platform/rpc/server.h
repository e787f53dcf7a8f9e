#pragma once
// The server side of local RPC: the call limit of an endpoint and a host that
// sets a gRPC server up in the three steps of the local RPC runtime (use the
// endpoint, register the interface, listen) and stops it from a handler.
//
// Typical service entry:
//   platform::rpc::ServiceHost host;
//   if (int s = host.useEndpoint("Ostrelink")) { printf("...failed with status code %d\n", s); return -1; }
//   if (int s = host.registerService(&service)) { ...; return -1; }
//   if (int s = host.listen()) { ...; return -1; }   // blocks until stopListening()
//   return 0;
// Every handler starts with `auto slot = host.calls().enter();` so that at
// most 10 calls run at once (the eleventh waits rather than being refused),
// and every polling loop in a handler checks ServerContext::IsCancelled().

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rpc/endpoint.h"

namespace grpc {
class Server;
class Service;
}  // namespace grpc

namespace platform::rpc {

// A counting semaphore: at most `limit` holders of a Slot at once; enter()
// blocks while the limit is reached. Thread-safe.
class CallLimiter {
 public:
  static constexpr int kDefaultLimit = 10;  // concurrent calls per endpoint
  explicit CallLimiter(int limit = kDefaultLimit);
  CallLimiter(const CallLimiter&) = delete;
  CallLimiter& operator=(const CallLimiter&) = delete;

  class Slot {
   public:
    Slot() = default;
    ~Slot();
    Slot(Slot&& other) noexcept;
    Slot& operator=(Slot&& other) noexcept;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

   private:
    friend class CallLimiter;
    explicit Slot(CallLimiter* owner) : owner_(owner) {}
    CallLimiter* owner_ = nullptr;
  };

  Slot enter();
  int inside() const;  // holders right now
  int limit() const { return limit_; }

 private:
  void leave();
  const int limit_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  int inside_ = 0;
};

// One gRPC server on one endpoint. Not copyable. The host does not own the
// registered services; they must outlive it. Destroying the host stops and
// shuts down the server, removes the socket and releases the endpoint lock.
// A server stopped by stopListening keeps the endpoint lock until shutdown()
// or the host's end: a service still finishing its jobs after it stopped
// serving keeps every new instance out until it lets go.
class ServiceHost {
 public:
  ServiceHost();
  ~ServiceHost();
  ServiceHost(const ServiceHost&) = delete;
  ServiceHost& operator=(const ServiceHost&) = delete;

  // Step 1: prepares the socket directory and takes the endpoint lock.
  // kOk, kDuplicateEndpoint (another instance owns the endpoint),
  // kAccessDenied (the directory is another user's), kInvalidEndpointFormat,
  // kCantCreateEndpoint, or kAlreadyListening when called twice.
  int useEndpoint(std::string_view endpoint, std::string* error = nullptr);

  // Step 2: kOk, kAlreadyRegistered for the same service twice,
  // kAlreadyListening after start(), kCallFailed for nullptr.
  int registerService(grpc::Service* service);

  // Step 3, in two halves. start() binds the socket (mode 0600) and serves:
  // kOk, kNotListening without useEndpoint, kAlreadyListening, or
  // kCantCreateEndpoint when gRPC cannot bind. wait() blocks until
  // stopListening(), then shuts the server down with the grace period and
  // returns kOk (kNotListening when not started), the endpoint still held.
  // listen() is start + wait.
  int start(std::string* error = nullptr);
  int wait();
  int listen(std::string* error = nullptr);

  // Asks the server to stop listening; returns at once, so a handler can
  // call it and still send its answer: the waiting thread does the shutdown.
  // kOk, or kNotListening when not listening. Any thread.
  int stopListening();

  // Unregisters the interfaces (no-op kept for the set-up's symmetry).
  int unregisterServices();

  // Stops and shuts down now (not from a handler: it waits for the running
  // calls, cancelled after the grace period), then releases the endpoint.
  // Idempotent.
  void shutdown();

  bool listening() const;
  CallLimiter& calls() { return calls_; }
  const std::string& path() const { return path_; }

  // How long running calls may finish after the stop (default 200 ms).
  void setShutdownGrace(std::chrono::milliseconds grace) { grace_ = grace; }

 private:
  void stopServer();  // the server's end, the endpoint kept

  mutable std::mutex mutex_;
  std::condition_variable stopChanged_;
  EndpointLock lock_;
  std::string path_;
  std::vector<grpc::Service*> services_;
  std::unique_ptr<grpc::Server> server_;
  bool stopRequested_ = false;
  bool shutDown_ = false;
  std::chrono::milliseconds grace_{200};
  CallLimiter calls_;
};

}  // namespace platform::rpc
