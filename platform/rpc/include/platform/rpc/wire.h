#pragma once
// The wire forms shared by both local RPC interfaces, as protobuf `bytes`
// fields carry them. Encoders never fail; decoders return nullopt (with a
// readable *error) for malformed input, which the receiver logs and answers
// with a neutral result. Pure functions, any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::rpc {

// Wide text ([in, string] wchar_t* identities, RpcCountedWideString): the
// UTF-16LE code units of the text up to its first zero, then one zero unit,
// so the length in units is characters + 1. Code units are kept exactly
// (a lone surrogate stays a lone surrogate).
std::string toWideWire(std::wstring_view text);
// The text up to the first zero unit. nullopt for an odd byte count or no
// terminating zero.
std::optional<std::wstring> fromWideWire(std::string_view bytes, std::string* error = nullptr);

// A monitor's identity as every monitor procedure of both interfaces takes
// it: model name and serial number, each a wide text. nullopt when either is
// malformed.
struct MonitorIdentity {
  std::wstring modelName;
  std::wstring serialNumber;
};
std::optional<MonitorIdentity> decodeIdentity(std::string_view modelBytes, std::string_view serialBytes,
                                              std::string* error = nullptr);

// Narrow text ([in, string] char* paths, counted narrow texts): the bytes up
// to the first zero, then a zero, so the length is characters + 1.
std::string toNarrowWire(std::string_view text);
// The text up to the first zero byte; nullopt when there is none.
std::optional<std::string> fromNarrowWire(std::string_view bytes, std::string* error = nullptr);

// RpcJobData: 28 bytes, little-endian, 4-byte aligned.
//   0 reserved, 4 operation, 8 value, 12 maximum, 16 retryDelayMs,
//   20 retryCount (32-bit each), 24 vcpCode, 25 verifyCode, 26 verify, 27 pad.
struct JobRecord {
  int32_t reserved = 0;
  int32_t operation = 0;  // 0 get, 1 set
  int32_t value = 0;
  int32_t maximum = 0;
  int32_t retryDelayMs = 0;
  int32_t retryCount = 0;
  uint8_t vcpCode = 0;
  uint8_t verifyCode = 0;
  uint8_t verify = 0;  // the wire byte: nonzero means verify
  bool operator==(const JobRecord& o) const;
};
constexpr std::size_t kJobRecordSize = 28;

std::string encodeJob(const JobRecord& job);  // the padding byte is 0

// Field-by-field copies between the wire record and a caller's own job type
// (any struct with the same member names, verify as bool).
template <class Job>
JobRecord toJobRecord(const Job& job) {
  JobRecord r;
  r.operation = job.operation;
  r.value = job.value;
  r.maximum = job.maximum;
  r.retryDelayMs = job.retryDelayMs;
  r.retryCount = job.retryCount;
  r.vcpCode = job.vcpCode;
  r.verifyCode = job.verifyCode;
  r.verify = job.verify ? 1 : 0;
  return r;
}

template <class Job>
void fromJobRecord(const JobRecord& r, Job& job) {
  job.operation = r.operation;
  job.value = r.value;
  job.maximum = r.maximum;
  job.retryDelayMs = r.retryDelayMs;
  job.retryCount = r.retryCount;
  job.vcpCode = r.vcpCode;
  job.verifyCode = r.verifyCode;
  job.verify = r.verify != 0;
}
// nullopt unless exactly kJobRecordSize bytes.
std::optional<JobRecord> decodeJob(std::string_view bytes, std::string* error = nullptr);

}  // namespace platform::rpc
