// The video-port client: binds to Pirrel over local RPC, starting it when it
// does not run, and maps each call onto one procedure of the interface.
#include "pirrelink/Pirrelink.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

#include <grpcpp/client_context.h>

#include "pirrelink.grpc.pb.h"
#include "platform/process.h"
#include "platform/rpc/client.h"
#include "platform/rpc/endpoint.h"
#include "platform/rpc/servicestart.h"
#include "platform/rpc/wire.h"

namespace pb = tavimo::pirrelink;
namespace rpc = platform::rpc;
namespace process = platform::process;

namespace {

constexpr const char* kEndpoint = "Pirrelink";
constexpr const char* kServiceImage = "Pirrel.exe";
constexpr const char* kServiceProgram = "Pirrel";

// Live objects in this process: the service counts processes, not objects,
// so only the last object of a process releases it.
std::atomic<int> gLiveObjects{0};

}  // namespace

class PirrelinkImpl {
 public:
  PirrelinkImpl()
      : processId_(process::currentProcessId()), starter_({{kServiceImage}, kServiceProgram, kEndpoint}, hooks()) {}

  // Makes sure the service runs and this process is registered with it; false
  // when that could not be done within the bound.
  bool EnsureListener(std::chrono::milliseconds bound) { return starter_.ensure(bound); }

  // Sends the release when this process registered and the service still runs.
  void Release() {
    if (!starter_.takeRegistration()) return;
    auto stub = Stub();
    if (!stub) return;
    grpc::ClientContext context;
    context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(5));
    pb::ReleaseClientRequest request;
    request.set_process_id(processId_);
    pb::Empty reply;
    const grpc::Status status = stub->ReleaseClient(&context, request, &reply);
    if (!status.ok()) std::printf("Release RPC Exception %d\n", rpc::exceptionCode(status));
  }

  // The stub of the process's current channel: a channel that failed to
  // connect is replaced by the RPC support, and the stub follows it. nullptr
  // when the endpoint is refused (another user's folder or socket).
  std::shared_ptr<pb::VideoPortListener::Stub> Stub() {
    int status = 0;
    auto channel = rpc::channel(kEndpoint, &status);
    std::lock_guard<std::mutex> lock(stubMutex_);
    if (!channel) {
      if (!refusedReported_) std::printf("Pirrelink: endpoint %s refused with status code %d\n", kEndpoint, status);
      refusedReported_ = true;
      stub_.reset();
      channel_.reset();
      return nullptr;
    }
    if (channel != channel_) {
      channel_ = channel;
      stub_ = pb::VideoPortListener::NewStub(channel);
    }
    return stub_;
  }
  int clientId() const { return clientId_.load(); }

 private:
  rpc::ServiceStarter::Hooks hooks() {
    rpc::ServiceStarter::Hooks h;
    h.registerOnce = [this](rpc::ServiceStarter::Clock::time_point deadline) { return Register(deadline); };
    h.onGiveUp = [](int attempts, std::chrono::milliseconds) {
      std::printf("Pirrelink Init gave up after %d tries\r\n", attempts);
    };
    h.onStartFailed = [](const std::string& program, const std::string& error) {
      std::printf("Pirrelink: cannot start %s: %s\n", program.c_str(), error.c_str());
    };
    h.onRegistered = [this] { std::printf("Pirrelink Init finish, client id = %d\r\n", clientId_.load()); };
    return h;
  }

  bool Register(rpc::ServiceStarter::Clock::time_point deadline) {
    grpc::ClientContext context;
    const auto left = deadline - std::chrono::steady_clock::now();
    context.set_deadline(std::chrono::system_clock::now() +
                         std::max<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(50)));
    pb::RegisterClientRequest request;
    request.set_process_id(processId_);
    pb::RegisterClientReply reply;
    auto stub = Stub();
    if (!stub) return false;
    const grpc::Status status = stub->RegisterClient(&context, request, &reply);
    if (!status.ok()) return false;
    clientId_ = reply.client_id();
    return true;
  }

  const int processId_;
  std::atomic<int> clientId_{-1};
  std::mutex stubMutex_;  // guards the three below
  std::shared_ptr<grpc::Channel> channel_;
  std::shared_ptr<pb::VideoPortListener::Stub> stub_;  // thread-safe once made
  bool refusedReported_ = false;
  rpc::ServiceStarter starter_;  // last: its hooks use the members above
};

