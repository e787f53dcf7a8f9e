#include "ostrelink/Ostrelink.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>
#include <mutex>

#include <grpcpp/client_context.h>

#include "hubcalls.h"
#include "ostrelink.grpc.pb.h"
#include "ostrelink/hubwire.h"
#include "platform/desk.h"
#include "platform/process.h"
#include "platform/rpc/client.h"
#include "platform/rpc/wire.h"

namespace rpc = platform::rpc;
namespace pb = tavimo::ostrelink;

struct OstrelinkImpl {
  bool bound = false;
  std::atomic<int> m_n_id{-1};  // read by every operation, replaced by a re-registration
  int processId = 0;
  std::string stringBinding;
  std::string version;
  std::mutex startMutex;  // one start-and-register at a time
  // Set while a start-and-register runs: the service's process may already
  // be there without answering yet, so other callers wait for the mutex.
  std::atomic<bool> registering{false};
};

namespace {

// Init stops retrying after 30 s without an answer (about 300 tries and a
// renewed start; less under TAVIMO_TIME_SCALE, but never under 5 s). The
// object then answers -1, and the next operation that finds no service
// process tries to start and register again.
std::chrono::milliseconds initGiveUp() {
  const auto scaled = static_cast<long long>(30000 * platform::timeScale());
  return std::chrono::milliseconds(scaled < 5000 ? 5000 : scaled);
}

void print(const char* format, int value) {
  std::printf(format, value);
  std::fflush(stdout);
}

void printException(const char* method, int code) {
  std::printf("%s RPC Exception %d\n", method, code);
  std::fflush(stdout);
}

// The process-wide binding: the stub over the process's one channel. The
// endpoint is checked at every use, so a socket that another user has put
// in place is refused at the next call.
std::unique_ptr<pb::HubListener::Stub> binding(int* code) {
  int status = 0;
  auto ch = rpc::channel(ostrelink::kEndpoint, &status);
  if (!ch) {
    *code = status;
    return nullptr;
  }
  *code = 0;
  return pb::HubListener::NewStub(ch);
}

// Runs one call inside the exception guard: `body` returns the exception
// code (0 when the call returned) and sets the result.
template <class Body>
int guarded(const char* method, Body&& body) {
  int result = -1;
  int code = 0;
  try {
    code = body(result);
  } catch (...) {
    code = rpc::kCallFailed;
  }
  if (code != 0) {
    printException(method, code);
    return -1;
  }
  return result;
}

bool isServiceImage(int pid) {
  const auto name = platform::process::imageName(pid);
  return name && (*name == ostrelink::kServiceImage64 || *name == ostrelink::kServiceImage);
}

// The service process found last; checked first, so that an operation costs
// a look at one process instead of at every process of the machine while
// the service keeps running.
std::atomic<int> g_lastServicePid{0};

bool serviceRunning() {
  const int last = g_lastServicePid;
  if (last > 0 && platform::process::isRunning(last) && isServiceImage(last) && rpc::isPeerProcess(last)) return true;
  for (int pid : platform::process::runningProcessIds()) {
    if (isServiceImage(pid) && rpc::isPeerProcess(pid)) {
      g_lastServicePid = pid;
      return true;
    }
  }
  g_lastServicePid = 0;
  return false;
}

void startServiceIfMissing() {
  if (serviceRunning()) return;
  platform::process::StartOptions options;
  options.hidden = true;
  options.detached = true;  // outlives us; its output goes to $TMPDIR/Ostrel.log
  platform::process::start(ostrelink::kServiceImage, options);
}

bool getId(OstrelinkImpl& impl) {
  int code = 0;
  auto stub = binding(&code);
  if (stub) {
    pb::GetIDRequest request;
    request.set_process_id(impl.processId);
    pb::GetIDReply reply;
    grpc::ClientContext context;
    const grpc::Status status = stub->GetID(&context, request, &reply);
    if (status.ok()) {
      impl.m_n_id = reply.client_id();
      return true;
    }
    code = rpc::exceptionCode(status);
  }
  printException("GetID", code);
  return false;
}

// Binds once, starts the service when missing and registers. Holds startMutex.
void initLocked(OstrelinkImpl& impl) {
  struct Registering {
    std::atomic<bool>& flag;
    explicit Registering(std::atomic<bool>& f) : flag(f) { flag = true; }
    ~Registering() { flag = false; }
  } registering(impl.registering);
  if (!impl.bound) {
    impl.stringBinding = std::string("ncalrpc:[") + ostrelink::kEndpoint + "]";
    int status = 0;
    if (!rpc::channel(ostrelink::kEndpoint, &status))
      print("RpcBindingFromStringBinding() failed with status code %d\n", status);
    impl.processId = platform::process::currentProcessId();
  }
  startServiceIfMissing();
  const auto began = std::chrono::steady_clock::now();
  const auto giveUp = initGiveUp();
  bool registered = getId(impl);
  int count = 1;
  while (!registered) {
    if (std::chrono::steady_clock::now() - began > giveUp) {
      print("Ostrelink Init gave up after %d ms\r\n", static_cast<int>(giveUp.count()));
      impl.m_n_id = -1;
      impl.bound = true;
      return;
    }
    if (count == 200) {
      startServiceIfMissing();
      count = 0;
    }
    print("Ostrelink Init try count = %d\r\n", count);
    platform::sleepFor(100);
    registered = getId(impl);
    ++count;
  }
  print("Ostrelink Init finish, this->m_n_id = %d\r\n", impl.m_n_id.load());
  impl.bound = true;
}

// Run first by every operation that makes a call.
void ensureListener(OstrelinkImpl& impl) {
  // The process check comes first: a process that a registration in progress
  // has started is seen only after that registration has raised its flag.
  if (serviceRunning() && !impl.registering) return;
  std::lock_guard<std::mutex> lock(impl.startMutex);
  if (serviceRunning()) return;  // another thread has just started and registered it
  initLocked(impl);
}

template <class Request>
void setMonitor(Request& request, int clientId, const Ostrelink::DisplayEDIDInfo& info) {
  request.set_client_id(clientId);
  request.set_model_name(rpc::toWideWire(info.modelName));
  request.set_serial_number(rpc::toWideWire(info.serialNumber));
}

// Procedures 4, 6 and 7: the counted text, all its bytes, on result 0.
template <class Call>
int textCall(OstrelinkImpl& impl, const char* method, Ostrelink::DisplayEDIDInfo& info, std::string& out,
             Call&& call) {
  ensureListener(impl);
  return guarded(method, [&](int& result) {
    int code = 0;
    auto stub = binding(&code);
    if (!stub) return code;
    pb::MonitorRequest request;
    setMonitor(request, impl.m_n_id, info);
    pb::TextReply reply;
    grpc::ClientContext context;
    const grpc::Status status = call(*stub, &context, request, &reply);
    if (!status.ok()) return rpc::exceptionCode(status);
    if (reply.result() == 0) {
      if (!reply.has_text()) return static_cast<int>(rpc::kBadStubData);
      out = reply.text();
    }
    result = reply.result();
    return 0;
  });
}

// The file is looked up and named from the caller's working directory, since
// the service's is another.
bool resolveFirmwarePath(const std::string& path, std::string* absolute) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return false;
  *absolute = real;
  ::free(real);
  return true;
}

