#pragma once
// The client side of local RPC: one channel per endpoint and process, and the
// exception code of a failed call. No deadlines are set: a call waits for its
// answer as long as the service takes. Thread-safe.

#include <memory>
#include <string_view>

#include <grpcpp/channel.h>
#include <grpcpp/support/status.h>

#include "platform/rpc/endpoint.h"

namespace platform::rpc {

// The process's channel to `endpoint`, made on first use and shared by every
// caller afterwards; it reconnects with a back-off of about 100 ms (gRPC's
// default grows to 120 s), and a channel whose connection has failed is
// replaced by a fresh one at the next use, so a service that has just
// started answers at the next call. Before every use the endpoint is checked (checkEndpoint):
// when the directory or the socket belongs to another user or is open to
// others, nullptr is returned and *status (if given) is kAccessDenied; an
// invalid name gives kInvalidEndpointFormat. A missing service is not an
// error here: calls on the channel then fail (kServerUnavailable).
std::shared_ptr<grpc::Channel> channel(std::string_view endpoint, int* status = nullptr);

// The Windows RPC exception code for a failed call: kServerUnavailable when
// the service cannot be reached, kCallCancelled, kTimeout, kAccessDenied,
// kServerTooBusy, kProcnumOutOfRange (procedure unknown to the service),
// kBadStubData (malformed data), kCallFailed otherwise; kOk for an OK status.
int exceptionCode(const grpc::Status& status);

}  // namespace platform::rpc
