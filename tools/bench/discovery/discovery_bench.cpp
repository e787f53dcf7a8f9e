// Wall time of one monitor discovery run (CMonitorManager::catchMonitors over
// Monicore, Pirrelink and Pirrel) on the sample desk, beside its reference:
// the display enumeration and the same VCP reads (0xAE and 0xC9 of each maker
// monitor) made directly on the desk in this process. Two paces: no DDC/CI
// latency, and 40 ms per VCP get. No failures are injected, so no retry wait
// of the discovery runs.
//
// Usage: bench_discovery [runs]   (default 9; the median is reported)

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "MonitorTestSupport.h"
#include "monitor/CConnectMonicoreEntry.h"
#include "monitor/CMonitorFirmwareVersionConverter.h"
#include "monitor/CMonitorManager.h"
#include "monitor/CMonitorModelNameConverter.h"
#include "panoptel/panoptel.h"
#include "platform/desk.h"
#include "platform/displays.h"
#include "platform/monitorconfig.h"
#include "platform/testing/testenv.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::Json;

Json sampleDesk(int getLatencyMs) {
  std::ifstream in(TAVIMO_SAMPLE_DESK);
  std::stringstream text;
  text << in.rdbuf();
  Json desk = Json::parse(text.str());
  for (Json& adapter : desk["adapters"]) {
    for (Json& monitor : adapter["monitors"]) {
      monitor["ddc"]["latencyMs"] = {{"get", getLatencyMs}, {"set", 0}};
      monitor["ddc"]["inject"] = Json::array();
    }
  }
  return desk;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The least the discovery has to do: enumerate, then read the two features of
// every maker monitor one after the other.
double referenceRunMs() {
  const auto start = Clock::now();
  Panoptel panoptel;
  std::vector<DisplayInfoWin> displays;
  panoptel.ObtainDisplayInfo(displays);
  namespace mc = platform::monitorconfig;
  for (platform::displays::MonitorHandle monitor : platform::displays::enumDisplayMonitors()) {
    const auto count = mc::getNumberOfPhysicalMonitors(monitor);
    if (!count || *count == 0) continue;
    auto physical = mc::getPhysicalMonitors(monitor, *count);
    if (!physical) continue;
    const bool maker = std::any_of(displays.begin(), displays.end(), [&](const DisplayInfoWin& d) {
      return d.edid.GetVenderCode() == L"KWZ" &&
             platform::displays::getMonitorInfo(monitor).value_or(
                 platform::displays::MonitorInfo{}).deviceName == d.adapterDeviceName;
    });
    if (maker) {
      mc::getVcpFeature(physical->front().handle, 0xAE);
      mc::getVcpFeature(physical->front().handle, 0xC9);
    }
    mc::destroyPhysicalMonitors(*physical);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void measure(int latencyMs, int runs) {
  platform::testing::ScopedDesk desk(sampleDesk(latencyMs));
  // Ends the service this run started, also when the run is cut short.
  struct ServiceGuard {
    ~ServiceGuard() { endLeftoverServices("Pirrel.exe", 3000); }
  } serviceGuard;
  CMonitorManager manager(std::make_shared<CConnectMonicoreEntry>(),
                          std::make_shared<CMonitorFirmwareVersionConverter>(),
                          std::make_shared<CMonitorModelNameConverter>());
  manager.catchMonitors();  // starts the service and warms both sides up
  if (manager.getMonitorCount() != 3) {
    std::fprintf(stderr, "discovery found %d monitors, expected 3\n", manager.getMonitorCount());
    return;
  }
  referenceRunMs();

  std::vector<double> road, reference;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    manager.catchMonitors();
    road.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    reference.push_back(referenceRunMs());
  }
  const double r = median(road), ref = median(reference);
  std::printf("%3d ms per VCP get: discovery %8.2f ms   direct on the desk %8.2f ms   "
              "ratio %6.2f   added %7.2f ms\n",
              latencyMs, r, ref, r / ref, r - ref);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  platform::testing::TestEnvironment environment;  // own RPC dir, HOME, TMPDIR
  setenv("TAVIMO_TIME_SCALE", "1", 1);
  qputenv("QT_LOGGING_RULES", "*.info=false");  // the run's information lines
  QCoreApplication app(argc, argv);
  std::printf("monitor discovery, sample desk (3 maker monitors of 4), median of %d runs\n", runs);
  measure(0, runs);
  measure(40, runs);
  return 0;
}
