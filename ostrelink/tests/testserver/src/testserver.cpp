#include "ostrelink/testing/testserver.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "ostrelink.grpc.pb.h"
#include "platform/process.h"
#include "platform/rpc/clientregistry.h"
#include "platform/rpc/server.h"

namespace ostrelink::testing {

namespace pb = tavimo::ostrelink;
namespace rpc = platform::rpc;

struct TestServer::State {
  mutable std::mutex mutex;
  Script script;
  std::vector<RecordedCall> calls;
  rpc::ListenerClientRegistry registry;  // the services' own registry and stop rule
  std::shared_ptr<pb::HubListener::Service> service;  // outlives the host
  std::shared_ptr<rpc::ServiceHost> host;
};

namespace {

class Service final : public pb::HubListener::Service {
 public:
  Service(TestServer::State* state, rpc::ServiceHost* host) : state_(state), host_(host) {}

  grpc::Status GetID(grpc::ServerContext*, const pb::GetIDRequest* request, pb::GetIDReply* reply) override {
    auto slot = host_->calls().enter();
    RecordedCall call;
    call.procedure = "GetID";
    call.processId = request->process_id();
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back(call);
    appendToLog(call.procedure);
    reply->set_client_id(static_cast<int32_t>(state_->registry.Register(request->process_id())));
    return grpc::Status::OK;
  }

  grpc::Status Release(grpc::ServerContext*, const pb::ReleaseRequest* request, pb::Empty*) override {
    auto slot = host_->calls().enter();
    bool stopRule = false;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      RecordedCall call;
      call.procedure = "Release";
      call.processId = request->process_id();
      state_->calls.push_back(call);
      appendToLog(call.procedure);
      stopRule = state_->script.stopRule;
    }
    if (stopRule) rpc::releaseClient(state_->registry, *host_, request->process_id());
    return grpc::Status::OK;
  }

  grpc::Status UpdateDisplay(grpc::ServerContext* context, const pb::Empty*, pb::ResultReply* reply) override {
    auto slot = host_->calls().enter();
    RecordedCall call;
    call.procedure = "UpdateDisplay";
    reply->set_result(record(context, call).value_or(0));
    return grpc::Status::OK;
  }

  grpc::Status GetAllDisplayEDID(grpc::ServerContext* context, const pb::ClientRequest* request,
                                 pb::AllDisplayEDIDReply* reply) override {
    auto slot = host_->calls().enter();
    RecordedCall call;
    call.procedure = "GetAllDisplayEDID";
    call.clientId = request->client_id();
    const auto forced = record(context, call);
    std::lock_guard<std::mutex> lock(state_->mutex);
    reply->set_result(forced.value_or(0));
    if (forced) return grpc::Status::OK;
    reply->set_count(static_cast<int32_t>(state_->script.monitors.size()));
    for (const auto& m : state_->script.monitors) {
      reply->add_edid(std::string(m.edid.begin(), m.edid.end()));
      reply->add_model_name(rpc::toWideWire(m.modelName));
      reply->add_serial_number(rpc::toWideWire(m.serialNumber));
    }
    return grpc::Status::OK;
  }

  grpc::Status GetCapabilityString(grpc::ServerContext* context, const pb::MonitorRequest* request,
                                   pb::TextReply* reply) override {
    return text(context, "GetCapabilityString", *request, reply, &ScriptedMonitor::capability);
  }
  grpc::Status GetScalerVersion(grpc::ServerContext* context, const pb::MonitorRequest* request,
                                pb::TextReply* reply) override {
    return text(context, "GetScalerVersion", *request, reply, &ScriptedMonitor::scalerVersion);
  }
  grpc::Status GetHubVersion(grpc::ServerContext* context, const pb::MonitorRequest* request,
                             pb::TextReply* reply) override {
    return text(context, "GetHubVersion", *request, reply, &ScriptedMonitor::hubVersion);
  }

  grpc::Status ProcessVCP(grpc::ServerContext* context, const pb::ProcessVCPRequest* request,
                          pb::ProcessVCPReply* reply) override {
    auto slot = host_->calls().enter();
    RecordedCall call = monitorCall("ProcessVCP", *request);
    call.jobWire = request->job();
    std::string error;
    const auto job = rpc::decodeJob(request->job(), &error);
    if (job) call.job = *job;
    const auto forced = record(context, call);
    if (!job) return grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, error);
    rpc::JobRecord answer = *job;
    answer.verify = job->verify ? 1 : 0;
    int32_t result = 0;
    if (forced) {
      result = *forced;
    } else {
      std::lock_guard<std::mutex> lock(state_->mutex);
      ScriptedMonitor* m = find(call);
      if (!m) {
        result = -2;
      } else if (job->operation == 0) {
        auto it = m->vcp.find(job->vcpCode);
        if (it == m->vcp.end()) {
          result = -6;
        } else {
          answer.value = it->second.first;
          answer.maximum = it->second.second;
        }
      } else if (job->operation == 1) {
        m->vcp[job->vcpCode].first = job->value;
      } else {
        result = -4;
      }
    }
    reply->set_result(result);
    reply->set_job(rpc::encodeJob(answer));
    return grpc::Status::OK;
  }

