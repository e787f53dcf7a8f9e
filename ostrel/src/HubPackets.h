#pragma once
// The DDC/CI packets the hub service sends over the bridge and the checks of
// the replies it reads, as pure functions (any thread, no bridge call).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HubJob.h"

namespace ostrel {

// Reply sizes read for a VCP get and a capability page, and the data bytes
// a capability page advances by.
constexpr size_t kVcpReplySize = 11;
constexpr size_t kCapabilityReplySize = 16;
constexpr size_t kCapabilityPageData = 10;

// Packets: a length byte (0x80 | count of bytes before the checksum), the
// payload and the checksum 0x01 XOR every byte.
void AppendChecksum(std::vector<uint8_t>& packet);
std::vector<uint8_t> BuildGetVcpPacket(uint8_t vcpCode);
std::vector<uint8_t> BuildSetVcpPacket(uint8_t vcpCode, uint16_t value);
std::vector<uint8_t> BuildCapabilityRequest(uint16_t offset);
// 0x3E XOR reply bytes [1, end).
uint8_t ReplyChecksum(const std::vector<uint8_t>& reply, size_t end);

// An 11-byte VCP reply for `vcpCode`: nullopt unless it is a well-formed
// "VCP feature reply" (6E 88 02 00 code type max max cur cur checksum).
struct VcpValue {
  int maximum = 0;
  int current = 0;
};
std::optional<VcpValue> ParseVcpReply(const std::vector<uint8_t>& reply, uint8_t vcpCode);

// One 16-byte capability page for `offset`, appended to *text. Returns
// nullopt for a bad page, true when more pages follow, false for the last.
std::optional<bool> TakeCapabilityPage(const std::vector<uint8_t>& reply, uint16_t offset, std::string* text);

// Stores done / total of a bridge progress record into *progress, clamped to
// [0, 1]; a total of 0 leaves it unchanged.
void StoreProgress(uint32_t total, uint32_t done, JobProgress* progress);

}  // namespace ostrel
