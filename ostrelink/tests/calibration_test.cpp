// The user colour-calibration operations of the Ostrelink class against the
// scripted service in this process: the packets that cross the wire with
// their delays and reply lengths, the decoded replies, chunked transfers and
// their failures, and bad input that sends nothing.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

#include "CalibrationCodec.h"
#include "ostrelink/Ostrelink.h"
#include "ostrelink/testing/testserver.h"

namespace {

using ostrelink::testing::RecordedCall;
using ostrelink::testing::ScriptedMonitor;
using ostrelink::testing::TestServer;
using Info = Ostrelink::DisplayEDIDInfo;
using Bytes = std::vector<unsigned char>;
using Matrix = std::vector<std::vector<double>>;

// The recorded calls hold their data as a string. Building it from a range keeps zero bytes, where
// a C string would end at the first one.
std::string Wire(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A reply block as the service hands it on.
Bytes Reply(unsigned char function, const Bytes& data, unsigned char status = 0) {
  // Four header bytes come before the data. The block is two bytes shorter than the reply length
  // the client asks for: five data bytes make a block of 9 for a request of 11.
  Bytes r(4 + data.size());
  // The low bits count the bytes that follow this one, so five data bytes give 0x88. With the top
  // bit taken, the data can be at most 124 bytes.
  r[0] = static_cast<unsigned char>(0x80 | (3 + data.size()));
  r[1] = 0x91;
  r[2] = status;
  r[3] = function;
  std::copy(data.begin(), data.end(), r.begin() + 4);
  return r;
}

// Answers the scaler's reads by function code from a table, and can fail
// the n-th command (1-based, writes and reads counted together).
class ScriptedScaler {
 public:
  // Takes a whole reply block, header included, so a test can script a bad status. A second answer
  // for the same function replaces the first.
  void Answer(unsigned char function, Bytes reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[function] = std::move(reply);
  }
  // The gamma reads of the table answer from `table`.
  void ServeGamma(Bytes table) {
    std::lock_guard<std::mutex> lock(mutex_);
    gamma_ = std::move(table);
  }
  // The number counts from the creation of this object, not from this call, and nothing resets the
  // count. After 69 commands, the tenth of the next read is number 79.
  void FailCommand(int n, int result) {
    std::lock_guard<std::mutex> lock(mutex_);
    failAt_ = n;
    failWith_ = result;
  }
  // Plays the scaler for one command. The count goes up first, so writes, reads and failed
  // commands are all numbered. A write then succeeds without a reply, and a read is answered by
  // its function code, byte 2 of the packet.
  int32_t operator()(const RecordedCall& call, Bytes* reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (++count_ == failAt_) return failWith_;
    if (call.replyLength == 0) return 0;
    const unsigned char function = static_cast<unsigned char>(call.data.at(2));
    if (function == 0x03) {
      const size_t n = static_cast<unsigned char>(call.data.at(5));
      // The bytes arrive as char, so each is made unsigned before it is joined. The last chunk of
      // a 2182-byte table starts at 2176, sent as 0x80 0x08; a signed 0x80 would spoil the sum.
      const size_t offset = static_cast<unsigned char>(call.data.at(6)) | static_cast<unsigned char>(call.data.at(7)) << 8;
      // A read past the end fails instead of running off the table. With no table served, a read
      // of one byte or more fails here.
      if (offset + n > gamma_.size()) return -6;
      *reply = Reply(0x03, Bytes(gamma_.begin() + offset, gamma_.begin() + offset + n));
      return 0;
    }
    auto it = replies_.find(function);
    // A function without a scripted answer fails with -6, which some tests use on purpose.
    if (it == replies_.end()) return -6;
    *reply = it->second;
    return 0;
  }

 private:
  std::mutex mutex_;
  std::map<unsigned char, Bytes> replies_;
  Bytes gamma_;
  int count_ = 0;
  // Zero means no failure, since the count is already 1 when the first command is compared with
  // it.
  int failAt_ = 0;
  int failWith_ = 0;
};

// Runs a real client against the scripted server, whose raw commands all land in the
// ScriptedScaler. A test sets the answers on the scaler, calls the client, and then compares the
// recorded calls with the expected packets.
class OstrelinkCalibration : public ::testing::Test {
 protected:
  void SetUp() override {
    scaler = std::make_shared<ScriptedScaler>();
    server.script([&](auto& s) {
      ScriptedMonitor m;
      m.serialNumber = L"AB12CD34EF56";
      s.monitors = {m};
      // The script keeps its own share of the scaler. Assigning a new one to the member therefore
      // changes nothing for the server until the script is set again.
      auto shared = scaler;
      s.hubCommand = [shared](const RecordedCall& call, Bytes* reply) { return (*shared)(call, reply); };
    });
    ASSERT_TRUE(server.start());
    ::testing::internal::CaptureStdout();
    // Anything the constructor prints is captured and dropped.
    client = std::make_unique<Ostrelink>();
    ::testing::internal::GetCapturedStdout();
    // Forgets the calls made while the client was set up, so the tests count from zero.
    server.clearCalls();
    info.serialNumber = L"AB12CD34EF56";
  }
  void TearDown() override {
    // The client goes first, while the server can still answer it.
    client.reset();
    server.stop();
  }

  // Picks the raw scaler commands out of the recorded calls, in their order. The result is a copy
  // and outlives clearCalls.
  std::vector<RecordedCall> Commands() {
    std::vector<RecordedCall> out;
    for (const auto& c : server.calls())
      if (c.procedure == "SendHubCommand" || c.procedure == "QueryHubCommand") out.push_back(c);
    return out;
  }

  std::shared_ptr<ScriptedScaler> scaler;
  TestServer server;
  std::unique_ptr<Ostrelink> client;
  Info info;
};

TEST_F(OstrelinkCalibration, WritesSendTheirPacketsThroughTheRawCommandProcedure) {
  Ostrelink::UserColorMode mode = Ostrelink::UserColorMode2;
  Ostrelink::SetupCalibrationData setup = static_cast<Ostrelink::SetupCalibrationData>(0x105);  // low byte goes
  Ostrelink::RgbPatternMode pattern = static_cast<Ostrelink::RgbPatternMode>(4);
  Ostrelink::UserCalibrationUniformity uniformity = static_cast<Ostrelink::UserCalibrationUniformity>(1);
  Ostrelink::ScalerType scaler1 = Ostrelink::ScalerType1;
  Matrix identity = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  bool on = true;
  std::tm time{};
  time.tm_year = 124;
  time.tm_mon = 2;
  time.tm_mday = 5;
  time.tm_hour = 14;
  time.tm_min = 30;
  // The client calls run while this table is being built. A braced list is evaluated from left to
  // right, so the n-th recorded command belongs to the n-th row.
  const struct {
    const char* what;
    int result;
    // The first byte is 0x80 plus the number of bytes after it, and words go low byte first, so
    // 0x0102 is sent as 02 01.
    Bytes packet;
    int delay;
  } cases[] = {
      {"colour mode", client->SetCurrentUserColorMode(info, mode), {0x83, 0x90, 0x01, 0x02}, 100},
      {"setup", client->SetupUserCalibrationData(info, setup), {0x83, 0x90, 0x02, 0x05}, 350},
      {"rgb", client->SetupRgbPattern(info, pattern, 0x0102, 0x0304, 0x0506),
       {0x89, 0x90, 0x10, 0x04, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05}, 100},
      {"time", client->SetCalibrationTime(info, mode, time), {0x88, 0x90, 0x40, 0x02, 5, 3, 24, 14, 30}, 100},
      {"clear", client->ClearUserCalibrationUniformityData(info, mode), {0x83, 0x90, 0x70, 0x02}, 100},
      {"save", client->SaveUserCalibrationUniformityData(info), {0x82, 0x90, 0x73}, 100},
      {"uniformity", client->SetUserCalibrationUniformity(info, mode, uniformity), {0x84, 0x90, 0x74, 0x02, 0x01},
       100},
      {"preset status", client->SetPresetColorAdditionalMatrixStatus(info, on), {0x83, 0x90, 0x21, 0x02}, 100},
      {"user matrix", client->SetUserCalibrationMatrix(info, mode, scaler1, identity),
       [] {
         // 0x12 announces 18 bytes, nine words. They are zero for the identity matrix because the
         // diagonal is sent less one.
         Bytes b = {0x96, 0x90, 0x04, 0x02, 0x12};
         b.resize(23, 0);
         return b;
       }(),
       100},
      {"preset matrix", client->SetPresetColorAdditionalMatrix(info, scaler1, identity),
       [] {
         // One byte shorter than the user matrix, since this packet carries no mode.
         Bytes b = {0x95, 0x90, 0x20, 0x12};
         b.resize(22, 0);
         return b;
       }(),
       100},
  };
  const auto commands = Commands();
  // One command for each operation; the check also guards the indexing below.
  ASSERT_EQ(commands.size(), std::size(cases));
  for (size_t i = 0; i < commands.size(); ++i) {
    EXPECT_EQ(cases[i].result, 0) << cases[i].what;
    EXPECT_EQ(commands[i].procedure, "SendHubCommand") << cases[i].what;
    EXPECT_EQ(commands[i].data, Wire(cases[i].packet)) << cases[i].what;
    EXPECT_EQ(commands[i].delayMs, cases[i].delay) << cases[i].what;
    EXPECT_EQ(commands[i].serialNumber, info.serialNumber) << cases[i].what;
  }
}

TEST_F(OstrelinkCalibration, ReadsAskForTheirReplyLengthAndDecodeTheReply) {
  ostrelink::codec::Bytes stored;
  // These elements come back without rounding, which is why the decoded matrix can be compared
  // exactly further down.
  ASSERT_EQ(ostrelink::codec::EncodeMatrix(0, {{1.5, 0, 0}, {0, 1, -0.5}, {0, 0, 0.75}}, false, &stored), 0);
  // The colour mode is the last of five data bytes.
  scaler->Answer(0x01, Reply(0x01, {0, 0, 0, 0, 3}));
  // The reply repeats the mode before the day, month, year, hour and minute.
  scaler->Answer(0x40, Reply(0x40, {2, 5, 3, 24, 14, 30}));
  scaler->Answer(0x74, Reply(0x74, {6}));
  scaler->Answer(0x21, Reply(0x21, {2}));
  scaler->Answer(0x22, Reply(0x22, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  scaler->Answer(0x04, Reply(0x04, Bytes(stored.begin(), stored.end())));

  Ostrelink::UserColorMode mode = Ostrelink::UserColorMode2, readMode = Ostrelink::UserColorModeNone;
  Ostrelink::ScalerType scaler0 = Ostrelink::ScalerType0;
  std::tm time{};
  Ostrelink::UserCalibrationUniformity uniformity{};
  bool on = false;
  Bytes panel;
  Matrix matrix;
  EXPECT_EQ(client->GetCurrentUserColorMode(info, readMode), 0);
  EXPECT_EQ(readMode, Ostrelink::UserColorMode3);
  EXPECT_EQ(client->GetCalibrationTime(info, mode, time), 0);
  EXPECT_EQ(time.tm_year, 124);
  EXPECT_EQ(time.tm_mon, 2);
  EXPECT_EQ(time.tm_mday, 5);
  EXPECT_EQ(time.tm_hour, 14);
  EXPECT_EQ(time.tm_min, 30);
  EXPECT_EQ(client->GetUserCalibrationUniformity(info, mode, uniformity), 0);
  EXPECT_EQ(uniformity, 6);
  EXPECT_EQ(client->GetPresetColorAdditionalMatrixStatus(info, on), 0);
  EXPECT_TRUE(on);
  EXPECT_EQ(client->GetPanelDefaultMatrix(info, panel), 0);
  EXPECT_EQ(panel, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(client->GetUserCalibrationMatrix(info, mode, scaler0, matrix), 0);
  EXPECT_EQ(matrix, (Matrix{{1.5, 0, 0}, {0, 1, -0.5}, {0, 0, 0.75}}));

  const struct {
    Bytes packet;
    // The length asked for is the data plus six bytes: 5 + 6 = 11 for the colour mode and 18 + 6 =
    // 24 for the matrix. The rows follow the order of the client calls, not that of the scripted
    // answers.
    int replyLength;
  } asked[] = {
      {{0x82, 0x91, 0x01}, 11},       {{0x83, 0x91, 0x40, 0x02}, 12}, {{0x83, 0x91, 0x74, 0x02}, 7},
      {{0x82, 0x91, 0x21}, 7},        {{0x82, 0x91, 0x22}, 16},       {{0x84, 0x91, 0x04, 0x02, 0x12}, 24},
  };
  const auto commands = Commands();
  ASSERT_EQ(commands.size(), std::size(asked));
  for (size_t i = 0; i < commands.size(); ++i) {
    EXPECT_EQ(commands[i].procedure, "QueryHubCommand") << i;
    EXPECT_EQ(commands[i].data, Wire(asked[i].packet)) << i;
    EXPECT_EQ(commands[i].replyLength, asked[i].replyLength) << i;
    EXPECT_EQ(commands[i].delayMs, 100) << i;
  }
}

TEST_F(OstrelinkCalibration, BadRepliesGiveMinusSixAndTheServiceCodesPassThrough) {
  // A status byte of 3 reads as off, with -6.
  scaler->Answer(0x21, Reply(0x21, {3}));
  // Starts as true, so the false below must come from the read.
  bool on = true;
  EXPECT_EQ(client->GetPresetColorAdditionalMatrixStatus(info, on), -6);
  EXPECT_FALSE(on);

  // A nonzero status in the reply header: -6, output untouched.
  scaler->Answer(0x01, Reply(0x01, {0, 0, 0, 0, 3}, 1));
  Ostrelink::UserColorMode mode = Ostrelink::UserColorMode1;
  EXPECT_EQ(client->GetCurrentUserColorMode(info, mode), -6);
  EXPECT_EQ(mode, Ostrelink::UserColorMode1);

  // A time reply for another mode.
  scaler->Answer(0x40, Reply(0x40, {3, 5, 3, 24, 14, 30}));
  std::tm time{};
  // A marker that shows whether the rejected reply touched the output. The client asks for mode 1
  // and the reply names mode 3.
  time.tm_mday = 9;
  EXPECT_EQ(client->GetCalibrationTime(info, mode, time), -6);
  EXPECT_EQ(time.tm_mday, 9);

  // The user-matrix read empties its output first; the preset read keeps it
  // when the header fails.
  Matrix matrix = {{7}};
  Ostrelink::ScalerType scaler1 = Ostrelink::ScalerType1;
  // Neither matrix read has a scripted answer, so the scaler gives both -6.
  EXPECT_EQ(client->GetUserCalibrationMatrix(info, mode, scaler1, matrix), -6);
  EXPECT_TRUE(matrix.empty());
  matrix = {{7}};
  EXPECT_EQ(client->GetPresetColorAdditionalMatrix(info, scaler1, matrix), -6);
  EXPECT_EQ(matrix, Matrix{{7}});

  // Now the server itself answers with a code for each procedure. The -2 must reach the caller as
  // it is and not turn into -6.
  server.script([](auto& s) { s.results = {{"QueryHubCommand", -2}, {"SendHubCommand", -6}}; });
  EXPECT_EQ(client->GetCurrentUserColorMode(info, mode), -2);
  EXPECT_EQ(client->SetCurrentUserColorMode(info, mode), -6);
}

TEST_F(OstrelinkCalibration, AChunkedWriteSendsEveryChunkAndAnswersTheFirstFailure) {
  Ostrelink::ScalerType scaler1 = Ostrelink::ScalerType1;
  Ostrelink::GammaSetColorType colour = Ostrelink::GammaSetColorChannel1;
  Ostrelink::GammaType post = Ostrelink::GammaTypePostUserMode2;
  // The fifth of 19 chunks fails. The other 14 must still go out, and the result must still be the
  // failure.
  scaler->FailCommand(5, -6);
  EXPECT_EQ(client->SetUserCalibrationGamma(info, scaler1, colour, post, [](double x) { return x; }), -6);
  auto commands = Commands();
  ASSERT_EQ(commands.size(), 19u);
  // The last chunk waits 150 ms, unlike the 100 ms of the single-packet writes.
  EXPECT_EQ(commands.back().delayMs, 150);
  // Byte 5 is the chunk's byte count: 2182 = 18 x 118 + 58.
  EXPECT_EQ(static_cast<unsigned char>(commands.back().data[5]), 58);

  server.clearCalls();
  // A new scaler starts its count at zero; the old one is already past command 2 and would not
  // fail there. The script has to be set again to pick it up.
  scaler = std::make_shared<ScriptedScaler>();
  server.script([&](auto& s) {
    auto shared = scaler;
    s.hubCommand = [shared](const RecordedCall& call, Bytes* reply) { return (*shared)(call, reply); };
  });
  scaler->FailCommand(2, -6);
  Ostrelink::UserColorMode mode = Ostrelink::UserColorMode3;
  std::vector<double> a(45, 0.5), b(45, 0.5), c(45, 0.5);
  EXPECT_EQ(client->SetupUserCalibrationUniformityData(info, mode, a, b, c), -6);
  commands = Commands();
  ASSERT_EQ(commands.size(), 3u);
  // In a uniformity packet byte 5 is the packet's number, counted from 0. The third packet goes
  // out although the second failed.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(static_cast<unsigned char>(commands[i].data[5]), i);
}

TEST_F(OstrelinkCalibration, AGammaReadCollectsEveryChunkAndStopsAtTheFirstFailure) {
  const auto curve = [](double x) { return std::pow(x, 2.2); };
  ostrelink::codec::Bytes table;
  // The codec builds the table that the scaler serves, so the values read back can be checked
  // against the curve itself.
  ASSERT_EQ(ostrelink::codec::EncodeGammaTable(1, 0xF3, curve, &table), 0);
  scaler->ServeGamma(Bytes(table.begin(), table.end()));
  Ostrelink::ScalerType scaler1 = Ostrelink::ScalerType1;
  Ostrelink::GammaGetColorType colour = Ostrelink::GammaGetColorChannel2;
  Ostrelink::GammaType post = Ostrelink::GammaTypePostUserMode3;
  std::vector<double> values;
  ASSERT_EQ(client->GetUserCalibrationGamma(info, scaler1, colour, post, values), 0);
  ASSERT_EQ(values.size(), 1091u);
  const auto& codes = ostrelink::codec::PostGammaCodes(1);
  // Half a code is the most that rounding to 16383 steps can cost.
  for (size_t k = 0; k < values.size(); ++k)
    EXPECT_NEAR(values[k], curve(std::min(codes[k] / 1048575.0, 1.0)), 0.5 / 16383) << k;
  auto commands = Commands();
  ASSERT_EQ(commands.size(), 69u);
  // After the type and the colour come the count, 32, and the offset as two bytes.
  EXPECT_EQ(commands[0].data, Wire({0x87, 0x91, 0x03, 0xF3, 0x02, 32, 0x00, 0x00}));
  EXPECT_EQ(commands[68].replyLength, 6 + 6);  // 2182 = 68 x 32 + 6

  server.clearCalls();
  // The count runs on from the 69 commands of the first read.
  scaler->FailCommand(69 + 10, -6);  // the tenth chunk of the next read
  EXPECT_EQ(client->GetUserCalibrationGamma(info, scaler1, colour, post, values), -6);
  // The nine chunks that did arrive are not handed out, and the values of the earlier read are
  // gone too.
  EXPECT_TRUE(values.empty());
  // Unlike a chunked write, a read gives up at the failed chunk.
  EXPECT_EQ(Commands().size(), 10u);

  // No format: -6 with nothing sent.
  server.clearCalls();
  // The client needs the table's size to plan its chunks, and this type has none.
  Ostrelink::GammaType none = static_cast<Ostrelink::GammaType>(0);
  EXPECT_EQ(client->GetUserCalibrationGamma(info, scaler1, colour, none, values), -6);
  EXPECT_TRUE(server.calls().empty());
}

TEST_F(OstrelinkCalibration, BadInputSendsNothing) {
  Ostrelink::UserColorMode mode = Ostrelink::UserColorMode1;
  Ostrelink::ScalerType scaler0 = Ostrelink::ScalerType0;
  Ostrelink::GammaSetColorType colour = Ostrelink::GammaSetColorChannel0;
  Ostrelink::GammaType pre = Ostrelink::GammaTypePreUserMode1;
  Ostrelink::GammaType none = static_cast<Ostrelink::GammaType>(0x10);
  Ostrelink::RgbPatternMode pattern{};
  Matrix fourRows = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  Matrix shortRow = {{1, 0, 0}, {0, 1}, {0, 0, 1}};
  std::vector<double> one = {0.5}, nan = {std::nan("")}, none3;
  std::tm late{};
  // The packet holds the year from 2000 in one byte, 24 for a tm_year of 124; 400 would need 300.
  late.tm_year = 400;
  late.tm_mday = 1;
  EXPECT_EQ(client->SetUserCalibrationMatrix(info, mode, scaler0, fourRows), -1);
  EXPECT_EQ(client->SetPresetColorAdditionalMatrix(info, scaler0, shortRow), -1);
  EXPECT_EQ(client->SetUserCalibrationGamma(info, scaler0, colour, pre, [](double) { return std::nan(""); }), -1);
  EXPECT_EQ(client->SetUserCalibrationGamma(info, scaler0, colour, none, [](double x) { return x; }), -1);
  // The lists have equal lengths and the NaN is in the middle one, so checking the first list
  // alone would miss it.
  EXPECT_EQ(client->SetupUserCalibrationUniformityData(info, mode, one, nan, one), -1);
  EXPECT_EQ(client->SetupUserCalibrationUniformityData(info, mode, none3, none3, none3), -1);
  // Each colour level travels as a 16-bit word, and 70000 is above 65535.
  EXPECT_EQ(client->SetupRgbPattern(info, pattern, 70000, 0, 0), -1);
  EXPECT_EQ(client->SetCalibrationTime(info, mode, late), -1);
  // Looks at the calls of every procedure, not just the raw commands.
  EXPECT_TRUE(server.calls().empty());
}

TEST_F(OstrelinkCalibration, TheCodecOnlyOperationsMakeNoCall) {
  Ostrelink::ScalerType scaler1 = Ostrelink::ScalerType1;
  Ostrelink::GammaType post = Ostrelink::GammaTypePostUserMode2;
  Ostrelink::GammaType none = static_cast<Ostrelink::GammaType>(0);
  int step = 0;
  EXPECT_EQ(client->GetGammaStep(scaler1, post, step), 0);
  EXPECT_EQ(step, 1091);
  EXPECT_EQ(client->GetGammaStep(scaler1, none, step), -1);
  // The failed call leaves the step of the earlier success in place.
  EXPECT_EQ(step, 1091);
  ostrelink::codec::Bytes table;
  ASSERT_EQ(ostrelink::codec::EncodeGammaTable(1, 0xF2, [](double x) { return x; }, &table), 0);
  Bytes bytes(table.begin(), table.end());
  std::vector<double> values;
  EXPECT_EQ(client->DecodeCharGammaToDoubleGamma(scaler1, post, bytes, values), 0);
  EXPECT_EQ(values.size(), 1091u);
  // Three bytes cannot hold the 2182-byte table. The decoder refuses them and keeps the earlier
  // values, while the gamma read from the scaler empties its output on failure.
  bytes.resize(3);
  EXPECT_EQ(client->DecodeCharGammaToDoubleGamma(scaler1, post, bytes, values), -1);
  EXPECT_EQ(values.size(), 1091u);
  EXPECT_TRUE(server.calls().empty());
}

TEST_F(OstrelinkCalibration, AFailedCallPrintsTheMethodAndGivesMinusOne) {
  // With the server stopped before the first call, each operation meets an RPC exception. It
  // prints one line with its own name and returns -1.
  server.stop();
  Ostrelink::ScalerType scaler0 = Ostrelink::ScalerType0;
  Ostrelink::GammaSetColorType set = Ostrelink::GammaSetColorChannel0;
  Ostrelink::GammaGetColorType get = Ostrelink::GammaGetColorChannel0;
  Ostrelink::GammaType pre = Ostrelink::GammaTypePreUserMode1;
  Ostrelink::UserColorMode mode = Ostrelink::UserColorMode2;
  // Both outputs start with an element, so that the emptying can be seen.
  std::vector<double> values = {1};
  Bytes panel = {1};
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(client->SetUserCalibrationGamma(info, scaler0, set, pre, [](double x) { return x; }), -1);
  EXPECT_EQ(client->GetUserCalibrationGamma(info, scaler0, get, pre, values), -1);
  EXPECT_EQ(client->GetCurrentUserColorMode(info, mode), -1);
  EXPECT_EQ(client->GetPanelDefaultMatrix(info, panel), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "SetUserCalibrationGamma RPC Exception 1722\n"
            "GetUserCalibrationGamma RPC Exception 1722\n"
            "GetCurrentUserColorMode RPC Exception 1722\n"
            "GetPanelDefaultMatrix RPC Exception 1722\n");
  // A failed read empties the vectors but leaves the colour mode as it was.
  EXPECT_EQ(mode, Ostrelink::UserColorMode2);
  EXPECT_TRUE(values.empty());
  EXPECT_TRUE(panel.empty());
  ::testing::internal::CaptureStdout();
  // Released here with the output captured, because the server is already gone. The reset in
  // TearDown then finds nothing to do.
  client.reset();
  ::testing::internal::GetCapturedStdout();
}

}  // namespace
