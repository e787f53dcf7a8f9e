// The scaler control set and the firmware update of a Displayer against the
// scripted USB-hub test server in this process, through a real Ostrelink:
// the guards, the cached user colour mode, what reaches the wire, the log
// lines and the progress.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

#include "DisplayCommander.h"
#include "DisplayFunctioner.h"
#include "fake_commander.h"
#include "log_capture.h"
#include "monicore/Displayer.h"
#include "ostrelink/testing/testserver.h"
#include "platform/testing/testenv.h"

namespace {

using ostrelink::testing::RecordedCall;
using ostrelink::testing::ScriptedMonitor;
using ostrelink::testing::TestServer;
using Bytes = std::vector<unsigned char>;
using Matrix = std::vector<std::vector<double>>;

const std::wstring kSerial = L"AB12CD34EF56";

// Builds a reply frame of 4 + n bytes for n data bytes. The low bits of byte 0 count the bytes
// after it, byte 2 stays 0, the function code sits in byte 3 and the data starts at byte 4. Five
// data bytes give a 9-byte frame that begins with 0x80 | 8 = 0x88.
Bytes Reply(unsigned char function, const Bytes& data) {
  Bytes r(4 + data.size());
  r[0] = static_cast<unsigned char>(0x80 | (3 + data.size()));
  r[1] = 0x91;
  r[3] = function;
  std::copy(data.begin(), data.end(), r.begin() + 4);
  return r;
}

// One hub monitor behind the test server, an Ostrelink registered with it,
// and a Displayer whose USB-hub commander drives that monitor.
class ScalerSets : public ::testing::Test {
 protected:
  // The order matters: the server is scripted and started before the Ostrelink that registers with
  // it, and the commander gets its client and record before the Displayer is built on it. The path
  // is not switched here, so a test that wants to reach the monitor calls
  // Switch(ControlCommandPathUSBHub) first.
  void SetUp() override {
    server.script([](auto& s) {
      ScriptedMonitor m;
      m.modelName = L"KW27Q";
      m.serialNumber = kSerial;
      m.capability = "(prot(monitor)vcp(10))";
      m.scalerVersion = "1.5";
      m.hubVersion = "0.2";
      s.monitors = {m};
    });
    ASSERT_TRUE(server.start());
    ::testing::internal::CaptureStdout();
    client = std::make_unique<Ostrelink>();
    ::testing::internal::GetCapturedStdout();
    // A raw pointer: the fixture's unique_ptr keeps ownership, so the client has to outlive the
    // commander's use of it.
    usbHub.usbHubClient = client.get();
    usbHub.usbHubRecord.modelName = L"KW27Q";
    usbHub.usbHubRecord.serialNumber = kSerial;
    displayer = std::make_unique<Displayer>(DisplayInfoWin(), nullptr, nullptr, &usbHub);
    // Drops whatever the set-up itself sent, so that a test can expect an empty call list after a
    // refusal.
    server.clearCalls();
  }
  // Takes things down in the reverse order of their use: the Displayer works through usbHub, which
  // points at the client, and the client talks to the server.
  void TearDown() override {
    displayer.reset();
    client.reset();
    server.stop();
  }

  // Reads answer from `replies` by function code; writes answer 0.
  void AnswerReads(std::map<unsigned char, Bytes> replies) {
    // The map is captured by value in both lambdas because the handler runs after this function
    // has returned.
    server.script([replies](auto& s) {
      s.hubCommand = [replies](const RecordedCall& call, Bytes* reply) -> int32_t {
        // A reply length of 0 marks a write, which succeeds whatever the map holds.
        if (call.replyLength == 0) return 0;
        auto it = replies.find(static_cast<unsigned char>(call.data.at(2)));
        // A read of a function code without a scripted reply fails with -6, so an empty map makes
        // reads fail altogether.
        if (it == replies.end()) return -6;
        *reply = it->second;
        return 0;
      };
    });
  }

