// Monicore's scaler controls and firmware update end to end on the sample
// desk: Pirrel for the video-port path and the real Ostrel for the USB-hub
// path (both started by their client libraries from beside the test), the
// scaler of monitor KW34W behind hub H1 answering through the simulated
// bridge.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "DisplayCommander.h"
#include "log_capture.h"
#include "monicore/MonicoreEntry.h"
#include "platform/desk.h"
#include "platform/testing/testenv.h"
#include "platform/text.h"

namespace {

using platform::Json;
using Matrix = std::vector<std::vector<double>>;

const std::wstring kHubModel = L"KW34W Series";
const std::wstring kHubSerial = L"KWZ34W001122";

// Reads the file anew on each call, so every test's ScopedDesk starts from the same sample.
Json SampleDesk() {
  std::ifstream in(MONICORE_SAMPLE_DESK);
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

// Loads the stored desk anew on each call and returns a copy of H1's entry, so a result taken
// before a write does not show that write. A missing desk or hub gives a null Json.
Json HubOnDesk() {
  auto desk = platform::loadDesk();
  if (!desk) return Json();
  for (const auto& h : (*desk)["usbHubs"])
    if (h.value("id", "") == "H1") return h;
  return Json();
}

void AddHubFault(const Json& fault) {
  platform::editDesk([&](Json& desk) {
    for (auto& h : desk["usbHubs"])
      if (h.value("id", "") == "H1") h["faults"].push_back(fault);
    return true;
  });
}

// The packets written to H1, in hex.
std::vector<std::string> WrittenPackets() {
  // Keeps journal order and passes over entries of other facilities, calls or hubs. An entry
  // without a detail is skipped, but a detail without a packet still counts, as an empty string.
  std::vector<std::string> packets;
  for (const auto& line : platform::readJournal())
    if (line.value("facility", "") == "hubbridge" && line.value("call", "") == "WriteI2C" &&
        line.value("target", "") == "H1" && line.contains("detail"))
      packets.push_back(line["detail"].value("packet", ""));
  return packets;
}

// Brings up the whole entry on the sample desk and hands each test the hub's displayer, still on
// the video port. Member order matters: desk_ is built before entry_ and destroyed after it, so
// the desk is in place for the entry's whole life. hub_ is obtained from entry_ and is not deleted
// here.
class MonicoreHub : public ::testing::Test {
 protected:
  MonicoreHub() : desk_(SampleDesk()) {}
  void SetUp() override {
    entry_.EnableRuntimeLog(false);
    MonicoreInitResult result = entry_.Init(MonicoreInitBoth);
    ASSERT_TRUE(result.success);
    // The reported name is a space followed by the serial, while the lookup below joins model and
    // serial with an underscore.
    ASSERT_EQ(result.usbHubMonitors, std::vector<std::wstring>{L" " + kHubSerial});
    ASSERT_TRUE(entry_.ObtainControlHandler());
    hub_ = entry_.GetDisplayerByModelName_SN(kHubModel + L"_" + kHubSerial);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use hub_ without
    // checking it for null.
    ASSERT_NE(hub_, nullptr);
    ASSERT_NE(hub_->usbHubCommander, nullptr);
  }
  // Runs even after a failed test, so the log is not left switched off for the next one.
  void TearDown() override { entry_.EnableRuntimeLog(true); }
  ScalarControlSet& scaler() { return hub_->scalarControlSet; }

  platform::testing::ScopedDesk desk_;
  MonicoreEntry entry_;
  Displayer* hub_ = nullptr;
};

}  // namespace

TEST_F(MonicoreHub, AWholeCalibrationSessionAfterTheSwitchToTheHubPath) {
  ErrorType error = ErrorTypeNone;
  ASSERT_TRUE(hub_->Switch(ControlCommandPathUSBHub));
  // The mode comes first because later calls that name no mode are filed under this one, as the
  // "2" keys in the final state show.
  ASSERT_EQ(scaler().SetCurrentUserColorMode(UserColorMode2, error), 0);
  UserColorMode mode = UserColorModeNone;
  ASSERT_EQ(scaler().GetCurrentUserColorMode(mode, error), 0);
  EXPECT_EQ(mode, UserColorMode2);
  ASSERT_EQ(scaler().SetupUserCalibrationData(static_cast<CalibrationSetup>(1), error), 0);

  const auto pre = [](double x) { return std::pow(x, 1.8); };
  const auto post = [](double x) { return std::pow(x, 1 / 2.2); };
  ASSERT_EQ(scaler().SetUserCalibrationPreGamma(ScalarType1, pre, error), 0);
  for (GammaColorType colour : {GammaColorType0, GammaColorType1, GammaColorType2})
    ASSERT_EQ(scaler().SetUserCalibrationPostGamma(ScalarType1, colour, post, error), 0) << colour;
  std::vector<double> values;
  ASSERT_EQ(scaler().GetUserCalibrationPreGamma(ScalarType1, values, error), 0);
  ASSERT_EQ(values.size(), 129u);
  // The 129 points cover 0 to 1 in steps of 1/128: index 64 is pre(0.5), about 0.287, and index
  // 128 is 1. The tolerance, about 0.00024, leaves room for rounding in the stored table.
  for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], pre(i / 128.0), 16.0 / 65535) << i;
  ASSERT_EQ(scaler().GetUserCalibrationPostGamma(ScalarType1, GammaColorType2, values, error), 0);
  // The vector still held the 129 pre-gamma points, so this size also shows that the getter
  // replaces the content instead of appending.
  ASSERT_EQ(values.size(), 1091u);
  EXPECT_NEAR(values.back(), 1.0, 1.0 / 16383);

  // All elements are multiples of 1/8, negative ones included, so they have a short exact binary
  // form. A value such as 0.1 would be rounded and break the exact comparison below.
  Matrix matrix = {{1.5, 0.25, 0}, {0, 0.75, -0.5}, {0.125, 0, 1}};
  ASSERT_EQ(scaler().SetUserCalibrationMatrix(ScalarType1, matrix, error), 0);
  Matrix back;
  ASSERT_EQ(scaler().GetUserCalibrationMatrix(ScalarType1, back, error), 0);
  EXPECT_EQ(back, matrix);  // every element exact in the scaler's bits

  tm time{};
  // tm counts years from 1900 and months from 0, so this is 5 March 2024, 14:30. The scaler state
  // checked below holds day, month from 1, two-digit year, hour and minute: 5, 3, 24, 14, 30.
  time.tm_year = 124;
  time.tm_mon = 2;
  time.tm_mday = 5;
  time.tm_hour = 14;
  time.tm_min = 30;
  ASSERT_EQ(scaler().SetCalibrationTime(time, error), 0);
  tm read{};
  ASSERT_EQ(scaler().GetCalibrationTime(read, error), 0);
  EXPECT_EQ(read.tm_mday, 5);
  EXPECT_EQ(read.tm_mon, 2);
  EXPECT_EQ(read.tm_year, 124);
  EXPECT_EQ(read.tm_hour, 14);
  EXPECT_EQ(read.tm_min, 30);
  // The time of a given mode needs no cached mode.
  tm other{};
  EXPECT_EQ(scaler().GetCalibrationTime(UserColorMode2, other, error), 0);
  EXPECT_EQ(other.tm_min, 30);

  std::vector<double> a(30, 0.9), b(30, 1.0), c(30, 1.1);
  // The struct holds pointers, so the three vectors must stay alive while it is in use.
  _UserCalibrationUniformityData data{&a, &b, &c};
  ASSERT_EQ(scaler().ClearUserCalibrationUniformityData(error), 0);
  ASSERT_EQ(scaler().SetupUserCalibrationUniformityData(data, error), 0);
  ASSERT_EQ(scaler().SaveUserCalibrationUniformityData(error), 0);
  ASSERT_EQ(scaler().SetUserCalibrationUniformity(static_cast<UserCalibrationUniformity>(1), error), 0);
  UserCalibrationUniformity uniformity{};
  ASSERT_EQ(scaler().GetUserCalibrationUniformity(uniformity, error), 0);
  EXPECT_EQ(uniformity, 1);
  EXPECT_EQ(error, ErrorTypeNone);

  // What the scaler kept: everything under the cached mode 2.
  const Json state = HubOnDesk()["calibration"];
  EXPECT_EQ(state.value("userColorMode", 0), 2);
  EXPECT_EQ(state.value("setup", 0), 1);
  // Tables are kept as hex, two characters a byte, so 197 bytes make 394 characters. Each
  // post-gamma table below has 2182 bytes, twice the 1091 values read back above.
  EXPECT_EQ(state["gamma"]["0x02"].value("0", "").size(), 2u * 197);
  for (const char* colour : {"0", "1", "2"}) EXPECT_EQ(state["gamma"]["0xF2"].value(colour, "").size(), 2u * 2182);
  EXPECT_TRUE(state["userMatrix"].contains("2"));
  EXPECT_EQ(state["time"]["2"], Json::array({5, 3, 24, 14, 30}));
  EXPECT_EQ(state["uniformityData"]["2"].value("packets", 0), 2);
  EXPECT_EQ(state["uniformityDataSaved"]["2"], state["uniformityData"]["2"]);
  EXPECT_EQ(state["uniformity"].value("2", 0), 1);
}

