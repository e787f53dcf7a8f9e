#include "platform/rpc/server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>

namespace platform::rpc {

CallLimiter::CallLimiter(int limit) : limit_(limit < 1 ? 1 : limit) {}

CallLimiter::Slot::~Slot() {
  if (owner_) owner_->leave();
}

CallLimiter::Slot::Slot(Slot&& other) noexcept : owner_(other.owner_) { other.owner_ = nullptr; }

CallLimiter::Slot& CallLimiter::Slot::operator=(Slot&& other) noexcept {
  if (this != &other) {
    if (owner_) owner_->leave();
    owner_ = other.owner_;
    other.owner_ = nullptr;
  }
  return *this;
}

CallLimiter::Slot CallLimiter::enter() {
  std::unique_lock<std::mutex> lock(mutex_);
  freed_.wait(lock, [this] { return inside_ < limit_; });
  ++inside_;
  return Slot(this);
}

int CallLimiter::inside() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inside_;
}

void CallLimiter::leave() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    --inside_;
  }
  freed_.notify_one();
}

ServiceHost::ServiceHost() = default;

ServiceHost::~ServiceHost() { shutdown(); }

int ServiceHost::useEndpoint(std::string_view endpoint, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (lock_.held() || server_) return kAlreadyListening;
  if (int s = lock_.acquire(endpoint, error)) return s;
  path_ = socketPath(endpoint);
  return kOk;
}

int ServiceHost::registerService(grpc::Service* service) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!service) return kCallFailed;
  if (server_) return kAlreadyListening;
  if (std::find(services_.begin(), services_.end(), service) != services_.end()) return kAlreadyRegistered;
  services_.push_back(service);
  return kOk;
}

int ServiceHost::start(std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!lock_.held() || shutDown_) return kNotListening;
  if (server_) return kAlreadyListening;
  // We own the endpoint (its lock), so a socket file left behind is stale.
  ::unlink(path_.c_str());
  grpc::ServerBuilder builder;
  builder.AddListeningPort("unix:" + path_, grpc::InsecureServerCredentials());
  for (auto* s : services_) builder.RegisterService(s);
  server_ = builder.BuildAndStart();
  if (!server_) {
    if (error) *error = "cannot bind the endpoint socket: " + path_;
    return kCantCreateEndpoint;
  }
  // The directory is already closed to others; the socket is too.
  ::chmod(path_.c_str(), 0600);
  stopRequested_ = false;
  return kOk;
}

int ServiceHost::wait() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!server_) return kNotListening;
    stopChanged_.wait(lock, [this] { return stopRequested_ || shutDown_; });
  }
  stopServer();
  return kOk;
}

int ServiceHost::listen(std::string* error) {
  if (int s = start(error)) return s;
  return wait();
}

int ServiceHost::stopListening() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!server_ || stopRequested_ || shutDown_) return kNotListening;
    stopRequested_ = true;
  }
  stopChanged_.notify_all();
  return kOk;
}

int ServiceHost::unregisterServices() { return kOk; }

void ServiceHost::stopServer() {
  std::unique_ptr<grpc::Server> server;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shutDown_) return;
    shutDown_ = true;
    stopRequested_ = true;
    server = std::move(server_);
  }
  stopChanged_.notify_all();
  if (server) {
    server->Shutdown(std::chrono::system_clock::now() + grace_);
    server->Wait();
    ::unlink(path_.c_str());
  }
}

void ServiceHost::shutdown() {
  stopServer();
  std::lock_guard<std::mutex> lock(mutex_);
  lock_.release();
}

bool ServiceHost::listening() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return server_ && !stopRequested_;
}

}  // namespace platform::rpc
