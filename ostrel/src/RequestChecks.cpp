#include "RequestChecks.h"

#include <algorithm>

#include "ostrelink/hubwire.h"
#include "platform/rpc/wire.h"

namespace ostrel {

namespace rpc = platform::rpc;

std::optional<HubJob> CheckVcpJob(std::string_view jobBytes, std::string* error) {
  const auto record = rpc::decodeJob(jobBytes, error);
  if (!record) return std::nullopt;
  HubJob job;
  rpc::fromJobRecord(*record, job);
  return job;
}

std::optional<FirmwarePath> CheckFirmwarePath(std::string_view pathBytes, std::string* error) {
  if (pathBytes.empty() || pathBytes.back() != '\0') {
    if (error) *error = "file path without its terminating zero";
    return std::nullopt;
  }
  FirmwarePath out;
  const std::string_view text = pathBytes.substr(0, pathBytes.size() - 1);
  out.path.assign(text.begin(), text.end());
  const bool innerZero = text.find('\0') != std::string_view::npos;
  out.usable = !innerZero && !text.empty() && text.front() == '/';
  if (innerZero) out.path.resize(out.path.find('\0'));
  return out;
}

std::optional<uint16_t> CheckBank(int32_t wire, std::string* error) {
  const auto bank = ostrelink::bankFromWire(wire);
  if (!bank && error) *error = "bank number out of the 16-bit range: " + std::to_string(wire);
  return bank;
}

bool CommandSizeAllowed(size_t dataBytes) { return dataBytes >= kMinCommandBytes && dataBytes <= kMaxCommandBytes; }

bool ReplyLengthAllowed(int32_t replyLength) {
  return replyLength >= kMinReplyLength && replyLength <= kMaxReplyLength;
}

int BoundedRetryDelayMs(int retryDelayMs) { return platform::rpc::boundedRetryDelayMs(retryDelayMs); }
int BoundedRetryCount(int retryCount) { return platform::rpc::boundedRetryCount(retryCount); }
int BoundedCommandDelayMs(int delayMs) { return std::clamp(delayMs, 0, kMaxCommandDelayMs); }

}  // namespace ostrel