  // Keeps the hub commands in the order they arrived and leaves out other procedures, so the
  // counts in the tests are counts of hub writes and reads.
  std::vector<RecordedCall> Commands() {
    std::vector<RecordedCall> out;
    for (const auto& c : server.calls())
      if (c.procedure == "SendHubCommand" || c.procedure == "QueryHubCommand") out.push_back(c);
    return out;
  }

  TestServer server;
  std::unique_ptr<Ostrelink> client;
  DisplayUSBHubCommander usbHub;
  std::unique_ptr<Displayer> displayer;
};

// Every operation of the scaler control set, with whether it needs the
// cached user colour mode.
struct Operation {
  const char* name;
  // True when the operation is refused with 1 while userColorMode is 0. An operation that takes
  // its mode as an argument has false here.
  bool needsMode;
  // Takes the control set as a parameter so that the same list can be run against several
  // Displayers.
  std::function<int(ScalarControlSet&, ErrorType&)> call;
};

// The arguments are static because the lambdas use them after this function has returned; they are
// therefore shared by all the lists it hands out. The curve is an ordinary local, so the lambdas
// that need it capture it by value.
std::vector<Operation> AllOperations() {
  static std::string text;
  static std::vector<double> values;
  static Matrix matrix;
  static tm time;
  static std::vector<unsigned char> bytes;
  static std::vector<double> a = {0.5}, b = {0.5}, c = {0.5};
  // Holds pointers to the three vectors, which is why they have to be static as well.
  static _UserCalibrationUniformityData data{&a, &b, &c};
  static int step;
  static ScalarType type = ScalarType0;
  const auto curve = [](double x) { return x; };
  return {
      {"SetCurrentUserColorMode", false, [](auto& s, auto& e) { return s.SetCurrentUserColorMode(UserColorMode2, e); }},
      {"GetCurrentUserColorMode", false,
       [](auto& s, auto& e) {
         UserColorMode m{};
         return s.GetCurrentUserColorMode(m, e);
       }},
      {"SetupUserCalibrationData", false,
       [](auto& s, auto& e) { return s.SetupUserCalibrationData(static_cast<CalibrationSetup>(1), e); }},
      {"SetUserCalibrationPreGamma", true,
       [curve](auto& s, auto& e) { return s.SetUserCalibrationPreGamma(ScalarType0, curve, e); }},
      {"SetUserCalibrationPostGamma", true,
       [curve](auto& s, auto& e) { return s.SetUserCalibrationPostGamma(ScalarType0, GammaColorType1, curve, e); }},
      {"GetUserCalibrationPreGamma", true,
       [](auto& s, auto& e) { return s.GetUserCalibrationPreGamma(ScalarType0, values, e); }},
      {"GetUserCalibrationPostGamma", true,
       [](auto& s, auto& e) { return s.GetUserCalibrationPostGamma(ScalarType0, GammaColorType0, values, e); }},
      {"SetUserCalibrationMatrix", true, [](auto& s, auto& e) { return s.SetUserCalibrationMatrix(type, matrix, e); }},
      {"GetUserCalibrationMatrix", true, [](auto& s, auto& e) { return s.GetUserCalibrationMatrix(type, matrix, e); }},
      {"SetupRgbPattern", false,
       [](auto& s, auto& e) { return s.SetupRgbPattern(static_cast<RgbPatternMode>(1), 1, 2, 3, e); }},
      {"SetCalibrationTime", true, [](auto& s, auto& e) { return s.SetCalibrationTime(time, e); }},
      {"GetCalibrationTime", true, [](auto& s, auto& e) { return s.GetCalibrationTime(time, e); }},
      {"GetCalibrationTime(mode)", false,
       [](auto& s, auto& e) { return s.GetCalibrationTime(UserColorMode1, time, e); }},
      {"ClearUserCalibrationUniformityData", true,
       [](auto& s, auto& e) { return s.ClearUserCalibrationUniformityData(e); }},
      {"SetupUserCalibrationUniformityData", true,
       [](auto& s, auto& e) { return s.SetupUserCalibrationUniformityData(data, e); }},
      {"SaveUserCalibrationUniformityData", false,
       [](auto& s, auto& e) { return s.SaveUserCalibrationUniformityData(e); }},
      {"SetUserCalibrationUniformity", true,
       [](auto& s, auto& e) { return s.SetUserCalibrationUniformity(static_cast<UserCalibrationUniformity>(1), e); }},
      {"GetUserCalibrationUniformity", true,
       [](auto& s, auto& e) {
         UserCalibrationUniformity u{};
         return s.GetUserCalibrationUniformity(u, e);
       }},
      {"DecodeCharPreGammaToDoublePreGamma", true,
       [](auto& s, auto& e) { return s.DecodeCharPreGammaToDoublePreGamma(type, bytes, values, e); }},
      {"DecodeCharPostGammaToDoublePostGamma", true,
       [](auto& s, auto& e) { return s.DecodeCharPostGammaToDoublePostGamma(type, bytes, values, e); }},
      {"GetPreGammaStep", true, [](auto& s, auto& e) { return s.GetPreGammaStep(type, step, e); }},
      {"GetPostGammaStep", true, [](auto& s, auto& e) { return s.GetPostGammaStep(type, step, e); }},
  };
}

// The captured lines of the firmware operations (the Displayer's worker
// thread logs its loop at any moment).
std::vector<std::string> FirmwareLines(LogCapture& capture) {
  // The "dw_" and "w_" entries cover the four parameter lines of a scaler update, two lines each.
  static const char* const prefixes[] = {
      "[Monicore] Scaler firmware path = ", "[Monicore] dw_", "[Monicore] w_", "[Monicore] Hub firmware path = ",
      "[Monicore] Model name = ", "[Monicore] SN = ", "[Monicore] GetScalerVersion = ", "[Monicore] GetHubVersion = "};
  std::vector<std::string> out;
  for (const auto& line : capture.Lines())
    for (const char* prefix : prefixes)
      if (line.rfind(prefix, 0) == 0) {
        out.push_back(line);
        // Stops at the first matching prefix, so a line is collected at most once.
        break;
      }
  return out;
}

}  // namespace

