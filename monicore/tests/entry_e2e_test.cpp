// Monicore end to end on a desk: a real Pirrel started by Pirrelink for the
// video-port path, and the scripted USB-hub test server (in this process)
// behind the Ostrelink class for the USB-hub path.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <sstream>

#include "DisplayCommander.h"
#include "MonicoreWin.h"
#include "monicore/MonicoreEntry.h"
#include "ostrelink/testing/testserver.h"
#include "platform/desk.h"
#include "platform/edidbuilder.h"
#include "platform/testing/testenv.h"
#include "platform/text.h"

// Drives the public MonicoreEntry calls and checks what they return as well as what they leave
// behind in the desk, the call journal and the scripted hub server. A fixture installs its desk
// first; a test then calls Init to list the monitors and ObtainControlHandler to build the
// Displayers, and after that reads and writes through their MCCS sets. Expected values such as
// brightness 50 for A and 70 for B come from the sample desk, so an edit to that desk changes
// results here. The struct opens the entry's implementation to tests that compare internal
// counters.
struct MonicoreEntryTesting {
  static MonicoreWin& Win(MonicoreEntry& entry) { return *entry.implementation; }
};

namespace {

// The path is a macro that has to be defined when the test is compiled. A file that cannot be
// opened reaches the parse as empty text, so that is where the trouble shows.
platform::Json SampleDesk() {
  std::ifstream in(MONICORE_SAMPLE_DESK);
  std::stringstream text;
  text << in.rdbuf();
  return platform::Json::parse(text.str());
}

// The result refers into the desk passed in, so a caller can edit the monitor in place and must
// keep the desk alive meanwhile. An unknown id throws, which stops the test instead of quietly
// adding a monitor.
platform::Json& Monitor(platform::Json& desk, const std::string& id) {
  for (auto& adapter : desk["adapters"]) {
    for (auto& monitor : adapter["monitors"]) {
      if (monitor["id"] == id) return monitor;
    }
  }
  throw std::runtime_error("no monitor " + id);
}

// The desk's current value of one VCP code of one monitor.
int DeskVcp(const std::string& id, const std::string& code) {
  // The desk is asked for again on each call, so a check placed after a Set sees what that Set
  // wrote. The copy is needed because Monitor takes a desk it may modify.
  auto desk = platform::loadDesk();
  platform::Json copy = *desk;
  return Monitor(copy, id)["ddc"]["vcp"][code]["cur"].get<int>();
}

// Worker threads of Displayers still alive in this process.
int WorkerThreads() {
  // Linux lists one directory per thread under /proc/self/task, and its comm file holds the
  // thread's name. The kernel keeps at most 15 characters of a name, and "monicore-worker" is
  // exactly 15, so it can be compared whole. A thread that ends between the listing and the open
  // gives an empty name and is not counted.
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
      std::string name;
      std::getline(comm, name);
      if (name == "monicore-worker") ++count;
    }
    closedir(dir);
  }
  return count;
}

// Joins model and serial with a blank, the form of the entries in MonicoreInitResult. ByIdentity
// below joins them with an underscore, so the two texts are not interchangeable.
std::wstring Identity(const Displayer* displayer) {
  DisplayInfoWin info;
  displayer->GetDisplayInfo(info);
  return info.modelName + L" " + info.serialNumber;
}

// The desk is a member of the fixture, so it is in place before a test body creates its
// MonicoreEntry and goes away after that entry is destroyed. Derived fixtures pass another desk to
// the constructor.
class MonicoreEndToEnd : public ::testing::Test {
 protected:
  explicit MonicoreEndToEnd(platform::Json desk = SampleDesk()) : desk_(std::move(desk)) {}
  // The video-port path initialised and a Displayer built for every display.
  static void InitVideoPort(MonicoreEntry& entry) {
    // A failing ASSERT returns from this helper alone, not from the test that called it. Callers
    // therefore wrap the call in ASSERT_NO_FATAL_FAILURE; without it a test would go on with an
    // entry that has no Displayers.
    entry.EnableRuntimeLog(false);
    ASSERT_TRUE(entry.Init(MonicoreInitVideoPort).success);
    ASSERT_TRUE(entry.ObtainControlHandler());
  }
  Displayer* ByIdentity(MonicoreEntry& entry, const std::wstring& model, const std::wstring& serial) {
    return entry.GetDisplayerByModelName_SN(model + L"_" + serial);
  }
  platform::testing::ScopedDesk desk_;
};

