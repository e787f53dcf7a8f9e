// The user colour-calibration operations end to end: Ostrelink (this
// process) starts the real Ostrel from beside the program, which hands the
// packets to the simulated bridge; the scaler behind hub H1 keeps the command
// set's state on the desk, its independent check of the codec.
#include <cmath>
#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include "CalibrationCodec.h"
#include "ostrelink/Ostrelink.h"
#include "platform/testing/testenv.h"
#include "support/OstrelTestDesk.h"

namespace {

using namespace ostreltest;
using Info = Ostrelink::DisplayEDIDInfo;
using Matrix = std::vector<std::vector<double>>;
using platform::testing::ScopedDesk;

// Each test gets a fresh desk and a fresh client, drives H1 through the client, then looks at what
// the simulated scaler kept. Comparing that stored state, and not just the value read back,
// catches an encoding error that a write and its matching read share. TearDown ends with checks of
// its own: the service must be gone and the bridge must have counted no violation.
class CalibrationEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The desk comes first, so that the service which the client starts finds the simulated
    // bridge.
    desk_ = std::make_unique<ScopedDesk>(twoHubDesk());
    client_ = std::make_unique<Ostrelink>();
    h1_.serialNumber = L"AB12CD34EF56";
  }
  void TearDown() override {
    client_.reset();  // the last client's release stops the service
    // Violations are counted after the service has gone, so late ones are included. These are
    // EXPECTs, so the cleanup below still runs when one fails.
    EXPECT_TRUE(waitUntil([] { return runningOstrels().empty(); }, 10000)) << "the service did not stop";
    EXPECT_EQ(violations(), 0) << "the bridge saw a violation";
    platform::testing::endServicesOfThisTest();
  }
  Ostrelink& client() { return *client_; }
  // Reads the desk anew at each call, so a copy taken before a write does not show it. A hub with
  // no calibration state gives an empty object.
  Json calibration() { return hubOnDesk("H1").value("calibration", Json::object()); }

  std::unique_ptr<ScopedDesk> desk_;
  std::unique_ptr<Ostrelink> client_;
  Info h1_;
};

// The largest error accepted for one decoded value. A post-gamma value may be off by one code,
// 1/1023 or 1/16383; a pre-gamma value by one step of its coarsest scale.
double StepOf(bool post, int scaler) {
  if (post) return 1.0 / (scaler == 0 ? 1023 : 16383);
  return 16.0 / (scaler == 0 ? 16383 : 65535);  // the coarsest of the three scales
}

TEST_F(CalibrationEndToEnd, GammaTablesOfBothScalerGenerationsRoundTrip) {
  const auto curve = [](double x) { return std::pow(x, 2.2); };
  struct Case {
    int scaler;
    Ostrelink::GammaType gamma;
    // A table is written under 0x10 to 0x12 but kept and read under 0 to 2, so the one sent to
    // 0x12 is looked up as "2".
    int set, get;  // colour bytes
    // The stored size is in bytes and the desk holds hex, hence twice as many characters below.
    // The 1091 values take two bytes each, 2182 in all.
    size_t values, bytes;
  } cases[] = {
      {0, Ostrelink::GammaTypePreUserMode1, 0x10, 0, 65, 101},
      {0, Ostrelink::GammaTypePostUserMode2, 0x12, 2, 268, 411},
      {1, Ostrelink::GammaTypePreUserMode3, 0x10, 0, 129, 197},
      {1, Ostrelink::GammaTypePostUserMode1, 0x11, 1, 1091, 2182},
  };
  for (const auto& c : cases) {
    auto scaler = static_cast<Ostrelink::ScalerType>(c.scaler);
    auto set = static_cast<Ostrelink::GammaSetColorType>(c.set);
    auto get = static_cast<Ostrelink::GammaGetColorType>(c.get);
    auto gamma = c.gamma;
    ASSERT_EQ(client().SetUserCalibrationGamma(h1_, scaler, set, gamma, curve), 0) << c.values;
    // The scaler keeps the whole table under the read colour.
    char type[8];
    // The desk keys its tables by this text, such as "0xF1", so the two upper-case digits matter.
    std::snprintf(type, sizeof type, "0x%02X", static_cast<unsigned>(c.gamma));
    const std::string stored = calibration()["gamma"][type].value(std::to_string(c.get), "");
    EXPECT_EQ(stored.size(), 2 * c.bytes) << c.values;
    if (c.values == 1091) {
      EXPECT_EQ(stored.substr(stored.size() - 4), "3fff");  // the top code, full scale
    }
    std::vector<double> values;
    ASSERT_EQ(client().GetUserCalibrationGamma(h1_, scaler, get, gamma, values), 0) << c.values;
    ASSERT_EQ(values.size(), c.values);
    const bool post = c.gamma >= 0xF1;
    const auto& codes = ostrelink::codec::PostGammaCodes(static_cast<uint8_t>(c.scaler));
    const double full = c.scaler == 0 ? 0xFFFF : 0xFFFFF;
    for (size_t k = 0; k < values.size(); ++k) {
      // Pre-gamma values sit at even distances, so value 32 of 65 is the curve at 0.5. Post-gamma
      // values sit at the codec's own codes, and a code above full scale counts as 1.0.
      const double x = post ? std::min(codes[k] / full, 1.0) : static_cast<double>(k) / (c.values - 1);
      EXPECT_NEAR(values[k], curve(x), StepOf(post, c.scaler)) << c.values << " value " << k;
    }
  }
}