  grpc::Status UpdateScalerFirmware(grpc::ServerContext* context, const pb::UpdateScalerFirmwareRequest* request,
                                    grpc::ServerWriter<pb::FirmwareEvent>* writer) override {
    auto slot = host_->calls().enter();
    RecordedCall call = monitorCall("UpdateScalerFirmware", *request);
    call.wpAddrWire = request->dw_wp_addr();
    call.ppAddrWire = request->dw_pp_addr();
    call.startBankWire = request->w_start_bank();
    call.bankNumWire = request->w_bank_num();
    return firmware(context, call, *request, writer);
  }

  grpc::Status UpdateHubFirmware(grpc::ServerContext* context, const pb::UpdateHubFirmwareRequest* request,
                                 grpc::ServerWriter<pb::FirmwareEvent>* writer) override {
    auto slot = host_->calls().enter();
    RecordedCall call = monitorCall("UpdateHubFirmware", *request);
    return firmware(context, call, *request, writer);
  }

  grpc::Status SendHubCommand(grpc::ServerContext* context, const pb::SendHubCommandRequest* request,
                              pb::ResultReply* reply) override {
    auto slot = host_->calls().enter();
    RecordedCall call = monitorCall("SendHubCommand", *request);
    call.delayMs = request->delay_ms();
    call.data = request->data();
    const auto forced = record(context, call);
    std::function<int32_t(const RecordedCall&, std::vector<unsigned char>*)> responder;
    int32_t result = 0;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      result = forced ? *forced : (find(call) ? 0 : -2);
      if (!forced && result == 0) responder = state_->script.hubCommand;
    }
    if (responder) {
      std::vector<unsigned char> unused;
      result = responder(call, &unused);
    }
    reply->set_result(result);
    return grpc::Status::OK;
  }

  grpc::Status QueryHubCommand(grpc::ServerContext* context, const pb::QueryHubCommandRequest* request,
                               pb::TextReply* reply) override {
    auto slot = host_->calls().enter();
    RecordedCall call = monitorCall("QueryHubCommand", *request);
    call.delayMs = request->delay_ms();
    call.data = request->data();
    call.replyLength = request->reply_length();
    const auto forced = record(context, call);
    std::function<int32_t(const RecordedCall&, std::vector<unsigned char>*)> responder;
    std::vector<unsigned char> block;
    int32_t result = 0;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      ScriptedMonitor* m = forced ? nullptr : find(call);
      result = forced ? *forced : (m ? 0 : -2);
      if (m) {
        responder = state_->script.hubCommand;
        block = m->queryReply;
      }
    }
    if (responder) {
      block.clear();
      result = responder(call, &block);
    }
    reply->set_result(result);
    if (result == 0 && !forced) reply->set_text(std::string(block.begin(), block.end()));
    return grpc::Status::OK;
  }

 private:
  template <class Request>
  RecordedCall monitorCall(const char* procedure, const Request& request) {
    RecordedCall call;
    call.procedure = procedure;
    call.clientId = request.client_id();
    call.modelNameWire = request.model_name();
    call.serialNumberWire = request.serial_number();
    call.modelName = rpc::fromWideWire(call.modelNameWire).value_or(L"");
    call.serialNumber = rpc::fromWideWire(call.serialNumberWire).value_or(L"");
    return call;
  }

  // Waits the scripted delay, records the call and gives a forced result.
  std::optional<int32_t> record(grpc::ServerContext* context, const RecordedCall& call) {
    int delay = 0;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      delay = state_->script.callDelayMs;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
    while (std::chrono::steady_clock::now() < until && !context->IsCancelled())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back(call);
    appendToLog(call.procedure);
    auto it = state_->script.results.find(call.procedure);
    if (it == state_->script.results.end()) return std::nullopt;
    return it->second;
  }

  // Under the state mutex.
  void appendToLog(const std::string& procedure) {
    if (state_->script.callLog.empty()) return;
    std::ofstream out(state_->script.callLog, std::ios::app);
    out << platform::process::currentProcessId() << ' ' << procedure << '\n';
  }

  // Under the state mutex.
  ScriptedMonitor* find(const RecordedCall& call) {
    if (!rpc::fromWideWire(call.modelNameWire) || !rpc::fromWideWire(call.serialNumberWire)) return nullptr;
    for (auto& m : state_->script.monitors)
      if (m.modelName == call.modelName && m.serialNumber == call.serialNumber) return &m;
    return nullptr;
  }

  grpc::Status text(grpc::ServerContext* context, const char* procedure, const pb::MonitorRequest& request,
                    pb::TextReply* reply, std::string ScriptedMonitor::*field) {
    auto slot = host_->calls().enter();
    const RecordedCall call = monitorCall(procedure, request);
    const auto forced = record(context, call);
    std::lock_guard<std::mutex> lock(state_->mutex);
    ScriptedMonitor* m = forced ? nullptr : find(call);
    reply->set_result(forced ? *forced : (m ? 0 : -2));
    if (m) reply->set_text(rpc::toNarrowWire(m->*field));
    return grpc::Status::OK;
  }

  template <class Request>
  grpc::Status firmware(grpc::ServerContext* context, RecordedCall& call, const Request& request,
                        grpc::ServerWriter<pb::FirmwareEvent>* writer) {
    call.filePathWire = request.file_path();
    call.filePath = rpc::fromNarrowWire(call.filePathWire).value_or("");
    const auto forced = record(context, call);
    std::vector<float> progress;
    int interval = 0;
    bool found = false;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      progress = state_->script.progress;
      interval = state_->script.progressIntervalMs;
      found = find(call) != nullptr;
    }
    pb::FirmwareEvent event;
    if (found || forced) {
      for (float p : progress) {
        if (context->IsCancelled()) return grpc::Status::CANCELLED;
        event.set_progress(p);
        writer->Write(event);
        if (interval > 0) std::this_thread::sleep_for(std::chrono::milliseconds(interval));
      }
    }
    event.set_result(forced ? *forced : (found ? 0 : -2));
    writer->Write(event);
    return grpc::Status::OK;
  }

  TestServer::State* state_;
  rpc::ServiceHost* host_;
};