// The guard of every operation, in its order: no dispatcher, the wrong
// path, no client, no cached mode; a refusal calls nothing.
TEST_F(ScalerSets, TheGuardRefusesBeforeAnyCall) {
  Displayer unbound;
  DisplayUSBHubCommander clientless;
  Displayer withoutClient(DisplayInfoWin(), nullptr, nullptr, &clientless);
  // Path, firmware commander and mode are set by hand, which leaves the absent client as the
  // reason for the refusal that follows.
  withoutClient.dispatcher->SetPath(ControlCommandPathUSBHub);
  withoutClient.dispatcher->SetFirmwareCommander(&clientless);
  clientless.userColorMode = 2;

  for (const Operation& op : AllOperations()) {
    // 7 serves as a marker: if it is still there after the call, the operation returned its code
    // without touching the error.
    ErrorType error = static_cast<ErrorType>(7);
    // A default Displayer has no dispatcher.
    EXPECT_EQ(op.call(unbound.scalarControlSet, error), -1) << op.name;
    EXPECT_EQ(error, 7) << op.name;
    // Never switched to the USB-hub path.
    EXPECT_EQ(op.call(displayer->scalarControlSet, error), 1) << op.name;
    EXPECT_EQ(error, ErrorTypeNotOnThisPath) << op.name;
    // The refusal for the wrong path has just overwritten the marker, so it is put back before the
    // next check.
    error = static_cast<ErrorType>(7);
    EXPECT_EQ(op.call(withoutClient.scalarControlSet, error), 1) << op.name;
    EXPECT_EQ(error, 7) << op.name;
  }
  // Path and client are now in place but no mode is cached, so the operations that need one return
  // 1 and leave the error as it was.
  ASSERT_TRUE(displayer->Switch(ControlCommandPathUSBHub));
  for (const Operation& op : AllOperations()) {
    // The other operations would pass the guard here and reach the server, and the check for an
    // empty call list further down would fail.
    if (!op.needsMode) continue;
    ErrorType error = static_cast<ErrorType>(7);
    EXPECT_EQ(op.call(displayer->scalarControlSet, error), 1) << op.name;
    EXPECT_EQ(error, 7) << op.name;
  }
  // Back on the video port: refused again, although the firmware commander stays.
  FakeCommander videoPort;
  Displayer both(DisplayInfoWin(), &videoPort, nullptr, &usbHub);
  ASSERT_TRUE(both.Switch(ControlCommandPathUSBHub));
  ASSERT_TRUE(both.Switch(ControlCommandPathVideoPort));
  // The commander is still the USB-hub one after switching back, so the refusals below must come
  // from the path and not from a commander that has gone.
  ASSERT_EQ(both.dispatcher->GetFirmwareCommander(), &usbHub);
  ErrorType error = ErrorTypeNone;
  EXPECT_EQ(both.scalarControlSet.SetCurrentUserColorMode(UserColorMode1, error), 1);
  EXPECT_EQ(error, ErrorTypeNotOnThisPath);
  error = ErrorTypeNone;
  std::string version = "kept";
  EXPECT_EQ(both.firmwareUpdate.GetScalerVersion(version, error), 1);
  EXPECT_EQ(error, ErrorTypeNotOnThisPath);
  // Has to stand before the last capability read of this test, which does reach the server.
  EXPECT_TRUE(server.calls().empty());

  // The capability string answers 0 off the path and without a client.
  std::string text = "kept";
  error = ErrorTypeNone;
  EXPECT_EQ(both.scalarControlSet.GetCapabilityString(text, error), 0);
  EXPECT_EQ(error, ErrorTypeNotOnThisPath);
  error = ErrorTypeNone;
  EXPECT_EQ(withoutClient.scalarControlSet.GetCapabilityString(text, error), 0);
  EXPECT_EQ(error, ErrorTypeNone);
  EXPECT_EQ(unbound.scalarControlSet.GetCapabilityString(text, error), -1);
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(displayer->scalarControlSet.GetCapabilityString(text, error), 0);
  // The string comes back with a terminating zero as part of its length: 22 characters plus one.
  // Comparing with the bare literal would fail on the size.
  EXPECT_EQ(text, std::string("(prot(monitor)vcp(10))") + '\0');
}

