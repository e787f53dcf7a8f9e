/*
 * Checks the display records and the topology that Panoptel reports against simulated machines
 * described in JSON. A typical test takes a new sampleDesk(), edits a few keys, installs the
 * result with a ScopedDesk and only then enumerates; later changes go through platform::editDesk
 * or the file at desk.path(). Monitor identity (EDID, driver, serial) and layout (position, size,
 * rate) can fail separately, and the tests keep apart the failures that drop a record and those
 * that leave it listed with default layout fields. The closing tests cover the record type itself
 * and the text conversion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "panoptel/panoptel.h"
#include "platform/registry.h"
#include "platform/testing/testenv.h"
#include "sampledesk.h"

namespace {

using panoptel_test::edidHex;
using panoptel_test::modelEdid;
using panoptel_test::monitorOf;
using panoptel_test::sampleDesk;
using platform::Json;
using platform::testing::ScopedDesk;

// Each call uses a new Panoptel, so no topology carries over from an earlier enumeration. A test
// that needs state to survive between two enumerations has to hold its own Panoptel. Null output
// pointers are skipped.
std::vector<DisplayInfoWin> enumerate(bool* ok = nullptr, Topology* topology = nullptr) {
  Panoptel panoptel;
  std::vector<DisplayInfoWin> displays;
  const bool result = panoptel.ObtainDisplayInfo(displays);
  if (ok) *ok = result;
  // Read after ObtainDisplayInfo, because a Panoptel that has not enumerated yet answers
  // Topology::Other.
  if (topology) *topology = panoptel.GetTopology();
  return displays;
}

TEST(Enumeration, SampleDeskInDesktopOrderWithItsLayout) {
  ScopedDesk desk(sampleDesk());
  bool ok = false;
  Topology topology = Topology::Other;
  const auto displays = enumerate(&ok, &topology);
  ASSERT_TRUE(ok);
  EXPECT_EQ(topology, Topology::Extend);
  // An ASSERT, since the loop below indexes four records and must not run on a shorter list.
  ASSERT_EQ(displays.size(), 4u);

  struct Expected {
    const wchar_t* adapter;
    const wchar_t* model;
    const wchar_t* serial;
    int32_t x, y, width, height;
    double rate;
    int32_t dpiStep, instanceNo;
    bool primary;
  };
  // Rows stand in desktop order, not from left to right: the display at -1920 comes third. The x
  // values follow from the widths: DISPLAY2 starts at 2560, where DISPLAY1 ends, DISPLAY4 at 2560
  // + 3840 = 6400, and DISPLAY3 lies its own 1920 pixels to the left of the primary.
  const Expected expected[] = {
      {L"\\\\.\\DISPLAY1", L"KW27Q Series", L"KWZ27Q0012345", 0, 0, 2560, 1440, 144.0, 0, 1, true},
      {L"\\\\.\\DISPLAY2", L"KW32U Series", L"KWZ32U0067890", 2560, 0, 3840, 2160, 60.0, 1, 2, false},
      {L"\\\\.\\DISPLAY3", L"OfficeView 24", L"ACM24X555", -1920, 0, 1920, 1080, 60.0, 0, 3, false},
      {L"\\\\.\\DISPLAY4", L"KW34W Series", L"KWZ34W001122", 6400, 0, 3440, 1440, 100.0, 0, 4, false},
  };
  for (size_t i = 0; i < 4; ++i) {
    const DisplayInfoWin& d = displays[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(d.adapterDeviceName, e.adapter);
    EXPECT_EQ(d.modelName, e.model);
    EXPECT_EQ(d.serialNumber, e.serial);
    // The id joins model and serial with an underscore, for example "KW27Q Series_KWZ27Q0012345",
    // so it is only as distinct as the serial is.
    EXPECT_EQ(d.uniqueId, std::wstring(e.model) + L"_" + e.serial);
    EXPECT_EQ(d.edid.GetModelName(), e.model);
    EXPECT_EQ(d.posX, e.x);
    EXPECT_EQ(d.posY, e.y);
    EXPECT_EQ(d.width, e.width);
    EXPECT_EQ(d.height, e.height);
    EXPECT_DOUBLE_EQ(d.refreshRate, e.rate);
    EXPECT_EQ(d.rotation, DisplayRotationType::Identity);
    EXPECT_EQ(d.dpiStep, e.dpiStep);
    EXPECT_EQ(d.instanceNo, e.instanceNo);
    EXPECT_EQ(d.isPrimary, e.primary);
    EXPECT_EQ(d.bitsPerPel, 32);
    // Both the active bit (1) and the attached bit (2) are set. A monitor that is attached but
    // inactive shows 2.
    EXPECT_EQ(d.stateFlags, 3u);
    EXPECT_EQ(d.outputTechnology, 10);
    EXPECT_EQ(d.scaling, 1);
    EXPECT_EQ(d.edid.GetRaw().size(), 128u);
  }
  // The part after the hardware id, class GUID plus "\0001", is also the tail of deviceKey and the
  // driver value that selects the registry instance. Its last component gives instanceNo 1.
  EXPECT_EQ(displays[0].deviceId, L"MONITOR\\KWZ2701\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\0001");
  EXPECT_EQ(displays[0].deviceKey,
            L"\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Class\\"
            L"{4d36e96e-e325-11ce-bfc1-08002be10318}\\0001");
  EXPECT_EQ(displays[2].edid.GetVenderCode(), L"ACM");
}

// Only desktopOrder is replaced and the adapters array stays as it was, so the changed result
// order can come from nowhere but the desktop monitor list.
TEST(Enumeration, RecordsFollowTheDesktopMonitorOrder) {
  Json d = sampleDesk();
  d["displayConfig"]["desktopOrder"] = {"\\\\.\\DISPLAY4", "\\\\.\\DISPLAY3", "\\\\.\\DISPLAY1", "\\\\.\\DISPLAY2"};
  ScopedDesk desk(d);
  const auto displays = enumerate();
  ASSERT_EQ(displays.size(), 4u);
  EXPECT_EQ(displays[0].modelName, L"KW34W Series");
  EXPECT_EQ(displays[1].modelName, L"OfficeView 24");
  EXPECT_EQ(displays[2].modelName, L"KW27Q Series");
  EXPECT_EQ(displays[3].modelName, L"KW32U Series");
}

// The BIOS serial is a fallback for an EDID without serial text. Among several BIOS objects the
// last readable value wins, and a failing query leaves the serial empty without dropping the
// monitor.
TEST(Enumeration, AMonitorWithoutSerialTextTakesTheBiosSerial) {
  struct Case {
    Json bios;
    const wchar_t* serial;
  };
  const Case cases[] = {
      {{{"serialNumbers", {"PF1X2Y3Z"}}}, L"PF1X2Y3Z"},
      {{{"serialNumbers", {"FIRST", "LAST"}}}, L"LAST"},         // the last object's value
      {{{"serialNumbers", {"READABLE", nullptr}}}, L"READABLE"},  // unreadable values are skipped
      {{{"serialNumbers", {1234567}}}, L"1234567"},               // turned into text
      {{{"serialNumbers", {"PF1X2Y3Z"}}, {"fail", true}}, L""},
      {{{"serialNumbers", {"PF1X2Y3Z"}}, {"fail", "query"}}, L""},
  };
  for (const auto& c : cases) {
    Json d = sampleDesk();
    d["bios"] = c.bios;
    // modelEdid without a second argument leaves serialText unset, which is what brings the
    // fallback into play for this monitor alone.
    monitorOf(d, 2)["edid"] = edidHex(modelEdid("OfficeView 24"));
    ScopedDesk desk(d);
    const auto displays = enumerate();
    ASSERT_EQ(displays.size(), 4u);
    EXPECT_EQ(displays[2].serialNumber, c.serial) << c.bios.dump();
    // The underscore stays even when the serial is empty, so the two failing cases expect
    // "OfficeView 24_".
    EXPECT_EQ(displays[2].uniqueId, std::wstring(L"OfficeView 24_") + c.serial);
    EXPECT_EQ(displays[0].serialNumber, L"KWZ27Q0012345");  // EDID serial text wins
  }
}

// Without an EDID there is no model name and so no record. As this was the only display, the list
// ends up empty and the call returns false.
TEST(Enumeration, OnlyDisplayWithoutRegistryEdid) {
  Json d = sampleDesk();
  d["adapters"] = Json::array({d["adapters"][0]});
  monitorOf(d, 0).erase("edid");
  ScopedDesk desk(d);
  Panoptel panoptel;
  std::vector<DisplayInfoWin> displays;
  EXPECT_FALSE(panoptel.ObtainDisplayInfo(displays));
  EXPECT_TRUE(displays.empty());
}

TEST(Enumeration, AMonitorWithoutModelNameIsNotListed) {
  Json d = sampleDesk();
  // Filled by hand because modelEdid always sets a model name.
  platform::EdidFields noModel;
  noModel.serialText = "NOMODEL1";
  monitorOf(d, 1)["edid"] = edidHex(noModel);
  ScopedDesk desk(d);
  const auto displays = enumerate();
  // The record is left out rather than kept with an empty name, so OfficeView 24 moves up from
  // index 2 to 1. EnumerateMonitors in pirrel differs here: it falls back to the device string and
  // keeps such a monitor.
  ASSERT_EQ(displays.size(), 3u);
  EXPECT_EQ(displays[0].modelName, L"KW27Q Series");
  EXPECT_EQ(displays[1].modelName, L"OfficeView 24");
}

TEST(Enumeration, TwoMonitorsOfOneAdapterOutputGiveOneRecord) {
  Json d = sampleDesk();
  Json second = monitorOf(d, 0);
  second["id"] = "A2";
  second["deviceName"] = "\\\\.\\DISPLAY1\\Monitor1";
  second["deviceId"] = "MONITOR\\KWZ3201\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\0004";
  second["edid"] = edidHex(modelEdid("KW32U Series", "MIRROR0001"));
  d["adapters"][0]["monitors"].push_back(second);
  d["adapters"] = Json::array({d["adapters"][0]});
  d["displayConfig"].erase("topologyId");  // derived from the paths: one source, two targets
  ScopedDesk desk(d);
  Topology topology = Topology::Other;
  const auto displays = enumerate(nullptr, &topology);
  ASSERT_EQ(displays.size(), 1u);
  // The first monitor in the adapter's list supplies the record; the second one, with serial
  // MIRROR0001, shows up only in the topology.
  EXPECT_EQ(displays[0].modelName, L"KW27Q Series");
  EXPECT_EQ(displays[0].width, 2560);
  EXPECT_EQ(topology, Topology::Clone);
}

TEST(Enumeration, AnAttachedButInactiveMonitorIsNotCompleted) {
  Json d = sampleDesk();
  Json inactive = monitorOf(d, 0);
  inactive["id"] = "X";
  inactive["active"] = false;
  inactive["deviceId"] = "MONITOR\\KWZ9999\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\0009";
  inactive["edid"] = edidHex(modelEdid("KW99X Series", "SLEEPY"));
  auto& list = d["adapters"][0]["monitors"];
  // Placed ahead of the active monitor of the same adapter, it takes that output's single record.
  // The count therefore stays at four and KW27Q Series is no longer listed.
  list.insert(list.begin(), inactive);
  ScopedDesk desk(d);
  const auto displays = enumerate();
  ASSERT_EQ(displays.size(), 4u);
  EXPECT_EQ(displays[0].modelName, L"KW99X Series");
  EXPECT_EQ(displays[0].stateFlags, 2u);
  EXPECT_EQ(displays[0].posX, 0);
  // Width is the telling value here: DISPLAY1 sits at x 0 anyway, so posX would read 0 with or
  // without layout data.
  EXPECT_EQ(displays[0].width, 0);
  EXPECT_EQ(displays[0].rotation, DisplayRotationType::Unknown);
  EXPECT_EQ(displays[1].posX, 2560);  // the others are completed
}

TEST(Enumeration, InstanceNumberFromTheEndOfTheDeviceId) {
  struct Case {
    const char* instance;
    int32_t expected;
  };
  // The rows agree with reading the leading digits of the four characters after the last
  // backslash: "00071" is cut to "0007" and gives 7, "12ab" gives 12. "003" is too short and
  // "ab12" starts with a letter, so both give 0, not the record default of -1.
  const Case cases[] = {{"0003", 3}, {"003", 0}, {"0012", 12}, {"12ab", 12}, {"ab12", 0}, {"00071", 7}};
  for (const auto& c : cases) {
    Json d = sampleDesk();
    monitorOf(d, 0)["deviceId"] = std::string("MONITOR\\KWZ2701\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\") + c.instance;
    ScopedDesk desk(d);
    const auto displays = enumerate();
    ASSERT_EQ(displays.size(), 4u) << c.instance;
    EXPECT_EQ(displays[0].instanceNo, c.expected) << c.instance;
  }
}

TEST(Enumeration, RegistryEdidIsCutTo128Bytes) {
  Json d = sampleDesk();
  std::string hex = monitorOf(d, 0)["edid"].get<std::string>();
  // Two hex digits make one byte, so the registry value grows to 256 bytes. The model name checked
  // below shows that the first 128 are the ones kept.
  hex += std::string(256, 'e');  // 128 more bytes
  monitorOf(d, 0)["registryEdid"] = hex;
  ScopedDesk desk(d);
  const auto displays = enumerate();
  ASSERT_EQ(displays.size(), 4u);
  EXPECT_EQ(displays[0].edid.GetRaw().size(), 128u);
  EXPECT_EQ(displays[0].modelName, L"KW27Q Series");
}

// An instance is chosen by comparing its driver value with the tail of the device id. The
// comparison is case-sensitive, and the first instance that matches wins even if its EDID is out
// of date.
TEST(Enumeration, OnlyTheInstanceNamingTheDriverGivesTheEdid) {
  const std::string base = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\KWZ2701\\";
  struct Case {
    const char* name;
    std::string staleDriver;
    const wchar_t* model;
  };
  const Case cases[] = {
      {"another driver instance", "{4d36e96e-e325-11ce-bfc1-08002be10318}\\0007", L"KW27Q Series"},
      {"same driver but other case", "{4D36E96E-E325-11CE-BFC1-08002BE10318}\\0001", L"KW27Q Series"},
      {"the stale key names the driver", "{4d36e96e-e325-11ce-bfc1-08002be10318}\\0001", L"STALE MODEL"},
  };
  for (const auto& c : cases) {
    Json d = sampleDesk();
    // "0000" lists before the synthesised instance, so it is looked at first.
    d["registry"][base + "0000"] = {{"driver", c.staleDriver}};
    // The EDID lies one level below the key that holds the driver value, so a lookup has to open
    // both.
    d["registry"][base + "0000\\Device Parameters"] = {
        {"EDID", {{"binary", edidHex(modelEdid("STALE MODEL", "OLD"))}}}};
    ScopedDesk desk(d);
    const auto displays = enumerate();
    ASSERT_EQ(displays.size(), 4u) << c.name;
    EXPECT_EQ(displays[0].modelName, c.model) << c.name;
  }
}

TEST(Enumeration, TwoMonitorsOfOneModelEachGetTheirOwnEdid) {
  // Same hardware id, so both instances sit under one device key; the driver
  // value tells them apart.
  Json d = sampleDesk();
  monitorOf(d, 2)["deviceId"] = "MONITOR\\KWZ2701\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\0003";
  monitorOf(d, 2)["edid"] = edidHex(modelEdid("KW27Q Series", "KWZ27Q0099999"));
  ScopedDesk desk(d);
  auto device = platform::registry::openKey("SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\KWZ2701");
  ASSERT_TRUE(device);
  // Confirms the setup: unless both instances share this key, the checks below would not show that
  // the driver value separates them.
  EXPECT_EQ(platform::registry::subKeyNames(*device).size(), 2u);
  const auto displays = enumerate();
  ASSERT_EQ(displays.size(), 4u);
  EXPECT_EQ(displays[0].uniqueId, L"KW27Q Series_KWZ27Q0012345");
  EXPECT_EQ(displays[2].uniqueId, L"KW27Q Series_KWZ27Q0099999");
  EXPECT_EQ(displays[2].instanceNo, 3);
  // The position still belongs to DISPLAY3, so layout data follows the adapter output and not the
  // hardware id.
  EXPECT_EQ(displays[2].posX, -1920);
}

// Opening fails at each level of the path to the EDID in turn. Whichever level it is, only this
// monitor disappears and the others are still listed.
TEST(Enumeration, RegistryFailuresLeaveTheMonitorOut) {
  const std::string device = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\KWZ3201";
  const char* cases[] = {"device key", "instance key", "device parameters"};
  for (const char* which : cases) {
    Json d = sampleDesk();
    std::string path = device;
    if (std::string(which) != "device key") {
      // The synthesised instance name of monitor B.
      ScopedDesk plain(d);
      // The instance name is generated, so it is read back from an unfaulted desk, whose scope
      // ends before the faulted one is installed. substr(19) removes "HKEY_LOCAL_MACHINE\", 18
      // letters and underscores plus the backslash, because openKey is given the path below the
      // root.
      auto key = platform::registry::openKey(device.substr(19));
      ASSERT_TRUE(key);
      const auto names = platform::registry::subKeyNames(*key);
      ASSERT_EQ(names.size(), 1u);
      path += "\\" + names[0];
      if (std::string(which) == "device parameters") path += "\\Device Parameters";
    }
    d["registryFaults"]["failOpen"] = {path};
    ScopedDesk desk(d);
    const auto displays = enumerate();
    ASSERT_EQ(displays.size(), 3u) << which;
    EXPECT_EQ(displays[1].modelName, L"OfficeView 24") << which;
  }
}

TEST(Enumeration, AStaleInstanceWithAnOverlongNameIsSkipped) {
  Json d = sampleDesk();
  // The name has 1 + 299 = 300 characters, more than the 255 that Windows allows for a key name.
  // As it sorts first and its driver matches, STALE MODEL would be reported if it were not
  // skipped.
  const std::string longName = "0" + std::string(299, 'x');  // lists first, names the driver
  const std::string base = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\DISPLAY\\KWZ2701\\" + longName;
  d["registry"][base] = {{"driver", "{4d36e96e-e325-11ce-bfc1-08002be10318}\\0001"}};
  d["registry"][base + "\\Device Parameters"] = {{"EDID", {{"binary", edidHex(modelEdid("STALE MODEL"))}}}};
  ScopedDesk desk(d);
  const auto displays = enumerate();
  ASSERT_EQ(displays.size(), 4u);
  EXPECT_EQ(displays[0].modelName, L"KW27Q Series");
}

TEST(Enumeration, SettingsAndMonitorInfoFailures) {
  Json d = sampleDesk();
  d["adapters"][0]["faults"]["settingsFail"] = true;     // colour depth 0, still listed
  d["adapters"][1]["faults"]["monitorInfoFail"] = true;  // no desktop monitor: dropped
  ScopedDesk desk(d);
  const auto displays = enumerate();
  ASSERT_EQ(displays.size(), 3u);
  EXPECT_EQ(displays[0].modelName, L"KW27Q Series");
  EXPECT_EQ(displays[0].bitsPerPel, 0);
  // Size comes from the display path and colour depth from the settings call, so losing the
  // settings costs only the depth.
  EXPECT_EQ(displays[0].width, 2560);
  EXPECT_EQ(displays[1].modelName, L"OfficeView 24");
}

TEST(Enumeration, SeveralThreadsEnumerateAtOnce) {
  ScopedDesk desk(sampleDesk());
  // Sized before the threads start and never resized, so the references they capture stay valid.
  // Each thread has its own Panoptel and result list; what they share is the installed desk.
  std::vector<std::vector<DisplayInfoWin>> results(4);
  std::vector<std::thread> threads;
  for (auto& result : results)
    threads.emplace_back([&result] {
      for (int i = 0; i < 5; ++i) {
        Panoptel panoptel;
        result.clear();
        panoptel.ObtainDisplayInfo(result);
      }
    });
  // All threads have to be joined before the results are read, as nothing else synchronises access
  // to them.
  for (auto& t : threads) t.join();
  for (const auto& result : results) {
    ASSERT_EQ(result.size(), 4u);
    EXPECT_EQ(result[1].uniqueId, L"KW32U Series_KWZ32U0067890");
    EXPECT_EQ(result[1].posX, 2560);
  }
}

// Losing the layout is not a failed enumeration: the call still returns true and lists every
// monitor. Callers have to recognise missing layout data by the defaults, such as width 0 or
// rotation Unknown.
TEST(Enumeration, LayoutFailuresKeepTheRecordsAtTheirDefaults) {
  for (const char* fault : {"sizesFail", "queryFail"}) {
    Json d = sampleDesk();
    d["displayConfig"][fault] = true;
    ScopedDesk desk(d);
    bool ok = false;
    Topology topology = Topology::Extend;
    const auto displays = enumerate(&ok, &topology);
    EXPECT_TRUE(ok) << fault;
    ASSERT_EQ(displays.size(), 4u) << fault;
    EXPECT_EQ(topology, Topology::Other) << fault;
    for (const auto& r : displays) {
      EXPECT_EQ(r.width, 0) << fault;
      EXPECT_EQ(r.refreshRate, 0.0) << fault;
      EXPECT_EQ(r.rotation, DisplayRotationType::Unknown) << fault;
      EXPECT_EQ(r.outputTechnology, -1) << fault;
      EXPECT_EQ(r.modelName.empty(), false) << fault;
    }
  }
}

TEST(Enumeration, TopologyOfTheLastSuccessfulQueryRemains) {
  Json d = sampleDesk();
  ScopedDesk desk(d);
  Panoptel panoptel;
  EXPECT_EQ(panoptel.GetTopology(), Topology::Other);
  std::vector<DisplayInfoWin> first;
  ASSERT_TRUE(panoptel.ObtainDisplayInfo(first));
  EXPECT_EQ(panoptel.GetTopology(), Topology::Extend);
  // Changes the desk already installed, so the same Panoptel meets a working query first and a
  // failing one second.
  ASSERT_TRUE(platform::editDesk([](Json& j) {
    j["displayConfig"]["queryFail"] = true;
    return true;
  }));
  std::vector<DisplayInfoWin> second;
  ASSERT_TRUE(panoptel.ObtainDisplayInfo(second));
  EXPECT_EQ(panoptel.GetTopology(), Topology::Extend);
  // The new records have no layout while the topology is still the earlier one, so a topology of
  // Extend does not prove that the latest query worked.
  EXPECT_EQ(second[0].width, 0);
}

// Identifiers other than 2 and 4 become Other, which is also the value before any successful
// query, so the two situations look the same to a caller.
TEST(Enumeration, TopologyIdentifiers) {
  const std::pair<int, Topology> cases[] = {
      {2, Topology::Clone}, {4, Topology::Extend}, {1, Topology::Other}, {8, Topology::Other}, {-1, Topology::Other}};
  for (const auto& [id, expected] : cases) {
    Json d = sampleDesk();
    d["displayConfig"]["topologyId"] = id;
    ScopedDesk desk(d);
    Topology topology = Topology::Extend;
    enumerate(nullptr, &topology);
    EXPECT_EQ(topology, expected) << id;
  }
}

// Each adapter gets a different change on one desk, which also shows that a problem in one path
// leaves the remaining paths alone.
TEST(Enumeration, PathDetails) {
  Json d = sampleDesk();
  d["adapters"][0]["dpi"]["fail"] = true;                   // DPI request fails: step 0
  d["adapters"][1]["mode"]["orientation"] = 1;              // rotated 90 degrees
  d["adapters"][1]["mode"]["refreshNum"] = 59940;
  d["adapters"][1]["mode"]["refreshDen"] = 1000;
  monitorOf(d, 1)["target"] = {{"outputTechnology", 5}, {"scaling", 2}};
  d["adapters"][2]["faults"]["sourceMode"] = "invalid";     // path skipped
  ScopedDesk desk(d);
  const auto displays = enumerate();
  ASSERT_EQ(displays.size(), 4u);
  EXPECT_EQ(displays[0].dpiStep, 0);
  EXPECT_EQ(displays[0].width, 2560);
  EXPECT_DOUBLE_EQ(displays[0].refreshRate, 144.0);
  EXPECT_EQ(displays[1].rotation, DisplayRotationType::Rotate90);
  // The rate is divided in float and then widened, which gives about 59.9399986 instead of 59.94.
  // The comparison is exact, so moving the division to double would break this check and the next
  // one.
  EXPECT_EQ(displays[1].refreshRate, static_cast<double>(59940.0f / 1000.0f));
  EXPECT_NE(displays[1].refreshRate, 59.94);
  EXPECT_EQ(displays[1].outputTechnology, 5);
  EXPECT_EQ(displays[1].scaling, 2);
  EXPECT_EQ(displays[1].dpiStep, 1);
  EXPECT_EQ(displays[2].width, 0);
  EXPECT_EQ(displays[2].outputTechnology, -1);
}

// In all three cases the monitor stays listed with its EDID data, but its path writes no layout
// field, not even the target's output technology.
TEST(Enumeration, APathWithoutASourceNameOrSourceModeCompletesNothing) {
  struct Case {
    const char* name;
    const char* fault;
    Json value;
  };
  const Case cases[] = {
      {"the source name request fails", "sourceNameFail", true},
      {"the source mode index is invalid", "sourceMode", "invalid"},
      {"the indexed mode is a target mode", "sourceMode", "target"},
  };
  for (const auto& c : cases) {
    Json d = sampleDesk();
    d["adapters"][2]["faults"][c.fault] = c.value;
    ScopedDesk desk(d);
    bool ok = false;
    const auto displays = enumerate(&ok);
    EXPECT_TRUE(ok) << c.name;
    ASSERT_EQ(displays.size(), 4u) << c.name;
    EXPECT_EQ(displays[2].modelName, L"OfficeView 24") << c.name;
    // The sample position is -1920, so 0 shows that the field was never filled in.
    EXPECT_EQ(displays[2].posX, 0) << c.name;
    EXPECT_EQ(displays[2].width, 0) << c.name;
    EXPECT_EQ(displays[2].refreshRate, 0.0) << c.name;
    EXPECT_EQ(displays[2].rotation, DisplayRotationType::Unknown) << c.name;
    EXPECT_EQ(displays[2].outputTechnology, -1) << c.name;
    EXPECT_EQ(displays[1].posX, 2560) << c.name;  // the other paths still complete theirs
    EXPECT_EQ(displays[1].width, 3840) << c.name;
  }
}

TEST(Enumeration, UnpluggedMonitorIsGone) {
  Json d = sampleDesk();
  monitorOf(d, 1)["active"] = false;
  // Clearing active alone would leave the monitor listed with state flag 2; it takes both flags
  // cleared to remove it.
  monitorOf(d, 1)["attached"] = false;
  ScopedDesk desk(d);
  const auto displays = enumerate();
  ASSERT_EQ(displays.size(), 3u);
  EXPECT_EQ(displays[1].modelName, L"OfficeView 24");
}

// False here means that no display was found. A failed layout query, by contrast, still returns
// true.
TEST(Enumeration, BadDesksGiveNoDisplays) {
  {
    ScopedDesk desk;  // empty machine
    bool ok = true;
    EXPECT_TRUE(enumerate(&ok).empty());
    EXPECT_FALSE(ok);
  }
  {
    ScopedDesk desk;
    // Overwrites the installed desk file with JSON that breaks off in the middle, so it has to
    // happen while the ScopedDesk is alive.
    ASSERT_TRUE(platform::testing::writeFile(desk.path(), "{\"adapters\": [ {\"deviceName\": "));
    bool ok = true;
    EXPECT_TRUE(enumerate(&ok).empty());
    EXPECT_FALSE(ok);
  }
  {
    // Wrong types everywhere: read as absent, never thrown.
    Json d = {{"adapters", {{{"deviceName", 7}, {"mode", "wide"}, {"monitors", {{{"deviceId", 3}, {"edid", 5}}}}},
                            "not an adapter"}},
              {"bios", "none"},
              {"displayConfig", {{"topologyId", "four"}}}};
    ScopedDesk desk(d);
    bool ok = true;
    EXPECT_TRUE(enumerate(&ok).empty());
    EXPECT_FALSE(ok);
  }
}

TEST(DisplayRecords, Defaults) {
  const DisplayInfoWin r;
  EXPECT_EQ(r.instanceNo, -1);
  EXPECT_EQ(r.outputTechnology, -1);
  // The default equals the sample desk's value, so a scaling of 1 does not show that a path was
  // applied; outputTechnology, which starts at -1, does.
  EXPECT_EQ(r.scaling, 1);
  EXPECT_EQ(r.rotation, DisplayRotationType::Unknown);
  EXPECT_EQ(r.stateFlags, 0u);
  EXPECT_EQ(r.dpiStep, 0);
  EXPECT_EQ(r.posX, 0);
  EXPECT_EQ(r.refreshRate, 0.0);
  EXPECT_FALSE(r.isPrimary);
  EXPECT_TRUE(r.modelName.empty() && r.serialNumber.empty() && r.uniqueId.empty() && r.deviceId.empty() &&
              r.deviceKey.empty() && r.adapterDeviceName.empty());
  EXPECT_TRUE(r.edid.GetRaw().empty());
}

TEST(DisplayRecords, CopiesCarryEveryFieldAndTheDecoder) {
  ScopedDesk desk(sampleDesk());
  const auto displays = enumerate();
  ASSERT_FALSE(displays.empty());
  const DisplayInfoWin& source = displays[1];
  DisplayInfoWin copy = source;
  // Copying into the base type slices off Windows fields such as adapterDeviceName and dpiStep,
  // while position and EDID decoder remain.
  DisplayInfoBase base = source;  // the platform-neutral part alone
  EXPECT_EQ(copy.edid.GetRaw(), source.edid.GetRaw());
  EXPECT_EQ(copy.edid.GetSN(), source.edid.GetSN());
  EXPECT_EQ(copy.edid.GetPixelClock(), source.edid.GetPixelClock());
  EXPECT_EQ(copy.adapterDeviceName, source.adapterDeviceName);
  EXPECT_EQ(copy.dpiStep, source.dpiStep);
  EXPECT_EQ(copy.uniqueId, source.uniqueId);
  EXPECT_EQ(base.posX, source.posX);
  EXPECT_EQ(base.edid.GetModelName(), L"KW32U Series");
  // Comes after the comparisons because copy must not be relied on once it has been moved from.
  DisplayInfoWin moved = std::move(copy);
  EXPECT_EQ(moved.edid.GetRaw().size(), 128u);
}

TEST(Text, S2wsDecodesUtf8) {
  EXPECT_EQ(s2ws("KW27Q"), L"KW27Q");
  // Five bytes become two characters: C3 A9 gives 0xC0 + 0x29 = U+00E9, and E2 82 AC gives 0x2000
  // + 0x80 + 0x2C = U+20AC.
  EXPECT_EQ(s2ws("\xC3\xA9\xE2\x82\xAC"), L"\u00E9\u20AC");
  EXPECT_EQ(s2ws(""), L"");
}

}  // namespace
