// Packets, reply checks, capability pages and firmware images of the device
// operations, without a hub.
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>

#include <gtest/gtest.h>

#include "HubPackets.h"
#include "HubDevice.h"
#include "platform/testing/testenv.h"

namespace ostrel {
namespace {

using Bytes = std::vector<uint8_t>;

// The checksum covers the bytes present before the push, so a case must be complete when it is
// passed in; `reply` is a copy and the caller's bytes stay as they were.
Bytes withReplyChecksum(Bytes reply) {
  reply.push_back(ReplyChecksum(reply, reply.size()));
  return reply;
}

TEST(HubPackets, RequestsCarryTheirLengthByteAndChecksum) {
  // The last byte is spelled out as 0x01 XORed with every byte before it, here 0xB0, so the
  // expectation does not lean on AppendChecksum. The first byte is 0x80 plus the count of bytes
  // between it and the checksum: 0x84 for 03 10 12 34. The value goes out high byte first.
  EXPECT_EQ(BuildSetVcpPacket(0x10, 0x1234), (Bytes{0x84, 0x03, 0x10, 0x12, 0x34, 0x01 ^ 0x84 ^ 0x03 ^ 0x10 ^ 0x12 ^ 0x34}));
  EXPECT_EQ(BuildGetVcpPacket(0xC9), (Bytes{0x82, 0x01, 0xC9, 0x01 ^ 0x82 ^ 0x01 ^ 0xC9}));
  EXPECT_EQ(BuildCapabilityRequest(0x010A), (Bytes{0x83, 0xF3, 0x01, 0x0A, 0x01 ^ 0x83 ^ 0xF3 ^ 0x01 ^ 0x0A}));
  Bytes raw{0x83, 0x91, 0x00, 0x03};
  AppendChecksum(raw);
  EXPECT_EQ(raw, (Bytes{0x83, 0x91, 0x00, 0x03, 0x01 ^ 0x83 ^ 0x91 ^ 0x00 ^ 0x03}));
}

TEST(HubPackets, VcpReplies) {
  // 0x88 announces eight bytes after it. The maximum is in bytes 6 and 7 (0x0064 = 100), the
  // current value in bytes 8 and 9 (0x0032 = 50).
  const Bytes good = withReplyChecksum({0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32});
  const auto value = ParseVcpReply(good, 0x10);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->maximum, 100);
  EXPECT_EQ(value->current, 50);