TEST_F(ScalerSets, TheModeIsCachedEvenWhenItsSetFails) {
  ASSERT_TRUE(displayer->Switch(ControlCommandPathUSBHub));
  ErrorType error = ErrorTypeNone;
  // Makes the write itself fail with -6, while the commander still records mode 2.
  server.script([](auto& s) { s.results = {{"SendHubCommand", -6}}; });
  EXPECT_EQ(displayer->scalarControlSet.SetCurrentUserColorMode(UserColorMode2, error), -6);
  EXPECT_EQ(usbHub.userColorMode, 2);
  // Without this the curve writes below would fail with the same -6.
  server.script([](auto& s) { s.results.clear(); });
  server.clearCalls();

  const auto curve = [](double x) { return x; };
  EXPECT_EQ(displayer->scalarControlSet.SetUserCalibrationPostGamma(ScalarType1, GammaColorType1, curve, error), 0);
  auto commands = Commands();
  ASSERT_EQ(commands.size(), 19u);
  for (const auto& c : commands) {
    EXPECT_EQ(static_cast<unsigned char>(c.data[3]), 0xF2);  // post-gamma of mode 2
    EXPECT_EQ(static_cast<unsigned char>(c.data[4]), 0x11);
  }
  server.clearCalls();
  // A colour type of 5 is not refused: the call returns 0 and byte 4 of its first command is 0x00.
  EXPECT_EQ(displayer->scalarControlSet.SetUserCalibrationPostGamma(ScalarType0, static_cast<GammaColorType>(5),
                                                                    curve, error),
            0);
  commands = Commands();
  // 14 full chunks carry 406 bytes and the fifteenth the last 5.
  ASSERT_EQ(commands.size(), 15u);  // 411 bytes in chunks of 29
  EXPECT_EQ(static_cast<unsigned char>(commands[0].data[4]), 0x00);
  server.clearCalls();
  EXPECT_EQ(displayer->scalarControlSet.SetUserCalibrationPreGamma(ScalarType0, curve, error), 0);
  commands = Commands();
  // Three full chunks carry 90 bytes and the fourth the last 11. Byte 3 is the plain mode, 0x02,
  // where the post-gamma commands above carry 0xF2.
  ASSERT_EQ(commands.size(), 4u);  // 101 bytes in chunks of 30
  EXPECT_EQ(static_cast<unsigned char>(commands[0].data[3]), 0x02);
  EXPECT_EQ(static_cast<unsigned char>(commands[0].data[4]), 0x10);
  EXPECT_EQ(error, ErrorTypeNone);
}