template <class Request>
int firmwareCall(OstrelinkImpl& impl, const char* method, Request& request,
                 std::unique_ptr<grpc::ClientReader<pb::FirmwareEvent>> (pb::HubListener::Stub::*call)(
                     grpc::ClientContext*, const Request&),
                 const std::function<void(float)>& progress) {
  ensureListener(impl);
  return guarded(method, [&](int& result) {
    int code = 0;
    auto stub = binding(&code);
    if (!stub) return code;
    request.set_client_id(impl.m_n_id);
    grpc::ClientContext context;
    auto reader = ((*stub).*call)(&context, request);
    pb::FirmwareEvent event;
    bool haveResult = false;
    int answer = -1;
    bool badEvent = false;
    while (reader->Read(&event)) {
      if (event.event_case() == pb::FirmwareEvent::kProgress) {
        if (haveResult) badEvent = true;
        else if (progress) progress(event.progress());
      } else if (event.event_case() == pb::FirmwareEvent::kResult) {
        haveResult = true;
        answer = event.result();
      }
    }
    const grpc::Status status = reader->Finish();
    if (!status.ok()) return rpc::exceptionCode(status);
    if (!haveResult || badEvent) return static_cast<int>(rpc::kBadStubData);
    result = answer;
    return 0;
  });
}

}  // namespace