  // Rows that alter a field get a fresh checksum; otherwise the checksum alone would refuse them
  // and the check of that field would go untested.
  struct Case {
    const char* what;
    Bytes reply;
  } bad[] = {
      {"result code 1", withReplyChecksum({0x6E, 0x88, 0x02, 0x01, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32})},
      {"other code", withReplyChecksum({0x6E, 0x88, 0x02, 0x00, 0x12, 0x00, 0x00, 0x64, 0x00, 0x32})},
      {"bad checksum", {0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32, 0x00}},
      {"bad length byte", withReplyChecksum({0x6E, 0x87, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32})},
      {"not a VCP reply", withReplyChecksum({0x6E, 0x88, 0xE3, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32})},
      {"short", {0x6E, 0x88, 0x02}},
  };
  for (const auto& c : bad) EXPECT_FALSE(ParseVcpReply(c.reply, 0x10)) << c.what;
}

// A 16-byte page as the scaler sends it for `data` at `offset`, cut to the
// read's 16 bytes and padded with 0xFF.
Bytes page(uint16_t offset, const std::string& data) {
  // The 3 counts the type byte and the two offset bytes: ten data bytes give 0x8D.
  Bytes reply{0x6E, static_cast<uint8_t>(0x80 | (3 + data.size())), 0xE3, static_cast<uint8_t>(offset >> 8),
              static_cast<uint8_t>(offset & 0xFF)};
  for (char c : data) reply.push_back(static_cast<uint8_t>(c));
  reply = withReplyChecksum(reply);
  // Header, ten data bytes and checksum fill the 16 bytes exactly (5 + 10 + 1). From eleven data
  // bytes on, the cut takes the checksum away, so such a page can only be judged by its header.
  reply.resize(16, 0xFF);
  return reply;
}

TEST(HubPackets, CapabilityPagesTakeTenBytesUntilTheLastWhateverItsSize) {
  // Pages that announce 11 to 14 data bytes go on: their tail is the next page.
  for (size_t size = 11; size <= 40; ++size) {
    std::string text;
    // The outer optional tells whether the page was accepted, the inner bool whether another page
    // must follow.
    const auto more = TakeCapabilityPage(page(20, std::string(size, 'x')), 20, &text);
    ASSERT_TRUE(more) << size;
    EXPECT_TRUE(*more) << size;
    EXPECT_EQ(text, std::string(10, 'x')) << size;
  }
  for (size_t size = 0; size <= 10; ++size) {
    // Starting from "ab" shows that a page is appended to the text gathered so far. An empty page
    // is valid and ends the text.
    std::string text = "ab";
    const auto more = TakeCapabilityPage(page(30, std::string(size, 'y')), 30, &text);
    ASSERT_TRUE(more) << size;
    EXPECT_FALSE(*more) << size;
    EXPECT_EQ(text, "ab" + std::string(size, 'y')) << size;
  }
  std::string text;
  EXPECT_FALSE(TakeCapabilityPage(page(10, "abc"), 20, &text)) << "another offset";
  Bytes badSum = page(0, "(vcp)");
  // Five header bytes and five data bytes put the checksum at index 10, so only the checksum is
  // damaged.
  badSum[10] ^= 0x55;
  EXPECT_FALSE(TakeCapabilityPage(badSum, 0, &text)) << "bad checksum on the last page";
  Bytes notCaps = page(0, "(vcp)");
  notCaps[2] = 0x02;
  EXPECT_FALSE(TakeCapabilityPage(notCaps, 0, &text)) << "not a capability reply";
}

TEST(HubProgress, DoneOverTotalClampedAndNeverNaN) {
  JobProgress p;
  // The total comes first: 512 of 2048 is 0.25.
  StoreProgress(2048, 512, &p);
  EXPECT_FLOAT_EQ(p.fraction.load(), 0.25f);
  StoreProgress(0, 0, &p);  // a total of 0 says nothing
  EXPECT_FLOAT_EQ(p.fraction.load(), 0.25f);
  StoreProgress(100, 300, &p);
  EXPECT_FLOAT_EQ(p.fraction.load(), 1.0f);
  // Zero done out of a known total is a real report and takes the fraction back to 0, unlike the
  // total of 0 above, which keeps the old one.
  StoreProgress(100, 0, &p);
  EXPECT_FLOAT_EQ(p.fraction.load(), 0.0f);
  StoreProgress(1, 1, nullptr);  // no update running: nothing to do
}

TEST(FirmwareImage, OnlyAbsoluteRegularFilesOfOneByteTo64MiBAreRead) {
  platform::testing::TempDir dir;
  ASSERT_TRUE(platform::testing::writeFile(dir.file("fw.bin"), "\x01\x02\x03"));
  ASSERT_TRUE(platform::testing::writeFile(dir.file("empty.bin"), ""));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const std::string big = dir.file("big.bin");
  {
    const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Extending the file sets its size to one byte over the limit without writing 64 MiB of data.
    ASSERT_EQ(::ftruncate(fd, 64ll * 1024 * 1024 + 1), 0);
    ::close(fd);
  }
  struct Case {
    std::string path;
    bool read;
  } cases[] = {
      {dir.file("fw.bin"), true},
      {dir.file("empty.bin"), false},
      {dir.file("missing.bin"), false},
      {dir.file("fifo"), false},  // never waits for a writer
      {"/dev/zero", false},       // never reads without end
      {dir.path(), false},
      {big, false},
      {"fw.bin", false},  // relative
      {"", false},
  };
  for (const auto& c : cases) {
    const auto began = std::chrono::steady_clock::now();
    std::string error;
    const auto image = ReadFirmwareImage(c.path, &error);
    EXPECT_EQ(image.has_value(), c.read) << c.path << ": " << error;
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10)) << c.path;
    if (!c.read) {
      // A refused path must also say why.
      EXPECT_FALSE(error.empty()) << c.path;
    }
  }
  // The error pointer may be null.
  EXPECT_EQ(*ReadFirmwareImage(dir.file("fw.bin"), nullptr), (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace ostrel
