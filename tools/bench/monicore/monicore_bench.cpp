// GetBrightness through the whole stack (Monicore, Pirrelink, Pirrel, desk)
// beside the same VCP get made directly on the desk, in one run.
//
//   <build>/bin/monicore_bench [samples]
//
// Runs on a private copy of the sample desk with its own RPC folder; Pirrel is
// started by Pirrelink from beside this program and stops when the entry goes.
// Calls are spaced 25 ms apart.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "monicore/MonicoreEntry.h"
#include "platform/desk.h"
#include "platform/displays.h"
#include "platform/monitorconfig.h"
#include "platform/testing/testenv.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  double median = 0;
  double p99 = 0;
};

Figures Summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  Figures f;
  f.median = samples[samples.size() / 2];
  f.p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  return f;
}

template <class Call>
std::vector<double> Measure(int count, Call call) {
  std::vector<double> samples;
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    const auto start = Clock::now();
    if (!call()) {
      std::fprintf(stderr, "call %d failed\n", i);
      std::exit(1);
    }
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  const int samples = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  platform::testing::TestEnvironment environment;
  std::ifstream sample(std::string(MONICORE_BENCH_SAMPLE_DESK));
  std::stringstream text;
  text << sample.rdbuf();
  platform::testing::ScopedDesk desk(platform::Json::parse(text.str()));

  // Reference: the desk's VCP get, as Pirrel makes it, in this process.
  auto monitors = platform::displays::enumDisplayMonitors();
  if (monitors.empty()) return 1;
  auto physical = platform::monitorconfig::getPhysicalMonitors(monitors[0], 1);
  if (!physical || physical->empty()) return 1;
  const auto handle = (*physical)[0].handle;
  auto direct = Summarise(Measure(samples, [&] { return platform::monitorconfig::getVcpFeature(handle, 0x10).has_value(); }));
  platform::monitorconfig::destroyPhysicalMonitors(*physical);

  Figures stack;
  {
    MonicoreEntry entry;
    entry.EnableRuntimeLog(false);
    if (!entry.Init(MonicoreInitVideoPort).success || !entry.ObtainControlHandler() ||
        entry.displayer_vector.empty()) {
      std::fprintf(stderr, "discovery failed\n");
      return 1;
    }
    Displayer* displayer = entry.displayer_vector[0];
    int brightness = 0;
    stack = Summarise(Measure(samples, [&] { return displayer->mccsImageSet.GetBrightness(brightness); }));
  }

  std::printf("samples %d, calls spaced 25 ms\n", samples);
  std::printf("desk VCP get (reference)        median %8.3f ms  p99 %8.3f ms\n", direct.median, direct.p99);
  std::printf("GetBrightness via Monicore      median %8.3f ms  p99 %8.3f ms\n", stack.median, stack.p99);
  std::printf("added to the median %.3f ms (goal < 3 ms), ratio %.1f\n", stack.median - direct.median,
              direct.median > 0 ? stack.median / direct.median : 0.0);
  return 0;
}