namespace ostrelink::detail {

int sendHubCommand(int clientId, const Ostrelink::DisplayEDIDInfo& info, int delayMs,
                   const std::vector<unsigned char>& data, int* result) {
  int code = 0;
  auto stub = binding(&code);
  if (!stub) return code;
  pb::SendHubCommandRequest request;
  setMonitor(request, clientId, info);
  request.set_delay_ms(delayMs);
  request.set_data(std::string(data.begin(), data.end()));
  pb::ResultReply reply;
  grpc::ClientContext context;
  const grpc::Status status = stub->SendHubCommand(&context, request, &reply);
  if (!status.ok()) return rpc::exceptionCode(status);
  *result = reply.result();
  return 0;
}

int queryHubCommand(int clientId, const Ostrelink::DisplayEDIDInfo& info, int delayMs,
                    const std::vector<unsigned char>& data, int replyLength, std::vector<unsigned char>* replyOut,
                    int* result) {
  int code = 0;
  auto stub = binding(&code);
  if (!stub) return code;
  pb::QueryHubCommandRequest request;
  setMonitor(request, clientId, info);
  request.set_delay_ms(delayMs);
  request.set_data(std::string(data.begin(), data.end()));
  request.set_reply_length(replyLength);
  pb::TextReply reply;
  grpc::ClientContext context;
  const grpc::Status status = stub->QueryHubCommand(&context, request, &reply);
  if (!status.ok()) return rpc::exceptionCode(status);
  if (reply.result() == 0) {
    if (!reply.has_text()) return rpc::kBadStubData;
    replyOut->assign(reply.text().begin(), reply.text().end());
  }
  *result = reply.result();
  return 0;
}

}  // namespace ostrelink::detail

Ostrelink::Ostrelink() : impl(new OstrelinkImpl) {
  impl->version = "1.0.0.7";
  std::lock_guard<std::mutex> lock(impl->startMutex);
  initLocked(*impl);
}

Ostrelink::~Ostrelink() {
  guarded("Release", [&](int& result) {
    int code = 0;
    auto stub = binding(&code);
    if (!stub) return code;
    pb::ReleaseRequest request;
    request.set_process_id(impl->processId != 0 ? impl->processId : platform::process::currentProcessId());
    pb::Empty reply;
    grpc::ClientContext context;
    const grpc::Status status = stub->Release(&context, request, &reply);
    if (!status.ok()) return rpc::exceptionCode(status);
    result = 0;
    return 0;
  });
  impl->stringBinding.clear();  // the channel itself stays with the process
  impl->bound = false;
  delete impl;
}

void Ostrelink::UpdateDisplay() {
  ensureListener(*impl);
  guarded("UpdateDisplay", [&](int& result) {
    int code = 0;
    auto stub = binding(&code);
    if (!stub) return code;
    pb::Empty request;
    pb::ResultReply reply;
    grpc::ClientContext context;
    const grpc::Status status = stub->UpdateDisplay(&context, request, &reply);
    if (!status.ok()) return rpc::exceptionCode(status);
    result = reply.result();
    return 0;
  });
}

