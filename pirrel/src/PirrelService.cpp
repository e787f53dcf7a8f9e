/*
 * Answers the calls of the video-port interface and runs the service around them. Each handler
 * first enters the host's call counter, and those that name a monitor decode its identity before
 * any work starts. The outcome of the work travels as a number inside the reply with an OK status;
 * only input that cannot be decoded yields another status. RunService builds the shared host,
 * registry and store once and lends them to the handlers, then goes through endpoint, first
 * refresh, registration and listening in that order.
 */
#include "PirrelService.h"

#include <cstdio>
#include <optional>
#include <string>

#include "Rotation.h"
#include "platform/rpc/handlers.h"
#include "platform/rpc/wire.h"

namespace pirrel {

namespace pb = tavimo::pirrelink;
namespace rpc = platform::rpc;

PirrelService::PirrelService(rpc::ServiceHost& host, MonitorStore& store, rpc::ListenerClientRegistry& registry)
    : host_(host), store_(store), registry_(registry) {}

grpc::Status PirrelService::RegisterClient(grpc::ServerContext*, const pb::RegisterClientRequest* request,
                                           pb::RegisterClientReply* reply) {
  // Kept in a named local so that it lasts until the handler returns; an unnamed temporary would
  // end on this line, before the registry is used.
  auto slot = host_.calls().enter();
  reply->set_client_id(static_cast<int32_t>(registry_.Register(request->process_id())));
  return grpc::Status::OK;
}

grpc::Status PirrelService::ReleaseClient(grpc::ServerContext*, const pb::ReleaseClientRequest* request,
                                          pb::Empty*) {
  auto slot = host_.calls().enter();
  // The host goes along because the release by the last running client is what ends the service.
  rpc::releaseClient(registry_, host_, request->process_id());
  return grpc::Status::OK;
}

grpc::Status PirrelService::UpdateDisplay(grpc::ServerContext*, const pb::Empty*, pb::ResultReply* reply) {
  auto slot = host_.calls().enter();
  // Refresh reports nothing back, so the reply is 0 even when the enumeration was skipped because
  // the last one ended at most 500 ms ago.
  store_.Refresh();
  reply->set_result(0);
  return grpc::Status::OK;
}

grpc::Status PirrelService::GetAllDisplayEDID(grpc::ServerContext*, const pb::ClientRequest*,
                                              pb::AllDisplayEDIDReply* reply) {
  auto slot = host_.calls().enter();
  // Works on copies, so the reply is filled without the store's lock and a refresh running
  // meanwhile cannot change the list under it.
  const std::vector<MonitorRecord> records = store_.Snapshot();
  rpc::fillDisplayList(records, reply);
  return grpc::Status::OK;
}

grpc::Status PirrelService::GetCapabilityString(grpc::ServerContext*, const pb::MonitorRequest* request,
                                                pb::TextReply* reply) {
  auto slot = host_.calls().enter();
  std::string error;
  const auto id = rpc::decodeIdentity(request->model_name(), request->serial_number(), &error);
  if (!id) return rpc::badInput("Pirrel", "GetCapabilityString", error);
  std::string text;
  const int result = store_.GetCapabilityString(id->modelName, id->serialNumber, &text);
  reply->set_result(result);
  // On -1 or -2 the text field keeps its empty default, so a client has to look at the result
  // before it uses the text.
  if (result == 0) reply->set_text(rpc::toNarrowWire(text));
  return grpc::Status::OK;
}

grpc::Status PirrelService::ProcessVCP(grpc::ServerContext* context, const pb::ProcessVCPRequest* request,
                                       pb::ProcessVCPReply* reply) {
  auto slot = host_.calls().enter();
  std::string error;
  const auto id = rpc::decodeIdentity(request->model_name(), request->serial_number(), &error);
  if (!id) return rpc::badInput("Pirrel", "ProcessVCP", error);
  const auto record = rpc::decodeJob(request->job(), &error);
  if (!record) return rpc::badInput("Pirrel", "ProcessVCP", error);

  VcpJob job;
  rpc::fromJobRecord(*record, job);
  // Blocks this RPC thread until the worker has run the job. The lambda may hold the bare context
  // pointer because it is polled only during this call, and a client that goes away turns the
  // result into -2.
  const int result = store_.ProcessVCP(request->client_id(), id->modelName, id->serialNumber, job,
                                       [context] { return context->IsCancelled(); });

  // The job goes back whatever the result is; after a failed get (-6) its value and maximum are
  // still the ones the client sent.
  const rpc::JobRecord back = rpc::toJobRecord(job);
  reply->set_result(result);
  reply->set_job(rpc::encodeJob(back));
  return grpc::Status::OK;
}

grpc::Status PirrelService::GetMonitorRotationByOSApi(grpc::ServerContext*, const pb::MonitorRequest* request,
                                                      pb::RotationReply* reply) {
  auto slot = host_.calls().enter();
  std::string error;
  const auto id = rpc::decodeIdentity(request->model_name(), request->serial_number(), &error);
  if (!id) return rpc::badInput("Pirrel", "GetMonitorRotationByOSApi", error);
  // Written only on success, so a failed read sends angle 0 next to -1 or -2; that 0 is not an
  // orientation.
  long angle = 0;
  reply->set_result(GetMonitorRotation(id->modelName, id->serialNumber, &angle));
  reply->set_angle(static_cast<int32_t>(angle));
  return grpc::Status::OK;
}

grpc::Status PirrelService::SetMonitorRotationByOSApi(grpc::ServerContext*, const pb::SetRotationRequest* request,
                                                      pb::ResultReply* reply) {
  auto slot = host_.calls().enter();
  std::string error;
  const auto id = rpc::decodeIdentity(request->model_name(), request->serial_number(), &error);
  if (!id) return rpc::badInput("Pirrel", "SetMonitorRotationByOSApi", error);
  reply->set_result(SetMonitorRotation(id->modelName, id->serialNumber, request->angle()));
  return grpc::Status::OK;
}

grpc::Status PirrelService::SetPanelBrightness(grpc::ServerContext*, const pb::SetPanelBrightnessRequest* request,
                                               pb::ResultReply* reply) {
  auto slot = host_.calls().enter();
  std::string error;
  const auto id = rpc::decodeIdentity(request->model_name(), request->serial_number(), &error);
  if (!id) return rpc::badInput("Pirrel", "SetPanelBrightness", error);
  // The qualification is needed: inside this member the plain name finds the handler itself and
  // hides the namespace's function.
  reply->set_result(pirrel::SetPanelBrightness(id->modelName, id->serialNumber, request->level()));
  return grpc::Status::OK;
}

int RunService() {
  // The host outlives the store: its endpoint is let go only once every
  // worker has ended, so no new instance drives a monitor this one still
  // works.
  rpc::ServiceHost host;
  rpc::ListenerClientRegistry registry;
  MonitorStore store;
  // Locals end in reverse order on every return: the service first, as it borrows the others, then
  // the store, whose destructor stops the workers, then the registry and the host.
  PirrelService service(host, store, registry);
  // The endpoint is taken first, so a second instance ends before it
  // touches a monitor the first one serves.
  if (int status = host.useEndpoint("Pirrelink")) {
    std::printf("RpcServerUseProtseqEp() failed with status code %d\n", status);
    return -1;
  }
  store.Refresh();  // the monitor list is ready before the first call
  if (int status = host.registerService(&service)) {
    std::printf("RpcServerRegisterIf() failed with status code %d\n", status);
    return -1;
  }
  // Returns once the stop rule has stopped the server and it has shut down
  // with every handler returned; the endpoint is still held.
  if (int status = host.listen()) {
    std::printf("RpcServerListen() failed with status code %d\n", status);
    return -1;
  }
  // Stops the workers while the endpoint is still held; the store's destructor calls this again,
  // which then has nothing left to do.
  store.Shutdown();  // a running job ends first
  return 0;
}

}  // namespace pirrel