// These must equal the model names and serials of monitors A and B in the sample desk, because the
// lookups compare them character by character.
const std::wstring kModelA = L"KW27Q Series";
const std::wstring kSerialA = L"KWZ27Q0012345";
const std::wstring kModelB = L"KW32U Series";
const std::wstring kSerialB = L"KWZ32U0067890";

}  // namespace

TEST_F(MonicoreEndToEnd, VideoPortInitListsTheMonitorsAndEveryDisplayGetsItsOwnRecord) {
  MonicoreEntry entry;
  entry.EnableRuntimeLog(false);
  MonicoreInitResult result = entry.Init(MonicoreInitVideoPort);
  ASSERT_TRUE(result.success);
  EXPECT_TRUE(result.usbHubMonitors.empty());
  ASSERT_EQ(result.videoPortMonitors.size(), 4u);
  std::set<std::wstring> listed(result.videoPortMonitors.begin(), result.videoPortMonitors.end());
  EXPECT_TRUE(listed.count(kModelA + L" " + kSerialA));
  EXPECT_TRUE(listed.count(kModelB + L" " + kSerialB));

  ASSERT_TRUE(entry.ObtainControlHandler());
  ASSERT_EQ(entry.displayer_vector.size(), 4u);
  for (Displayer* displayer : entry.displayer_vector) {
    EXPECT_TRUE(listed.count(Identity(displayer))) << platform::toUtf8(Identity(displayer));
    ASSERT_NE(displayer->videoPortCommander, nullptr);
    DisplayInfoWin info;
    displayer->GetDisplayInfo(info);
    // Comparing the serials shows that the commander was matched to this display; a non-null
    // pointer alone would also pass if two records were swapped.
    EXPECT_EQ(displayer->videoPortCommander->videoPortRecord.serialNumber, info.serialNumber);
    EXPECT_EQ(displayer->usbHubCommander, nullptr);
    // With no hub commander there is nothing to switch to, so Switch has to refuse.
    EXPECT_FALSE(displayer->Switch(ControlCommandPathUSBHub));
    EXPECT_EQ(entry.GetDisplayerByDeviceID(info.deviceId), displayer);
  }
  EXPECT_NE(ByIdentity(entry, kModelA, kSerialA), nullptr);
  // The same serial in lower case finds nothing: the lookup respects case.
  EXPECT_EQ(ByIdentity(entry, kModelA, L"kwz27q0012345"), nullptr);
  EXPECT_EQ(static_cast<int>(entry.GetTopology()), 2);  // extend
}

TEST_F(MonicoreEndToEnd, McCsSetsReadAndWriteTheDesk) {
  MonicoreEntry entry;
  ASSERT_NO_FATAL_FAILURE(InitVideoPort(entry));
  Displayer* a = ByIdentity(entry, kModelA, kSerialA);
  Displayer* b = ByIdentity(entry, kModelB, kSerialB);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);

  // Starting at -1 makes sure that a getter which reports success without filling its argument
  // cannot pass.
  int value = -1;
  ASSERT_TRUE(a->mccsImageSet.GetBrightness(value));
  EXPECT_EQ(value, 50);
  ASSERT_TRUE(a->mccsImageSet.SetBrightness(80));
  EXPECT_EQ(DeskVcp("A", "0x10"), 80);
  ASSERT_TRUE(a->mccsImageSet.GetBrightness(value));
  EXPECT_EQ(value, 80);
  ASSERT_TRUE(b->mccsImageSet.SetContrast(33));
  EXPECT_EQ(DeskVcp("B", "0x12"), 33);
  // A's contrast is still 50 after B's was set to 33, so each Displayer writes to its own monitor
  // although both share one client.
  EXPECT_EQ(DeskVcp("A", "0x12"), 50);
  ASSERT_TRUE(a->mccsMiscellaneousSet.SetInputSelect(17));
  EXPECT_EQ(DeskVcp("A", "0x60"), 17);
  ASSERT_TRUE(a->mccsMiscellaneousSet.GetInputSelect(value));
  EXPECT_EQ(value, 17);

  // Switching off stores 5 in 0xD6, and GetPowerStatus has to read that back as not on. The flag
  // starts as true so that the getter must really change it.
  ASSERT_TRUE(a->mccsControlSet.TurnDisplayPowerOff());
  EXPECT_EQ(DeskVcp("A", "0xD6"), 5);
  bool on = true;
  ASSERT_TRUE(a->mccsControlSet.GetPowerStatus(on));
  EXPECT_FALSE(on);
  ASSERT_TRUE(a->mccsControlSet.TurnDisplayPowerOn());
  ASSERT_TRUE(a->mccsControlSet.GetPowerStatus(on));
  EXPECT_TRUE(on);

  float hertz = 0;
  ASSERT_TRUE(a->mccsControlSet.GetVerticalFrequency(hertz));
  EXPECT_FLOAT_EQ(hertz, 144.0f);
  ASSERT_TRUE(b->mccsControlSet.GetVerticalFrequency(hertz));
  EXPECT_FLOAT_EQ(hertz, 60.0f);

  // Major and minor are two separate bytes of the reply to the version query. B's raw 0xC9 value
  // below, 0x560F00, needs more than 16 bits, so GetVCP must not cut cur to its low word.
  int major = -1;
  int minor = -1;
  ASSERT_TRUE(a->mccsControlSet.GetFirmwareVersion(major, minor));
  EXPECT_EQ(major, 0x0F);
  EXPECT_EQ(minor, 0x00);
  int cur = 0;
  int max = 0;
  ASSERT_TRUE(b->mccsOtherSet.GetVCP(0xC9, cur, max));
  EXPECT_EQ(cur, 0x560F00);
}

