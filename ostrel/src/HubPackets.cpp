#include "HubPackets.h"

#include <algorithm>

namespace ostrel {

void AppendChecksum(std::vector<uint8_t>& packet) {
  uint8_t sum = 0x01;
  for (uint8_t b : packet) sum ^= b;
  packet.push_back(sum);
}

std::vector<uint8_t> BuildGetVcpPacket(uint8_t vcpCode) {
  std::vector<uint8_t> p{0x82, 0x01, vcpCode};
  AppendChecksum(p);
  return p;
}

std::vector<uint8_t> BuildSetVcpPacket(uint8_t vcpCode, uint16_t value) {
  std::vector<uint8_t> p{0x84, 0x03, vcpCode, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)};
  AppendChecksum(p);
  return p;
}

std::vector<uint8_t> BuildCapabilityRequest(uint16_t offset) {
  std::vector<uint8_t> p{0x83, 0xF3, static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset & 0xFF)};
  AppendChecksum(p);
  return p;
}

uint8_t ReplyChecksum(const std::vector<uint8_t>& reply, size_t end) {
  uint8_t sum = 0x3E;
  for (size_t i = 1; i < end && i < reply.size(); ++i) sum ^= reply[i];
  return sum;
}

std::optional<VcpValue> ParseVcpReply(const std::vector<uint8_t>& reply, uint8_t vcpCode) {
  if (reply.size() < kVcpReplySize) return std::nullopt;
  if (reply[1] != 0x88 || reply[2] != 0x02) return std::nullopt;  // not a VCP feature reply
  if (reply[3] != 0 || reply[4] != vcpCode) return std::nullopt;
  if (reply[10] != ReplyChecksum(reply, 10)) return std::nullopt;
  return VcpValue{reply[6] * 256 + reply[7], reply[8] * 256 + reply[9]};
}

std::optional<bool> TakeCapabilityPage(const std::vector<uint8_t>& reply, uint16_t offset, std::string* text) {
  if (reply.size() < kCapabilityReplySize) return std::nullopt;
  if (reply[2] != 0xE3 || reply[3] != (offset >> 8) || reply[4] != (offset & 0xFF)) return std::nullopt;
  const uint8_t length = reply[1];
  // A full page (more than 10 data bytes announced) does not fit the 16-byte
  // read: its first 10 bytes are taken and the next page starts after them.
  if (length > 0x8D) {
    text->append(reinterpret_cast<const char*>(&reply[5]), kCapabilityPageData);
    return true;
  }
  if (length < 0x83) return std::nullopt;
  const size_t count = length - 0x83u;
  const size_t checksumAt = 5 + count;
  if (reply[checksumAt] != ReplyChecksum(reply, checksumAt)) return std::nullopt;
  text->append(reinterpret_cast<const char*>(&reply[5]), count);
  return false;
}

void StoreProgress(uint32_t total, uint32_t done, JobProgress* progress) {
  if (!progress || total == 0) return;
  const float fraction = static_cast<float>(done) / static_cast<float>(total);
  progress->fraction = std::clamp(fraction, 0.0f, 1.0f);
}

}  // namespace ostrel
