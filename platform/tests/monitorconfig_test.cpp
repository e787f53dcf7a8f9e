// The monitor-configuration facility and the panel device on a desk.
#include "platform/monitorconfig.h"

#include <chrono>

#include <gtest/gtest.h>

#include "platform/desk.h"
#include "platform/panel.h"
#include "platform/testing/testenv.h"

namespace platform {
namespace {

namespace mc = monitorconfig;
using testing::ScopedDesk;

// `active` sets both "active" and "attached", so passing false describes an unplugged monitor. The
// VCP table gives the tests one ordinary code, one whose maximum is 0 and one that is read-only.
Json monitor(const std::string& id, bool active = true) {
  return Json{{"id", id},
              {"description", "Monitor " + id},
              {"active", active},
              {"attached", active},
              {"ddc",
               {{"enabled", true},
                {"vcp", {{"0x10", {{"cur", 50}, {"max", 100}}}, {"0xc9", {{"cur", 3840}, {"max", 0}}},
                         {"0x02", {{"cur", 1}, {"max", 2}, {"readOnly", true}}}}},
                {"capabilities", "(vcp(10 C9))"}}}};
}

Json adapter(const std::string& name, std::vector<Json> monitors) {
  return Json{{"deviceName", name},
              {"attachedToDesktop", true},
              {"mode", {{"width", 1920}, {"height", 1080}}},
              {"monitors", monitors}};
}

// The monitor ids differ across the whole desk because journalled() tells monitors apart by id
// alone. B and B2 share the second adapter, so a test can change one and check that the other
// stays as it was.
Json twoAdapterDesk() {
  return Json{{"adapters",
               {adapter("\\\\.\\DISPLAY1", {monitor("A")}),
                adapter("\\\\.\\DISPLAY2", {monitor("B"), monitor("B2"), monitor("B3", false)})}},
              {"panel", {{"present", true}}}};
}

// Opens the physical monitors of the desk's display `index`.
struct Opened {
  std::vector<mc::PhysicalMonitor> monitors;
  // Each failing step returns with `monitors` left empty. The constructor reports nothing itself;
  // the first use of operator[] does, because at() throws on an index that was not opened.
  explicit Opened(size_t index) {
    auto displays = displays::enumDisplayMonitors();
    if (index >= displays.size()) return;
    // The count is asked for first because getPhysicalMonitors refuses a size smaller than the
    // number of active monitors.
    auto count = mc::getNumberOfPhysicalMonitors(displays[index]);
    if (!count) return;
    if (auto got = mc::getPhysicalMonitors(displays[index], *count)) monitors = *got;
  }
  // Tests declare Opened after ScopedDesk, so the handles are released while the desk is still in
  // place.
  ~Opened() { mc::destroyPhysicalMonitors(monitors); }
  mc::PhysicalMonitorHandle operator[](size_t i) const { return monitors.at(i).handle; }
};

// Counts the journal lines on which call, target and outcome all match exactly. A line that lacks
// one of the fields reads as "" there and is passed over instead of throwing.
int journalled(const std::string& call, const std::string& target, const std::string& outcome) {
  int n = 0;
  for (const auto& line : readJournal())
    if (line.value("call", "") == call && line.value("target", "") == target && line.value("outcome", "") == outcome)
      ++n;
  return n;
}

TEST(MonitorConfig, PhysicalMonitorsAreTheActiveMonitorsOfTheAdapter) {
  ScopedDesk desk(twoAdapterDesk());
  const auto displays = displays::enumDisplayMonitors();
  ASSERT_EQ(displays.size(), 2u);
  EXPECT_EQ(mc::getNumberOfPhysicalMonitors(displays[0]), 1u);
  EXPECT_EQ(mc::getNumberOfPhysicalMonitors(displays[1]), 2u);  // clone mode; B3 is unplugged
  EXPECT_FALSE(mc::getPhysicalMonitors(displays[1], 1));          // array too small
  EXPECT_FALSE(mc::getPhysicalMonitors(displays[1], 0));
  EXPECT_FALSE(mc::getNumberOfPhysicalMonitors(0xdead));
  // Opened by hand instead of through Opened, since the test checks the release itself and the
  // open count on either side of it.
  auto opened = mc::getPhysicalMonitors(displays[1], 2);
  ASSERT_TRUE(opened);
  ASSERT_EQ(opened->size(), 2u);
  EXPECT_EQ((*opened)[0].description, L"Monitor B");
  EXPECT_EQ(mc::openPhysicalMonitorCount(), 2u);
  EXPECT_TRUE(mc::destroyPhysicalMonitors(*opened));
  EXPECT_FALSE(mc::destroyPhysicalMonitor((*opened)[0].handle));  // already released
  EXPECT_EQ(mc::openPhysicalMonitorCount(), 0u);
}

TEST(MonitorConfig, InjectedPhysicalMonitorFaults) {
  ScopedDesk desk(twoAdapterDesk());
  editDesk([](Json& d) {
    // A count of 0 is a successful answer holding zero, whereas "fail" below gives no answer at
    // all. Callers have to tell the two apart.
    d["adapters"][0]["faults"] = {{"physicalMonitorCount", 0}};
    // physicalMonitorsFail is needed as well, so that opening fails even with 2, the size that
    // would otherwise be right.
    d["adapters"][1]["faults"] = {{"physicalMonitorCount", "fail"}, {"physicalMonitorsFail", true}};
    return true;
  });
  const auto displays = displays::enumDisplayMonitors();
  EXPECT_EQ(mc::getNumberOfPhysicalMonitors(displays[0]), 0u);
  EXPECT_FALSE(mc::getNumberOfPhysicalMonitors(displays[1]));
  EXPECT_FALSE(mc::getPhysicalMonitors(displays[1], 2));
}

TEST(MonitorConfig, VcpGetAndSet) {
  ScopedDesk desk(twoAdapterDesk());
  // a[0] is monitor A, b[0] is B and b[1] is B2. B3 is inactive and gets no handle.
  Opened a(0), b(1);
  auto reply = mc::getVcpFeature(a[0], 0xC9);
  // Tests that a reply came, not what it holds: a maximum of 0, as checked below, is still a valid
  // reply.
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->current, 3840u);
  EXPECT_EQ(reply->maximum, 0u);
  EXPECT_TRUE(mc::setVcpFeature(b[1], 0x10, 77));
  EXPECT_EQ(mc::getVcpFeature(b[1], 0x10)->current, 77u);
  EXPECT_EQ(mc::getVcpFeature(b[0], 0x10)->current, 50u);  // the clone's other monitor keeps its own
  EXPECT_FALSE(mc::getVcpFeature(a[0], 0x99));              // not a code of this monitor
  EXPECT_FALSE(mc::setVcpFeature(a[0], 0x99, 1));
  EXPECT_FALSE(mc::setVcpFeature(a[0], 0x02, 2));           // read-only
  EXPECT_FALSE(mc::getVcpFeature(0x1234, 0x10));            // not an open handle
  // The journal tells apart failures that look alike to the caller. Of the two refused writes to A
  // only the one to 0x02 counts as readOnly, and the read of 0x99 is the single unsupported one.
  EXPECT_EQ(journalled("setVcpFeature", "B2", "ok"), 1);
  EXPECT_EQ(journalled("setVcpFeature", "A", "readOnly"), 1);
  EXPECT_EQ(journalled("getVcpFeature", "A", "unsupported"), 1);
}

TEST(MonitorConfig, MonitorsThatCannotAnswer) {
  ScopedDesk desk(twoAdapterDesk());
  // The handles must be opened before the edit. Opened afterwards, the list would leave out the
  // inactive B, and b[0] would be B2.
  Opened a(0), b(1);
  editDesk([](Json& d) {
    d["adapters"][0]["monitors"][0]["ddc"]["enabled"] = false;
    d["adapters"][1]["monitors"][0]["active"] = false;  // unplugged after the handle was opened
    d["adapters"][1]["monitors"][1]["ddc"]["ignoreWrites"] = true;
    return true;
  });
  EXPECT_FALSE(mc::getVcpFeature(a[0], 0x10));
  EXPECT_FALSE(mc::getCapabilitiesStringLength(a[0]));
  EXPECT_FALSE(mc::getVcpFeature(b[0], 0x10));
  EXPECT_TRUE(mc::setVcpFeature(b[1], 0x10, 9));  // accepted, and ignored
  // Only reading back reveals the lost write: the set of 9 reported success, yet the value is
  // still the initial 50.
  EXPECT_EQ(mc::getVcpFeature(b[1], 0x10)->current, 50u);
  EXPECT_EQ(journalled("getVcpFeature", "B", "noMonitor"), 1);
  EXPECT_EQ(journalled("getVcpFeature", "A", "noDdc"), 1);
}

TEST(MonitorConfig, InjectedFailuresAreUsedUpAcrossCalls) {
  ScopedDesk desk(twoAdapterDesk());
  editDesk([](Json& d) {
    // The first rule fails two reads of 0x10 and leaves other codes alone. The second names
    // neither code nor count, so it goes on failing writes.
    d["adapters"][0]["monitors"][0]["ddc"]["inject"] = {{{"op", "get"}, {"code", "0x10"}, {"count", 2}},
                                                       {{"op", "set"}}};
    return true;
  });
  Opened a(0);
  EXPECT_FALSE(mc::getVcpFeature(a[0], 0x10));
  EXPECT_TRUE(mc::getVcpFeature(a[0], 0xC9));  // another code is not taken
  EXPECT_FALSE(mc::getVcpFeature(a[0], 0x10));
  EXPECT_TRUE(mc::getVcpFeature(a[0], 0x10));  // the count is used up
  EXPECT_FALSE(mc::setVcpFeature(a[0], 0x10, 1));  // no count: every time
  EXPECT_FALSE(mc::setVcpFeature(a[0], 0x10, 1));
  // The remaining count is kept in the desk itself, which is why it carries over from call to
  // call. It goes from 2 to 1 to 0, the 0xC9 read in between costs nothing, and the used-up rule
  // stays in the list.
  EXPECT_EQ((*loadDesk())["adapters"][0]["monitors"][0]["ddc"]["inject"][0]["count"], 0);
  EXPECT_EQ(journalled("getVcpFeature", "A", "injected"), 2);
}

TEST(MonitorConfig, LatencyIsScaled) {
  ScopedDesk desk(twoAdapterDesk());
  editDesk([](Json& d) {
    d["adapters"][0]["monitors"][0]["ddc"]["latencyMs"] = {{"get", 10000}};  // 100 ms at scale 0.01
    return true;
  });
  // Opened before the clock starts, so that only the read is timed.
  Opened a(0);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(mc::getVcpFeature(a[0], 0x10));
  const auto elapsed = std::chrono::steady_clock::now() - started;
  const auto expected = std::chrono::milliseconds(static_cast<int64_t>(10000 * timeScale()));
  // Only a lower bound is checked, since a busy machine can make the call longer but not shorter.
  // At scale 0.01 the 10000 ms become 100 ms, and anything from 95 ms passes.
  EXPECT_GE(elapsed, expected - std::chrono::milliseconds(5));
}

TEST(MonitorConfig, CapabilityString) {
  ScopedDesk desk(twoAdapterDesk());
  Opened a(0);
  const auto length = mc::getCapabilitiesStringLength(a[0]);
  ASSERT_EQ(length, 13u);  // 12 characters and the zero
  // Filled with 'x' so that a stray write would show.
  std::vector<char> buffer(14, 'x');
  // Twelve bytes would hold the characters but not the closing zero, so the call must refuse
  // instead of cutting the string short.
  EXPECT_FALSE(mc::capabilitiesRequestAndCapabilitiesReply(a[0], buffer.data(), 12));
  EXPECT_EQ(buffer[0], 'x');  // nothing written when it does not fit
  ASSERT_TRUE(mc::capabilitiesRequestAndCapabilitiesReply(a[0], buffer.data(), *length));
  EXPECT_STREQ(buffer.data(), "(vcp(10 C9))");
}

TEST(PanelDevice, BrightnessRequest) {
  ScopedDesk desk(twoAdapterDesk());
  // Starts at a value none of the checks expect, so a status that was never written cannot pass.
  int status = -1;
  EXPECT_FALSE(panel::Device::open(L"\\\\.\\LCD2", &status));
  EXPECT_EQ(status, panel::kErrorFileNotFound);
  // The device name is matched without regard to case: "lcd" opens here and "LCD" is used further
  // down.
  auto device = panel::Device::open(L"\\\\.\\lcd", &status);
  ASSERT_TRUE(device);
  // The three-byte request is well formed, so the refusal comes from the control code alone.
  EXPECT_FALSE(device->control(0x230498, {0, 1, 1}, &status));
  EXPECT_EQ(status, panel::kErrorInvalidFunction);
  EXPECT_FALSE(device->control(panel::kIoctlVideoSetDisplayBrightness, {0, 1}, &status));
  EXPECT_EQ(status, panel::kErrorInvalidParameter);
  // The bytes are policy, AC level and DC level in that order, as the stored 0, 44 and 45 show.
  // Two bytes were refused above.
  ASSERT_TRUE(device->control(panel::kIoctlVideoSetDisplayBrightness, {0, 44, 45}, &status));
  EXPECT_EQ((*loadDesk())["panel"]["brightness"], (Json{{"policy", 0}, {"ac", 44}, {"dc", 45}}));

  // The device stays open across this edit, so control() has to look at the desk's present state
  // and not at what held when it was opened.
  editDesk([](Json& d) {
    d["panel"]["controlFail"] = true;
    return true;
  });
  EXPECT_FALSE(device->control(panel::kIoctlVideoSetDisplayBrightness, {0, 1, 1}, &status));
  EXPECT_EQ(status, panel::kErrorGenFailure);
  editDesk([](Json& d) {
    d["panel"]["openFail"] = true;
    return true;
  });
  EXPECT_FALSE(panel::Device::open(L"\\\\.\\LCD", &status));
  EXPECT_EQ(status, panel::kErrorAccessDenied);
  // Removing the panel takes its openFail flag along, so the error changes from access denied back
  // to file not found.
  editDesk([](Json& d) {
    d.erase("panel");
    return true;
  });
  EXPECT_FALSE(panel::Device::open(L"\\\\.\\LCD", &status));
  EXPECT_EQ(status, panel::kErrorFileNotFound);
}

}  // namespace
}  // namespace platform
