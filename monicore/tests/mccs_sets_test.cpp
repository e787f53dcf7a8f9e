/*
 * Checks how the MCCS sets turn raw (current, maximum) pairs into typed outputs, and which code,
 * value and verify code their writes send. Two tables drive most of it: each row becomes one test
 * that builds a Displayer on a FakeCommander, runs one operation and then inspects the single
 * recorded call. The remaining tests cover sets without a commander, operations that bypass the
 * worker, failed exchanges and the log lines of raw access. In each test the commander is declared
 * before the Displayer, so it outlives the worker that calls it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "fake_commander.h"
#include "log_capture.h"
#include "monicore/Displayer.h"

namespace {

// Prints up to seven significant digits without trailing zeros, so 150.0f becomes "150" and
// 1310.73f stays "1310.73". std::to_string would give "150.000000", and its six fixed decimals
// would also show the rounding of the float.
std::string Text(float value) {
  std::ostringstream out;
  out.precision(7);
  out << value;
  return out.str();
}
std::string Text(int value) { return std::to_string(value); }
// Needed beside the int overload: without it a bool would be promoted to int and print as "1" or
// "0", and the expected "true" and "false" would not match.
std::string Text(bool value) { return value ? "true" : "false"; }
std::string Text(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

// One row of the read table: the fake answers `code` with (cur, max), `read` runs the operation on
// a fresh Displayer, and its printed outputs must equal `expected`. Comparing text lets operations
// with float, int, bool, paired and list outputs share one table.
struct ReadCase {
  const char* name;
  uint8_t code;
  int cur;
  int max;
  std::function<std::string(Displayer&)> read;
  std::string expected;
};

// Each read runs the operation and prints its outputs.
template <class T, class Set>
std::function<std::string(Displayer&)> One(Set Displayer::*set, bool (Set::*op)(T&), T start = T()) {
  // Captures by value because the returned function outlives the parameters. `start` primes the
  // output, so a row that expects "false" can begin with true and prove that the operation wrote
  // it; with the default start, false would also be the result of writing nothing.
  return [=](Displayer& d) {
    T value = start;
    EXPECT_TRUE((d.*set.*op)(value));
    return Text(value);
  };
}
template <class Set>
std::function<std::string(Displayer&)> Two(Set Displayer::*set, bool (Set::*op)(int&, int&)) {
  // Both outputs start at -1, which no row expects, so an output left unwritten fails the
  // comparison. The operations split words in different ways: 0x0205 gives "2,5", high byte first,
  // while the controller ID (0x1234, 0x0056) gives the low byte 0x34 = 52 and then 0x5612 = 22034.
  return [=](Displayer& d) {
    int a = -1;
    int b = -1;
    EXPECT_TRUE((d.*set.*op)(a, b));
    return Text(a, b);
  };
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ReadCase.
// Without it a failure would print the row as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class McCsSets : public ::testing::TestWithParam<ReadCase> {};

TEST_P(McCsSets, ReadConvertsTheValues) {
  const ReadCase& c = GetParam();
  FakeCommander commander;
  // The fake answers 0, 0 for a code that is not in its table, so an operation that reads a wrong
  // code also misses these values.
  commander.Set(c.code, c.cur, c.max);
  Displayer displayer(DisplayInfoWin(), &commander, nullptr, nullptr);
  EXPECT_EQ(c.read(displayer), c.expected);
  auto calls = commander.Calls();
  // Exactly one exchange per read: a retry or a second read of the same code would fail here.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].isRead);
  EXPECT_EQ(calls[0].code, c.code);
}

std::string OsdText(Displayer& d) {
  // Starts at the unknown value, so the expected number shows that the status was written.
  OsdStatus status = OsdStatusUnknown;
  EXPECT_TRUE(d.mccsControlSet.GetOSDStatus(status));
  return Text(static_cast<int>(status));
}
std::string PivotText(Displayer& d) {
  PivotOrientation orientation = PivotOrientationUnknown;
  EXPECT_TRUE(d.mccsImageSet.GetScreenOrientation(orientation));
  return Text(static_cast<int>(orientation));
}
std::string InputsText(Displayer& d) {
  // The 99 is there to be removed: a getter that appended would leave it in front of the text. Bit
  // n of the current value stands for input n + 1 and bit n of the maximum for input n + 17, so
  // 0x0005 and 0x0001 give 1, 3 and 17. In the maximum 0xFE00 only bit 9 counts, giving 26; bits
  // 10 to 15 are ignored.
  std::vector<int> inputs{99};
  EXPECT_TRUE(d.mccsOtherSet.GetActivedInputSelect(inputs));
  std::string text;
  for (int n : inputs) text += std::to_string(n) + " ";
  return text;
}
std::string RawText(Displayer& d) {
  // The raw read passes both words through unsplit: 0x1234 comes back as 4660 and 0xFFFF as 65535.
  int cur = -1;
  int max = -1;
  EXPECT_TRUE(d.mccsOtherSet.GetVCP(0xE0, cur, max));
  return Text(cur, max);
}

using D = Displayer;
const ReadCase kReads[] = {
    {"VerticalFrequencyPlain", 0xAE, 0x3A98, 0x0000, One(&D::mccsControlSet, &MCCSControlSet::GetVerticalFrequency), "150"},
    {"VerticalFrequencyFFFF", 0xAE, 0x3A98, 0xFFFF, One(&D::mccsControlSet, &MCCSControlSet::GetVerticalFrequency), "150"},
    {"VerticalFrequencyComposed", 0xAE, 0x0001, 0x0002, One(&D::mccsControlSet, &MCCSControlSet::GetVerticalFrequency), "1310.73"},
    {"HorizontalFrequency", 0xAC, 0xFFFF, 0xFFFF, One(&D::mccsControlSet, &MCCSControlSet::GetHorizontalFrequency), "65535"},
    {"HorizontalFrequencyComposed", 0xAC, 0x2710, 0x0001, One(&D::mccsControlSet, &MCCSControlSet::GetHorizontalFrequency), "75536"},
    {"ControllerId", 0xC8, 0x1234, 0x0056, Two(&D::mccsControlSet, &MCCSControlSet::GetDisplayControllerID), "52,22034"},
    {"VcpVersion", 0xDF, 0x0202, 0, Two(&D::mccsControlSet, &MCCSControlSet::GetVCPVersion), "2,2"},
    {"PowerMode", 0xD6, 4, 5, One(&D::mccsControlSet, &MCCSControlSet::GetPowerMode), "4"},
    {"PowerStatusOn", 0xD6, 1, 5, One(&D::mccsControlSet, &MCCSControlSet::GetPowerStatus), "true"},
    {"PowerStatusHighByteCounts", 0xD6, 0x0101, 5, One(&D::mccsControlSet, &MCCSControlSet::GetPowerStatus, true), "false"},
    {"OsdLanguage", 0xCC, 3, 0, One(&D::mccsControlSet, &MCCSControlSet::GetOSDLanguage), "3"},
    {"FirmwareVersion", 0xC9, 0x0F00, 0, Two(&D::mccsControlSet, &MCCSControlSet::GetFirmwareVersion), "15,0"},
    {"FirmwareVersionHighWordDropped", 0xC9, 0x560F00, 0, Two(&D::mccsControlSet, &MCCSControlSet::GetFirmwareVersion), "15,0"},
    {"UsageTime", 0xC0, 1234, 0, One(&D::mccsControlSet, &MCCSControlSet::GetDisplayUsageTime), "1234"},
    {"OsdStatus", 0xCA, 2, 0, OsdText, "2"},
    {"SpeakerVolume", 0x62, 30, 100, One(&D::mccsAudioSet, &MCCSAudioSet::GetSpeakerVolume), "30"},
    {"MuteLowByteOnly", 0x8D, 0x0101, 2, One(&D::mccsAudioSet, &MCCSAudioSet::GetMuteAudio), "true"},
    {"Unmuted", 0x8D, 2, 2, One(&D::mccsAudioSet, &MCCSAudioSet::GetMuteAudio, true), "false"},
    {"PipPosition", 0x96, 0x0205, 0, Two(&D::mccsGeometrySet, &MCCSGeometrySet::GetPipWindowPosition), "2,5"},
    {"PipScale", 0x97, 9, 0, One(&D::mccsGeometrySet, &MCCSGeometrySet::GetPipWindowScale), "9"},
    {"Brightness", 0x10, 50, 100, One(&D::mccsImageSet, &MCCSImageSet::GetBrightness), "50"},
    {"Contrast", 0x12, 75, 100, One(&D::mccsImageSet, &MCCSImageSet::GetContrast), "75"},
    {"Sharpness", 0x87, 5, 10, One(&D::mccsImageSet, &MCCSImageSet::GetSharpness), "5"},
    {"ColorTemperatureIncrement", 0x0B, 50, 0, One(&D::mccsImageSet, &MCCSImageSet::GetColorTemperatureIncrement), "50"},
    {"ColorTemperatureRequest", 0x0C, 65, 0, One(&D::mccsImageSet, &MCCSImageSet::GetColorTemperatureRequest), "65"},
    {"ColorPreset", 0x14, 5, 0, One(&D::mccsImageSet, &MCCSImageSet::GetSelectColorPreset), "5"},
    {"ViewMode", 0xDC, 3, 0, One(&D::mccsImageSet, &MCCSImageSet::GetViewMode), "3"},
    {"Gamma", 0x72, 120, 0, One(&D::mccsImageSet, &MCCSImageSet::GetGammaValue), "2.2"},
    {"HueRed", 0x9B, 1, 0, One(&D::mccsImageSet, &MCCSImageSet::Get6AxisHueControlRed), "1"},
    {"HueYellow", 0x9C, 2, 0, One(&D::mccsImageSet, &MCCSImageSet::Get6AxisHueControlYellow), "2"},
    {"HueGreen", 0x9D, 3, 0, One(&D::mccsImageSet, &MCCSImageSet::Get6AxisHueControlGreen), "3"},
    {"HueCyan", 0x9E, 4, 0, One(&D::mccsImageSet, &MCCSImageSet::Get6AxisHueControlCyan), "4"},
    {"HueBlue", 0x9F, 5, 0, One(&D::mccsImageSet, &MCCSImageSet::Get6AxisHueControlBlue), "5"},
    {"HueMagenta", 0xA0, 6, 0, One(&D::mccsImageSet, &MCCSImageSet::Get6AxisHueControlMagenta), "6"},
    {"WindowSelect", 0xA5, 2, 0, One(&D::mccsImageSet, &MCCSImageSet::GetWindowSelect), "2"},
    {"ScreenOrientation", 0xAA, 2, 0, PivotText, "2"},
    {"BlueLight", 0xE2, 3, 0, One(&D::mccsManufacturerSpecificSet, &MCCSManufacturerSpecificSet::GetBlueLightFilter), "3"},
    {"MultiPicture", 0xE8, 1, 0, One(&D::mccsManufacturerSpecificSet, &MCCSManufacturerSpecificSet::GetMultiPictureType), "1"},
    {"SubPixel", 0xB2, 1, 0, One(&D::mccsMiscellaneousSet, &MCCSMiscellaneousSet::GetFlatPanelSubPixelLayout), "1"},
    {"Technology", 0xB6, 0x0305, 0, Two(&D::mccsMiscellaneousSet, &MCCSMiscellaneousSet::GetDisplayTechnologyType), "3,5"},
    {"ApplicationKey", 0xC6, 0x45CC, 0, One(&D::mccsMiscellaneousSet, &MCCSMiscellaneousSet::GetApplicationEnableKey), "17868"},
    {"Input", 0x60, 0x0F, 0, One(&D::mccsMiscellaneousSet, &MCCSMiscellaneousSet::GetInputSelect), "15"},
    {"ActiveInputs", 0x61, 0x0005, 0x0001, InputsText, "1 3 17 "},
    {"ActiveInputsHighBitsIgnored", 0x61, 0x0000, 0xFE00 | 0x0200, InputsText, "26 "},
    {"PowerIndicatorOff", 0x2B, 1, 2, One(&D::mccsOtherSet, &MCCSOtherSet::GetPowerIndicator, true), "false"},
    {"PowerIndicatorOn", 0x2B, 2, 2, One(&D::mccsOtherSet, &MCCSOtherSet::GetPowerIndicator), "true"},
    {"PowerIndicatorOtherKeepsOutput", 0x2B, 3, 2, One(&D::mccsOtherSet, &MCCSOtherSet::GetPowerIndicator, true), "true"},
    {"DdcCiOn", 0x31, 2, 2, One(&D::mccsOtherSet, &MCCSOtherSet::GetDDCCIOnOff), "true"},
    {"AutoDetectOff", 0x33, 1, 2, One(&D::mccsOtherSet, &MCCSOtherSet::GetAutoDetect, true), "false"},
    {"RawVcp", 0xE0, 0x1234, 0xFFFF, RawText, "4660,65535"},
};

// The row name becomes part of the test name, so it must be unique within its table and made of
// characters gtest accepts there, which excludes spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Reads, McCsSets, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

// One row of the write table. Unlike ReadCase, the operation comes before the numbers, which are
// what the commander must receive and not what it answers.
struct WriteCase {
  const char* name;
  std::function<bool(Displayer&)> write;
  uint8_t code;
  int value;
  uint8_t verifyCode;
};

// Most rows expect the written code itself as verify code; the power and factory-default rows
// expect 0xFF, and the raw write passes on the caller's. The two-state values do not share one
// order: mute writes 1 for on and 2 for off, while the power indicator writes 2 for on and 1 for
// off. The PIP position packs its arguments as 2 * 256 + 5 = 0x0205.
const WriteCase kWrites[] = {
    {"SpeakerVolume", [](D& d) { return d.mccsAudioSet.SetSpeakerVolume(40); }, 0x62, 40, 0x62},
    {"Mute", [](D& d) { return d.mccsAudioSet.SetMuteAudio(true); }, 0x8D, 1, 0x8D},
    {"Unmute", [](D& d) { return d.mccsAudioSet.SetMuteAudio(false); }, 0x8D, 2, 0x8D},
    {"PowerOff", [](D& d) { return d.mccsControlSet.TurnDisplayPowerOff(); }, 0xD6, 5, 0xFF},
    {"PowerOn", [](D& d) { return d.mccsControlSet.TurnDisplayPowerOn(); }, 0xD6, 1, 0xFF},
    {"OsdLanguage", [](D& d) { return d.mccsControlSet.SetOSDLanguage(4); }, 0xCC, 4, 0xCC},
    {"OsdStatus", [](D& d) { return d.mccsControlSet.SetOSDStatus(static_cast<OsdStatus>(2)); }, 0xCA, 2, 0xCA},
    {"PipPosition", [](D& d) { return d.mccsGeometrySet.SetPipWindowPosition(2, 5); }, 0x96, 0x0205, 0x96},
    {"PipScale", [](D& d) { return d.mccsGeometrySet.SetPipWindowScale(3); }, 0x97, 3, 0x97},
    {"Brightness", [](D& d) { return d.mccsImageSet.SetBrightness(80); }, 0x10, 80, 0x10},
    {"Contrast", [](D& d) { return d.mccsImageSet.SetContrast(70); }, 0x12, 70, 0x12},
    {"Sharpness", [](D& d) { return d.mccsImageSet.SetSharpness(6); }, 0x87, 6, 0x87},
    {"ColorPreset", [](D& d) { return d.mccsImageSet.SetSelectColorPreset(5); }, 0x14, 5, 0x14},
    {"ViewMode", [](D& d) { return d.mccsImageSet.SetViewMode(2); }, 0xDC, 2, 0xDC},
    {"WindowSelect", [](D& d) { return d.mccsImageSet.SetWindowSelect(1); }, 0xA5, 1, 0xA5},
    {"BlueLight", [](D& d) { return d.mccsManufacturerSpecificSet.SetBlueLightFilter(3); }, 0xE2, 3, 0xE2},
    {"MultiPicture", [](D& d) { return d.mccsManufacturerSpecificSet.SetMultiPictureType(1); }, 0xE8, 1, 0xE8},
    {"Input", [](D& d) { return d.mccsMiscellaneousSet.SetInputSelect(0x11); }, 0x60, 0x11, 0x60},
    {"PowerIndicatorOn", [](D& d) { return d.mccsOtherSet.EnablePowerIndicator(true); }, 0x2B, 2, 0x2B},
    {"PowerIndicatorOff", [](D& d) { return d.mccsOtherSet.EnablePowerIndicator(false); }, 0x2B, 1, 0x2B},
    {"AutoDetectOn", [](D& d) { return d.mccsOtherSet.SetAutoDetect(true); }, 0x33, 2, 0x33},
    {"RawVcp", [](D& d) { return d.mccsOtherSet.SetVCP(0xF0, 9, 0xFF); }, 0xF0, 9, 0xFF},
    {"FactoryDefaults", [](D& d) { return d.mccsPresetSet.RestoreFactoryDefaults(); }, 0x04, 1, 0xFF},
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class McCsWrites : public ::testing::TestWithParam<WriteCase> {};

TEST_P(McCsWrites, WriteSendsTheValueAndVerifyCode) {
  const WriteCase& c = GetParam();
  FakeCommander commander;
  Displayer displayer(DisplayInfoWin(), &commander, nullptr, nullptr);
  EXPECT_TRUE(c.write(displayer));
  // Read straight after the write returns, so the call must have reached the commander by then,
  // whether or not it went through the worker.
  auto calls = commander.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].isRead);
  EXPECT_EQ(calls[0].code, c.code);
  EXPECT_EQ(calls[0].value, c.value);
  EXPECT_EQ(calls[0].verifyCode, c.verifyCode);
}

INSTANTIATE_TEST_SUITE_P(Writes, McCsWrites, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Refusal comes before any output is written: the list is not even cleared, and the numbers keep
// their start values. This differs from a failed exchange, which returns zeros through the
// outputs.
TEST(McCsSetsUnbound, WithoutDispatcherOrCommanderNothingIsTouched) {
  MCCSControlSet unbound;
  float hertz = 1.5f;
  EXPECT_FALSE(unbound.GetVerticalFrequency(hertz));
  EXPECT_EQ(hertz, 1.5f);

  Displayer noCommander(DisplayInfoWin(), nullptr, nullptr, nullptr);
  std::vector<int> inputs{7};
  EXPECT_FALSE(noCommander.mccsOtherSet.GetActivedInputSelect(inputs));
  EXPECT_EQ(inputs, std::vector<int>{7});
  bool indicator = true;
  EXPECT_FALSE(noCommander.mccsOtherSet.GetPowerIndicator(indicator));
  EXPECT_FALSE(noCommander.mccsImageSet.SetWindowSelect(1));
  EXPECT_FALSE(noCommander.mccsPresetSet.RestoreFactoryDefaults());
  int cur = 5;
  int max = 6;
  EXPECT_FALSE(noCommander.mccsOtherSet.GetVCP(0x10, cur, max));
  EXPECT_EQ(cur, 5);
  EXPECT_EQ(max, 6);
}

TEST(McCsSetsQueue, ActiveInputsAndWindowSelectRunOnTheCallersThread) {
  FakeCommander commander;
  commander.Set(0x61, 1, 0);
  Displayer displayer(DisplayInfoWin(), &commander, nullptr, nullptr);
  std::vector<int> inputs;
  ASSERT_TRUE(displayer.mccsOtherSet.GetActivedInputSelect(inputs));
  ASSERT_TRUE(displayer.mccsImageSet.SetWindowSelect(2));
  // From here the fake still records each call but answers reads with 0, 0, so the input list has
  // no bit set and comes back empty.
  commander.SetResult(-6);
  EXPECT_FALSE(displayer.mccsImageSet.SetWindowSelect(2));  // direct: the outcome counts
  EXPECT_TRUE(displayer.mccsOtherSet.GetActivedInputSelect(inputs));  // its result does not
  EXPECT_TRUE(inputs.empty());
  // Checks the failed calls as well as the successful ones. An operation that went through the
  // worker would show another thread id.
  for (const auto& call : commander.Calls()) EXPECT_EQ(call.thread, std::this_thread::get_id());
}

TEST(McCsSetsQueue, FailedReadThroughTheQueueGivesZeroFrequency) {
  FakeCommander commander;
  // The table holds a valid 150 Hz, so the zero below can only come from the failed exchange. The
  // operation still returns true, because through the queue that means accepted, not answered.
  commander.Set(0xAE, 0x3A98, 0);
  commander.SetResult(-2);
  Displayer displayer(DisplayInfoWin(), &commander, nullptr, nullptr);
  float hertz = 5.0f;
  EXPECT_TRUE(displayer.mccsControlSet.GetVerticalFrequency(hertz));
  EXPECT_EQ(hertz, 0.0f);
}

TEST(McCsSetsLog, RawAccessLogsEnterAndExit) {
  FakeCommander commander;
  Displayer displayer(DisplayInfoWin(), &commander, nullptr, nullptr);
  // Created after the Displayer and destroyed before it, so lines from its construction and
  // shutdown stay out of the capture.
  LogCapture capture;
  int cur = 0;
  int max = 0;
  displayer.mccsOtherSet.GetVCP(0xC9, cur, max);
  displayer.mccsOtherSet.SetVCP(0x10, 5, 0x10);
  // The code is logged in decimal, so 0xC9 appears as 201 and 0x10 as 16.
  EXPECT_EQ(capture.Count("[Monicore] Enter MCCSOtherSet::GetVCP(), vcp code = 201\n"), 1u);
  EXPECT_EQ(capture.Count("[Monicore] Exit MCCSOtherSet::GetVCP()\n"), 1u);
  EXPECT_EQ(capture.Count("[Monicore] Enter MCCSOtherSet::SetVCP(), vcp code = 16\n"), 1u);
  EXPECT_EQ(capture.Count("[Monicore] Exit MCCSOtherSet::SetVCP()\n"), 1u);
}