int Ostrelink::GetAllDisplayEDID(std::vector<DisplayEDIDInfo>& out) {
  out.clear();
  ensureListener(*impl);
  return guarded("GetAllDisplayEDID", [&](int& result) {
    int code = 0;
    auto stub = binding(&code);
    if (!stub) return code;
    pb::ClientRequest request;
    request.set_client_id(impl->m_n_id);
    pb::AllDisplayEDIDReply reply;
    grpc::ClientContext context;
    const grpc::Status status = stub->GetAllDisplayEDID(&context, request, &reply);
    if (!status.ok()) return rpc::exceptionCode(status);
    if (reply.result() == 0) {
      const int count = reply.count();
      if (count < 0 || reply.edid_size() != count || reply.model_name_size() != count ||
          reply.serial_number_size() != count)
        return static_cast<int>(rpc::kBadStubData);
      std::vector<DisplayEDIDInfo> list(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) {
        const std::string& edid = reply.edid(i);
        list[i].edid.assign(edid.begin(), edid.end());
        auto model = rpc::fromWideWire(reply.model_name(i));
        auto serial = rpc::fromWideWire(reply.serial_number(i));
        if (!model || !serial) return static_cast<int>(rpc::kBadStubData);
        list[i].modelName = std::move(*model);
        list[i].serialNumber = std::move(*serial);
      }
      out = std::move(list);
    }
    result = reply.result();
    return 0;
  });
}

int Ostrelink::GetCapabilityString(DisplayEDIDInfo& info, std::string& out) {
  return textCall(*impl, "GetCapabilityString", info, out, [](auto& stub, auto* context, auto& request, auto* reply) {
    return stub.GetCapabilityString(context, request, reply);
  });
}

int Ostrelink::GetScalerVersion(DisplayEDIDInfo& info, std::string& out) {
  return textCall(*impl, "GetScalerVersion", info, out, [](auto& stub, auto* context, auto& request, auto* reply) {
    return stub.GetScalerVersion(context, request, reply);
  });
}

int Ostrelink::GetHubVersion(DisplayEDIDInfo& info, std::string& out) {
  return textCall(*impl, "GetHubVersion", info, out, [](auto& stub, auto* context, auto& request, auto* reply) {
    return stub.GetHubVersion(context, request, reply);
  });
}

int Ostrelink::ProcessVCP(DisplayEDIDInfo& info, JobData& job) {
  ensureListener(*impl);
  return guarded("ProcessVCP", [&](int& result) {
    int code = 0;
    auto stub = binding(&code);
    if (!stub) return code;
    const rpc::JobRecord wire = rpc::toJobRecord(job);
    pb::ProcessVCPRequest request;
    setMonitor(request, impl->m_n_id, info);
    request.set_job(rpc::encodeJob(wire));
    pb::ProcessVCPReply reply;
    grpc::ClientContext context;
    const grpc::Status status = stub->ProcessVCP(&context, request, &reply);
    if (!status.ok()) return rpc::exceptionCode(status);
    const auto back = rpc::decodeJob(reply.job());
    if (!back) return static_cast<int>(rpc::kBadStubData);
    rpc::fromJobRecord(*back, job);
    result = reply.result();
    return 0;
  });
}

int Ostrelink::UpdateScalerFirmware(DisplayEDIDInfo& info, std::string& path, ScalerUpdateParam& param,
                                    std::function<void(float)> progress) {
  std::string absolute;
  if (!resolveFirmwarePath(path, &absolute)) return -7;
  pb::UpdateScalerFirmwareRequest request;
  setMonitor(request, 0, info);
  request.set_file_path(rpc::toNarrowWire(absolute));
  request.set_dw_wp_addr(ostrelink::addressToWire(param.dw_wp_addr));
  request.set_dw_pp_addr(ostrelink::addressToWire(param.dw_pp_addr));
  request.set_w_start_bank(ostrelink::bankToWire(param.w_start_bank));
  request.set_w_bank_num(ostrelink::bankToWire(param.w_bank_num));
  return firmwareCall(*impl, "UpdateScalerFirmware", request, &pb::HubListener::Stub::UpdateScalerFirmware, progress);
}

int Ostrelink::UpdateHubFirmware(DisplayEDIDInfo& info, std::string& path, std::function<void(float)> progress) {
  std::string absolute;
  if (!resolveFirmwarePath(path, &absolute)) return -7;
  pb::UpdateHubFirmwareRequest request;
  setMonitor(request, 0, info);
  request.set_file_path(rpc::toNarrowWire(absolute));
  return firmwareCall(*impl, "UpdateHubFirmware", request, &pb::HubListener::Stub::UpdateHubFirmware, progress);
}

const std::string Ostrelink::Version() { return impl->version; }
