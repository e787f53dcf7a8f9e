// Finding, starting and restarting the service: the client against the fake
// "Ostrel" program that is built beside the test program.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "ostrelink/Ostrelink.h"
#include "platform/process.h"
#include "platform/rpc/endpoint.h"
#include "platform/testing/testenv.h"

namespace {

namespace process = platform::process;
using namespace std::chrono_literals;

// Ids of this machine's processes named exactly `image`, this one excluded.
std::vector<int> peersNamed(const std::string& image) {
  std::vector<int> out;
  for (int pid : platform::rpc::peerProcessIds()) {
    if (pid == process::currentProcessId()) continue;
    if (process::imageName(pid) == image) out.push_back(pid);
  }
  return out;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

void killAndWait(int pid) {
  process::terminate(pid, true);
  waitUntil([pid] { return !process::isRunning(pid); });
}

class ServiceStart : public ::testing::Test {
 protected:
  void SetUp() override {
    log = dir.file("calls.log");
    ::setenv("TAVIMO_FAKE_OSTREL_LOG", log.c_str(), 1);
    ASSERT_TRUE(peersNamed("Ostrel.exe").empty());
  }
  void TearDown() override {
    for (int pid : peersNamed("Ostrel.exe")) killAndWait(pid);
    ::unsetenv("TAVIMO_FAKE_OSTREL_LOG");
  }

  // pid -> procedures, from the fake's call log.
  std::vector<std::pair<int, std::string>> loggedCalls() const {
    std::vector<std::pair<int, std::string>> out;
    std::ifstream in(log);
    int pid;
    std::string procedure;
    while (in >> pid >> procedure) out.emplace_back(pid, procedure);
    return out;
  }
  std::set<int> registeringServices() const {
    std::set<int> pids;
    for (const auto& [pid, procedure] : loggedCalls())
      if (procedure == "GetID") pids.insert(pid);
    return pids;
  }
  std::string fakePath() const { return process::executableDirectory() + "/Ostrel"; }

  // A process of this machine named `name` (image "<name>.exe") that runs
  // for 30 s and never answers: a copy of sleep. nullopt when it cannot run.
  std::optional<int> startSilent(const std::string& name) const {
    const std::string path = dir.file(name);
    {
      std::ifstream in("/bin/sleep", std::ios::binary);
      std::ofstream out(path, std::ios::binary);
      out << in.rdbuf();
    }
    if (::chmod(path.c_str(), 0755) != 0) return std::nullopt;
    const auto pid = process::startArgv({path, "30"});
    if (!pid || !waitUntil([&] { return process::imageName(*pid) == name + ".exe"; })) return std::nullopt;
    return pid;
  }

  platform::testing::TempDir dir;
  std::string log;
};

TEST_F(ServiceStart, ConstructingStartsTheServiceOnceAndRegisters) {
  ::testing::internal::CaptureStdout();
  const auto began = std::chrono::steady_clock::now();
  auto client = std::make_unique<Ostrelink>();
  const auto took = std::chrono::steady_clock::now() - began;
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_LT(took, 3s);  // a service that has just started answers at once
  const auto services = peersNamed("Ostrel.exe");
  ASSERT_EQ(services.size(), 1u);
  EXPECT_EQ(registeringServices(), std::set<int>{services[0]});
  // Try counts 1, 2, ... while the service comes up, then the finish line.
  std::istringstream lines(out);
  std::string line;
  int expected = 1;
  bool finished = false;
  while (std::getline(lines, line)) {
    if (line.rfind("GetID RPC Exception ", 0) == 0) continue;
    if (line == "Ostrelink Init finish, this->m_n_id = 0\r") {
      finished = true;
      continue;
    }
    EXPECT_EQ(line, "Ostrelink Init try count = " + std::to_string(expected) + "\r");
    expected = expected == 199 ? 0 : expected + 1;
  }
  EXPECT_TRUE(finished) << out;

  std::vector<Ostrelink::DisplayEDIDInfo> list;
  ASSERT_EQ(client->GetAllDisplayEDID(list), 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].serialNumber, L"AB12CD34EF56");
  // Releasing the only registered process stops the service.
  client.reset();
  EXPECT_TRUE(waitUntil([&] { return !process::isRunning(services[0]); }));
}

TEST_F(ServiceStart, AServiceThatDiedBetweenTwoCallsIsStartedAgain) {
  Ostrelink client;
  Ostrelink::DisplayEDIDInfo hub;
  hub.serialNumber = L"AB12CD34EF56";
  Ostrelink::JobData job;
  job.vcpCode = 0x10;
  ASSERT_EQ(client.ProcessVCP(hub, job), 0);
  const auto first = peersNamed("Ostrel.exe");
  ASSERT_EQ(first.size(), 1u);
  killAndWait(first[0]);

  job = {};
  job.vcpCode = 0x10;
  EXPECT_EQ(client.ProcessVCP(hub, job), 0);
  EXPECT_EQ(job.maximum, 100);
  const auto second = peersNamed("Ostrel.exe");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0], first[0]);
  EXPECT_EQ(registeringServices(), (std::set<int>{first[0], second[0]}));
  // The new service registered us before it ran the operation.
  const auto calls = loggedCalls();
  auto firstOfNew = std::find_if(calls.begin(), calls.end(), [&](auto& c) { return c.first == second[0]; });
  ASSERT_NE(firstOfNew, calls.end());
  EXPECT_EQ(firstOfNew->second, "GetID");
}