namespace {

// The DDC/CI calls of the video-port service on one monitor, as "get 0x10".
std::vector<std::string> DdcCalls(const std::string& monitor) {
  // Keeps the journal's order, so tests can compare whole sequences. Entries of other facilities,
  // monitors or calls are passed over, and "detail" is looked at only once the entry is known to
  // be a VCP read or write.
  std::vector<std::string> calls;
  for (const auto& line : platform::readJournal()) {
    if (line.value("facility", "") != "monitorconfig" || line.value("target", "") != monitor) continue;
    const std::string call = line.value("call", "");
    if (call != "getVcpFeature" && call != "setVcpFeature") continue;
    calls.push_back((call == "getVcpFeature" ? "get " : "set ") + line["detail"].value("code", ""));
  }
  return calls;
}

}  // namespace

TEST_F(MonicoreEndToEnd, ConversionsOfValuesTheDeskDelivers) {
  MonicoreEntry entry;
  ASSERT_NO_FATAL_FAILURE(InitVideoPort(entry));
  Displayer* a = ByIdentity(entry, kModelA, kSerialA);
  ASSERT_NE(a, nullptr);

  struct Case {
    const char* code;
    int cur;
    int max;
    // Each reader returns its success flag followed by the values as text, so getters with
    // different signatures fit one table. "1 150" means success and 150.
    std::function<std::string(Displayer&)> read;
    std::string expected;
  };
  // Returns a reader for one of the two frequencies. The flag is captured by value because the
  // inner lambda runs long after this call has returned.
  auto frequency = [](bool vertical) {
    return [vertical](Displayer& d) {
      float hertz = -1;
      bool done = vertical ? d.mccsControlSet.GetVerticalFrequency(hertz) : d.mccsControlSet.GetHorizontalFrequency(hertz);
      std::ostringstream out;
      // With seven significant digits a result of 1310.731 would differ from the expected 1310.73;
      // the stream's default of six would round the difference away.
      out.precision(7);
      out << done << " " << hertz;
      return out.str();
    };
  };
  // A frequency takes cur as its low 16 bits and max as the bits above, and the vertical one is in
  // hundredths: 2 * 65536 + 1 = 131073 gives 1310.73. A max of 0xFFFF adds nothing, so cur 0x3A98
  // = 15000 gives 150 with max 0 and with max 0xFFFF alike. The horizontal value is not divided:
  // 0xFFFF stays 65535.
  const Case cases[] = {
      {"0xAE", 0x3A98, 0x0000, frequency(true), "1 150"},
      {"0xAE", 0x3A98, 0xFFFF, frequency(true), "1 150"},
      {"0xAE", 0x0001, 0x0002, frequency(true), "1 1310.73"},
      {"0xAC", 0xFFFF, 0xFFFF, frequency(false), "1 65535"},
      {"0x61", 0x0005, 0x0001,
       [](Displayer& d) {
         // The input list is a bit mask in which bit n stands for input n + 1. Bits 0 and 2 of cur
         // 0x0005 give 1 and 3; max supplies the bits from 16 up, so its bit 0 gives 17.
         std::vector<int> inputs;
         std::string text = d.mccsOtherSet.GetActivedInputSelect(inputs) ? "1" : "0";
         for (int n : inputs) text += " " + std::to_string(n);
         return text;
       },
       "1 1 3 17"},
      {"0xC8", 0x1234, 0x0056,
       [](Displayer& d) {
         // The manufacturer is the low byte of cur, 0x34 = 52. The type is made of max and the
         // high byte of cur: 0x0056 and 0x12 join to 0x5612 = 22034.
         int manufacturer = -1;
         int type = -1;
         bool done = d.mccsControlSet.GetDisplayControllerID(manufacturer, type);
         return std::to_string(done) + " " + std::to_string(manufacturer) + " " + std::to_string(type);
       },
       "1 52 22034"},
      {"0x72", 120, 0,
       [](Displayer& d) {
         // Gamma is stored as hundredths above 1, so 120 reads as 120 / 100 + 1 = 2.2.
         float gamma = 0;
         bool done = d.mccsImageSet.GetGammaValue(gamma);
         std::ostringstream out;
         out << done << " " << gamma;
         return out.str();
       },
       "1 2.2"},
      {"0x8D", 0x0101, 2,
       [](Displayer& d) {
         // The high byte of cur is set as well here, and 0x0101 must still read as muted.
         bool muted = false;
         bool done = d.mccsAudioSet.GetMuteAudio(muted);
         return std::to_string(done) + " " + std::to_string(muted);
       },
       "1 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.cur) + "/" + std::to_string(c.max));
    // The desk is edited while the entry is running, so every row also shows that a read fetches
    // the present value and not one remembered from Init. The whole cur/max pair is replaced,
    // which keeps an earlier row for the same code from leaking in.
    ASSERT_TRUE(platform::editDesk([&](platform::Json& desk) {
      Monitor(desk, "A")["ddc"]["vcp"][c.code] = {{"cur", c.cur}, {"max", c.max}};
      return true;
    }));
    EXPECT_EQ(c.read(*a), c.expected);
  }
}

TEST_F(MonicoreEndToEnd, WritesAreVerifiedUnlessTheirVerifyCodeIsFF) {
  MonicoreEntry entry;
  ASSERT_NO_FATAL_FAILURE(InitVideoPort(entry));
  Displayer* a = ByIdentity(entry, kModelA, kSerialA);
  ASSERT_NE(a, nullptr);
  // Clearing drops the calls made during Init and ObtainControlHandler, so that index 0 below is
  // the first call of SetBrightness.
  platform::clearJournal();
  ASSERT_TRUE(a->mccsImageSet.SetBrightness(61));
  auto calls = DdcCalls("A");
  // The count is a lower bound: what matters is that a read of the same code directly follows the
  // write.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "set 0x10");
  EXPECT_EQ(calls[1], "get 0x10");  // read back

  platform::clearJournal();
  ASSERT_TRUE(a->mccsPresetSet.RestoreFactoryDefaults());
  ASSERT_TRUE(a->mccsControlSet.TurnDisplayPowerOff());
  // Comparing the whole list proves the absence of a read: two writes and no "get" between or
  // after them.
  EXPECT_EQ(DdcCalls("A"), (std::vector<std::string>{"set 0x04", "set 0xD6"}));
}

TEST_F(MonicoreEndToEnd, RotationPassesThroughTheVideoPortClient) {
  MonicoreEntry entry;
  ASSERT_NO_FATAL_FAILURE(InitVideoPort(entry));
  Displayer* c = nullptr;
  for (Displayer* displayer : entry.displayer_vector) {
    DisplayInfoWin info;
    displayer->GetDisplayInfo(info);
    // C is looked up by its model name alone, which is enough as long as one display of the sample
    // desk carries it.
    if (info.modelName == L"OfficeView 24") c = displayer;
  }
  ASSERT_NE(c, nullptr);
  DisplayRotationType rotation = DisplayRotationType::Unknown;
  ASSERT_EQ(c->GetMonitorRotationByOSApi(rotation), 0);
  EXPECT_EQ(rotation, DisplayRotationType::Identity);
  ASSERT_EQ(c->SetMonitorRotationByOSApi(DisplayRotationType::Rotate90), 0);
  ASSERT_EQ(c->GetMonitorRotationByOSApi(rotation), 0);
  EXPECT_EQ(rotation, DisplayRotationType::Rotate90);
  auto desk = platform::loadDesk();
  // The index depends on the order of adapters in the sample desk. Orientation and width are both
  // checked, since a quarter turn has to reach the mode's size and not just its orientation value.
  EXPECT_EQ((*desk)["adapters"][2]["mode"]["orientation"].get<int>(), 1);
  EXPECT_EQ((*desk)["adapters"][2]["mode"]["width"].get<int>(), 1080);
}

TEST_F(MonicoreEndToEnd, WorkersOfTwoDisplayersShareTheClientAtOnce) {
  MonicoreEntry entry;
  ASSERT_NO_FATAL_FAILURE(InitVideoPort(entry));
  Displayer* a = ByIdentity(entry, kModelA, kSerialA);
  Displayer* b = ByIdentity(entry, kModelB, kSerialB);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  auto reads = [](Displayer* displayer, int expected) {
    // Each thread counts its bad reads and hands the number back, so the expectations run on the
    // test's own thread. A and B hold different values, 50 and 70, so a reply delivered to the
    // wrong Displayer counts as bad.
    int wrong = 0;
    for (int n = 0; n < 15; ++n) {
      int value = -1;
      if (!displayer->mccsImageSet.GetBrightness(value) || value != expected) ++wrong;
    }
    return wrong;
  };
  // The async policy forces real threads; the default policy may postpone the work until get() and
  // run the readers one after another. Two of the three use Displayer a, so its own queue is
  // shared as well.
  auto first = std::async(std::launch::async, reads, a, 50);
  auto second = std::async(std::launch::async, reads, b, 70);
  auto third = std::async(std::launch::async, reads, a, 50);
  EXPECT_EQ(first.get(), 0);
  EXPECT_EQ(second.get(), 0);
  EXPECT_EQ(third.get(), 0);
}

TEST_F(MonicoreEndToEnd, RuntimeLogFileGetsTheDiscoveryLinesOnlyWhileEnabled) {
  // Declared before the entry so that the directory outlives whatever the entry still holds open
  // in it.
  platform::testing::TempDir dir;
  const std::string path = dir.file("monicore.log");
  MonicoreEntry entry;
  entry.SetFileStream(std::make_shared<std::wofstream>(path));
  entry.EnableRuntimeLog(true);
  ASSERT_TRUE(entry.Init(MonicoreInitVideoPort).success);
  // Logging goes off before ObtainControlHandler, which writes many lines of its own; exactly two
  // lines in the file prove that none of them got through.
  entry.EnableRuntimeLog(false);
  ASSERT_TRUE(entry.ObtainControlHandler());
  // Taking the stream away lets it be closed and its buffer written out before the file is read
  // below. Logging is switched on again afterwards, when no line can reach the file any more.
  entry.SetFileStream(nullptr);
  entry.EnableRuntimeLog(true);

  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  // A search is used instead of a full comparison because the text in front of the tag is left
  // open.
  EXPECT_NE(lines[0].find(" [DbgStr] After calling monicore_client_listener_video_port_.UpdateAllDisplayPath()"),
            std::string::npos);
  EXPECT_NE(lines[1].find(" [DbgStr] After calling monicore_client_listener_.GetAllDisplayEDID()"), std::string::npos);
}

TEST_F(MonicoreEndToEnd, DisabledQueueReportsTheMonitorsOwnOutcome) {
  MonicoreEntry entry;
  ASSERT_NO_FATAL_FAILURE(InitVideoPort(entry));
  Displayer* a = ByIdentity(entry, kModelA, kSerialA);
  ASSERT_NE(a, nullptr);
  int cur = -1;
  int max = -1;
  // With the queue in use the call reports success and zeros even for a code the monitor lacks. A
  // caller cannot tell that from a real value of 0.
  EXPECT_TRUE(a->mccsOtherSet.GetVCP(0xE7, cur, max));  // the desk has no 0xE7
  EXPECT_EQ(cur, 0);
  EXPECT_EQ(max, 0);
  OperationQueueSetting direct;
  direct.SetEnable(false);
  a->SetOperationQueueSetting(&direct);
  // Without the queue the monitor's refusal comes through as false. The read of 0x10 after it
  // shows that the direct way does work for a code the desk has.
  EXPECT_FALSE(a->mccsOtherSet.GetVCP(0xE7, cur, max));
  EXPECT_TRUE(a->mccsOtherSet.GetVCP(0x10, cur, max));
  EXPECT_EQ(cur, 50);
  EXPECT_EQ(max, 100);
}

TEST_F(MonicoreEndToEnd, SecondInitDeletesTheDisplayersOfTheFirstAndJoinsTheirWorkers) {
  MonicoreEntry entry;
  entry.EnableRuntimeLog(false);
  // The baseline is taken first, so threads that are already running under this name do not spoil
  // the differences checked below.
  const int before = WorkerThreads();
  ASSERT_TRUE(entry.Init(MonicoreInitVideoPort).success);
  ASSERT_TRUE(entry.ObtainControlHandler());
  ASSERT_EQ(entry.displayer_vector.size(), 4u);
  EXPECT_EQ(WorkerThreads(), before + 4);
  // The device id is copied out because the second Init deletes the Displayers and leaves pointers
  // to them dangling.
  DisplayInfoWin info;
  entry.displayer_vector[0]->GetDisplayInfo(info);

  ASSERT_TRUE(entry.Init(MonicoreInitVideoPort).success);
  EXPECT_TRUE(entry.displayer_vector.empty());
  EXPECT_EQ(entry.GetDisplayerByDeviceID(info.deviceId), nullptr);
  // The count is taken right after Init returns, so the old workers must have been joined by then,
  // not merely told to stop.
  EXPECT_EQ(WorkerThreads(), before);
  ASSERT_TRUE(entry.ObtainControlHandler());
  EXPECT_NE(entry.GetDisplayerByDeviceID(info.deviceId), nullptr);
  EXPECT_TRUE(entry.Destroy(MonicoreInitVideoPort));
  EXPECT_EQ(WorkerThreads(), before);
  EXPECT_EQ(static_cast<int>(entry.GetTopology()), 0);
}

TEST_F(MonicoreEndToEnd, UnknownModeAsksNoClientAndFails) {
  MonicoreEntry entry;
  entry.EnableRuntimeLog(false);
  // The value 3 lies outside the modes the entry handles. Init fails with both lists empty, yet
  // ObtainControlHandler still returns true: having nothing to build is not an error.
  MonicoreInitResult result = entry.Init(static_cast<MonicoreInit>(3));
  EXPECT_FALSE(result.success);
  EXPECT_TRUE(result.videoPortMonitors.empty());
  EXPECT_TRUE(result.usbHubMonitors.empty());
  EXPECT_TRUE(entry.ObtainControlHandler());
  EXPECT_TRUE(entry.displayer_vector.empty());
}

namespace {

// Replaces monitor C by a second KW27Q with its own serial.
platform::Json TwinDesk() {
  // The twin shares A's model name and differs in serial, so the serial has to decide. Its
  // brightness of 11 against A's 50 reveals which of the two monitors answered a read.
  platform::Json desk = SampleDesk();
  platform::EdidFields fields;
  fields.productCode = 0x2701;
  fields.modelName = "KW27Q Series";
  fields.serialText = "KWZ27Q0099999";
  platform::Json& c = Monitor(desk, "C");
  c["edid"] = platform::toHex(platform::buildEdid(fields));
  c["deviceId"] = "MONITOR\\KWZ2701\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\0003";
  c["ddc"]["vcp"]["0x10"] = {{"cur", 11}, {"max", 100}};
  return desk;
}

class MonicoreTwins : public MonicoreEndToEnd {
 protected:
  MonicoreTwins() : MonicoreEndToEnd(TwinDesk()) {}
};

}  // namespace

TEST_F(MonicoreTwins, TwoOfOneModelMatchTheirOwnRecords) {
  MonicoreEntry entry;
  ASSERT_NO_FATAL_FAILURE(InitVideoPort(entry));
  Displayer* first = ByIdentity(entry, kModelA, kSerialA);
  Displayer* second = ByIdentity(entry, kModelA, L"KWZ27Q0099999");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first->videoPortCommander, nullptr);
  ASSERT_NE(second->videoPortCommander, nullptr);
  EXPECT_EQ(first->videoPortCommander->videoPortRecord.serialNumber, kSerialA);
  EXPECT_EQ(second->videoPortCommander->videoPortRecord.serialNumber, L"KWZ27Q0099999");
  int value = -1;
  ASSERT_TRUE(first->mccsImageSet.GetBrightness(value));
  EXPECT_EQ(value, 50);
  ASSERT_TRUE(second->mccsImageSet.GetBrightness(value));
  EXPECT_EQ(value, 11);
}