TEST_F(ScalerSets, AFailedModeReadCachesNoMode) {
  ASSERT_TRUE(displayer->Switch(ControlCommandPathUSBHub));
  ErrorType error = ErrorTypeNone;
  // The mode is the last of the five data bytes, so byte 8 of the frame holds the 3 that is
  // expected below.
  AnswerReads({{0x01, Reply(0x01, {0, 0, 0, 0, 3})}});
  UserColorMode mode = UserColorModeNone;
  EXPECT_EQ(displayer->scalarControlSet.GetCurrentUserColorMode(mode, error), 0);
  EXPECT_EQ(mode, UserColorMode3);
  EXPECT_EQ(usbHub.userColorMode, 3);

  // With no reply scripted the read fails with -6. Both the output and the cache then drop from 3
  // to none, so a stale mode cannot be used by a later operation.
  AnswerReads({});
  EXPECT_EQ(displayer->scalarControlSet.GetCurrentUserColorMode(mode, error), -6);
  EXPECT_EQ(mode, UserColorModeNone);
  EXPECT_EQ(usbHub.userColorMode, 0);
  Matrix matrix = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Clears the mode reads, so the empty list below shows that the refused matrix write sent
  // nothing.
  server.clearCalls();
  EXPECT_EQ(displayer->scalarControlSet.SetUserCalibrationMatrix(ScalarType0, matrix, error), 1);
  EXPECT_TRUE(server.calls().empty());

  // The time of a given mode needs no cached mode and leaves the cache alone.
  AnswerReads({{0x40, Reply(0x40, {1, 5, 3, 24, 14, 30})}});
  tm time{};
  EXPECT_EQ(displayer->scalarControlSet.GetCalibrationTime(UserColorMode1, time, error), 0);
  // The day is the second data byte of the scripted reply.
  EXPECT_EQ(time.tm_mday, 5);
  EXPECT_EQ(usbHub.userColorMode, 0);
  // Passing no mode explicitly is refused like an empty cache: 1, with the error left at none.
  EXPECT_EQ(displayer->scalarControlSet.GetCalibrationTime(UserColorModeNone, time, error), 1);
  EXPECT_EQ(error, ErrorTypeNone);
}

