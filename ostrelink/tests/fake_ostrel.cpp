// A stand-in for the USB-hub service in the client's start and restart
// tests: built as "Ostrel" into the test folder, beside the test program, so
// that the client's start of "Ostrel.exe" finds it. It serves the scripted
// test server with the service's stop rule and one hub monitor, and exits
// with 0 once the last registered process has released it. So that a
// crashed test leaves nothing behind, it also ends when every registered
// process has gone, or when nobody has registered within a minute.
// TAVIMO_FAKE_OSTREL_DELAY_MS makes it wait that long (real time) before it
// sets itself up, like a service that is slow to come up.
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <string>

#include "ostrelink/testing/testserver.h"
#include "platform/process.h"

int main() {
  // A service that cannot set itself up: notes its start and ends at once.
  if (std::getenv("TAVIMO_FAKE_OSTREL_FAIL")) {
    if (const char* log = std::getenv("TAVIMO_FAKE_OSTREL_LOG")) {
      if (FILE* f = std::fopen(log, "a")) {
        std::fprintf(f, "%d Start\n", platform::process::currentProcessId());
        std::fclose(f);
      }
    }
    std::printf("RpcServerUseProtseqEp() failed with status code %d\n", 1740);
    return -1;
  }
  if (const char* delay = std::getenv("TAVIMO_FAKE_OSTREL_DELAY_MS"))
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
  ostrelink::testing::TestServer server(false);
  server.script([](ostrelink::testing::Script& s) {
    s.stopRule = true;
    ostrelink::testing::ScriptedMonitor hub;
    hub.serialNumber = L"AB12CD34EF56";
    hub.vcp[0x10] = {50, 100};
    s.monitors.push_back(hub);
    if (const char* log = std::getenv("TAVIMO_FAKE_OSTREL_LOG")) s.callLog = log;
  });
  std::string error;
  int status = 0;
  if (!server.start(&error, &status)) {
    std::printf("RpcServerUseProtseqEp() failed with status code %d\n", status);
    std::fflush(stdout);
    return -1;
  }
  std::thread watchdog([&server] {
    const auto began = std::chrono::steady_clock::now();
    while (server.serving()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const auto clients = server.registeredProcesses();
      bool anyRunning = false;
      for (int pid : clients) anyRunning = anyRunning || platform::process::isRunning(pid);
      const bool orphaned = clients.empty() ? std::chrono::steady_clock::now() - began > std::chrono::minutes(1)
                                            : !anyRunning;
      if (orphaned) std::_Exit(0);
    }
  });
  server.waitUntilStopped();
  watchdog.join();
  return 0;
}
