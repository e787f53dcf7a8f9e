#include "platform/rpc/wire.h"

#include <cstring>

namespace platform::rpc {
namespace {

void put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void put32(std::string& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

int32_t get32(std::string_view b, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}

void setError(std::string* error, const char* text) {
  if (error) *error = text;
}

}  // namespace

std::string toWideWire(std::wstring_view text) {
  std::string out;
  out.reserve((text.size() + 1) * 2);
  for (wchar_t wc : text) {
    if (wc == 0) break;
    const uint32_t cp = static_cast<uint32_t>(wc);
    if (cp < 0x10000) {
      put16(out, static_cast<uint16_t>(cp));  // lone surrogates pass unchanged
    } else if (cp <= 0x10FFFF) {
      const uint32_t v = cp - 0x10000;
      put16(out, static_cast<uint16_t>(0xD800 + (v >> 10)));
      put16(out, static_cast<uint16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      put16(out, 0xFFFD);
    }
  }
  put16(out, 0);
  return out;
}

std::optional<std::wstring> fromWideWire(std::string_view bytes, std::string* error) {
  if (bytes.size() % 2 != 0) {
    setError(error, "wide text with an odd byte count");
    return std::nullopt;
  }
  std::wstring out;
  const size_t units = bytes.size() / 2;
  auto unit = [&bytes](size_t i) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                 (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  };
  for (size_t i = 0; i < units; ++i) {
    const uint16_t u = unit(i);
    if (u == 0) return out;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const uint16_t low = unit(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    out += static_cast<wchar_t>(u);
  }
  setError(error, "wide text without a terminating zero");
  return std::nullopt;
}

std::optional<MonitorIdentity> decodeIdentity(std::string_view modelBytes, std::string_view serialBytes,
                                              std::string* error) {
  auto model = fromWideWire(modelBytes, error);
  if (!model) return std::nullopt;
  auto serial = fromWideWire(serialBytes, error);
  if (!serial) return std::nullopt;
  return MonitorIdentity{std::move(*model), std::move(*serial)};
}

std::string toNarrowWire(std::string_view text) {
  const auto zero = text.find('\0');
  std::string out(text.substr(0, zero));
  out += '\0';
  return out;
}

std::optional<std::string> fromNarrowWire(std::string_view bytes, std::string* error) {
  const auto zero = bytes.find('\0');
  if (zero == std::string_view::npos) {
    setError(error, "narrow text without a terminating zero");
    return std::nullopt;
  }
  return std::string(bytes.substr(0, zero));
}

bool JobRecord::operator==(const JobRecord& o) const {
  return reserved == o.reserved && operation == o.operation && value == o.value && maximum == o.maximum &&
         retryDelayMs == o.retryDelayMs && retryCount == o.retryCount && vcpCode == o.vcpCode &&
         verifyCode == o.verifyCode && verify == o.verify;
}

std::string encodeJob(const JobRecord& job) {
  std::string out;
  out.reserve(kJobRecordSize);
  put32(out, job.reserved);
  put32(out, job.operation);
  put32(out, job.value);
  put32(out, job.maximum);
  put32(out, job.retryDelayMs);
  put32(out, job.retryCount);
  out += static_cast<char>(job.vcpCode);
  out += static_cast<char>(job.verifyCode);
  out += static_cast<char>(job.verify);
  out += '\0';
  return out;
}

std::optional<JobRecord> decodeJob(std::string_view b, std::string* error) {
  if (b.size() != kJobRecordSize) {
    if (error) *error = "job record of " + std::to_string(b.size()) + " bytes, expected 28";
    return std::nullopt;
  }
  JobRecord job;
  job.reserved = get32(b, 0);
  job.operation = get32(b, 4);
  job.value = get32(b, 8);
  job.maximum = get32(b, 12);
  job.retryDelayMs = get32(b, 16);
  job.retryCount = get32(b, 20);
  job.vcpCode = static_cast<uint8_t>(b[24]);
  job.verifyCode = static_cast<uint8_t>(b[25]);
  job.verify = static_cast<uint8_t>(b[26]);
  return job;
}

}  // namespace platform::rpc