namespace {

class MonicoreBothPaths : public MonicoreEndToEnd {
 protected:
  void SetUp() override {
    // The script is set before the server starts, so the first client already finds this monitor.
    // It carries B's serial but brightness 42 where the desk's B has 70, so a value read back
    // tells which path it came through.
    server_.script([](ostrelink::testing::Script& s) {
      ostrelink::testing::ScriptedMonitor hub;
      hub.serialNumber = kSerialB;  // the hub service reports no model name
      hub.vcp[0x10] = {42, 100};
      hub.vcp[0xD6] = {1, 5};
      s.monitors.push_back(hub);
    });
    ASSERT_TRUE(server_.start());
  }
  ostrelink::testing::TestServer server_;
};

}  // namespace

TEST_F(MonicoreBothPaths, FourVideoPortRecordsAndOneHubRecordGiveOneHubCommander) {
  MonicoreEntry entry;
  entry.EnableRuntimeLog(false);
  MonicoreInitResult result = entry.Init(MonicoreInitBoth);
  ASSERT_TRUE(result.success);
  EXPECT_EQ(result.videoPortMonitors.size(), 4u);
  // The empty model name still leaves its separating blank, so the entry begins with a space.
  EXPECT_EQ(result.usbHubMonitors, std::vector<std::wstring>{L" " + kSerialB});
  MonicoreWin& win = MonicoreEntryTesting::Win(entry);
  // Both commander arrays are sized by the larger record count, max(4, 1) = 4, while
  // usbHubDeviceCount keeps the real number of hub records.
  EXPECT_EQ(win.videoPortCommanderCount, 4);
  EXPECT_EQ(win.usbHubCommanderCount, 4);
  EXPECT_EQ(win.usbHubDeviceCount, 1);

  ASSERT_TRUE(entry.ObtainControlHandler());
  ASSERT_EQ(entry.displayer_vector.size(), 4u);
  int withHub = 0;
  for (Displayer* displayer : entry.displayer_vector) withHub += displayer->usbHubCommander ? 1 : 0;
  EXPECT_EQ(withHub, 1);
  Displayer* b = ByIdentity(entry, kModelB, kSerialB);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->usbHubCommander, nullptr);

  // The hub path: reads unverified, writes verified unless the code is 0xFF.
  ASSERT_TRUE(b->Switch(ControlCommandPathUSBHub));
  // Forgets the calls made during Init, so the three checked below are the read, the brightness
  // write and the power-off in that order.
  server_.clearCalls();
  int value = -1;
  ASSERT_TRUE(b->mccsImageSet.GetBrightness(value));
  EXPECT_EQ(value, 42);
  ASSERT_TRUE(b->mccsImageSet.SetBrightness(10));
  ASSERT_TRUE(b->mccsControlSet.TurnDisplayPowerOff());
  auto calls = server_.calls("ProcessVCP");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].serialNumber, kSerialB);
  // Operation 0 is the read and 1 the write. The brightness write names its own code 0x10 for
  // verification, whereas the power-off goes out unverified.
  EXPECT_EQ(calls[0].job.operation, 0);
  EXPECT_FALSE(calls[0].job.verify);
  EXPECT_EQ(calls[0].job.retryDelayMs, 10);
  EXPECT_EQ(calls[0].job.retryCount, 5);
  EXPECT_EQ(calls[1].job.operation, 1);
  EXPECT_EQ(calls[1].job.value, 10);
  EXPECT_EQ(calls[1].job.verifyCode, 0x10);
  EXPECT_TRUE(calls[1].job.verify);
  EXPECT_EQ(calls[2].job.vcpCode, 0xD6);
  EXPECT_EQ(calls[2].job.value, 5);
  EXPECT_FALSE(calls[2].job.verify);

  // Back on the video port the desk answers again.
  ASSERT_TRUE(b->Switch(ControlCommandPathVideoPort));
  ASSERT_TRUE(b->mccsImageSet.GetBrightness(value));
  EXPECT_EQ(value, 70);
  // Still three hub calls: the read after switching back did not touch the hub at all.
  EXPECT_EQ(server_.calls("ProcessVCP").size(), 3u);
}