std::string readComm() {
  std::ifstream in("/proc/self/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

bool writeComm(const std::string& name) {
  const int fd = ::open("/proc/self/comm", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, name.data(), name.size()) == static_cast<ssize_t>(name.size());
  ::close(fd);
  return ok;
}

}  // namespace

TestServer::TestServer(bool answerToImageName) : state_(std::make_shared<State>()) {
  if (answerToImageName) {
    previousName_ = readComm();
    renamed_ = writeComm("Ostrel");
  }
}

TestServer::~TestServer() {
  stop();
  if (renamed_) writeComm(previousName_);
}

void TestServer::script(const std::function<void(Script&)>& change) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  change(state_->script);
}

bool TestServer::start(std::string* error, int* status, const std::string& endpoint) {
  stop();
  auto host = std::make_unique<rpc::ServiceHost>();
  auto service = std::make_unique<Service>(state_.get(), host.get());
  int s = host->useEndpoint(endpoint, error);
  if (s == rpc::kOk) s = host->registerService(service.get());
  if (s == rpc::kOk) s = host->start(error);
  if (status) *status = s;
  if (s != rpc::kOk) return false;
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->service = std::move(service);
  state_->host = std::move(host);
  return true;
}

void TestServer::stop() {
  std::shared_ptr<pb::HubListener::Service> service;
  std::shared_ptr<rpc::ServiceHost> host;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    host = std::move(state_->host);
    service = std::move(state_->service);
  }
  if (host) host->shutdown();
  service.reset();
}

bool TestServer::serving() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->host && state_->host->listening();
}

void TestServer::waitUntilStopped() {
  std::shared_ptr<rpc::ServiceHost> host;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    host = state_->host;
  }
  if (host) host->wait();
  stop();
}

std::vector<RecordedCall> TestServer::calls() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->calls;
}

std::vector<RecordedCall> TestServer::calls(const std::string& procedure) const {
  std::vector<RecordedCall> out;
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (const auto& c : state_->calls)
    if (c.procedure == procedure) out.push_back(c);
  return out;
}

void TestServer::clearCalls() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->calls.clear();
}

std::vector<int32_t> TestServer::registeredProcesses() const {
  const std::vector<long> ids = state_->registry.processIds();
  return std::vector<int32_t>(ids.begin(), ids.end());
}

}  // namespace ostrelink::testing
