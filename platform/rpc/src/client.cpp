#include "platform/rpc/client.h"

#include <map>
#include <mutex>
#include <string>

#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/channel_arguments.h>

namespace platform::rpc {

std::shared_ptr<grpc::Channel> channel(std::string_view endpoint, int* status) {
  std::string error;
  const int check = checkEndpoint(endpoint, &error);
  if (status) *status = check;
  if (check != kOk) return nullptr;

  // Never destroyed: client objects that live in other static objects
  // release their service while the process's statics are torn down, and
  // must still find the lock and their channel then.
  static auto* mutex = new std::mutex;
  static auto* channels = new std::map<std::string, std::shared_ptr<grpc::Channel>>;
  const std::string path = socketPath(endpoint);
  std::lock_guard<std::mutex> lock(*mutex);
  auto& slot = (*channels)[path];
  // A channel that has failed to connect waits out gRPC's own reconnect
  // timing (seconds, whatever the back-off settings say) before it tries
  // again; a fresh one connects at once, so a service that has just been
  // started answers at the next call.
  if (!slot || slot->GetState(false) == GRPC_CHANNEL_TRANSIENT_FAILURE) {
    grpc::ChannelArguments args;
    args.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, 100);
    args.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, 100);
    args.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, 100);
    // Its own connections, not those of the failed channel it replaces.
    args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
    // A local socket is either there or not: no transparent retries that
    // could run a procedure twice.
    args.SetInt(GRPC_ARG_ENABLE_RETRIES, 0);
    slot = grpc::CreateCustomChannel("unix:" + path, grpc::InsecureChannelCredentials(), args);
  }
  return slot;
}

int exceptionCode(const grpc::Status& status) {
  switch (status.error_code()) {
    case grpc::StatusCode::OK: return kOk;
    case grpc::StatusCode::UNAVAILABLE: return kServerUnavailable;
    case grpc::StatusCode::CANCELLED: return kCallCancelled;
    case grpc::StatusCode::DEADLINE_EXCEEDED: return kTimeout;
    case grpc::StatusCode::PERMISSION_DENIED:
    case grpc::StatusCode::UNAUTHENTICATED: return kAccessDenied;
    case grpc::StatusCode::RESOURCE_EXHAUSTED: return kServerTooBusy;
    case grpc::StatusCode::UNIMPLEMENTED: return kProcnumOutOfRange;
    case grpc::StatusCode::INVALID_ARGUMENT:
    case grpc::StatusCode::OUT_OF_RANGE:
    case grpc::StatusCode::DATA_LOSS: return kBadStubData;
    default: return kCallFailed;
  }
}

}  // namespace platform::rpc