TEST_F(MonicoreBothPaths, ResultEntriesAreModelBlankSerialAlsoWhenEmpty) {
  // This script call adds to the monitor from SetUp and does not replace it, so the hub lists two:
  // one without a model name and one without a serial.
  server_.script([](ostrelink::testing::Script& s) {
    ostrelink::testing::ScriptedMonitor blank;
    blank.modelName = L"KW49W";
    s.monitors.push_back(blank);
  });
  MonicoreEntry entry;
  entry.EnableRuntimeLog(false);
  MonicoreInitResult result = entry.Init(MonicoreInitUSBHub);
  ASSERT_TRUE(result.success);
  EXPECT_EQ(result.usbHubMonitors, (std::vector<std::wstring>{L" " + kSerialB, L"KW49W "}));
  MonicoreInitResult copy = result;
  EXPECT_EQ(copy.usbHubMonitors, result.usbHubMonitors);
  EXPECT_TRUE(copy.success);
}

// A hub Init fetches hub records but no display list, so with no earlier video-port Init there is
// a record and no display to attach it to.
TEST_F(MonicoreBothPaths, HubOnlyInitWithoutAnEarlierDisplayListBuildsNoDisplayer) {
  MonicoreEntry entry;
  entry.EnableRuntimeLog(false);
  MonicoreInitResult result = entry.Init(MonicoreInitUSBHub);
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.usbHubMonitors.size(), 1u);
  EXPECT_TRUE(result.videoPortMonitors.empty());
  ASSERT_TRUE(entry.ObtainControlHandler());
  EXPECT_TRUE(entry.displayer_vector.empty());
  EXPECT_EQ(static_cast<int>(entry.GetTopology()), 0);

  // A hub-only Init after a video-port one reuses that display list.
  ASSERT_TRUE(entry.Init(MonicoreInitVideoPort).success);
  ASSERT_TRUE(entry.Init(MonicoreInitUSBHub).success);
  ASSERT_TRUE(entry.ObtainControlHandler());
  ASSERT_EQ(entry.displayer_vector.size(), 4u);
  Displayer* b = ByIdentity(entry, kModelB, kSerialB);
  ASSERT_NE(b, nullptr);
  // The second Init keeps the display list but not the video-port commanders. The Displayer still
  // starts on the video-port path, so its first read fails until Switch selects the hub.
  EXPECT_EQ(b->videoPortCommander, nullptr);
  int value = -1;
  EXPECT_FALSE(b->mccsImageSet.GetBrightness(value));
  ASSERT_TRUE(b->Switch(ControlCommandPathUSBHub));
  ASSERT_TRUE(b->mccsImageSet.GetBrightness(value));
  EXPECT_EQ(value, 42);
}