namespace {

// Common shape of a call: -1 when the service cannot be reached or the remote
// call fails (printed with the method's name), else what `call` returns.
template <typename Call>
int invoke(PirrelinkImpl& impl, const char* method, Call&& call) {
  if (!impl.EnsureListener(rpc::kLaterStartBound)) return -1;
  auto stub = impl.Stub();
  if (!stub) return -1;
  grpc::ClientContext context;
  int result = -1;
  const grpc::Status status = call(*stub, context, result);
  if (!status.ok()) {
    std::printf("%s RPC Exception %d\n", method, rpc::exceptionCode(status));
    return -1;
  }
  return result;
}

void identify(const Pirrelink::DisplayEDIDInfo& display, std::string* model, std::string* serial) {
  *model = rpc::toWideWire(display.modelName);
  *serial = rpc::toWideWire(display.serialNumber);
}

}  // namespace

Pirrelink::Pirrelink() : impl_(std::make_unique<PirrelinkImpl>()) {
  ++gLiveObjects;
  impl_->EnsureListener(rpc::kFirstStartBound);
}

Pirrelink::~Pirrelink() {
  if (--gLiveObjects == 0) impl_->Release();
}

void Pirrelink::UpdateDisplay() {
  invoke(*impl_, "UpdateDisplay", [](pb::VideoPortListener::Stub& stub, grpc::ClientContext& context, int& result) {
    pb::Empty request;
    pb::ResultReply reply;
    const grpc::Status status = stub.UpdateDisplay(&context, request, &reply);
    result = reply.result();
    return status;
  });
}

int Pirrelink::GetAllDisplayEDID(std::vector<DisplayEDIDInfo>& out) {
  out.clear();
  return invoke(*impl_, "GetAllDisplayEDID",
                [&](pb::VideoPortListener::Stub& stub, grpc::ClientContext& context, int& result) {
                  pb::ClientRequest request;
                  request.set_client_id(impl_->clientId());
                  pb::AllDisplayEDIDReply reply;
                  const grpc::Status status = stub.GetAllDisplayEDID(&context, request, &reply);
                  if (!status.ok()) return status;
                  result = reply.result();
                  if (result != 0) return status;
                  const int count = reply.count();
                  if (count < 0 || reply.edid_size() != count || reply.model_name_size() != count ||
                      reply.serial_number_size() != count) {
                    std::printf("GetAllDisplayEDID: reply lists do not match count %d\n", count);
                    result = -1;
                    return status;
                  }
                  std::vector<DisplayEDIDInfo> monitors;
                  for (int i = 0; i < count; ++i) {
                    std::string error;
                    auto model = rpc::fromWideWire(reply.model_name(i), &error);
                    auto serial = model ? rpc::fromWideWire(reply.serial_number(i), &error) : std::nullopt;
                    if (!model || !serial) {
                      std::printf("GetAllDisplayEDID: monitor %d: %s\n", i, error.c_str());
                      result = -1;
                      return status;
                    }
                    DisplayEDIDInfo info;
                    info.edid.assign(reply.edid(i).begin(), reply.edid(i).end());
                    info.modelName = std::move(*model);
                    info.serialNumber = std::move(*serial);
                    monitors.push_back(std::move(info));
                  }
                  out = std::move(monitors);
                  return status;
                });
}

