#pragma once
// What the service accepts from a peer, checked before anything reaches a
// device. Malformed wire data (an identity without its terminating zero, a
// job record of the wrong size, a path without its zero, a bank that no
// 16-bit number gives) is refused as a whole: the handler answers
// INVALID_ARGUMENT. Well-formed requests that ask for too much get the
// interface's own result (-6 for a raw command, -8 for a firmware path).
// Pure functions, any thread.

#include <optional>
#include <string>
#include <string_view>

#include "HubJob.h"
#include "platform/rpc/wire.h"

namespace ostrel {

// A monitor's identity (platform::rpc::decodeIdentity checks it).
using MonitorIdentity = platform::rpc::MonitorIdentity;

// The 28-byte job record of ProcessVCP into a job (operation, value, maximum,
// retry fields, codes, verify as sent); nullopt when the size is wrong.
std::optional<HubJob> CheckVcpJob(std::string_view jobBytes, std::string* error);

// A firmware path: the narrow text up to its terminating zero.
struct FirmwarePath {
  std::string path;
  bool usable = false;  // absolute and without an inner zero; else the update answers -8
};
// nullopt when the bytes have no terminating zero.
std::optional<FirmwarePath> CheckFirmwarePath(std::string_view pathBytes, std::string* error);

// A bank number as sent (the 16 bits as a signed number); nullopt out of range.
std::optional<uint16_t> CheckBank(int32_t wire, std::string* error);

// Raw commands: 1 to 128 data bytes; a reply length of 2 to 256 bytes.
bool CommandSizeAllowed(size_t dataBytes);
bool ReplyLengthAllowed(int32_t replyLength);

// The pacing a worker actually uses; the job keeps what was sent.
int BoundedRetryDelayMs(int retryDelayMs);
int BoundedRetryCount(int retryCount);
int BoundedCommandDelayMs(int delayMs);

}  // namespace ostrel