TEST_F(MonicoreBothPaths, AFailedHubListTakesThatPathOutOfTheMatching) {
  // The scripted -6 makes the hub's list call fail. In the combined mode the video-port result is
  // enough for success, and a hub device count of 0 keeps matching away from the four hub
  // commanders that were allocated anyway.
  server_.script([](ostrelink::testing::Script& s) { s.results["GetAllDisplayEDID"] = -6; });
  MonicoreEntry entry;
  entry.EnableRuntimeLog(false);
  MonicoreInitResult result = entry.Init(MonicoreInitBoth);
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.videoPortMonitors.size(), 4u);
  EXPECT_TRUE(result.usbHubMonitors.empty());
  MonicoreWin& win = MonicoreEntryTesting::Win(entry);
  EXPECT_EQ(win.usbHubDeviceCount, 0);
  EXPECT_EQ(win.usbHubCommanderCount, 4);
  ASSERT_TRUE(entry.ObtainControlHandler());
  ASSERT_EQ(entry.displayer_vector.size(), 4u);
  for (Displayer* displayer : entry.displayer_vector) {
    EXPECT_NE(displayer->videoPortCommander, nullptr);
    EXPECT_EQ(displayer->usbHubCommander, nullptr);
  }
}

namespace {

class MonicoreNoDisplays : public MonicoreEndToEnd {
 protected:
  // The desk is valid but has an empty adapter list, so the test covers a discovery that finds
  // nothing, not a desk that cannot be read.
  MonicoreNoDisplays() : MonicoreEndToEnd(platform::Json{{"adapters", platform::Json::array()}}) {}
};

}  // namespace

TEST_F(MonicoreNoDisplays, AnEmptyDisplayListFailsTheInitAndBuildsNoDisplayer) {
  MonicoreEntry entry;
  entry.EnableRuntimeLog(false);
  MonicoreInitResult result = entry.Init(MonicoreInitVideoPort);
  EXPECT_FALSE(result.success);
  EXPECT_TRUE(result.videoPortMonitors.empty());
  // As after an unknown mode, the handler call succeeds with no Displayers, so a caller has to
  // look at the result of Init to notice the failure.
  ASSERT_TRUE(entry.ObtainControlHandler());
  EXPECT_TRUE(entry.displayer_vector.empty());
}