// A pre-gamma curve that passes only the first boundary is stored with the
// marker 0xFF for the second and comes back at its own scale.
TEST_F(CalibrationEndToEnd, APreGammaCurveBelowTheSecondBoundaryComesBackWithinOneStep) {
  // The curve is 0.0625 at value 40 (0.2 x 40 / 128) and ends at 0.2, so the second change of
  // scale never comes.
  const auto curve = [](double x) { return 0.2 * x; };
  Ostrelink::ScalerType scaler = Ostrelink::ScalerType1;
  Ostrelink::GammaSetColorType set = Ostrelink::GammaSetColorChannel0;
  Ostrelink::GammaGetColorType get = Ostrelink::GammaGetColorChannel0;
  Ostrelink::GammaType gamma = Ostrelink::GammaTypePreUserMode2;
  ASSERT_EQ(client().SetUserCalibrationGamma(h1_, scaler, set, gamma, curve), 0);
  const std::string stored = calibration()["gamma"]["0x02"].value("0", "");
  // Must hold before the substr below, which relies on at least four characters.
  ASSERT_EQ(stored.size(), 2u * 197);
  // 0x27 is 39, the last value on the finest scale; value 40 is the first on the next one.
  EXPECT_EQ(stored.substr(stored.size() - 4), "27ff");  // boundaries at value 40 and never
  std::vector<double> values;
  ASSERT_EQ(client().GetUserCalibrationGamma(h1_, scaler, get, gamma, values), 0);
  ASSERT_EQ(values.size(), 129u);
  // From value 40 on, a step is four times as coarse, and the tolerance grows with it.
  for (size_t k = 0; k < values.size(); ++k)
    EXPECT_NEAR(values[k], curve(k / 128.0), (k >= 40 ? 4.0 : 1.0) / 65535) << k;
}

