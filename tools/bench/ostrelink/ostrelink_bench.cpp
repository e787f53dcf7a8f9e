// Ostrelink benchmark, each road beside its reference from the same run:
//   client   Ostrelink::ProcessVCP (a VCP get) against the scripted service in
//            this process, with its service check before the call
//   stub     the same procedure on a bare gRPC stub over the same socket
//   search   the clients' full service search (ServiceStarter::findService)
//            that runs when the service is missing (every process's image
//            name), against listing the process ids;
//            while the service runs, the client looks at its last pid only
//
//   ostrelink_bench [rounds]     (default 2000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <grpcpp/client_context.h>

#include "ostrelink.grpc.pb.h"
#include "ostrelink/Ostrelink.h"
#include "ostrelink/testing/testserver.h"
#include "platform/process.h"
#include "platform/rpc/client.h"
#include "platform/rpc/endpoint.h"
#include "platform/rpc/servicestart.h"
#include "platform/rpc/wire.h"
#include "platform/testing/testenv.h"

namespace {

struct Figures {
  double median, p99;
};

Figures measure(int rounds, const std::function<void()>& road) {
  for (int i = 0; i < rounds / 10 + 1; ++i) road();  // warm up
  std::vector<double> us(static_cast<size_t>(rounds));
  for (auto& v : us) {
    const auto t0 = std::chrono::steady_clock::now();
    road();
    v = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  }
  std::sort(us.begin(), us.end());
  return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 99 / 100)]};
}

void report(const char* name, const Figures& road, const char* refName, const Figures& ref) {
  std::printf("%-8s median %8.1f us  p99 %8.1f us | %-8s median %8.1f us  p99 %8.1f us | ratio %.2f (median), %.2f (p99)\n",
              name, road.median, road.p99, refName, ref.median, ref.p99, road.median / ref.median, road.p99 / ref.p99);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
  platform::testing::TestEnvironment environment;  // private socket folder
  ostrelink::testing::TestServer server;
  server.script([](ostrelink::testing::Script& s) {
    ostrelink::testing::ScriptedMonitor m;
    m.modelName = L"KW32U";
    m.serialNumber = L"KWZ32U0067890";
    s.monitors.push_back(m);
  });
  if (!server.start()) {
    std::fprintf(stderr, "cannot start the scripted service\n");
    return 1;
  }
  std::printf("processes on this machine: %zu\n", platform::process::runningProcessIds().size());
  {
    Ostrelink client;
    Ostrelink::DisplayEDIDInfo info;
    info.modelName = L"KW32U";
    info.serialNumber = L"KWZ32U0067890";

    const auto viaClient = measure(rounds, [&] {
      Ostrelink::JobData job;
      job.vcpCode = 0x10;
      client.ProcessVCP(info, job);
    });

    auto stub = tavimo::ostrelink::HubListener::NewStub(platform::rpc::channel("Ostrelink"));
    const auto viaStub = measure(rounds, [&] {
      tavimo::ostrelink::ProcessVCPRequest request;
      request.set_model_name(platform::rpc::toWideWire(info.modelName));
      request.set_serial_number(platform::rpc::toWideWire(info.serialNumber));
      platform::rpc::JobRecord job;
      job.vcpCode = 0x10;
      request.set_job(platform::rpc::encodeJob(job));
      tavimo::ostrelink::ProcessVCPReply reply;
      grpc::ClientContext context;
      stub->ProcessVCP(&context, request, &reply);
    });

    // The search when the service is not running: every process looked at.
    const platform::rpc::ServiceStarter missing({{"Ostrelx86.exe", "Ostrelx87.exe"}, "", ""}, {});
    const auto check = measure(rounds, [&] { missing.findService(); });
    const auto list = measure(rounds, [] { platform::process::runningProcessIds(); });

    std::printf("%d rounds each\n", rounds);
    report("client", viaClient, "stub", viaStub);
    report("search", check, "list", list);
  }
  server.stop();
  return 0;
}
