#include "OstrelService.h"

#include <cstdio>
#include <string>

#include "ostrelink/hubwire.h"
#include "platform/rpc/handlers.h"
#include "platform/rpc/wire.h"

namespace ostrel {

namespace pb = tavimo::ostrelink;
namespace rpc = platform::rpc;

namespace {

HubDeviceManager::Cancelled cancelledBy(grpc::ServerContext* context) {
  return [context] { return context->IsCancelled(); };
}

}  // namespace

OstrelService::OstrelService(rpc::ServiceHost& host, HubDeviceManager& manager, rpc::ListenerClientRegistry& registry)
    : host_(host), manager_(manager), registry_(registry) {}

grpc::Status OstrelService::GetID(grpc::ServerContext*, const pb::GetIDRequest* request, pb::GetIDReply* reply) {
  auto slot = host_.calls().enter();
  reply->set_client_id(static_cast<int32_t>(registry_.Register(request->process_id())));
  return grpc::Status::OK;
}

grpc::Status OstrelService::Release(grpc::ServerContext*, const pb::ReleaseRequest* request, pb::Empty*) {
  auto slot = host_.calls().enter();
  rpc::releaseClient(registry_, host_, request->process_id());
  return grpc::Status::OK;
}

grpc::Status OstrelService::UpdateDisplay(grpc::ServerContext*, const pb::Empty*, pb::ResultReply* reply) {
  auto slot = host_.calls().enter();
  manager_.Refresh();
  reply->set_result(0);
  return grpc::Status::OK;
}

grpc::Status OstrelService::GetAllDisplayEDID(grpc::ServerContext*, const pb::ClientRequest*,
                                              pb::AllDisplayEDIDReply* reply) {
  auto slot = host_.calls().enter();
  const std::vector<HubDisplayRecord> records = manager_.Snapshot();
  rpc::fillDisplayList(records, reply);
  return grpc::Status::OK;
}

grpc::Status OstrelService::textJob(const char* procedure, grpc::ServerContext* context,
                                    const pb::MonitorRequest* request, int operation, pb::TextReply* reply) {
  auto slot = host_.calls().enter();
  std::string error;
  const auto id = rpc::decodeIdentity(request->model_name(), request->serial_number(), &error);
  if (!id) return rpc::badInput("Ostrel", procedure, error);
  HubJob job;
  job.operation = operation;
  const int result = manager_.RunJob(*id, job, cancelledBy(context));
  reply->set_result(result);
  if (result == 0) reply->set_text(rpc::toNarrowWire(job.text));
  return grpc::Status::OK;
}

grpc::Status OstrelService::GetCapabilityString(grpc::ServerContext* context, const pb::MonitorRequest* request,
                                                pb::TextReply* reply) {
  return textJob("GetCapabilityString", context, request, kCapabilityString, reply);
}

grpc::Status OstrelService::GetScalerVersion(grpc::ServerContext* context, const pb::MonitorRequest* request,
                                             pb::TextReply* reply) {
  return textJob("GetScalerVersion", context, request, kScalerVersion, reply);
}

grpc::Status OstrelService::GetHubVersion(grpc::ServerContext* context, const pb::MonitorRequest* request,
                                          pb::TextReply* reply) {
  return textJob("GetHubVersion", context, request, kHubVersion, reply);
}

grpc::Status OstrelService::ProcessVCP(grpc::ServerContext* context, const pb::ProcessVCPRequest* request,
                                       pb::ProcessVCPReply* reply) {
  auto slot = host_.calls().enter();
  std::string error;
  const auto id = rpc::decodeIdentity(request->model_name(), request->serial_number(), &error);
  if (!id) return rpc::badInput("Ostrel", "ProcessVCP", error);
  auto job = CheckVcpJob(request->job(), &error);
  if (!job) return rpc::badInput("Ostrel", "ProcessVCP", error);
  job->clientId = request->client_id();
  int result;
  if (job->operation == kGetVcp || job->operation == kSetVcp) {
    result = manager_.RunJob(*id, *job, cancelledBy(context));
  } else {
    // The other operations of a job have their own procedures: a VCP job
    // that names one is not carried out.
    result = kUnknownOperation;
  }
  reply->set_result(result);
  reply->set_job(rpc::encodeJob(rpc::toJobRecord(*job)));
  return grpc::Status::OK;
}

grpc::Status OstrelService::firmwareJob(const char* procedure, grpc::ServerContext* context,
                                        const std::string& modelBytes, const std::string& serialBytes,
                                        const std::string& pathBytes, HubJob job,
                                        grpc::ServerWriter<pb::FirmwareEvent>* writer) {
  std::string error;
  const auto id = rpc::decodeIdentity(modelBytes, serialBytes, &error);
  if (!id) return rpc::badInput("Ostrel", procedure, error);
  const auto path = CheckFirmwarePath(pathBytes, &error);
  if (!path) return rpc::badInput("Ostrel", procedure, error);
  // A relative path or one with an inner zero is refused by the worker
  // (-8) without a bridge call.
  job.filePath = path->usable ? path->path : std::string();
  const int result = manager_.RunFirmwareJob(
      *id, job,
      [writer](float fraction) {
        pb::FirmwareEvent event;
        event.set_progress(fraction);
        return writer->Write(event);
      },
      cancelledBy(context));
  if (context->IsCancelled()) return grpc::Status(grpc::StatusCode::CANCELLED, "the caller has gone");
  pb::FirmwareEvent event;
  event.set_result(result);
  writer->Write(event);
  return grpc::Status::OK;
}

grpc::Status OstrelService::UpdateScalerFirmware(grpc::ServerContext* context,
                                                 const pb::UpdateScalerFirmwareRequest* request,
                                                 grpc::ServerWriter<pb::FirmwareEvent>* writer) {
  auto slot = host_.calls().enter();
  std::string error;
  const auto startBank = CheckBank(request->w_start_bank(), &error);
  if (!startBank) return rpc::badInput("Ostrel", "UpdateScalerFirmware", error);
  const auto bankCount = CheckBank(request->w_bank_num(), &error);
  if (!bankCount) return rpc::badInput("Ostrel", "UpdateScalerFirmware", error);
  HubJob job;
  job.operation = kScalerUpdate;
  job.clientId = request->client_id();
  job.dw_wp_addr = ostrelink::addressFromWire(request->dw_wp_addr());
  job.dw_pp_addr = ostrelink::addressFromWire(request->dw_pp_addr());
  job.w_start_bank = *startBank;
  job.w_bank_num = *bankCount;
  return firmwareJob("UpdateScalerFirmware", context, request->model_name(), request->serial_number(),
                     request->file_path(), std::move(job), writer);
}

grpc::Status OstrelService::UpdateHubFirmware(grpc::ServerContext* context,
                                              const pb::UpdateHubFirmwareRequest* request,
                                              grpc::ServerWriter<pb::FirmwareEvent>* writer) {
  auto slot = host_.calls().enter();
  HubJob job;
  job.operation = kHubUpdate;
  job.clientId = request->client_id();
  return firmwareJob("UpdateHubFirmware", context, request->model_name(), request->serial_number(),
                     request->file_path(), std::move(job), writer);
}

grpc::Status OstrelService::SendHubCommand(grpc::ServerContext* context, const pb::SendHubCommandRequest* request,
                                           pb::ResultReply* reply) {
  auto slot = host_.calls().enter();
  std::string error;
  const auto id = rpc::decodeIdentity(request->model_name(), request->serial_number(), &error);
  if (!id) return rpc::badInput("Ostrel", "SendHubCommand", error);
  if (!CommandSizeAllowed(request->data().size())) {
    std::printf("Ostrel: SendHubCommand: %zu data bytes refused\n", request->data().size());
    reply->set_result(kExchangeFailed);
    return grpc::Status::OK;
  }
  HubJob job;
  job.operation = kSendCommand;
  job.clientId = request->client_id();
  job.command.assign(request->data().begin(), request->data().end());
  job.commandDelayMs = request->delay_ms();
  reply->set_result(manager_.RunJob(*id, job, cancelledBy(context)));
  return grpc::Status::OK;
}

grpc::Status OstrelService::QueryHubCommand(grpc::ServerContext* context, const pb::QueryHubCommandRequest* request,
                                            pb::TextReply* reply) {
  auto slot = host_.calls().enter();
  std::string error;
  const auto id = rpc::decodeIdentity(request->model_name(), request->serial_number(), &error);
  if (!id) return rpc::badInput("Ostrel", "QueryHubCommand", error);
  if (!CommandSizeAllowed(request->data().size()) || !ReplyLengthAllowed(request->reply_length())) {
    std::printf("Ostrel: QueryHubCommand: %zu data bytes, reply length %d refused\n", request->data().size(),
                request->reply_length());
    reply->set_result(kExchangeFailed);
    return grpc::Status::OK;
  }
  HubJob job;
  job.operation = kQueryCommand;
  job.clientId = request->client_id();
  job.command.assign(request->data().begin(), request->data().end());
  job.commandDelayMs = request->delay_ms();
  job.reply.assign(static_cast<size_t>(request->reply_length()), 0);
  const int result = manager_.RunJob(*id, job, cancelledBy(context));
  reply->set_result(result);
  // The job holds the reply without its address and checksum bytes.
  if (result == 0) reply->set_text(std::string(job.reply.begin(), job.reply.end()));
  return grpc::Status::OK;
}

int RunService() {
  // The host outlives the manager: its endpoint is let go only once every
  // worker has ended, so no new instance drives a hub this one still works.
  rpc::ServiceHost host;
  rpc::ListenerClientRegistry registry;
  HubDeviceManager manager;
  OstrelService service(host, manager, registry);
  // The endpoint is taken first, so a second instance ends before it
  // touches a hub the first one serves.
  if (int status = host.useEndpoint(ostrelink::kEndpoint)) {
    std::printf("RpcServerUseProtseqEp() failed with status code %d\n", status);
    return -1;
  }
  manager.Refresh();  // the device list is ready before the first call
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
  manager.Shutdown();  // a running job, a firmware update included, ends first
  return 0;
}

}  // namespace ostrel