TEST_F(CalibrationEndToEnd, EveryOtherOperationRoundTrips) {
  // Scaler 1 runs last, so the matrices checked at the end of the test are in its format.
  for (int s : {0, 1}) {
    SCOPED_TRACE(s);
    auto scaler = static_cast<Ostrelink::ScalerType>(s);
    const double resolution = s == 0 ? 1.0 / 512 : 1.0 / 2048;
    Ostrelink::UserColorMode mode = Ostrelink::UserColorMode2, read = Ostrelink::UserColorModeNone;
    ASSERT_EQ(client().SetCurrentUserColorMode(h1_, mode), 0);
    ASSERT_EQ(client().GetCurrentUserColorMode(h1_, read), 0);
    EXPECT_EQ(read, Ostrelink::UserColorMode2);

    Matrix matrix = {{1.25, -0.125, 0.0}, {0.0625, 0.875, 0.5}, {-0.75, 0.0, 1.5}};
    ASSERT_EQ(client().SetUserCalibrationMatrix(h1_, mode, scaler, matrix), 0);
    Matrix back;
    ASSERT_EQ(client().GetUserCalibrationMatrix(h1_, mode, scaler, back), 0);
    ASSERT_EQ(back.size(), 3u);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[r][c], matrix[r][c], resolution) << r << c;

    // The preset matrix takes larger elements, here down to -4.0, at a step four times coarser
    // than the user matrix. The read reuses the matrix filled above, so it must replace the old
    // contents to pass.
    Matrix preset = {{1.5, -2.0, 0.25}, {0.0, 0.5, 3.0}, {-4.0, 1.0, 1.0}};
    ASSERT_EQ(client().SetPresetColorAdditionalMatrix(h1_, scaler, preset), 0);
    ASSERT_EQ(client().GetPresetColorAdditionalMatrix(h1_, scaler, back), 0);
    ASSERT_EQ(back.size(), 3u);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[r][c], preset[r][c], 4 * resolution) << r << c;
  }

  // From here on the mode is 3, while the loop wrote for mode 2; the stored state below is keyed
  // by these numbers.
  Ostrelink::UserColorMode mode = Ostrelink::UserColorMode3;
  for (bool on : {true, false}) {
    // The output starts as the opposite of the expected answer, so a read that leaves it alone
    // fails. The loop ends with off, which the scaler keeps as 1.
    bool wanted = on, got = !on;
    ASSERT_EQ(client().SetPresetColorAdditionalMatrixStatus(h1_, wanted), 0);
    ASSERT_EQ(client().GetPresetColorAdditionalMatrixStatus(h1_, got), 0);
    EXPECT_EQ(got, on);
  }

  std::tm time{};
  // The year counts from 1900 and the month from 0, so this is 5 March 2024. The scaler keeps day,
  // month from 1, year from 2000, hour and minute: 5, 3, 24, 14, 30.
  time.tm_year = 124;
  time.tm_mon = 2;
  time.tm_mday = 5;
  time.tm_hour = 14;
  time.tm_min = 30;
  ASSERT_EQ(client().SetCalibrationTime(h1_, mode, time), 0);
  std::tm back{};
  ASSERT_EQ(client().GetCalibrationTime(h1_, mode, back), 0);
  EXPECT_EQ(back.tm_year, 124);
  EXPECT_EQ(back.tm_mon, 2);
  EXPECT_EQ(back.tm_mday, 5);
  EXPECT_EQ(back.tm_hour, 14);
  EXPECT_EQ(back.tm_min, 30);

  auto uniformity = static_cast<Ostrelink::UserCalibrationUniformity>(1);
  auto readUniformity = static_cast<Ostrelink::UserCalibrationUniformity>(0);
  std::vector<double> a(45), b(45), c(45);
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = 0.5 + i / 100.0;
    b[i] = 1.0;
    c[i] = 1.5 - i / 100.0;
  }
  ASSERT_EQ(client().ClearUserCalibrationUniformityData(h1_, mode), 0);
  ASSERT_EQ(client().SetupUserCalibrationUniformityData(h1_, mode, a, b, c), 0);
  // Saving follows the setup, because the saved copy is later compared with the data written for
  // mode 3.
  ASSERT_EQ(client().SaveUserCalibrationUniformityData(h1_), 0);
  ASSERT_EQ(client().SetUserCalibrationUniformity(h1_, mode, uniformity), 0);
  ASSERT_EQ(client().GetUserCalibrationUniformity(h1_, mode, readUniformity), 0);
  EXPECT_EQ(readUniformity, 1);

  auto setup = static_cast<Ostrelink::SetupCalibrationData>(1);
  ASSERT_EQ(client().SetupUserCalibrationData(h1_, setup), 0);
  auto pattern = static_cast<Ostrelink::RgbPatternMode>(1);
  ASSERT_EQ(client().SetupRgbPattern(h1_, pattern, 1023, 512, 0), 0);
  // The panel's bytes are put straight on the desk, as this test makes no client call that writes
  // them.
  editHub("H1", [](Json& h) { h["panelDefaultMatrix"] = "0102030405060708090a"; });
  std::vector<unsigned char> panel;
  ASSERT_EQ(client().GetPanelDefaultMatrix(h1_, panel), 0);
  EXPECT_EQ(panel, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  // What the scaler keeps, element words low byte first (-0.125 is 0xE001,
  // -0.75 0x4001, -0.5 0x8001, -1 0x0001).
  const Json state = calibration();
  EXPECT_EQ(state.value("userColorMode", 0), 2);
  // The diagonal is kept less one, so 1.25 becomes 0.25, word 0x4000, stored as 0040. Bit 0 marks
  // a negative element.
  EXPECT_EQ(state["userMatrix"].value("2", ""), "004001e00000001001e00080014000000080");
  // Here an element is a quarter of its user-matrix size: 1.5 less one is 0.5, word 0x2000, and
  // 3.0 is 0xC000.
  EXPECT_EQ(state.value("presetMatrix", ""), "002001800010000001e000c0010000400000");
  EXPECT_EQ(state.value("presetMatrixStatus", 0), 1);
  EXPECT_EQ(state["time"]["3"], Json::array({5, 3, 24, 14, 30}));
  EXPECT_EQ(state["uniformity"].value("3", 0), 1);
  EXPECT_EQ(state["uniformityData"]["3"].value("packets", 0), 3);
  const std::string points = state["uniformityData"]["3"].value("data", "");
  EXPECT_EQ(points.size(), 2u * 5 * 45);
  // Each value is kept as its distance below 1.0 in steps of 1/4096, so 0.5 gives 2048 and 1.5
  // gives -2048.
  EXPECT_EQ(points.substr(0, 10), "1800080000");  // 0.5, 1.0, 1.5: A 0x800, B 0, C -2048 with bit 12
  EXPECT_EQ(state["uniformityDataSaved"]["3"], state["uniformityData"]["3"]);
  EXPECT_EQ(state.value("setup", 0), 1);
  EXPECT_EQ(state["rgbPattern"], (Json{{"pattern", 1}, {"r", 1023}, {"g", 512}, {"b", 0}}));
}

