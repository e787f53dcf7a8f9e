#pragma once
// One request of the USB-hub service as it travels between an RPC thread, a
// device's queue and its worker, and the bounds the service puts on what a
// peer may ask for.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rpc/verification.h"

namespace ostrel {

// Result codes of the interface.
constexpr int kOk = 0;
constexpr int kNoDevice = -2;
constexpr int kUnknownOperation = -4;
constexpr int kExchangeFailed = -6;
constexpr int kUpdateFailed = -8;

// Job operations.
enum HubOperation : int {
  kGetVcp = 0,
  kSetVcp = 1,
  kCapabilityString = 2,
  kScalerVersion = 3,
  kScalerUpdate = 4,
  kHubVersion = 5,
  kHubUpdate = 6,
  kSendCommand = 7,
  kQueryCommand = 8,
};

// Bounds on what a peer sends: verification pacing of a write, raw command
// sizes, command delays, the capability text and firmware images.
using platform::rpc::kMaxRetryCount;    // verification rounds, as on the video port
using platform::rpc::kMaxRetryDelayMs;
using platform::rpc::kMaxVerifyMs;      // one verified write in all
constexpr int kMaxCommandDelayMs = 10000;
constexpr size_t kMinCommandBytes = 1;
constexpr size_t kMaxCommandBytes = 128;
constexpr int kMinReplyLength = 2;
constexpr int kMaxReplyLength = 256;
constexpr size_t kMaxCapabilityText = 4096;
constexpr uint64_t kMaxFirmwareImage = 64ull * 1024 * 1024;

// Progress of one firmware job, shared by the worker (writer) and the caller
// that reports it (reader); lock-free, so a reader never waits for the
// device list or the I/O lock.
struct JobProgress {
  std::atomic<float> fraction{0.0f};  // always within [0, 1]
};

struct HubJob {
  int clientId = 0;
  int jobId = 0;
  int result = 0;
  int operation = 0;
  int value = 0;
  int maximum = 0;
  int retryDelayMs = 10;
  int retryCount = 5;
  uint8_t vcpCode = 0;
  uint8_t verifyCode = 0;
  bool verify = true;
  std::string text;
  uint32_t dw_wp_addr = 0;
  uint32_t dw_pp_addr = 0;
  uint16_t w_start_bank = 0;
  uint16_t w_bank_num = 0;
  std::string filePath;
  std::vector<uint8_t> command;  // without checksum
  std::vector<uint8_t> reply;    // its size is the number of bytes to read
  int commandDelayMs = 150;
  std::shared_ptr<JobProgress> progress;  // firmware jobs only
};

}  // namespace ostrel
