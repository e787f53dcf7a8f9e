// Panoptel benchmarks. Each road is printed beside its reference from the
// same run, as a ratio, since absolute times differ between machines:
//   decode      EDIDParser::SetRaw of a 128-byte block   vs  copying the block into a vector
//   enumerate   ObtainDisplayInfo on a desk of 16 displays vs  parsing that desk's JSON once
//
//   panoptel_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "panoptel/panoptel.h"
#include "platform/desk.h"
#include "platform/edidbuilder.h"
#include "platform/testing/testenv.h"
#include "platform/text.h"

namespace {

using platform::Json;

// Only the two text fields are set, and the rest keep the defaults of EdidFields. BM_Decode and
// its copying reference both start from this block, so their times compare the same bytes.
std::vector<uint8_t> sampleBlock() {
  platform::EdidFields f;
  f.modelName = "KW27Q Series";
  f.serialText = "KWZ27Q0012345";
  return platform::buildEdid(f);
}

// 16 adapters side by side, one monitor each, every one of the maker's.
Json desk16() {
  Json adapters = Json::array();
  for (int i = 0; i < 16; ++i) {
    platform::EdidFields f;
    // The product code is repeated in the device id below: i = 10 gives 0x270A here and KWZ270A
    // there. Change both together, or the EDID and the id name different products.
    f.productCode = static_cast<uint16_t>(0x2700 + i);
    f.modelName = "KW27Q Series";
    // Six letters and digits plus seven padded digits make 13 characters, the most an EDID text
    // descriptor holds, so with the terminator 14 of the 16 bytes are used. i = 5 gives
    // KWZ27Q0000005.
    char serial[16];
    std::snprintf(serial, sizeof serial, "KWZ27Q%07d", i);
    f.serialText = serial;
    char id[96];
    std::snprintf(id, sizeof id, "MONITOR\\KWZ27%02X\\{4d36e96e-e325-11ce-bfc1-08002be10318}\\%04d", i, i + 1);
    const std::string device = "\\\\.\\DISPLAY" + std::to_string(i + 1);
    // Each desktop starts where the one before it ends: x is 2560 * i, from 0 for the primary to
    // 38400 for the last. The monitor ids run from A to P.
    adapters.push_back({{"deviceName", device},
                        {"primary", i == 0},
                        {"adapterId", 1},
                        {"sourceId", i},
                        {"dpi", {{"min", 0}, {"cur", 0}, {"max", 2}}},
                        {"mode",
                         {{"width", 2560}, {"height", 1440}, {"orientation", 0}, {"frequency", 144},
                          {"refreshNum", 144000}, {"refreshDen", 1000}, {"bitsPerPel", 32}, {"x", 2560 * i}, {"y", 0}}},
                        {"modes", {{{"width", 2560}, {"height", 1440}, {"frequency", 144}}}},
                        {"monitors",
                         {{{"id", std::string(1, static_cast<char>('A' + i))},
                           {"deviceName", device + "\\Monitor0"},
                           {"deviceId", id},
                           {"edid", platform::toHex(platform::buildEdid(f))},
                           {"target", {{"outputTechnology", 10}, {"scaling", 1}}}}}}});
  }
  return Json{{"bios", {{"serialNumbers", {"PF1X2Y3Z"}}}}, {"displayConfig", {{"topologyId", 4}}},
              {"adapters", adapters}};
}

// One parser takes the block again and again, so its construction is not timed. Reading the model
// name gives the decoded result a use that the optimizer must keep.
void BM_Decode(benchmark::State& state) {
  const auto block = sampleBlock();
  EDIDParser parser;
  for (auto _ : state) {
    parser.SetRaw(block);
    benchmark::DoNotOptimize(parser.GetModelName().size());
  }
}

// The vector is built anew in each pass, so the time includes its allocation as well as the
// copying of the bytes.
void BM_DecodeReference_CopyBlock(benchmark::State& state) {
  const auto block = sampleBlock();
  for (auto _ : state) {
    std::vector<uint8_t> copy(block);
    benchmark::DoNotOptimize(copy.data());
  }
}

// The desk is installed before Panoptel is constructed and outlives it. The result vector starts
// empty in each pass, so filling it from nothing is part of the time.
void BM_Enumerate16(benchmark::State& state) {
  platform::testing::ScopedDesk desk(desk16());
  Panoptel panoptel;
  size_t listed = 0;
  for (auto _ : state) {
    std::vector<DisplayInfoWin> displays;
    panoptel.ObtainDisplayInfo(displays);
    listed = displays.size();
    benchmark::DoNotOptimize(displays.data());
  }
  // A wrong count marks the run as an error. RatioReporter leaves such runs out, so no enumerate
  // ratio is printed from them.
  if (listed != 16) state.SkipWithError("the desk of 16 displays did not enumerate");
}

// Building the desk and dumping it to text happen before the loop, so only the parse is timed.
void BM_Enumerate16Reference_ParseDesk(benchmark::State& state) {
  const std::string text = desk16().dump(2);
  for (auto _ : state) {
    Json parsed = Json::parse(text);
    benchmark::DoNotOptimize(parsed.size());
  }
}

// main looks these names up as strings. A renamed function must be renamed there too, or its ratio
// line silently disappears.
BENCHMARK(BM_Decode);
BENCHMARK(BM_DecodeReference_CopyBlock);
BENCHMARK(BM_Enumerate16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Enumerate16Reference_ParseDesk)->Unit(benchmark::kMicrosecond);

// Keeps the mean time of every run so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // The base call keeps the usual console table; the loop after it only collects figures.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Aggregates and failed runs are skipped. The accumulated time is the total in seconds over
    // all iterations: 0.5 s over 1,000,000 iterations is stored as 500 ns.
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        nanoseconds_[run.benchmark_name()] = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
  }
  void printRatio(const char* road, const char* reference, const char* label) const {
    auto a = nanoseconds_.find(road), b = nanoseconds_.find(reference);
    // With --benchmark_filter one side may not have run, and then no line is printed. The last
    // test also protects the division.
    if (a == nanoseconds_.end() || b == nanoseconds_.end() || b->second <= 0) return;
    std::printf("%-10s %12.1f ns  reference %12.1f ns  ratio %.1f\n", label, a->second, b->second,
                a->second / b->second);
  }

 private:
  std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  platform::testing::TestEnvironment environment;  // private temp dirs, no desk of the caller
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.printRatio("BM_Decode", "BM_DecodeReference_CopyBlock", "decode");
  reporter.printRatio("BM_Enumerate16", "BM_Enumerate16Reference_ParseDesk", "enumerate");
  benchmark::Shutdown();
  return 0;
}
