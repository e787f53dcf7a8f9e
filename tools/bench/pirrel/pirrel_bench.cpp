// Video-port benchmark, each road beside its reference from the same run:
//   reference  a VCP get made in this process on the desk (the monitor-
//              configuration facility, no service)
//   one client the same get from this process through Pirrelink and a Pirrel
//              process to the desk, with zero simulated DDC/CI latency
//   10 x 4     ten client processes at once, each going round four monitors
//
// The service's worker starts a job as soon as it is queued. By default a
// caller waits 25 ms between calls (the ten clients 250 ms each, so every
// monitor gets about one call per 25 ms), at time scale 1; the ten clients
// are not coordinated, so some of their calls wait for another's job.
// --back-to-back sets TAVIMO_TIME_SCALE=0 and calls without a gap: the road
// alone.
//
//   pirrel_bench [--rounds N] [--back-to-back]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pirrelink/Pirrelink.h"
#include "platform/desk.h"
#include "platform/edidbuilder.h"
#include "platform/monitorconfig.h"
#include "platform/process.h"
#include "platform/rpc/endpoint.h"
#include "platform/testing/testenv.h"
#include "platform/text.h"

namespace {

using platform::Json;
using Clock = std::chrono::steady_clock;

constexpr int kMonitors = 4;
constexpr int kClients = 10;

struct Figures {
  double median = 0, p99 = 0;
};

Figures figuresOf(std::vector<double> us) {
  Figures f;
  if (us.empty()) return f;
  std::sort(us.begin(), us.end());
  f.median = us[us.size() / 2];
  f.p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  return f;
}

double elapsedUs(Clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

std::wstring modelOf(int i) { return L"KW27Q Series " + std::to_wstring(i); }
std::wstring serialOf(int i) { return L"KWZ27Q001234" + std::to_wstring(i); }

Json benchDesk() {
  Json desk{{"adapters", Json::array()}};
  for (int i = 0; i < kMonitors; ++i) {
    platform::EdidFields fields;
    fields.modelName = platform::toUtf8(modelOf(i)).substr(0, 13);
    fields.serialText = platform::toUtf8(serialOf(i));
    fields.productCode = static_cast<uint16_t>(0x2701 + i);
    const std::string adapter = "\\\\.\\DISPLAY" + std::to_string(i + 1);
    char deviceId[96];
    std::snprintf(deviceId, sizeof deviceId, "MONITOR\\KWZ%04X\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\%04d",
                  0x2701 + i, i + 1);
    desk["adapters"].push_back(
        {{"deviceName", adapter},
         {"attachedToDesktop", true},
         {"mode", {{"width", 2560}, {"height", 1440}, {"x", 2560 * i}, {"y", 0}}},
         {"monitors",
          {{{"id", "M" + std::to_string(i)},
            {"deviceId", deviceId},
            {"edid", platform::toHex(platform::buildEdid(fields))},
            {"ddc", {{"enabled", true}, {"vcp", {{"0x10", {{"cur", 50}, {"max", 100}}}}}}}}}}});
  }
  return desk;
}

// The records as Pirrel reports them (the model name is the EDID's, 13 characters at most).
std::vector<Pirrelink::DisplayEDIDInfo> records(Pirrelink& link) {
  std::vector<Pirrelink::DisplayEDIDInfo> list;
  if (link.GetAllDisplayEDID(list) != 0) list.clear();
  return list;
}

int get(Pirrelink& link, Pirrelink::DisplayEDIDInfo& display) {
  Pirrelink::JobData job;
  job.operation = 0;
  job.vcpCode = 0x10;
  return link.ProcessVCP(display, job);
}

// --client <file> <rounds> <interval-us> <start-ns>: one of the ten clients.
int runClient(const std::string& file, int rounds, long intervalUs, long long startNs) {
  Pirrelink link;
  auto list = records(link);
  if (list.size() != kMonitors) return 2;
  std::this_thread::sleep_until(Clock::time_point(std::chrono::nanoseconds(startNs)));
  std::vector<double> us;
  int failures = 0;
  for (int i = 0; i < rounds; ++i) {
    // Each round visits the four monitors once.
    for (auto& display : list) {
      const auto t0 = Clock::now();
      if (get(link, display) != 0) ++failures;
      us.push_back(elapsedUs(t0));
    }
    if (intervalUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(intervalUs));
  }
  std::ofstream out(file);
  for (double v : us) out << v << "\n";
  return failures == 0 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc == 6 && std::strcmp(argv[1], "--client") == 0)
    return runClient(argv[2], std::atoi(argv[3]), std::atol(argv[4]), std::atoll(argv[5]));

  int rounds = 400;
  bool backToBack = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(10, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--back-to-back") == 0) backToBack = true;
  }
  const long intervalUs = backToBack ? 0 : 25000;
  if (backToBack) ::setenv("TAVIMO_TIME_SCALE", "0", 1);

  platform::testing::TestEnvironment env;  // own HOME, TMPDIR and socket folder
  platform::testing::ScopedDesk desk(benchDesk());

  // Reference: the same get in process, on the desk.
  std::vector<double> reference;
  {
    auto displays = platform::displays::enumDisplayMonitors();
    auto physical = platform::monitorconfig::getPhysicalMonitors(displays.at(0), 1);
    if (!physical) {
      std::fprintf(stderr, "pirrel_bench: the desk has no physical monitor\n");
      return 1;
    }
    for (int i = 0; i < rounds / 10; ++i) platform::monitorconfig::getVcpFeature(physical->front().handle, 0x10);
    for (int i = 0; i < rounds; ++i) {
      const auto t0 = Clock::now();
      platform::monitorconfig::getVcpFeature(physical->front().handle, 0x10);
      reference.push_back(elapsedUs(t0));
    }
    platform::monitorconfig::destroyPhysicalMonitors(*physical);
  }
  const Figures ref = figuresOf(reference);

  Figures one, many;
  size_t manyCalls = 0;
  double manySeconds = 0;
  int failures = 0;
  {
    Pirrelink link;
    auto list = records(link);
    if (list.size() != kMonitors) {
      std::fprintf(stderr, "pirrel_bench: Pirrel lists %zu monitors, expected %d\n", list.size(), kMonitors);
      return 1;
    }
    for (int i = 0; i < rounds / 10; ++i) get(link, list[0]);
    std::vector<double> us;
    for (int i = 0; i < rounds; ++i) {
      const auto t0 = Clock::now();
      if (get(link, list[0]) != 0) ++failures;
      us.push_back(elapsedUs(t0));
      if (intervalUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(intervalUs));
    }
    one = figuresOf(us);

    // Ten client processes at once on the four monitors.
    const auto start = Clock::now() + std::chrono::milliseconds(1500);
    const long long startNs = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    const int clientRounds = std::max(10, rounds / 4);
    std::vector<int> pids;
    std::vector<std::string> files;
    for (int c = 0; c < kClients; ++c) {
      files.push_back(env.root() + "/client" + std::to_string(c) + ".txt");
      // Paced: together the ten clients call each monitor about as often as
      // the single client did.
      auto pid = platform::process::startArgv({argv[0], "--client", files.back(), std::to_string(clientRounds),
                                               std::to_string(intervalUs * kClients), std::to_string(startNs)});
      if (pid) pids.push_back(*pid);
    }
    std::vector<double> all;
    for (size_t c = 0; c < pids.size(); ++c) {
      const auto code = platform::process::waitForExit(pids[c]);
      if (!code || *code != 0) ++failures;
      std::ifstream in(files[c]);
      for (double v; in >> v;) all.push_back(v);
    }
    manySeconds = std::chrono::duration<double>(Clock::now() - start).count();
    manyCalls = all.size();
    many = figuresOf(all);
  }  // the last client of the run releases the service

  std::printf("VCP get, %d rounds, %s\n", rounds,
              backToBack ? "back to back (time scale 0)" : "paced 25 ms per monitor (time scale 1)");
  std::printf("  %-34s median %8.1f us   p99 %8.1f us\n", "reference: in process on the desk", ref.median,
              ref.p99);
  std::printf("  %-34s median %8.1f us   p99 %8.1f us   ratio %.1f / %.1f   added %.2f ms\n",
              "1 client via Pirrelink and Pirrel", one.median, one.p99, one.median / ref.median, one.p99 / ref.p99,
              (one.median - ref.median) / 1000.0);
  std::printf("  %-34s median %8.1f us   p99 %8.1f us   ratio %.1f / %.1f   %zu calls, %.0f calls/s\n",
              "10 clients x 4 monitors at once", many.median, many.p99, many.median / ref.median,
              many.p99 / ref.p99, manyCalls, manySeconds > 0 ? manyCalls / manySeconds : 0.0);
  if (failures) std::printf("  %d calls or clients failed\n", failures);
  // No service may outlive the run.
  for (int pid : platform::rpc::peerProcessIds()) {
    auto image = platform::process::imageName(pid);
    if (image && *image == "Pirrel.exe") platform::process::terminate(pid, true);
  }
  return failures == 0 ? 0 : 1;
}