TEST_F(MonicoreHub, TheGuardAnswersOnePerPath) {
  ErrorType error = ErrorTypeNone;
  std::string capabilities = "kept";
  // Still on the video port: nothing is available, the capability string answers 0.
  EXPECT_EQ(scaler().SetCurrentUserColorMode(UserColorMode1, error), 1);
  EXPECT_EQ(error, ErrorTypeNotOnThisPath);
  // Reset so that the code left by the previous call cannot satisfy the next check.
  error = ErrorTypeNone;
  // A refusal returns 0 here, just as success does, so only the error and the untouched string
  // tell the two apart.
  EXPECT_EQ(scaler().GetCapabilityString(capabilities, error), 0);
  EXPECT_EQ(error, ErrorTypeNotOnThisPath);
  EXPECT_EQ(capabilities, "kept");
  std::string version;
  error = ErrorTypeNone;
  EXPECT_EQ(hub_->firmwareUpdate.GetScalerVersion(version, error), 1);
  EXPECT_EQ(error, ErrorTypeNotOnThisPath);

  ASSERT_TRUE(hub_->Switch(ControlCommandPathUSBHub));
  error = ErrorTypeNone;
  EXPECT_EQ(scaler().GetCapabilityString(capabilities, error), 0);
  EXPECT_NE(capabilities.find("vcp"), std::string::npos);
  Matrix matrix = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Returns 1 like a refused path, but error stays ErrorTypeNone because the path is right and
  // only the mode is missing.
  EXPECT_EQ(scaler().SetUserCalibrationMatrix(ScalarType0, matrix, error), 1);  // no mode yet
  EXPECT_EQ(error, ErrorTypeNone);
  EXPECT_EQ(hub_->firmwareUpdate.GetScalerVersion(version, error), 0);
  // The version keeps a closing zero byte, so it is four characters long and a comparison with
  // plain "1.2" would fail.
  EXPECT_EQ(version, std::string("1.2") + '\0');

  // Back on the video port the firmware commander stays, but the path refuses.
  ASSERT_TRUE(hub_->Switch(ControlCommandPathVideoPort));
  EXPECT_EQ(scaler().SetCurrentUserColorMode(UserColorMode1, error), 1);
  EXPECT_EQ(error, ErrorTypeNotOnThisPath);
  error = ErrorTypeNone;
  EXPECT_EQ(hub_->firmwareUpdate.GetHubVersion(version, error), 1);
  EXPECT_EQ(error, ErrorTypeNotOnThisPath);
}

