#pragma once
// The handlers of the USB-hub interface: each takes a call slot, checks its
// request (RequestChecks.h) and maps it onto the client registry or the
// device manager. Handlers run on the RPC threads, at most 10 at once (the
// host's limit). Malformed wire data is logged and answered with
// INVALID_ARGUMENT, which the client sees as a failed call, and never
// reaches a device; nothing else raises an error to the runtime.

#include "HubDeviceManager.h"
#include "ostrelink.grpc.pb.h"
#include "platform/rpc/clientregistry.h"
#include "platform/rpc/server.h"

namespace ostrel {

class OstrelService final : public tavimo::ostrelink::HubListener::Service {
 public:
  // Borrows all three; they must outlive the service.
  OstrelService(platform::rpc::ServiceHost& host, HubDeviceManager& manager,
                platform::rpc::ListenerClientRegistry& registry);

  grpc::Status GetID(grpc::ServerContext*, const tavimo::ostrelink::GetIDRequest*,
                     tavimo::ostrelink::GetIDReply*) override;
  grpc::Status Release(grpc::ServerContext*, const tavimo::ostrelink::ReleaseRequest*,
                       tavimo::ostrelink::Empty*) override;
  grpc::Status UpdateDisplay(grpc::ServerContext*, const tavimo::ostrelink::Empty*,
                             tavimo::ostrelink::ResultReply*) override;
  grpc::Status GetAllDisplayEDID(grpc::ServerContext*, const tavimo::ostrelink::ClientRequest*,
                                 tavimo::ostrelink::AllDisplayEDIDReply*) override;
  grpc::Status GetCapabilityString(grpc::ServerContext*, const tavimo::ostrelink::MonitorRequest*,
                                   tavimo::ostrelink::TextReply*) override;
  grpc::Status ProcessVCP(grpc::ServerContext*, const tavimo::ostrelink::ProcessVCPRequest*,
                          tavimo::ostrelink::ProcessVCPReply*) override;
  grpc::Status GetScalerVersion(grpc::ServerContext*, const tavimo::ostrelink::MonitorRequest*,
                                tavimo::ostrelink::TextReply*) override;
  grpc::Status GetHubVersion(grpc::ServerContext*, const tavimo::ostrelink::MonitorRequest*,
                             tavimo::ostrelink::TextReply*) override;
  grpc::Status UpdateScalerFirmware(grpc::ServerContext*, const tavimo::ostrelink::UpdateScalerFirmwareRequest*,
                                    grpc::ServerWriter<tavimo::ostrelink::FirmwareEvent>*) override;
  grpc::Status UpdateHubFirmware(grpc::ServerContext*, const tavimo::ostrelink::UpdateHubFirmwareRequest*,
                                 grpc::ServerWriter<tavimo::ostrelink::FirmwareEvent>*) override;
  grpc::Status SendHubCommand(grpc::ServerContext*, const tavimo::ostrelink::SendHubCommandRequest*,
                              tavimo::ostrelink::ResultReply*) override;
  grpc::Status QueryHubCommand(grpc::ServerContext*, const tavimo::ostrelink::QueryHubCommandRequest*,
                               tavimo::ostrelink::TextReply*) override;

 private:
  grpc::Status textJob(const char* procedure, grpc::ServerContext* context,
                       const tavimo::ostrelink::MonitorRequest* request, int operation,
                       tavimo::ostrelink::TextReply* reply);
  grpc::Status firmwareJob(const char* procedure, grpc::ServerContext* context, const std::string& modelBytes,
                           const std::string& serialBytes, const std::string& pathBytes, HubJob job,
                           grpc::ServerWriter<tavimo::ostrelink::FirmwareEvent>* writer);

  platform::rpc::ServiceHost& host_;
  HubDeviceManager& manager_;
  platform::rpc::ListenerClientRegistry& registry_;
};

// The service's entry: takes the endpoint "Ostrelink", refreshes the device
// list, registers the interface and listens until the stop rule ends it;
// then the server is shut down with every handler returned, the workers are
// stopped (a running job, a firmware update included, runs to its end) and
// 0 is returned. -1 when a set-up step fails (its message printed).
int RunService();

}  // namespace ostrel
