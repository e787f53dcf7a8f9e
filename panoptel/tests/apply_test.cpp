/*
 * Tests changing display settings through DisplayInfoWin against a desk described in JSON. A test
 * installs a ScopedDesk, takes a record by enumerating it, applies a change and then checks the
 * stored desk, the journal of platform calls, the elapsed time or a fresh enumeration. Some
 * enumerations run in a helper process, which shows that a change went beyond the caller's memory.
 * The desk object has to exist before the record is taken.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "panoptel/panoptel.h"
#include "platform/displays.h"
#include "platform/process.h"
#include "platform/testing/testenv.h"
#include "sampledesk.h"

namespace {

using panoptel_test::sampleDesk;
using platform::Json;
using platform::testing::ScopedDesk;
using Clock = std::chrono::steady_clock;

// A settle wait that lasts one real second whatever TAVIMO_TIME_SCALE is, so
// that "waited" and "did not wait" stay far apart on a loaded machine.
int32_t longSettleMs() {
  const double scale = platform::timeScale();
  // With a scale of 0.1 this asks for 10000 ms, which lasts one second. Scales below 0.001 would
  // give huge or infinite numbers and fall back to 1000.
  return static_cast<int32_t>(scale >= 0.001 ? 1000.0 / scale : 1000.0);
}
constexpr auto kNoWait = std::chrono::milliseconds(500);
// Slightly below the full second to tolerate rounding in the scaled wait.
constexpr auto kWaited = std::chrono::milliseconds(950);

// Counts attempts from the journal, whether or not the platform accepted them.
int changeCalls() {
  int n = 0;
  for (const auto& line : platform::readJournal())
    if (line.value("facility", "") == "displays" && line.value("call", "") == "changeDisplaySettings") ++n;
  return n;
}

const Json& storedMode(const Json& desk, size_t adapter) { return desk["adapters"][adapter]["mode"]; }

// Takes the first listed record, which is adapter 0 in the sample desk. An empty list yields a
// default record, so the test fails on its expectations instead of reading past the end.
DisplayInfoWin primaryRecord() {
  Panoptel panoptel;
  std::vector<DisplayInfoWin> displays;
  EXPECT_TRUE(panoptel.ObtainDisplayInfo(displays));
  return displays.empty() ? DisplayInfoWin() : displays[0];
}

// Runs the enumeration helper, which writes one JSON object per display into a file, and returns
// the objects in that order. The list is empty when the helper cannot be started.
std::vector<Json> enumerateInAnotherProcess(const std::string& dir) {
  const std::string out = dir + "/displays.jsonl";
  const std::string helper = platform::testing::binDir() + "/panoptel_enumerate";
  auto pid = platform::process::startArgv({helper, out});
  EXPECT_TRUE(pid) << helper;
  if (!pid) return {};
  // Waiting for the exit comes before reading, so that the file is complete.
  EXPECT_EQ(platform::process::waitForExit(*pid, 30000), 0);
  std::vector<Json> lines;
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

TEST(Apply, TheStoredValuesNeedNoChangeAndNoWait) {
  ScopedDesk desk(sampleDesk());
  // Taken after the enumeration, so that only the three calls below could move it.
  const DisplayInfoWin record = primaryRecord();
  const uint64_t counter = platform::displayChangeCounter();
  const auto start = Clock::now();
  // The sample's first adapter already stores 2560x1440 at 144 Hz, unrotated. All three methods
  // must therefore return true before they change or wait; a single settle wait would already
  // break the time limit.
  EXPECT_TRUE(record.ApplyResolution_Rotation(2560, 1440, DisplayRotationType::Identity, longSettleMs()));
  EXPECT_TRUE(record.ApplyFrequency(144.0, longSettleMs()));
  EXPECT_TRUE(record.Apply(DisplayRotationType::Identity, 2560, 1440, 144.0, longSettleMs()));
  EXPECT_LT(Clock::now() - start, kNoWait);
  EXPECT_EQ(changeCalls(), 0);
  EXPECT_EQ(platform::displayChangeCounter(), counter);
}

TEST(Apply, AResolutionChangeIsSeenByAnotherProcess) {
  ScopedDesk desk(sampleDesk());
  const DisplayInfoWin record = primaryRecord();
  const auto start = Clock::now();
  ASSERT_TRUE(record.ApplyResolution_Rotation(1920, 1080, DisplayRotationType::Identity, longSettleMs()));
  EXPECT_GE(Clock::now() - start, kWaited);  // waited to settle
  EXPECT_EQ(changeCalls(), 1);
  // Read back through the whole chain of stored mode, layout query and record.
  const auto seen = enumerateInAnotherProcess(desk.dir());
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0]["model"], "KW27Q Series");
  EXPECT_EQ(seen[0]["width"], 1920);
  EXPECT_EQ(seen[0]["height"], 1080);
  EXPECT_EQ(seen[1]["x"], 2560);  // the desk does not re-arrange the others
}

TEST(Apply, RotationStoresTheOrientationMinusOne) {
  ScopedDesk desk(sampleDesk());
  const DisplayInfoWin record = primaryRecord();
  // The caller passes the size as it is after turning, so width and height are swapped here.
  ASSERT_TRUE(record.ApplyResolution_Rotation(1440, 2560, DisplayRotationType::Rotate90, 0));
  auto d = platform::loadDesk();
  // Rotate90 has the value 2 and is stored as 1; the enumeration below reports 2 again.
  EXPECT_EQ(storedMode(*d, 0)["orientation"], 1);
  EXPECT_EQ(storedMode(*d, 0)["width"], 1440);
  const auto seen = enumerateInAnotherProcess(desk.dir());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0]["rotation"], 2);
  EXPECT_EQ(seen[0]["width"], 1440);
}

TEST(Apply, FrequencyIsTruncatedAndComparedAsADouble) {
  Json d = sampleDesk();
  d["adapters"][0]["mode"]["frequency"] = 59;
  // The rate has to be in the adapter's mode list, otherwise the change is refused.
  d["adapters"][0]["modes"].push_back({{"width", 2560}, {"height", 1440}, {"frequency", 59}});
  ScopedDesk desk(d);
  const DisplayInfoWin record = primaryRecord();
  // 59.94 is cut to 59 for the mode, but the test for "unchanged" compares 59.0 with 59.94, so the
  // setting is written although the stored value stays 59.
  ASSERT_TRUE(record.ApplyFrequency(59.94, 0));
  EXPECT_EQ(storedMode(*platform::loadDesk(), 0)["frequency"], 59);
  ASSERT_TRUE(record.ApplyFrequency(59.94, 0));  // 59.0 != 59.94: set once more
  EXPECT_EQ(changeCalls(), 2);
  // A whole rate that differs from the stored 59, so it is written and shows up exactly.
  ASSERT_TRUE(record.ApplyFrequency(60.0, 0));
  const auto seen = enumerateInAnotherProcess(desk.dir());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0]["rate"], 60.0);
}

TEST(Apply, AllAtOnce) {
  ScopedDesk desk(sampleDesk());
  const DisplayInfoWin record = primaryRecord();
  // Size, rate and rotation go out together in one change call, not one after the other.
  ASSERT_TRUE(record.Apply(DisplayRotationType::Rotate180, 1920, 1080, 60.0, 0));
  const Json& mode = storedMode(*platform::loadDesk(), 0);
  EXPECT_EQ(mode["width"], 1920);
  EXPECT_EQ(mode["height"], 1080);
  EXPECT_EQ(mode["frequency"], 60);
  EXPECT_EQ(mode["orientation"], 2);
  EXPECT_EQ(changeCalls(), 1);
}

// Covers both kinds of refusal. The first four cases reach the platform, which rejects the change
// by a forced result or because the mode is not listed; the negative rate and the NaN are stopped
// before any settings are read.
TEST(Apply, RefusedChangesReturnFalseWithoutWaiting) {
  struct Case {
    const char* name;
    Json changeResult;
    int32_t width, height;
    double frequency;
  };
  const Case cases[] = {
      {"the display refuses", -1, 1920, 1080, 60.0},
      {"needs a restart", 1, 1920, 1080, 60.0},
      {"a mode the adapter does not list", nullptr, 1234, 567, 60.0},
      {"a rate the adapter does not list", nullptr, 2560, 1440, 75.0},
      {"a negative rate", nullptr, 2560, 1440, -60.0},
      {"not a number", nullptr, 2560, 1440, std::nan("")},
  };
  for (const auto& c : cases) {
    Json d = sampleDesk();
    // A null entry forces no result, so the desk decides by its mode list.
    d["adapters"][0]["faults"]["changeResult"] = c.changeResult;
    ScopedDesk desk(d);
    const DisplayInfoWin record = primaryRecord();
    const auto start = Clock::now();
    EXPECT_FALSE(record.Apply(DisplayRotationType::Identity, c.width, c.height, c.frequency, longSettleMs()))
        << c.name;
    // The settle wait belongs to successful changes only.
    EXPECT_LT(Clock::now() - start, kNoWait) << c.name;
    // The old width shows that a refused request stored nothing.
    EXPECT_EQ(storedMode(*platform::loadDesk(), 0)["width"], 2560) << c.name;
  }
}

TEST(Apply, NoDeviceNoSettings) {
  ScopedDesk desk(sampleDesk());
  // The empty name finds no settings to read, so the three methods fail before a change is tried.
  DisplayInfoWin record;  // empty adapterDeviceName
  EXPECT_FALSE(record.ApplyResolution_Rotation(1920, 1080, DisplayRotationType::Identity, 0));
  EXPECT_FALSE(record.ApplyFrequency(60.0, 0));
  EXPECT_FALSE(record.Apply(DisplayRotationType::Identity, 1920, 1080, 60.0, 0));
  Json d = sampleDesk();
  d["adapters"][0]["faults"]["settingsFail"] = true;
  ScopedDesk failing(d);
  // The monitor is still listed when its adapter's settings cannot be read, and the failure
  // appears only on applying.
  EXPECT_FALSE(primaryRecord().ApplyFrequency(60.0, 0));
  EXPECT_EQ(changeCalls(), 0);
}

TEST(Apply, RaisesTheTimerResolutionToItsFinestBound) {
  Json d = sampleDesk();
  d["timer"] = {{"min", 156250}, {"max", 10000}, {"cur", 156250}};
  ScopedDesk desk(d);
  // 144 Hz is already stored, so no change follows, yet the timer is raised because that happens
  // before the settings are compared.
  ASSERT_TRUE(primaryRecord().ApplyFrequency(144.0, 0));
  // Without this flag the test would pass when the journal holds no such call at all.
  bool raised = false;
  for (const auto& line : platform::readJournal())
    if (line.value("call", "") == "NtSetTimerResolution") {
      raised = true;
      // The smaller number is the finer resolution, so 10000 is chosen over 156250.
      EXPECT_EQ(line["target"], "10000");
      EXPECT_EQ(line["detail"]["set"], true);
    }
  EXPECT_TRUE(raised);
}

TEST(Apply, GoesOnWhenTheTimerResolutionCannotBeRaised) {
  // The timer functions are looked up once per process, so each case runs in
  // a freshly started process of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    Json timer;
  };
  const Case cases[] = {
      {"ntdll cannot be loaded", {{"loadFail", true}}},
      {"no query function", {{"missing", {"NtQueryTimerResolution"}}}},
      {"no set function", {{"missing", {"NtSetTimerResolution"}}}},
      {"the set is refused", {{"setFail", true}}},
  };
  for (const auto& c : cases) {
    Json d = sampleDesk();
    d["timer"] = c.timer;
    ScopedDesk desk(d);
    // The child reports through its exit code: 0 only if the change was applied, is stored and
    // left no timer resolution requested.
    EXPECT_EXIT(
        {
          const bool applied = primaryRecord().ApplyFrequency(60.0, 0);
          const bool changed = storedMode(*platform::loadDesk(), 0)["frequency"] == 60;
          std::exit(applied && changed && platform::displays::requestedTimerResolution() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.name;
  }
}

TEST(Apply, DeskctlChangesAreSeenByTheEnumeration) {
  ScopedDesk desk(sampleDesk());
  const std::string deskctl = platform::testing::binDir() + "/deskctl";
  // Each command touches another display, so the checks below can tell the three effects apart.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{deskctl, "rotate", "B", "90"}, {deskctl, "position", "C", "-1080", "200"},
        {deskctl, "mode", "A", "2560x1440@60"}}) {
    auto pid = platform::process::startArgv(args);
    ASSERT_TRUE(pid);
    EXPECT_EQ(platform::process::waitForExit(*pid, 30000), 0) << args[1];
  }
  // A refused mode must end with exit code 1 and leave display A at the 60 Hz set just before.
  auto pid = platform::process::startArgv({deskctl, "mode", "A", "1000x1000"});
  ASSERT_TRUE(pid);
  EXPECT_EQ(platform::process::waitForExit(*pid, 30000), 1);  // not a listed mode

  Panoptel panoptel;
  std::vector<DisplayInfoWin> displays;
  ASSERT_TRUE(panoptel.ObtainDisplayInfo(displays));
  ASSERT_EQ(displays.size(), 4u);
  EXPECT_DOUBLE_EQ(displays[0].refreshRate, 60.0);
  EXPECT_EQ(displays[1].rotation, DisplayRotationType::Rotate90);
  // Rotating B by 90 degrees swaps its reported sides, and the negative position puts C to the
  // left of the desktop origin.
  EXPECT_EQ(displays[1].width, 2160);
  EXPECT_EQ(displays[1].height, 3840);
  EXPECT_EQ(displays[2].posX, -1080);
  EXPECT_EQ(displays[2].posY, 200);
}

TEST(Apply, UnplugAndPlugWithDeskctl) {
  ScopedDesk desk(sampleDesk());
  const std::string deskctl = platform::testing::binDir() + "/deskctl";
  // The result of the query is not needed: on failure the vector stays empty and the count is 0.
  auto count = [] {
    Panoptel panoptel;
    std::vector<DisplayInfoWin> displays;
    panoptel.ObtainDisplayInfo(displays);
    return displays.size();
  };
  auto run = [&](const char* command) {
    auto pid = platform::process::startArgv({deskctl, command, "C"});
    // -1 stands for a command that did not start or gave no exit code within 30 seconds.
    return pid ? platform::process::waitForExit(*pid, 30000).value_or(-1) : -1;
  };
  // Unplugging C removes exactly its record, and plugging it in again brings the count back
  // without any other repair of the desk.
  ASSERT_EQ(run("unplug"), 0);
  EXPECT_EQ(count(), 3u);
  ASSERT_EQ(run("plug"), 0);
  EXPECT_EQ(count(), 4u);
}

}  // namespace
