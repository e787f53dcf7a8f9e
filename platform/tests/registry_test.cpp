/*
 * Runs the registry facility and the text helpers through their public calls and checks the
 * results. A registry test first builds a ScopedDesk, which writes a JSON desk to a temporary file
 * and keeps TAVIMO_DESK pointed at it until the test ends, so changes made by one test do not
 * reach the next. The text tests need no desk.
 */
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/testing/testenv.h"
#include "platform/text.h"

namespace reg = platform::registry;
using platform::Json;
using platform::testing::ScopedDesk;

namespace {
const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Keys are stored with their hive and with WOW6432Node spelled out, while the tests pass paths
// without a hive.
Json sampleRegistry() {
  return Json{{"registry",
               {{"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tuner_is1",
                 {{"DisplayVersion", "1.9.0"}, {"EstimatedSize", 1234}, {"Blob", {{"binary", "00ff10"}}}}},
                {"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other",
                 Json::object()}}},
              {"registryFaults", {{"failOpen", {"SYSTEM\\Locked"}}}}};
}
}  // namespace

TEST(Registry, ThirtyTwoBitViewMapsOntoWow6432Node) {
  ScopedDesk desk(sampleRegistry());
  // The sample holds this key only below WOW6432Node, so the 64-bit view must miss it and the
  // 32-bit view must find it.
  EXPECT_FALSE(reg::openKey(std::string(kUninstall) + "\\Tuner_is1", reg::Query, reg::View::Bits64));
  auto key = reg::openKey(std::string(kUninstall) + "\\Tuner_is1", reg::Query, reg::View::Bits32);
  ASSERT_TRUE(key);
  auto v = reg::queryValue(*key, "DisplayVersion");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->text, "1.9.0");
}

TEST(Registry, KeyNamesIgnoreCaseValueNamesKeepIt) {
  ScopedDesk desk(sampleRegistry());
  auto key = reg::openKey("software\\wow6432node\\MICROSOFT\\windows\\currentversion\\uninstall\\TUNER_IS1");
  ASSERT_TRUE(key);
  EXPECT_TRUE(reg::queryValue(*key, "DisplayVersion"));
  EXPECT_FALSE(reg::queryValue(*key, "displayversion"));
  EXPECT_EQ(reg::queryValue(*key, "EstimatedSize")->number, 1234u);
  EXPECT_EQ(reg::queryValue(*key, "Blob")->bytes, (std::vector<uint8_t>{0x00, 0xff, 0x10}));
  EXPECT_EQ(reg::valueNames(*key).size(), 3u);
}

TEST(Registry, SubKeysOfAnIntermediateKey) {
  ScopedDesk desk(sampleRegistry());
  auto key = reg::openKey(kUninstall, reg::Enumerate, reg::View::Bits32);
  ASSERT_TRUE(key);
  // Uninstall has no entry of its own on the desk; it exists only as the common prefix of two
  // longer paths. The names come back as Other, Tuner_is1, the reverse of their order in
  // sampleRegistry.
  EXPECT_EQ(reg::subKeyNames(*key), (std::vector<std::string>{"Other", "Tuner_is1"}));
}

TEST(Registry, OpenFailures) {
  ScopedDesk desk(sampleRegistry());
  int status = -1;
  EXPECT_FALSE(reg::openKey("SOFTWARE\\Nothing", reg::Query, reg::View::Default, &status));
  EXPECT_EQ(status, reg::kFileNotFound);
  // Creates the key first, so that the next open fails because of failOpen and not because the key
  // is absent.
  ASSERT_TRUE(reg::setValue("SYSTEM\\Locked", "x", reg::Value::fromNumber(1)));
  EXPECT_FALSE(reg::openKey("system\\locked", reg::Query, reg::View::Default, &status));
  EXPECT_EQ(status, reg::kAccessDenied);
}

TEST(Registry, SetAndDeleteThroughTheView) {
  ScopedDesk desk;
  const std::string key = std::string(kUninstall) + "\\New_is1";
  ASSERT_TRUE(reg::setValue(key, "InstallLocation", reg::Value::fromText("/opt/new/"), reg::View::Bits32));
  auto k = reg::openKey(key, reg::Query, reg::View::Bits32);
  ASSERT_TRUE(k);
  // The opened key reports the redirected path, without a hive.
  EXPECT_EQ(k->path, "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\New_is1");
  // Deleting the last value leaves the key itself in place, so deleteKey still succeeds; a second
  // deleteKey returns false.
  EXPECT_TRUE(reg::deleteValue(key, "InstallLocation", reg::View::Bits32));
  EXPECT_TRUE(reg::deleteKey(key, reg::View::Bits32));
  EXPECT_FALSE(reg::openKey(key, reg::Query, reg::View::Bits32));
  EXPECT_FALSE(reg::deleteKey(key, reg::View::Bits32));
}

TEST(Text, ConversionsRoundTrip) {
  const std::wstring wide = L"Gr\u00fc\u00dfe \U0001F5A5";
  EXPECT_EQ(platform::fromUtf8(platform::toUtf8(wide)), wide);
  const std::u16string u16 = platform::toUtf16(wide);
  // Holds where wchar_t has 32 bits, as on Linux: 7 wide characters become 8 UTF-16 units.
  EXPECT_EQ(u16.size(), wide.size() + 1);  // the astral character takes two units
  EXPECT_EQ(platform::fromUtf16(u16), wide);
  EXPECT_EQ(platform::fromUtf8("\xff"), std::wstring(1, L'\ufffd'));
}

TEST(Text, SplitDropsEmptyPieces) {
  // Five separators cut this text into six pieces; the one between the doubled backslashes and the
  // one after the last are empty, which leaves four.
  EXPECT_EQ(platform::splitNonEmpty("MONITOR\\KWZ2701\\\\{4d36}\\0001\\", '\\'),
            (std::vector<std::string>{"MONITOR", "KWZ2701", "{4d36}", "0001"}));
  EXPECT_TRUE(platform::splitNonEmpty("", '\\').empty());
  EXPECT_TRUE(platform::splitNonEmpty("\\\\", '\\').empty());
}
