/*
 * Drives the display functions against a desk, a JSON description of adapters, monitors, timer and
 * BIOS data. Each test parses the sample desk afresh, may alter the copy, and hands it to a
 * ScopedDesk that stays in scope for the calls that follow. Changes made before that point go
 * straight into the Json; later ones go through editDesk, and the next call sees them. Results are
 * checked in the return values, in the stored settings and in the journal, which also records
 * refused calls.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/displays.h"
#include "platform/registry.h"
#include "platform/testing/testenv.h"

namespace pd = platform::displays;
using platform::Json;
using platform::testing::ScopedDesk;

namespace {

// Parses the file again on each call, so a test can edit its own copy without touching another
// test's input.
Json sample() {
  std::ifstream in(PLATFORM_SAMPLE_DESK);
  return Json::parse(in);
}

// Counts journal lines by their "call" value. A line without that key reads as an empty string and
// so matches no named call.
int journalled(const char* call) {
  int n = 0;
  for (const auto& line : platform::readJournal())
    if (line.value("call", "") == call) ++n;
  return n;
}

TEST(Displays, AdaptersAndMonitorDevicesByIndex) {
  ScopedDesk desk(sample());
  auto a = pd::enumDisplayDevices(L"", 0);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->deviceName, L"\\\\.\\DISPLAY1");
  // The flags are compared as a whole, so an extra state bit fails the test as surely as a lacking
  // one.
  EXPECT_EQ(a->stateFlags, pd::kAdapterAttachedToDesktop | pd::kAdapterPrimaryDevice);
  // Index 3 is the last of the sample's four adapters; index 4 ends the enumeration with an empty
  // result.
  EXPECT_TRUE(pd::enumDisplayDevices(L"", 3));
  EXPECT_FALSE(pd::enumDisplayDevices(L"", 4));
  auto m = pd::enumDisplayDevices(L"\\\\.\\display2", 0);  // device names ignore case
  ASSERT_TRUE(m);
  EXPECT_EQ(m->deviceId, L"MONITOR\\KWZ3201\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\0002");
  EXPECT_EQ(m->stateFlags, pd::kMonitorActive | pd::kMonitorAttached);
  EXPECT_FALSE(pd::enumDisplayDevices(L"\\\\.\\DISPLAY2", 1));
  EXPECT_FALSE(pd::enumDisplayDevices(L"\\\\.\\DISPLAY9", 0));
}

TEST(Displays, ModeChangeChecksFlagsAndModes) {
  ScopedDesk desk(sample());
  const std::wstring dev = L"\\\\.\\DISPLAY1";
  pd::DisplayMode mode;
  mode.fields = pd::kFieldPelsWidth | pd::kFieldPelsHeight;
  mode.pelsWidth = 1920;
  mode.pelsHeight = 1080;
  EXPECT_EQ(pd::changeDisplaySettings(dev, mode, 0x80), pd::kDispChangeBadFlags);
  // The same mode is used for the calls below, so its success here shows that later refusals come
  // from the device name or the orientation.
  EXPECT_EQ(pd::changeDisplaySettings(dev, mode, pd::kCdsTest), pd::kDispChangeSuccessful);
  EXPECT_EQ(pd::enumDisplaySettings(dev, pd::kRegistrySettings)->pelsWidth, 2560u);  // a test changes nothing
  EXPECT_EQ(pd::changeDisplaySettings(L"\\\\.\\DISPLAY9", mode, pd::kCdsUpdateRegistry), pd::kDispChangeBadParam);
  mode.fields |= pd::kFieldDisplayOrientation;
  // Orientations run from 0 to 3, so 4 is the first value out of range. It counts because the
  // field bit was set above.
  mode.orientation = 4;
  EXPECT_EQ(pd::changeDisplaySettings(dev, mode, pd::kCdsUpdateRegistry), pd::kDispChangeBadParam);
  mode.orientation = 0;
  // Read right before the one call that really changes the mode, so the rise can't come from the
  // test-only or refused calls.
  const uint64_t counter = platform::displayChangeCounter();
  EXPECT_EQ(pd::changeDisplaySettings(dev, mode, pd::kCdsUpdateRegistry), pd::kDispChangeSuccessful);
  EXPECT_GT(platform::displayChangeCounter(), counter);
  const auto stored = pd::enumDisplaySettings(dev, pd::kRegistrySettings);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->pelsWidth, 1920u);
  EXPECT_EQ(stored->displayFrequency, 60u);  // 1920x1080 is listed at 60 Hz only
  // Five calls were made: bad flags, test only, unknown device, bad orientation and the real
  // change. The refused ones are journalled too.
  EXPECT_EQ(journalled("changeDisplaySettings"), 5);
  // Listed modes by index, then the end of the list.
  EXPECT_EQ(pd::enumDisplaySettings(dev, 2)->pelsWidth, 1920u);
  EXPECT_FALSE(pd::enumDisplaySettings(dev, 3));
  EXPECT_FALSE(pd::enumDisplaySettings(L"", pd::kRegistrySettings));
}

TEST(Displays, QueryNeedsTheBufferSizes) {
  ScopedDesk desk(sample());
  uint32_t paths = 0, modes = 0;
  ASSERT_EQ(pd::getDisplayConfigBufferSizes(pd::kQdcDatabaseCurrent, &paths, &modes), pd::kErrorSuccess);
  // Four paths with two modes for each give the eight modes.
  EXPECT_EQ(paths, 4u);
  EXPECT_EQ(modes, 8u);
  EXPECT_EQ(pd::getDisplayConfigBufferSizes(0x40, &paths, &modes), pd::kErrorInvalidParameter);
  // Both buffers are too small on purpose: 2 of 4 paths and 6 of 8 modes.
  std::vector<pd::PathInfo> p(2);
  std::vector<pd::ModeInfo> m(6);
  int32_t topology = 0;
  EXPECT_EQ(pd::queryDisplayConfig(pd::kQdcDatabaseCurrent, p, m, &topology), pd::kErrorInsufficientBuffer);
  // A query for kQdcDatabaseCurrent must be given somewhere to put the topology.
  EXPECT_EQ(pd::queryDisplayConfig(pd::kQdcDatabaseCurrent, p, m, nullptr), pd::kErrorInvalidParameter);
  // Larger buffers than needed are accepted, and the query shrinks the vectors from 10 to the 4
  // and 8 entries it filled.
  p.resize(10);
  m.resize(10);
  ASSERT_EQ(pd::queryDisplayConfig(pd::kQdcDatabaseCurrent, p, m, &topology), pd::kErrorSuccess);
  EXPECT_EQ(p.size(), 4u);
  EXPECT_EQ(m.size(), 8u);
  EXPECT_EQ(topology, pd::kTopologyExtend);
  // modeInfoIdx is an index into the mode array of the same query, so it means nothing until that
  // query has succeeded.
  const pd::ModeInfo& source = m[p[1].sourceInfo.modeInfoIdx];
  EXPECT_EQ(source.infoType, pd::kModeInfoTypeSource);
  // The second display starts where the 2560 pixels of the first one end.
  EXPECT_EQ(source.sourceMode.positionX, 2560);
  std::wstring name;
  ASSERT_EQ(pd::getSourceName(p[1].sourceInfo.adapterId, p[1].sourceInfo.id, &name), pd::kErrorSuccess);
  EXPECT_EQ(name, L"\\\\.\\DISPLAY2");
  pd::DpiScale dpi;
  ASSERT_EQ(pd::getDpiScale(p[1].sourceInfo.adapterId, p[1].sourceInfo.id, &dpi), pd::kErrorSuccess);
  EXPECT_EQ(dpi.minimum, 0);
  EXPECT_EQ(dpi.current, 1);
  EXPECT_EQ(dpi.maximum, 4);
  EXPECT_EQ(pd::getSourceName(p[1].sourceInfo.adapterId, 42, &name), pd::kErrorInvalidParameter);
}

// The three alterations hit different functions, so none hides another. Source ids 1 and 2 below
// stand for the adapters at those positions on the desk.
TEST(Displays, InjectedConfigurationFailures) {
  Json d = sample();
  // The number set here comes back unchanged as the error code of the size call.
  d["displayConfig"]["sizesFail"] = 1610;
  d["adapters"][1]["faults"]["sourceNameFail"] = true;
  d["adapters"][2].erase("dpi");
  ScopedDesk desk(d);
  uint32_t paths = 0, modes = 0;
  EXPECT_EQ(pd::getDisplayConfigBufferSizes(pd::kQdcDatabaseCurrent, &paths, &modes), 1610);
  std::wstring name;
  EXPECT_EQ(pd::getSourceName({1, 0}, 1, &name), pd::kErrorGenFailure);
  pd::DpiScale dpi;
  EXPECT_EQ(pd::getDpiScale({1, 0}, 2, &dpi), pd::kErrorNotSupported);
}

TEST(Displays, DesktopMonitors) {
  Json d = sample();
  d["adapters"][2]["monitors"][0]["active"] = false;  // its desktop goes away
  d["adapters"][1]["faults"]["monitorInfoFail"] = true;
  ScopedDesk desk(d);
  const auto handles = pd::enumDisplayMonitors();
  // Four adapters less the one whose monitor was made inactive. The adapter with monitorInfoFail
  // still gets a handle; just the query for its details fails.
  ASSERT_EQ(handles.size(), 3u);
  const auto info = pd::getMonitorInfo(handles[0]);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->deviceName, L"\\\\.\\DISPLAY1");
  EXPECT_EQ(info->flags, pd::kMonitorInfoPrimary);
  EXPECT_EQ(info->monitor.right, 2560);
  EXPECT_EQ(info->monitor.bottom, 1440);
  EXPECT_FALSE(pd::getMonitorInfo(handles[1]));
  EXPECT_FALSE(pd::getMonitorInfo(0));
}

TEST(Displays, BiosSerialNumbers) {
  Json d = sample();
  // A string is kept, a number becomes its decimal text, and null becomes an empty optional that
  // still takes its place, so positions in the list hold.
  d["bios"]["serialNumbers"] = {"ABC", 77, nullptr};
  ScopedDesk desk(d);
  auto q = pd::queryBiosSerialNumbers();
  ASSERT_TRUE(q.ok);
  ASSERT_EQ(q.serialNumbers.size(), 3u);
  EXPECT_EQ(*q.serialNumbers[0], L"ABC");
  EXPECT_EQ(*q.serialNumbers[1], L"77");
  EXPECT_FALSE(q.serialNumbers[2]);
  // The edit is made while the ScopedDesk is live, so the second query must read the desk anew to
  // notice it.
  ASSERT_TRUE(platform::editDesk([](Json& j) {
    j["bios"]["fail"] = "proxy";
    return true;
  }));
  q = pd::queryBiosSerialNumbers();
  EXPECT_FALSE(q.ok);
  EXPECT_EQ(q.failedStep, "proxy");
  // The query that failed is journalled like the one that worked.
  EXPECT_EQ(journalled("query"), 2);
}

TEST(Displays, TimerResolutionFunctions) {
  Json d = sample();
  // Values are in units of 100 ns, so "min" is the larger number: 156250 is 15.625 ms and 5000 is
  // 0.5 ms. Names under "missing" can't be looked up.
  d["timer"] = {{"min", 156250}, {"max", 5000}, {"missing", {"NtSetTimerResolution"}}};
  ScopedDesk desk(d);
  EXPECT_EQ(pd::loadLibrary("user32.dll"), 0u);
  const uintptr_t ntdll = pd::loadLibrary("ntdll.dll");
  ASSERT_NE(ntdll, 0u);
  EXPECT_EQ(pd::getProcAddress(ntdll, "NtSetTimerResolution"), nullptr);
  auto query = reinterpret_cast<pd::NtQueryTimerResolutionFn>(pd::getProcAddress(ntdll, "NtQueryTimerResolution"));
  ASSERT_NE(query, nullptr);
  uint32_t coarsest = 0, finest = 0, current = 0;
  EXPECT_EQ(query(&coarsest, &finest, &current), 0);
  EXPECT_EQ(coarsest, 156250u);
  EXPECT_EQ(finest, 5000u);
  // Nothing has been requested yet, so the current resolution equals the coarsest bound.
  EXPECT_EQ(current, 156250u);
  // Once the name is off the list, the same module handle yields the function without loading the
  // library again.
  ASSERT_TRUE(platform::editDesk([](Json& j) {
    j["timer"].erase("missing");
    return true;
  }));
  auto set = reinterpret_cast<pd::NtSetTimerResolutionFn>(pd::getProcAddress(ntdll, "NtSetTimerResolution"));
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set(1000, true, &current), 0);  // clamped to the finest bound
  EXPECT_EQ(current, 5000u);
  EXPECT_EQ(pd::requestedTimerResolution(), 5000u);
}

TEST(Displays, SynthesisedRegistryKeys) {
  Json d = sample();
  // A fixed instance name makes the key path predictable. The other monitors get generated names,
  // which the test has to read with subKeyNames.
  d["adapters"][0]["monitors"][0]["registryInstance"] = "5&abc&0&UID4352";
  std::string spaced = d["adapters"][2]["monitors"][0]["edid"].get<std::string>();
  // The second position allows for the first insertion: "aabbcc" becomes "aa bbcc" and then "aa
  // bb:cc".
  spaced.insert(2, " ");
  spaced.insert(5, ":");
  d["adapters"][2]["monitors"][0]["edid"] = spaced;
  d["adapters"][1]["monitors"][0]["edid"] = "not hex";
  ScopedDesk desk(d);
  namespace reg = platform::registry;
  auto key = reg::openKey("SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\KWZ2701\\5&abc&0&UID4352");
  ASSERT_TRUE(key);
  EXPECT_EQ(reg::queryValue(*key, "driver")->text, "{4d36e96e-e325-11ce-bfc1-08002be10318}\\0001");
  // The path is the one above in other letter case, which must lead to the same key.
  auto params = reg::openKey("system\\currentcontrolset\\enum\\display\\kwz2701\\5&ABC&0&uid4352\\device parameters");
  ASSERT_TRUE(params);
  EXPECT_EQ(reg::queryValue(*params, "EDID")->bytes.size(), 128u);

  auto acm = reg::openKey("SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\ACM0024");
  ASSERT_TRUE(acm);
  const auto names = reg::subKeyNames(*acm);
  ASSERT_EQ(names.size(), 1u);
  auto acmParams = reg::openKey("SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\ACM0024\\" + names[0] + "\\Device Parameters");
  ASSERT_TRUE(acmParams);
  EXPECT_EQ(reg::queryValue(*acmParams, "EDID")->bytes.size(), 128u);  // separators are allowed

  auto kw32 = reg::openKey("SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\KWZ3201");
  ASSERT_TRUE(kw32);
  const auto kwNames = reg::subKeyNames(*kw32);
  ASSERT_EQ(kwNames.size(), 1u);
  // An EDID that can't be read as hex leaves the instance key in place but gives it no Device
  // Parameters key.
  EXPECT_FALSE(reg::openKey("SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\KWZ3201\\" + kwNames[0] + "\\Device Parameters"));

  // An explicit key of the same path wins over the synthesised one.
  ASSERT_TRUE(reg::setValue("SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\KWZ2701\\5&abc&0&UID4352", "driver",
                            reg::Value::fromText("{other}\\0009")));
  // Opened again so that the lookup itself happens after the write.
  key = reg::openKey("SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\KWZ2701\\5&abc&0&UID4352");
  ASSERT_TRUE(key);
  EXPECT_EQ(reg::queryValue(*key, "driver")->text, "{other}\\0009");
}

}  // namespace
