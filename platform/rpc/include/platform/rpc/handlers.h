#pragma once
// Pieces of the handlers that both services' interfaces share: the answer to
// malformed wire data, and the monitor list in the three parallel lists of
// GetAllDisplayEDID. Any thread.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <grpcpp/support/status.h>

#include "platform/rpc/wire.h"

namespace platform::rpc {

// Logs "<service>: <procedure>: <what>" to standard output and answers
// INVALID_ARGUMENT, which the client sees as a failed call.
inline grpc::Status badInput(const char* service, const char* procedure, const std::string& what) {
  std::printf("%s: %s: %s\n", service, procedure, what.c_str());
  return grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, what);
}

// Fills a GetAllDisplayEDID reply (edid, model_name, serial_number, count,
// result 0) from records with the fields edid, modelName and serialNumber.
template <class Reply, class Record>
void fillDisplayList(const std::vector<Record>& records, Reply* reply) {
  for (const Record& r : records) {
    reply->add_edid(std::string(r.edid.begin(), r.edid.end()));
    reply->add_model_name(toWideWire(r.modelName));
    reply->add_serial_number(toWideWire(r.serialNumber));
  }
  reply->set_count(static_cast<int32_t>(records.size()));
  reply->set_result(0);
}

}  // namespace platform::rpc
