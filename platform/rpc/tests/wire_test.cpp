#include "platform/rpc/wire.h"

#include <gtest/gtest.h>

namespace platform::rpc {
namespace {

using namespace std::string_literals;

std::string units(std::initializer_list<uint16_t> list) {
  std::string out;
  for (uint16_t u : list) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

struct WideCase {
  const char* name;
  std::wstring text;
  std::string wire;
};

TEST(RpcWire, WideTextKeepsEveryCodeUnitAndEndsWithOneZero) {
  const WideCase cases[] = {
      {"plain", L"KW32U", units({'K', 'W', '3', '2', 'U', 0})},
      {"trailing blank", L"KWZ32U0067890 ", units({'K', 'W', 'Z', '3', '2', 'U', '0', '0', '6', '7', '8', '9', '0', ' ', 0})},
      {"empty", L"", units({0})},
      {"outside the BMP", std::wstring(1, static_cast<wchar_t>(0x1F5A5)), units({0xD83D, 0xDDA5, 0})},
      {"lone surrogate", std::wstring(1, static_cast<wchar_t>(0xD800)), units({0xD800, 0})},
      {"umlaut", L"M\u00fcller", units({'M', 0xFC, 'l', 'l', 'e', 'r', 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toWideWire(c.text), c.wire);
    const auto back = fromWideWire(c.wire);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c.text);
  }
}

TEST(RpcWire, WideTextStopsAtTheFirstZero) {
  EXPECT_EQ(toWideWire(std::wstring(L"AB\0CD", 5)), units({'A', 'B', 0}));
  EXPECT_EQ(fromWideWire(units({'A', 0, 'B', 0})), std::wstring(L"A"));
}

TEST(RpcWire, MalformedWideTextIsRejected) {
  std::string error;
  EXPECT_FALSE(fromWideWire(std::string("\x41\x00\x00", 3), &error));
  EXPECT_NE(error.find("odd"), std::string::npos);
  EXPECT_FALSE(fromWideWire(units({'A', 'B'}), &error));
  EXPECT_NE(error.find("terminating"), std::string::npos);
  EXPECT_FALSE(fromWideWire(""));
}

TEST(RpcWire, NarrowTextIsCharactersPlusOneZero) {
  const std::string ten = "0123456789";
  const std::string wire = toNarrowWire(ten);
  ASSERT_EQ(wire.size(), 11u);
  EXPECT_EQ(wire.back(), '\0');
  EXPECT_EQ(fromNarrowWire(wire), ten);
  EXPECT_EQ(toNarrowWire(""), std::string(1, '\0'));
  EXPECT_EQ(toNarrowWire(std::string("ab\0cd", 5)), std::string("ab\0", 3));
  EXPECT_FALSE(fromNarrowWire("no zero"));
}

TEST(RpcWire, JobRecordHasTheTwentyEightByteLayout) {
  JobRecord job;
  job.reserved = 0;
  job.operation = 1;
  job.value = -2;
  job.maximum = 0x01020304;
  job.retryDelayMs = 50;
  job.retryCount = 3;
  job.vcpCode = 0xC9;
  job.verifyCode = 0x10;
  job.verify = 1;
  const std::string wire = encodeJob(job);
  const std::string expected = std::string("\0\0\0\0" "\1\0\0\0" "\xfe\xff\xff\xff" "\x04\x03\x02\x01" "\x32\0\0\0"
                                           "\3\0\0\0" "\xc9\x10\x01\0", 28);
  EXPECT_EQ(wire, expected);
  const auto back = decodeJob(wire);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, job);
}

TEST(RpcWire, JobRecordOfAWrongSizeIsRejected) {
  std::string error;
  for (size_t size : {0u, 27u, 29u, 32u}) {
    EXPECT_FALSE(decodeJob(std::string(size, '\0'), &error)) << size;
    EXPECT_NE(error.find("expected 28"), std::string::npos);
  }
}

TEST(RpcWire, AnIdentityNeedsBothTextsWholeAndKeepsThemExactly) {
  struct Case {
    std::string model, serial;
    bool accepted;
  } cases[] = {
      {toWideWire(L""), toWideWire(L""), true},
      {toWideWire(L"KW32U"), toWideWire(L"AB12CD34EF56"), true},
      {"K\0W"s, toWideWire(L"x"), false},         // odd byte count
      {"K\0W\0"s, toWideWire(L"x"), false},       // no terminating zero
      {toWideWire(L"x"), ""s, false},             // nothing at all
  };
  for (const auto& c : cases) {
    std::string error;
    const auto id = decodeIdentity(c.model, c.serial, &error);
    EXPECT_EQ(id.has_value(), c.accepted) << error;
    if (!c.accepted) {
      EXPECT_FALSE(error.empty());
    }
  }
  const auto trailing = decodeIdentity(toWideWire(L"KW32U "), toWideWire(L"S"), nullptr);
  ASSERT_TRUE(trailing);
  EXPECT_EQ(trailing->modelName, L"KW32U ");  // kept exactly
}

}  // namespace
}  // namespace platform::rpc