int Pirrelink::ProcessVCP(DisplayEDIDInfo& display, JobData& job) {
  return invoke(*impl_, "ProcessVCP", [&](pb::VideoPortListener::Stub& stub, grpc::ClientContext& context,
                                          int& result) {
    pb::ProcessVCPRequest request;
    request.set_client_id(impl_->clientId());
    identify(display, request.mutable_model_name(), request.mutable_serial_number());
    const rpc::JobRecord record = rpc::toJobRecord(job);
    request.set_job(rpc::encodeJob(record));
    pb::ProcessVCPReply reply;
    const grpc::Status status = stub.ProcessVCP(&context, request, &reply);
    if (!status.ok()) return status;
    std::string error;
    const auto back = rpc::decodeJob(reply.job(), &error);
    if (!back) {
      std::printf("ProcessVCP: %s\n", error.c_str());
      result = -1;
      return status;
    }
    rpc::fromJobRecord(*back, job);
    result = reply.result();
    return status;
  });
}

int Pirrelink::GetCapabilityString(DisplayEDIDInfo& display, std::string& out) {
  return invoke(*impl_, "GetCapabilityString",
                [&](pb::VideoPortListener::Stub& stub, grpc::ClientContext& context, int& result) {
                  pb::MonitorRequest request;
                  request.set_client_id(impl_->clientId());
                  identify(display, request.mutable_model_name(), request.mutable_serial_number());
                  pb::TextReply reply;
                  const grpc::Status status = stub.GetCapabilityString(&context, request, &reply);
                  if (!status.ok()) return status;
                  result = reply.result();
                  // All counted bytes, so the text ends with its terminating zero.
                  if (result == 0 && reply.has_text()) out = reply.text();
                  return status;
                });
}

int Pirrelink::GetMonitorRotationByOSApi(DisplayEDIDInfo& display, RotationAngle& angle) {
  return invoke(*impl_, "GetMonitorRotationByOSApi",
                [&](pb::VideoPortListener::Stub& stub, grpc::ClientContext& context, int& result) {
                  pb::MonitorRequest request;
                  request.set_client_id(impl_->clientId());
                  identify(display, request.mutable_model_name(), request.mutable_serial_number());
                  pb::RotationReply reply;
                  const grpc::Status status = stub.GetMonitorRotationByOSApi(&context, request, &reply);
                  if (!status.ok()) return status;
                  result = reply.result();
                  if (result != 0) return status;
                  if (reply.angle() < 0 || reply.angle() > 3) {
                    std::printf("GetMonitorRotationByOSApi: orientation %d is not one of 0 to 3\n", reply.angle());
                    result = -1;
                    return status;
                  }
                  angle = static_cast<RotationAngle>(reply.angle() + 1);  // quarter turns -> 1 to 4
                  return status;
                });
}

int Pirrelink::SetMonitorRotationByOSApi(DisplayEDIDInfo& display, RotationAngle angle) {
  const int value = static_cast<int>(angle);
  if (value < ROTATION_IDENTITY || value > ROTATION_270) {
    std::printf("SetMonitorRotationByOSApi: rotation %d is not one of 1 to 4\n", value);
    return -1;
  }
  return invoke(*impl_, "SetMonitorRotationByOSApi",
                [&](pb::VideoPortListener::Stub& stub, grpc::ClientContext& context, int& result) {
                  pb::SetRotationRequest request;
                  request.set_client_id(impl_->clientId());
                  identify(display, request.mutable_model_name(), request.mutable_serial_number());
                  request.set_angle(value - 1);  // 1 to 4 -> quarter turns
                  pb::ResultReply reply;
                  const grpc::Status status = stub.SetMonitorRotationByOSApi(&context, request, &reply);
                  result = reply.result();
                  return status;
                });
}

int Pirrelink::SetPanelBrightness(DisplayEDIDInfo& display, int level) {
  return invoke(*impl_, "SetPanelBrightness",
                [&](pb::VideoPortListener::Stub& stub, grpc::ClientContext& context, int& result) {
                  pb::SetPanelBrightnessRequest request;
                  request.set_client_id(impl_->clientId());
                  identify(display, request.mutable_model_name(), request.mutable_serial_number());
                  request.set_level(level);
                  pb::ResultReply reply;
                  const grpc::Status status = stub.SetPanelBrightness(&context, request, &reply);
                  result = reply.result();
                  return status;
                });
}
