#pragma once
// The handlers of the video-port interface: each maps its request onto the
// client registry, the monitor store or the rotation and brightness calls.
// Handlers run on the RPC threads, at most 10 at once (the host's limit).
// Malformed wire data is logged and answered with INVALID_ARGUMENT, which the
// client sees as a failed call; nothing else raises an error to the runtime.

#include "MonitorStore.h"
#include "pirrelink.grpc.pb.h"
#include "platform/rpc/clientregistry.h"
#include "platform/rpc/server.h"

namespace pirrel {

class PirrelService final : public tavimo::pirrelink::VideoPortListener::Service {
 public:
  // Borrows all three; they must outlive the service.
  PirrelService(platform::rpc::ServiceHost& host, MonitorStore& store,
                platform::rpc::ListenerClientRegistry& registry);

  grpc::Status RegisterClient(grpc::ServerContext*, const tavimo::pirrelink::RegisterClientRequest*,
                              tavimo::pirrelink::RegisterClientReply*) override;
  grpc::Status ReleaseClient(grpc::ServerContext*, const tavimo::pirrelink::ReleaseClientRequest*,
                             tavimo::pirrelink::Empty*) override;
  grpc::Status UpdateDisplay(grpc::ServerContext*, const tavimo::pirrelink::Empty*,
                             tavimo::pirrelink::ResultReply*) override;
  grpc::Status GetAllDisplayEDID(grpc::ServerContext*, const tavimo::pirrelink::ClientRequest*,
                                 tavimo::pirrelink::AllDisplayEDIDReply*) override;
  grpc::Status GetCapabilityString(grpc::ServerContext*, const tavimo::pirrelink::MonitorRequest*,
                                   tavimo::pirrelink::TextReply*) override;
  grpc::Status ProcessVCP(grpc::ServerContext*, const tavimo::pirrelink::ProcessVCPRequest*,
                          tavimo::pirrelink::ProcessVCPReply*) override;
  grpc::Status GetMonitorRotationByOSApi(grpc::ServerContext*, const tavimo::pirrelink::MonitorRequest*,
                                         tavimo::pirrelink::RotationReply*) override;
  grpc::Status SetMonitorRotationByOSApi(grpc::ServerContext*, const tavimo::pirrelink::SetRotationRequest*,
                                         tavimo::pirrelink::ResultReply*) override;
  grpc::Status SetPanelBrightness(grpc::ServerContext*, const tavimo::pirrelink::SetPanelBrightnessRequest*,
                                  tavimo::pirrelink::ResultReply*) override;

 private:
  platform::rpc::ServiceHost& host_;
  MonitorStore& store_;
  platform::rpc::ListenerClientRegistry& registry_;
};

// The service's entry: takes the endpoint "Pirrelink", refreshes the store,
// sets the server up and listens until the stop rule ends it; the workers
// then finish their running jobs before the endpoint is let go. 0 after a
// stop, -1 when a set-up step fails (its message printed).
int RunService();

}  // namespace pirrel