TEST_F(ServiceStart, WorkersThatFindTheServiceGoneStartOnlyOne) {
  Ostrelink client;
  const auto first = peersNamed("Ostrel.exe");
  ASSERT_EQ(first.size(), 1u);
  killAndWait(first[0]);
  std::vector<std::thread> workers;
  std::atomic<int> ok{0};
  for (int w = 0; w < 8; ++w)
    workers.emplace_back([&] {
      std::vector<Ostrelink::DisplayEDIDInfo> list;
      if (client.GetAllDisplayEDID(list) == 0 && list.size() == 1) ++ok;
    });
  for (auto& t : workers) t.join();
  EXPECT_EQ(ok, 8);
  EXPECT_EQ(peersNamed("Ostrel.exe").size(), 1u);
  EXPECT_EQ(registeringServices().size(), 2u);
}

// A worker that finds the new service's process already there while another
// worker is still registering with it waits for that registration instead of
// calling a service that does not answer yet.
TEST_F(ServiceStart, AWorkerArrivingDuringARestartWaitsForTheRegistration) {
  Ostrelink client;
  const auto first = peersNamed("Ostrel.exe");
  ASSERT_EQ(first.size(), 1u);
  killAndWait(first[0]);
  ::setenv("TAVIMO_FAKE_OSTREL_DELAY_MS", "400", 1);
  ::testing::internal::CaptureStdout();
  int starterResult = -100;
  std::thread starter([&] {
    std::vector<Ostrelink::DisplayEDIDInfo> list;
    starterResult = client.GetAllDisplayEDID(list);
  });
  const bool restarted = waitUntil([&] {
    const auto now = peersNamed("Ostrel.exe");
    return now.size() == 1 && now[0] != first[0];
  });
  std::vector<Ostrelink::DisplayEDIDInfo> list;
  const int late = client.GetAllDisplayEDID(list);
  starter.join();
  const std::string out = ::testing::internal::GetCapturedStdout();
  ::unsetenv("TAVIMO_FAKE_OSTREL_DELAY_MS");
  ASSERT_TRUE(restarted);
  EXPECT_EQ(starterResult, 0);
  EXPECT_EQ(late, 0);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(out.find("GetAllDisplayEDID RPC Exception"), std::string::npos) << out;
  EXPECT_EQ(peersNamed("Ostrel.exe").size(), 1u);
}

// "Ostrelx64.exe" is the service as much as "Ostrel.exe": the client
// registers with it and starts nothing of its own.
TEST_F(ServiceStart, AProcessNamedOstrelx64IsTheService) {
  const std::string x64 = dir.file("Ostrelx64");
  ASSERT_EQ(::symlink(fakePath().c_str(), x64.c_str()), 0);
  const std::string output = dir.file("x64.out");
  const auto service = process::startArgv({"/bin/sh", "-c", "exec \"$0\" >\"$1\" 2>&1", x64, output});
  ASSERT_TRUE(service);
  ASSERT_TRUE(waitUntil([&] { return process::imageName(*service) == std::string("Ostrelx64.exe"); }));
  {
    ::testing::internal::CaptureStdout();
    Ostrelink client;
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Ostrelink Init finish, this->m_n_id = 0\r\n"), std::string::npos) << out;
    EXPECT_TRUE(peersNamed("Ostrel.exe").empty());
    EXPECT_EQ(registeringServices(), std::set<int>{*service});
    std::vector<Ostrelink::DisplayEDIDInfo> list;
    EXPECT_EQ(client.GetAllDisplayEDID(list), 0);
  }
  // Released by its only client, it stops.
  const auto code = process::waitForExit(*service, 10000);
  if (!code) process::terminate(*service, true), process::waitForExit(*service, 5000);
  EXPECT_EQ(code, 0);
}

TEST_F(ServiceStart, ANameThatDiffersOnlyInCaseIsNotTheService) {
  const auto decoy = startSilent("ostrel");
  ASSERT_TRUE(decoy);
  {
    Ostrelink client;
    EXPECT_EQ(peersNamed("Ostrel.exe").size(), 1u);  // its own, started beside the decoy
    EXPECT_EQ(registeringServices().size(), 1u);
  }
  killAndWait(*decoy);
  process::waitForExit(*decoy, 1000);
}

