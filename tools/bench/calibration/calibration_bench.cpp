// Calibration benchmark, each road beside its reference from the same run:
//   stack   Ostrelink::SetUserCalibrationGamma and GetUserCalibrationGamma of
//           a post-gamma table of scaler type 1 (19 write and 69 read
//           chunks) through an Ostrel process and its simulated bridge
//   bridge  the same packets handed to the simulated bridge in this process,
//           in the service's device frame (close, open, bus speed, write,
//           read, close); the two roads take turns, round by round
// All pacing is scaled to 0 (TAVIMO_TIME_SCALE=0), so the figures are the
// road alone; "added per chunk" is what the client, the RPC and the service
// add to each chunk (target: under 1 ms).
//
//   calibration_bench [rounds]     (default 20)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "CalibrationCodec.h"
#include "ostrelink/Ostrelink.h"
#include "platform/desk.h"
#include "platform/hubbridge.h"
#include "platform/testing/testenv.h"

namespace {

namespace bridge = platform::hubbridge;
namespace codec = ostrelink::codec;
using Clock = std::chrono::steady_clock;

double elapsedMs(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// One packet in the service's device frame, checksum appended.
bool frame(int hidIndex, const codec::Packet& packet) {
  std::vector<unsigned char> wire(packet.bytes.begin(), packet.bytes.end());
  unsigned char sum = 0x01;
  for (unsigned char b : wire) sum ^= b;
  wire.push_back(sum);
  bool ok = bridge::CloseDevice() != 0 && bridge::OpenDevice2(hidIndex, 0) != 0 &&
            bridge::SetBusSpeed(bridge::kSlaveAddress, 1, 0) == 1 &&
            bridge::WriteI2C(bridge::kSourceAddress, wire.data(), static_cast<int>(wire.size())) != 0;
  if (ok && packet.replyLength > 0) {
    std::vector<unsigned char> reply(static_cast<size_t>(packet.replyLength));
    ok = bridge::ReadI2C(bridge::kSourceAddress, reply.data(), packet.replyLength) != 0;
  }
  bridge::CloseDevice();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 20;
  ::setenv("TAVIMO_TIME_SCALE", "0", 1);  // before anything reads it; Ostrel inherits it
  platform::testing::TestEnvironment environment;
  std::ifstream in(CALIBRATION_SAMPLE_DESK);
  std::stringstream text;
  text << in.rdbuf();
  platform::testing::ScopedDesk desk(platform::Json::parse(text.str()));

  const auto curve = [](double x) { return std::pow(x, 1 / 2.2); };
  std::vector<codec::Packet> writes, reads;
  if (codec::BuildGammaWrite(1, 0xF1, 0x10, curve, &writes) != 0 || codec::BuildGammaRead(1, 0xF1, 0, &reads) != 0) {
    std::fprintf(stderr, "cannot build the packets\n");
    return 1;
  }
  bool ok = true;
  // The roads take turns round by round, so that both meet the same load of
  // the machine.
  std::vector<double> stackWrite, stackRead, bridgeWrite, bridgeRead;
  {
    Ostrelink client;
    std::vector<Ostrelink::DisplayEDIDInfo> monitors;
    if (client.GetAllDisplayEDID(monitors) != 0 || monitors.empty()) {
      std::fprintf(stderr, "the service lists no hub monitor\n");
      return 1;
    }
    Ostrelink::DisplayEDIDInfo info = monitors.front();
    Ostrelink::ScalerType scaler = Ostrelink::ScalerType1;
    Ostrelink::GammaSetColorType set = Ostrelink::GammaSetColorChannel0;
    Ostrelink::GammaGetColorType get = Ostrelink::GammaGetColorChannel0;
    Ostrelink::GammaType post = Ostrelink::GammaTypePostUserMode1;
    std::vector<double> values;
    const int hid = 0;  // the sample desk's one hub
    const auto inProcess = [&](const std::vector<codec::Packet>& packets) {
      return std::all_of(packets.begin(), packets.end(), [&](const auto& p) { return frame(hid, p); });
    };
    for (int round = 0; round < rounds; ++round) {
      auto t0 = Clock::now();
      if (client.SetUserCalibrationGamma(info, scaler, set, post, curve) != 0) ok = false;
      stackWrite.push_back(elapsedMs(t0));
      t0 = Clock::now();
      if (!inProcess(writes)) ok = false;
      bridgeWrite.push_back(elapsedMs(t0));
      t0 = Clock::now();
      if (client.GetUserCalibrationGamma(info, scaler, get, post, values) != 0 || values.size() != 1091) ok = false;
      stackRead.push_back(elapsedMs(t0));
      t0 = Clock::now();
      if (!inProcess(reads)) ok = false;
      bridgeRead.push_back(elapsedMs(t0));
    }
  }
  platform::testing::endServicesOfThisTest(2000);
  const auto line = [](const char* what, const std::vector<double>& stack, const std::vector<double>& bridgeMs,
                       size_t chunks) {
    const double s = median(stack), b = median(bridgeMs);
    std::printf("%-5s  stack %8.2f ms | bridge %8.2f ms | ratio %.2f | added per chunk %.3f ms (%zu chunks)\n", what,
                s, b, s / b, (s - b) / static_cast<double>(chunks), chunks);
  };
  std::printf("%d rounds each, median of a whole table\n", rounds);
  line("write", stackWrite, bridgeWrite, writes.size());
  line("read", stackRead, bridgeRead, reads.size());
  if (!ok) std::printf("warning: some calls failed; the figures are not comparable\n");
  return ok ? 0 : 1;
}
