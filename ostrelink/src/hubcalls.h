#pragma once
// Procedures 10 and 11 (raw scaler commands), for the calibration
// operations. Each returns the RPC exception code (0 when the call returned,
// *result then holds the service's result); the caller prints and maps a
// nonzero code to -1. Any thread.

#include <vector>

#include "ostrelink/Ostrelink.h"

namespace ostrelink::detail {

OSTRELINK_EXPORT int sendHubCommand(int clientId, const Ostrelink::DisplayEDIDInfo& info, int delayMs,
                   const std::vector<unsigned char>& data, int* result);

// On result 0, *reply holds the reply block (replyLength - 2 bytes from the
// service, exactly as sent).
OSTRELINK_EXPORT int queryHubCommand(int clientId, const Ostrelink::DisplayEDIDInfo& info, int delayMs,
                    const std::vector<unsigned char>& data, int replyLength, std::vector<unsigned char>* reply,
                    int* result);

}  // namespace ostrelink::detail
