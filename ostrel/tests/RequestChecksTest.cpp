// What the service takes from a peer before anything reaches a device.
#include <gtest/gtest.h>

#include "RequestChecks.h"
#include "platform/rpc/wire.h"

namespace ostrel {
namespace {

using namespace std::string_literals;

TEST(RequestChecks, AJobRecordIsExactly28Bytes) {
  platform::rpc::JobRecord record;
  record.operation = 1;
  record.value = 70;
  record.retryDelayMs = 99999;
  record.retryCount = -3;
  record.vcpCode = 0x10;
  record.verifyCode = 0x10;
  record.verify = 7;
  const std::string bytes = platform::rpc::encodeJob(record);
  // 56 is two whole records: a multiple of the size is refused too.
  for (size_t size : {0u, 27u, 29u, 56u}) {
    std::string error;
    EXPECT_FALSE(CheckVcpJob(std::string(size, '\0'), &error)) << size;
  }
  const auto job = CheckVcpJob(bytes, nullptr);
  ASSERT_TRUE(job);
  // Taken as sent: the worker bounds the pacing, the reply echoes it.
  EXPECT_EQ(job->operation, 1);
  EXPECT_EQ(job->value, 70);
  // Outside the bounds tested further down (10000 ms and 100 tries), yet unchanged here, as
  // checking a record does not clamp it.
  EXPECT_EQ(job->retryDelayMs, 99999);
  EXPECT_EQ(job->retryCount, -3);
  EXPECT_TRUE(job->verify);
}

TEST(RequestChecks, FirmwarePaths) {
  // Three outcomes: no value for bytes without a terminating zero, a value marked unusable for a
  // path that is empty, relative or cut by an inner zero, and a usable path. The s suffix matters,
  // as it keeps the zeros inside the literals.
  struct Case {
    std::string bytes;
    bool wellFormed;
    bool usable;
  } cases[] = {
      {""s, false, false},                // no terminating zero
      {"/fw.bin"s, false, false},         // no terminating zero
      {"\0"s, true, false},               // empty
      {"fw.bin\0"s, true, false},         // relative: never resolved in the service's folder
      {"/tmp/fw.bin\0"s, true, true},
      {"/tmp/fw\0.bin\0"s, true, false},  // inner zero
  };
  for (const auto& c : cases) {
    std::string error;
    const auto path = CheckFirmwarePath(c.bytes, &error);
    EXPECT_EQ(path.has_value(), c.wellFormed) << c.bytes;
    if (path) {
      EXPECT_EQ(path->usable, c.usable) << c.bytes;
    }
  }
}

TEST(RequestChecks, BanksAreSixteenBitNumbers) {
  // The wire number is signed and its low 16 bits are the bank, so -1 becomes 0xFFFF. 32768 is
  // refused although it would fit an unsigned bank.
  struct Case {
    int32_t wire;
    std::optional<uint16_t> bank;
  } cases[] = {{0, 0}, {-1, 0xFFFF}, {32767, 0x7FFF}, {-32768, 0x8000}, {32768, std::nullopt},
               {-32769, std::nullopt}, {INT32_MAX, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(CheckBank(c.wire, nullptr), c.bank) << c.wire;
}

TEST(RequestChecks, Bounds) {
  // Sizes and lengths out of range are refused, while the delays and counts below are pulled to
  // the nearest bound: -5 ms becomes 0 and 20000 ms becomes 10000.
  for (auto [size, ok] : std::vector<std::pair<size_t, bool>>{{0, false}, {1, true}, {128, true}, {129, false}})
    EXPECT_EQ(CommandSizeAllowed(size), ok) << size;
  for (auto [length, ok] : std::vector<std::pair<int, bool>>{
           {INT32_MIN, false}, {-1, false}, {0, false}, {1, false}, {2, true}, {256, true}, {257, false}})
    EXPECT_EQ(ReplyLengthAllowed(length), ok) << length;
  EXPECT_EQ(BoundedRetryDelayMs(-5), 0);
  EXPECT_EQ(BoundedRetryDelayMs(20000), 10000);
  EXPECT_EQ(BoundedRetryDelayMs(10), 10);
  EXPECT_EQ(BoundedRetryCount(INT32_MAX), 100);
  EXPECT_EQ(BoundedRetryCount(5), 5);
  EXPECT_EQ(BoundedCommandDelayMs(INT32_MIN), 0);
  EXPECT_EQ(BoundedCommandDelayMs(INT32_MAX), 10000);
}

}  // namespace
}  // namespace ostrel