// The table's 2182 bytes go out as 18 chunks of 118 and one of 58. In the fault's prefix, 76 is
// the count 118 and d801 the offset 472, low byte first, so the fault matches the fifth chunk
// alone.
TEST_F(CalibrationEndToEnd, AChunkedWriteThatFailsAtTheFifthChunkSendsAllAndAnswersMinusSix) {
  // The fifth chunk of a scaler-1 post-gamma table starts at offset 472.
  addFault("H1", Json{{"op", "WriteI2C"}, {"prefix", "fd9003f11076d801"}, {"effect", "fail"}});
  // Drops the earlier journal lines, so the counts below belong to this write.
  platform::clearJournal();
  Ostrelink::ScalerType scaler = Ostrelink::ScalerType1;
  Ostrelink::GammaSetColorType colour = Ostrelink::GammaSetColorChannel0;
  Ostrelink::GammaType gamma = Ostrelink::GammaTypePostUserMode1;
  EXPECT_EQ(client().SetUserCalibrationGamma(h1_, scaler, colour, gamma, [](double x) { return x; }), -6);
  int chunks = 0;
  // The search skips the first two hex digits, the length byte, because the shorter last chunk has
  // a different one.
  for (const auto& packet : writtenPackets("H1"))
    if (packet.rfind("9003f110", 2) == 2) ++chunks;
  EXPECT_EQ(chunks, 19);
  int injected = 0;
  for (const auto& line : bridgeLines("WriteI2C", "H1")) injected += line.value("outcome", "") == "injected" ? 1 : 0;
  EXPECT_EQ(injected, 1);
}

TEST_F(CalibrationEndToEnd, AScalerStatusOfThreeGivesMinusSix) {
  addFault("H1", Json{{"op", "ReadI2C"}, {"effect", "resultCode"}, {"value", 3}});
  Ostrelink::UserColorMode mode = Ostrelink::UserColorMode1;
  EXPECT_EQ(client().GetCurrentUserColorMode(h1_, mode), -6);
  EXPECT_EQ(mode, Ostrelink::UserColorMode1);
  // Starts with one value, so that the emptying on failure can be seen; the colour mode above
  // keeps its old value instead.
  std::vector<double> values = {1};
  Ostrelink::ScalerType scaler = Ostrelink::ScalerType0;
  Ostrelink::GammaGetColorType colour = Ostrelink::GammaGetColorChannel0;
  Ostrelink::GammaType gamma = Ostrelink::GammaTypePreUserMode1;
  EXPECT_EQ(client().GetUserCalibrationGamma(h1_, scaler, colour, gamma, values), -6);
  EXPECT_TRUE(values.empty());
}

// The scaler uses 1 for off and 2 for on, so 3 is neither. The output starts as true to show that
// the read really writes false along with the error.
TEST_F(CalibrationEndToEnd, APresetMatrixStatusOfThreeReadsOffWithMinusSix) {
  editHub("H1", [](Json& h) { h["calibration"]["presetMatrixStatus"] = 3; });
  bool on = true;
  EXPECT_EQ(client().GetPresetColorAdditionalMatrixStatus(h1_, on), -6);
  EXPECT_FALSE(on);
}

}  // namespace