TEST_F(ScalerSets, TheCachedModeTravelsWithEveryModeOperation) {
  ASSERT_TRUE(displayer->Switch(ControlCommandPathUSBHub));
  ErrorType error = ErrorTypeNone;
  ASSERT_EQ(displayer->scalarControlSet.SetCurrentUserColorMode(UserColorMode3, error), 0);
  // Only the uniformity read needs an answer here; the writes have a reply length of 0 and succeed
  // without one.
  AnswerReads({{0x74, Reply(0x74, {9})}});
  server.clearCalls();
  Matrix matrix = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  tm time{};
  // Years count from 1900 and months from 0, so this is 5 March 2024.
  time.tm_year = 124;
  time.tm_mon = 2;
  time.tm_mday = 5;
  std::vector<double> a(3, 0.5), b(3, 0.5), c(3, 0.5);
  // Stores the addresses of the vectors, which must stay alive until the set-up call below has
  // returned.
  _UserCalibrationUniformityData data{&a, &b, &c};
  UserCalibrationUniformity uniformity{};
  EXPECT_EQ(displayer->scalarControlSet.SetUserCalibrationMatrix(ScalarType1, matrix, error), 0);
  EXPECT_EQ(displayer->scalarControlSet.SetCalibrationTime(time, error), 0);
  EXPECT_EQ(displayer->scalarControlSet.ClearUserCalibrationUniformityData(error), 0);
  EXPECT_EQ(displayer->scalarControlSet.SetupUserCalibrationUniformityData(data, error), 0);
  EXPECT_EQ(displayer->scalarControlSet.SetUserCalibrationUniformity(static_cast<UserCalibrationUniformity>(4), error),
            0);
  EXPECT_EQ(displayer->scalarControlSet.GetUserCalibrationUniformity(uniformity, error), 0);
  // 4 was written just before, so reading 9 shows that the value comes from the monitor's reply
  // and not from what was last set.
  EXPECT_EQ(uniformity, 9);
  const auto commands = Commands();
  ASSERT_EQ(commands.size(), 6u);
  // The function codes in call order. 0x74 appears twice, first for setting the uniformity and
  // then for reading it.
  const unsigned char functions[] = {0x04, 0x40, 0x70, 0x72, 0x74, 0x74};
  for (size_t i = 0; i < commands.size(); ++i) {
    EXPECT_EQ(static_cast<unsigned char>(commands[i].data[2]), functions[i]) << i;
    EXPECT_EQ(static_cast<unsigned char>(commands[i].data[3]), 3) << i;  // the mode byte
  }

  int step = 0;
  ScalarType type = ScalarType1;
  EXPECT_EQ(displayer->scalarControlSet.GetPreGammaStep(type, step, error), 0);
  EXPECT_EQ(step, 129);
  EXPECT_EQ(displayer->scalarControlSet.GetPostGammaStep(type, step, error), 0);
  EXPECT_EQ(step, 1091);
  // The same 197 bytes are accepted as a pre-gamma table, giving 129 values, and refused with -1
  // as a post-gamma table.
  std::vector<unsigned char> bytes(197, 0);
  std::vector<double> values;
  EXPECT_EQ(displayer->scalarControlSet.DecodeCharPreGammaToDoublePreGamma(type, bytes, values, error), 0);
  EXPECT_EQ(values.size(), 129u);
  EXPECT_EQ(displayer->scalarControlSet.DecodeCharPostGammaToDoublePostGamma(type, bytes, values, error), -1);
  // Still the six commands from before: the step queries and the decoding are worked out locally
  // and send nothing, although they need the cached mode.
  EXPECT_EQ(Commands().size(), 6u);
}

TEST(ScalarUpdateParamRecord, KeepsItsFourValuesAtTheirWidths) {
  ScalarUpdateParam param;
  param.SetParam(1, 2, 3, 4);
  unsigned long wp = 0, pp = 0;
  unsigned short start = 0, count = 0;
  param.GetParam(wp, pp, start, count);
  EXPECT_EQ(wp, 1u);
  EXPECT_EQ(pp, 2u);
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(count, 4u);
  // The first value is wider than its 32-bit field and loses its upper half: 0x12345678ABCDEF01 is
  // kept as 0xABCDEF01. 0xFFFFFFFF and 0xFFFF just fit and must come back unsigned.
  param.SetParam(0x12345678ABCDEF01ul, 0xFFFFFFFFul, 0xFFFF, 0);
  ScalarUpdateParam copy;
  // Assigned in a statement of its own, so that the assignment operator is used and not the copy
  // constructor; the move further down does the same.
  copy = param;
  copy.GetParam(wp, pp, start, count);
  EXPECT_EQ(wp, 0xABCDEF01ul);
  EXPECT_EQ(pp, 0xFFFFFFFFul);
  EXPECT_EQ(start, 0xFFFF);
  ScalarUpdateParam moved;
  moved = std::move(copy);
  EXPECT_EQ(moved.dw_wp_addr, 0xABCDEF01u);
}