// A process that is the service by name but no longer answers (a service
// still finishing its last job after its last client released it) does not
// keep a new client waiting: it starts a service of its own beside it.
TEST_F(ServiceStart, AServiceProcessThatNoLongerAnswersGetsANewOneBesideIt) {
  const auto silent = startSilent("Ostrel");
  ASSERT_TRUE(silent);
  {
    ::testing::internal::CaptureStdout();
    Ostrelink client;
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Ostrelink Init finish, this->m_n_id = 0\r\n"), std::string::npos) << out;
    const auto services = registeringServices();
    ASSERT_EQ(services.size(), 1u);
    EXPECT_NE(*services.begin(), *silent);
    std::vector<Ostrelink::DisplayEDIDInfo> list;
    EXPECT_EQ(client.GetAllDisplayEDID(list), 0);
    EXPECT_EQ(list.size(), 1u);
  }
  killAndWait(*silent);
  process::waitForExit(*silent, 1000);
}

TEST_F(ServiceStart, AMissingFirmwareFileDoesNotStartTheService) {
  Ostrelink client;
  const auto first = peersNamed("Ostrel.exe");
  ASSERT_EQ(first.size(), 1u);
  killAndWait(first[0]);
  Ostrelink::DisplayEDIDInfo hub;
  std::string path = dir.file("absent.bin");
  Ostrelink::ScalerUpdateParam param;
  EXPECT_EQ(client.UpdateHubFirmware(hub, path, nullptr), -7);
  EXPECT_EQ(client.UpdateScalerFirmware(hub, path, param, nullptr), -7);
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(peersNamed("Ostrel.exe").empty());
  ::testing::internal::CaptureStdout();  // Release finds nobody
}

TEST_F(ServiceStart, ASecondServiceInstanceFailsItsSetUpAndLeavesTheFirstServing) {
  Ostrelink client;  // starts the first instance
  const auto first = peersNamed("Ostrel.exe");
  ASSERT_EQ(first.size(), 1u);
  const std::string output = dir.file("second.out");
  const auto second = process::startArgv({"/bin/sh", "-c", "exec \"$0\" >\"$1\" 2>&1", fakePath(), output});
  ASSERT_TRUE(second);
  EXPECT_EQ(process::waitForExit(*second, 10000), 255);
  EXPECT_EQ(platform::testing::readFile(output), "RpcServerUseProtseqEp() failed with status code 1740\n");
  std::vector<Ostrelink::DisplayEDIDInfo> list;
  EXPECT_EQ(client.GetAllDisplayEDID(list), 0);
  EXPECT_EQ(peersNamed("Ostrel.exe"), first);
}

TEST_F(ServiceStart, ASocketDirectoryOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder to another user";
  Ostrelink client;
  const std::string folder = platform::rpc::socketDirectory();
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  std::vector<Ostrelink::DisplayEDIDInfo> list;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(client.GetAllDisplayEDID(list), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "GetAllDisplayEDID RPC Exception 5\n");
  ASSERT_EQ(::chown(folder.c_str(), 0, 0), 0);
  EXPECT_EQ(client.GetAllDisplayEDID(list), 0);
}

}  // namespace

namespace {

// A service that never comes up: Init gives up after its bound, having
// renewed the start every 200 tries, and the object answers -1.
TEST_F(ServiceStart, InitGivesUpWhenTheServiceNeverAnswers) {
  ::setenv("TAVIMO_FAKE_OSTREL_FAIL", "1", 1);
  ::testing::internal::CaptureStdout();
  const auto began = std::chrono::steady_clock::now();
  auto client = std::make_unique<Ostrelink>();
  const auto took = std::chrono::steady_clock::now() - began;
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_GE(took, 5s);
  EXPECT_LT(took, 20s);
  EXPECT_NE(out.find("Ostrelink Init try count = 199\r\nGetID RPC Exception 1722\nOstrelink Init try count = 0\r\n"),
            std::string::npos);
  EXPECT_NE(out.find("Ostrelink Init gave up after 5000 ms\r\n"), std::string::npos);
  EXPECT_EQ(out.find("Init finish"), std::string::npos);
  size_t starts = 0;
  for (const auto& call : loggedCalls()) starts += call.second == "Start";
  EXPECT_GE(starts, 2u);  // the first start and at least one renewal

  // A later call tries again within the shorter bound and answers -1.
  std::vector<Ostrelink::DisplayEDIDInfo> none;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(client->GetAllDisplayEDID(none), -1);
  const std::string later = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(later.find("Ostrelink Init gave up after 2000 ms\r\n"), std::string::npos) << later;

  ::unsetenv("TAVIMO_FAKE_OSTREL_FAIL");
  // The last failing start may still be on its way out; a process of that
  // name would count as the service.
  ASSERT_TRUE(waitUntil([] { return peersNamed("Ostrel.exe").empty(); }));
  // The next operation finds no service, starts a working one and registers.
  std::vector<Ostrelink::DisplayEDIDInfo> list;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(client->GetAllDisplayEDID(list), 0);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("Ostrelink Init finish, this->m_n_id = 0\r\n"),
            std::string::npos);
  EXPECT_EQ(list.size(), 1u);
}

}  // namespace
