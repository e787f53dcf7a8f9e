// USB-hub benchmark, each figure beside its reference from the same run:
//   VCP get    the reference is the get made on the bridge in this process
//              (the service's own device operation, no service); the road is
//              the same get through Ostrelink and an Ostrel process. The
//              pacing (the 100 ms between request and reply) is scaled to 0,
//              so the difference is what the service adds: goal under 1 ms
//              at the median.
//   firmware   the wall time of a scaler update through Ostrelink and Ostrel
//              at time scale 1, beside the desk's update duration: goal a
//              ratio of at most 1.05.
//
//   ostrel_bench [--rounds N] [--duration-ms MS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "HubDevice.h"
#include "HubDeviceManager.h"
#include "ostrelink/Ostrelink.h"
#include "platform/desk.h"
#include "platform/testing/testenv.h"

namespace {

using platform::Json;
using Clock = std::chrono::steady_clock;

double elapsedUs(Clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

Json benchDesk(int durationMs) {
  return Json{{"adapters",
               {{{"deviceName", "\\\\.\\DISPLAY1"},
                 {"attachedToDesktop", true},
                 {"mode", {{"width", 2560}, {"height", 1440}}},
                 {"monitors",
                  {{{"id", "A"}, {"ddc", {{"enabled", true}, {"vcp", {{"0x10", {{"cur", 50}, {"max", 100}}}}}}}}}}}}},
              {"usbHubs",
               {{{"id", "H1"},
                 {"monitor", "A"},
                 {"serial", "AB12CD34EF56"},
                 {"hubFirmware", 0x0103},
                 {"hid", {{{"port", "3"}, {"parent", "ROOT#4&1"}, {"deviceId", 4097}}}},
                 {"firmware", {{"durationMs", durationMs}, {"progressMs", 20}, {"result", 1}}}}}}};
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int rounds = 500;
  int durationMs = 3000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(10, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--duration-ms") == 0 && i + 1 < argc)
      durationMs = std::max(100, std::atoi(argv[++i]));
  }
  ::setenv("TAVIMO_TIME_SCALE", "0", 1);  // the pacing of the VCP figure
  platform::testing::TestEnvironment env;  // own HOME, TMPDIR and socket folder
  platform::testing::ScopedDesk desk(benchDesk(durationMs));

  // Reference: the service's own device operation, in this process.
  const std::vector<ostrel::HubDisplayRecord> devices = ostrel::EnumerateDevices();
  if (devices.size() != 1) {
    std::fprintf(stderr, "ostrel_bench: the bridge lists no hub\n");
    return 1;
  }
  std::vector<double> reference;
  for (int i = 0; i < rounds; ++i) {
    int current = 0, maximum = 0;
    const auto t0 = Clock::now();
    bool ok;
    {
      std::lock_guard<std::mutex> io(ostrel::IoLock());
      ok = ostrel::HubGetVcp(devices[0].location, 0x10, &current, &maximum) == ostrel::HubOutcome::kDone;
    }
    reference.push_back(elapsedUs(t0));
    if (!ok || current != 50) {
      std::fprintf(stderr, "ostrel_bench: the in-process get failed\n");
      return 1;
    }
  }

  std::vector<double> road;
  {
    Ostrelink link;
    std::vector<Ostrelink::DisplayEDIDInfo> list;
    if (link.GetAllDisplayEDID(list) != 0 || list.size() != 1) {
      std::fprintf(stderr, "ostrel_bench: the service lists no hub\n");
      return 1;
    }
    for (int i = 0; i < rounds; ++i) {
      Ostrelink::JobData job;
      job.vcpCode = 0x10;
      const auto t0 = Clock::now();
      const int result = link.ProcessVCP(list[0], job);
      road.push_back(elapsedUs(t0));
      if (result != 0) {
        std::fprintf(stderr, "ostrel_bench: ProcessVCP answered %d\n", result);
        return 1;
      }
    }
  }
  platform::testing::endServicesOfThisTest(5000);

  // Firmware at scale 1: a new service, started by a new client.
  ::setenv("TAVIMO_TIME_SCALE", "1", 1);
  double wallMs = 0;
  size_t reports = 0;
  {
    Ostrelink link;
    std::vector<Ostrelink::DisplayEDIDInfo> list;
    if (link.GetAllDisplayEDID(list) != 0 || list.size() != 1) {
      std::fprintf(stderr, "ostrel_bench: the service lists no hub\n");
      return 1;
    }
    platform::testing::TempDir dir;
    std::string path = dir.file("scaler.bin");
    platform::testing::writeFile(path, std::string(1 << 20, '\x5A'));
    Ostrelink::ScalerUpdateParam param;
    const auto t0 = Clock::now();
    const int result = link.UpdateScalerFirmware(list[0], path, param, [&](float) { ++reports; });
    wallMs = elapsedUs(t0) / 1000.0;
    if (result != 0) {
      std::fprintf(stderr, "ostrel_bench: UpdateScalerFirmware answered %d\n", result);
      return 1;
    }
  }
  platform::testing::endServicesOfThisTest(5000);

  const double ref = median(reference), got = median(road);
  std::printf("ostrel_bench: VCP get, median of %d (pacing scaled to 0)\n", rounds);
  std::printf("  bridge in process (reference)   %9.1f us\n", ref);
  std::printf("  Ostrelink + Ostrel              %9.1f us\n", got);
  std::printf("  added by the service            %9.1f us   (goal < 1000 us)\n", got - ref);
  std::printf("ostrel_bench: scaler firmware update at time scale 1, 1 MiB image\n");
  std::printf("  desk duration (reference)       %9d ms\n", durationMs);
  std::printf("  through Ostrelink + Ostrel      %9.1f ms   (%zu progress reports)\n", wallMs, reports);
  std::printf("  ratio                           %9.3f      (goal <= 1.05)\n", wallMs / durationMs);
  return 0;
}