TEST_F(ScalerSets, FirmwareUpdatesLogTheirParametersAndReportProgress) {
  LogCapture capture;
  platform::testing::TempDir dir;
  std::string path = dir.file("scaler.bin");
  // The file has to exist, since an update from a path that does not fails with -7, as the hub
  // update at the end of this test shows.
  ASSERT_TRUE(platform::testing::writeFile(path, "image"));
  ScalarUpdateParam param;
  // The second address needs more than 32 bits, so its low half, 0x34567890, is what the wire and
  // the log must show.
  param.SetParam(42, 0x1234567890ul, 0xFFFF, 12);
  ErrorType error = ErrorTypeNone;
  std::vector<float> progress;

  // Off the USB-hub path: refused, nothing logged; unbound: -1.
  EXPECT_EQ(displayer->firmwareUpdate.UpdateScalerFirmware(path, param, nullptr, error), 1);
  EXPECT_EQ(error, ErrorTypeNotOnThisPath);
  Displayer unbound;
  error = ErrorTypeNone;
  std::string version = "kept";
  EXPECT_EQ(unbound.firmwareUpdate.GetScalerVersion(version, error), -1);
  EXPECT_EQ(error, ErrorTypeNone);
  // Looks at the firmware lines alone, because the worker thread may have logged something else by
  // now.
  EXPECT_TRUE(FirmwareLines(capture).empty());
  EXPECT_TRUE(server.calls().empty());

  ASSERT_TRUE(displayer->Switch(ControlCommandPathUSBHub));
  EXPECT_EQ(displayer->firmwareUpdate.UpdateScalerFirmware(
                path, param, [&](float p) { progress.push_back(p); }, error),
            0);
  EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
  const auto calls = server.calls("UpdateScalerFirmware");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].wpAddrWire, 42);
  EXPECT_EQ(static_cast<uint32_t>(calls[0].ppAddrWire), 0x34567890u);
  // The wire field is signed, so bank 0xFFFF arrives as -1 while the log prints the same value as
  // 65535.
  EXPECT_EQ(calls[0].startBankWire, -1);
  EXPECT_EQ(calls[0].bankNumWire, 12);
  EXPECT_EQ(calls[0].serialNumber, kSerial);

  std::string hubPath = dir.file("hub.bin");
  ASSERT_TRUE(platform::testing::writeFile(hubPath, "hub"));
  // Emptied so that the last value checked below belongs to the hub update and not to the scaler
  // update before it.
  progress.clear();
  EXPECT_EQ(displayer->firmwareUpdate.UpdateHubFirmware(hubPath, [&](float p) { progress.push_back(p); }, error), 0);
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(displayer->firmwareUpdate.GetScalerVersion(version, error), 0);
  // The version carries a terminating zero in its length, yet the log line expected below ends
  // right after "1.5".
  EXPECT_EQ(version, std::string("1.5") + '\0');
  EXPECT_EQ(displayer->firmwareUpdate.GetHubVersion(version, error), 0);
  std::string missing = dir.file("none.bin");
  // The failure shows in the return value alone: the error stays at none, and a null progress
  // callback is accepted.
  EXPECT_EQ(displayer->firmwareUpdate.UpdateHubFirmware(missing, nullptr, error), -7);
  EXPECT_EQ(error, ErrorTypeNone);

  // The refused calls at the start have no lines here. The update from the missing file does have
  // its path, model and serial lines, so those are logged even when the update fails. Addresses
  // are padded to eight hex digits, 42 becoming 0x0000002a, and banks are decimal.
  const std::vector<std::string> expected = {
      "[Monicore] Scaler firmware path = " + path + "\n",
      "[Monicore] dw_wp_addr = 0x0000002a\n",
      "[Monicore] dw_pp_addr = 0x34567890\n",
      "[Monicore] w_start_bank = 65535\n",
      "[Monicore] w_bank_num = 12\n",
      "[Monicore] Hub firmware path = " + hubPath + "\n",
      "[Monicore] Model name = KW27Q\n",
      "[Monicore] SN = AB12CD34EF56\n",
      "[Monicore] GetScalerVersion = 1.5\n",
      "[Monicore] GetHubVersion = 0.2\n",
      "[Monicore] Hub firmware path = " + missing + "\n",
      "[Monicore] Model name = KW27Q\n",
      "[Monicore] SN = AB12CD34EF56\n",
  };
  EXPECT_EQ(FirmwareLines(capture), expected);
}