TEST_F(MonicoreHub, TheModeIsCachedWhenItsSetFailsAndTheNextPostGammaUsesIt) {
  ASSERT_TRUE(hub_->Switch(ControlCommandPathUSBHub));
  // The prefix catches the packet that sets the mode. The post-gamma packets have 90 03 after
  // their first byte, not 90 01, so they get through.
  AddHubFault(Json{{"op", "WriteI2C"}, {"prefix", "839001"}, {"effect", "fail"}});
  ErrorType error = ErrorTypeNone;
  EXPECT_EQ(scaler().SetCurrentUserColorMode(UserColorMode3, error), -6);
  // Drops the failed mode write, so the count below covers the post-gamma packets alone.
  platform::clearJournal();
  ASSERT_EQ(scaler().SetUserCalibrationPostGamma(ScalarType0, GammaColorType1, [](double x) { return x; }, error), 0);
  const auto packets = WrittenPackets();
  // Fourteen full chunks carry 406 bytes and the fifteenth the remaining 5.
  ASSERT_EQ(packets.size(), 15u);  // 411 bytes, 29 a chunk
  // Skips the first byte, two hex characters, and compares the next four. The f3 goes with mode 3,
  // just as mode 2 gave the key 0xF2 in the session test.
  for (const auto& packet : packets) EXPECT_EQ(packet.substr(2, 8), "9003f311") << packet;
}

TEST_F(MonicoreHub, TheFirmwareUpdateLogsItsLinesAndReportsProgress) {
  ASSERT_TRUE(hub_->Switch(ControlCommandPathUSBHub));
  platform::testing::TempDir dir;
  std::string path = dir.file("scaler.bin");
  ASSERT_TRUE(platform::testing::writeFile(path, std::string(4096, 'x')));
  ScalarUpdateParam param;
  param.SetParam(0x2a, 0xDEADBEEFul, 1, 16);
  // SetUp switched the log off, so it must be on again before any line can be captured.
  entry_.EnableRuntimeLog(true);
  LogCapture capture;
  std::vector<float> progress;
  ErrorType error = ErrorTypeNone;
  ASSERT_EQ(hub_->firmwareUpdate.UpdateScalerFirmware(path, param, [&](float p) { progress.push_back(p); }, error), 0);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1.0f);
  // Equal neighbours pass, so progress may repeat a value but not go back.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  for (const char* line : {"[Monicore] dw_wp_addr = 0x0000002a\n", "[Monicore] dw_pp_addr = 0xdeadbeef\n",
                           "[Monicore] w_start_bank = 1\n", "[Monicore] w_bank_num = 16\n"})
    EXPECT_EQ(capture.Count(line), 1u) << line;
  EXPECT_EQ(capture.Count("[Monicore] Scaler firmware path = " + path + "\n"), 1u);
  const Json updates = HubOnDesk()["updates"];
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].value("kind", ""), "scaler");
  EXPECT_EQ(updates[0].value("size", 0), 4096);
  EXPECT_EQ(updates[0].value("wpAddress", 0u), 0x2au);
  EXPECT_EQ(updates[0].value("ppAddress", 0u), 0xDEADBEEFu);
  EXPECT_EQ(updates[0].value("bankCount", 0), 16);

  std::string version;
  EXPECT_EQ(hub_->firmwareUpdate.GetScalerVersion(version, error), 0);
  EXPECT_EQ(version, std::string("1.3") + '\0');  // the desk's version after the update
  EXPECT_EQ(capture.Count("[Monicore] GetScalerVersion = 1.3\n"), 1u);

  std::string hubImage = dir.file("hub.bin");
  ASSERT_TRUE(platform::testing::writeFile(hubImage, "hub"));
  // Without this the closing 1.0 of the scaler update could pass for the hub's.
  progress.clear();
  ASSERT_EQ(hub_->firmwareUpdate.UpdateHubFirmware(hubImage, [&](float p) { progress.push_back(p); }, error), 0);
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(capture.Count("[Monicore] Hub firmware path = " + hubImage + "\n"), 1u);
  EXPECT_EQ(capture.Count("[Monicore] SN = KWZ34W001122\n"), 1u);
  EXPECT_EQ(capture.Count("[Monicore] Model name = \n"), 1u);  // the hub service reports none
}
