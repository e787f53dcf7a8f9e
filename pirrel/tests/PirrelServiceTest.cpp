// The service as a process: set-up, the stop rule, the endpoint's access and
// malformed requests, spoken to over the raw interface.
#include <sys/stat.h>

#include <thread>

#include <grpcpp/client_context.h>
#include <gtest/gtest.h>

#include "pirrelink.grpc.pb.h"
#include "platform/rpc/client.h"
#include "platform/rpc/wire.h"
#include "platform/testing/testenv.h"
#include "support/PirrelTestDesk.h"

namespace pirrel {
namespace {

using namespace pirreltest;
namespace pb = tavimo::pirrelink;
namespace process = platform::process;
using platform::testing::ScopedDesk;
using platform::testing::TempDir;

// Tests here start a real service process with startService(), poll answers() until its endpoint
// is up, and then make raw calls. Started processes go into children_, so a test that stops early
// on a failed assertion still gets them ended in TearDown().
class PirrelProcess : public ::testing::Test {
 protected:
  // The children are ended first, by pid. endServices() then finds services that are not in
  // children_ by image name, such as the fresh one that the probe brings up in the last-job test.
  void TearDown() override {
    for (int pid : children_) {
      process::terminate(pid, true);
      process::waitForExit(pid, 3000);
    }
    endServices();
  }

  // Starts Pirrel as our child with its output in `log`; returns its pid.
  int startService(const std::string& log) {
    const std::string program = platform::testing::binDir() + "/Pirrel";
    // The exec makes the shell become the service, so the returned pid, its exit status and any
    // signal belong to the service and not to a shell around it. The paths travel as $0 and $1, so
    // they need no quoting inside the script.
    auto pid = process::startArgv({"/bin/sh", "-c", "exec \"$0\" >\"$1\" 2>&1", program, log});
    EXPECT_TRUE(pid.has_value());
    // A failed start yields 0 and leaves children_ alone, so TearDown() has no pid 0 to signal.
    if (!pid) return 0;
    children_.push_back(*pid);
    return *pid;
  }

  int startChild(const std::vector<std::string>& argv) {
    auto pid = process::startArgv(argv);
    EXPECT_TRUE(pid.has_value());
    if (!pid) return 0;
    children_.push_back(*pid);
    return *pid;
  }

  void endChild(int pid) {
    process::terminate(pid, true);
    process::waitForExit(pid, 3000);
  }

  std::unique_ptr<pb::VideoPortListener::Stub> stub() {
    return pb::VideoPortListener::NewStub(platform::rpc::channel("Pirrelink"));
  }

  // True when the service completes a call within 200 ms. UpdateDisplay needs neither a registered
  // client nor a monitor, so this works on an empty desk as well. A refused connection and a
  // timeout both count as no answer, and the reply's own result is not looked at.
  bool answers() {
    grpc::ClientContext context;
    context.set_deadline(std::chrono::system_clock::now() + std::chrono::milliseconds(200));
    pb::Empty request;
    pb::ResultReply reply;
    return stub()->UpdateDisplay(&context, request, &reply).ok();
  }

  // Returns the index the service gave to `pid`. The pid is plain request data, so a test can
  // register another process that makes no calls itself. If the call fails, the reply keeps its
  // default 0, which looks like the first client's index; the expectation on the status tells the
  // two apart.
  int registerClient(int pid) {
    grpc::ClientContext context;
    pb::RegisterClientRequest request;
    request.set_process_id(pid);
    pb::RegisterClientReply reply;
    EXPECT_TRUE(stub()->RegisterClient(&context, request, &reply).ok());
    return reply.client_id();
  }

  // A release naming `pid` as its caller (this process by default).
  void releaseClient(int pid = process::currentProcessId()) {
    // An OK status says that the call was answered, not that the service will stop. Callers check
    // that separately, with waitForExit() or with isRunning() and answers().
    grpc::ClientContext context;
    pb::ReleaseClientRequest request;
    request.set_process_id(pid);
    pb::Empty reply;
    EXPECT_TRUE(stub()->ReleaseClient(&context, request, &reply).ok());
  }

  // Pids started by the running test, ended in TearDown().
  std::vector<int> children_;
  // Holds the services' output. As a member it is destroyed after TearDown(), when the processes
  // writing into it have been ended.
  TempDir logs_;
};

TEST_F(PirrelProcess, OnlyRegisteredRunningClientReleasesAndServiceExitsWith0) {
  ScopedDesk desk(deskWith({{TestMonitor{}}}));
  const int pid = startService(logs_.file("pirrel.log"));
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  EXPECT_EQ(registerClient(process::currentProcessId()), 0);
  releaseClient();
  EXPECT_EQ(process::waitForExit(pid, 5000), 0);
}

TEST_F(PirrelProcess, TwoRegisteredRunningClientsKeepItRunning) {
  ScopedDesk desk;
  const int pid = startService(logs_.file("pirrel.log"));
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  // A plain sleep is enough for a second client, because the service is told its pid and the
  // process only has to be running.
  const int other = startChild({"sleep", "30"});
  EXPECT_EQ(registerClient(process::currentProcessId()), 0);
  EXPECT_EQ(registerClient(other), 1);
  EXPECT_EQ(registerClient(process::currentProcessId()), 0);  // same id, same index
  releaseClient();
  // That nothing happens cannot be polled for, so a wrongly triggered stop gets 300 ms to show
  // itself. Process and endpoint are then both checked, since a released service can stay alive
  // without serving.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(process::isRunning(pid));
  EXPECT_TRUE(answers());
  endChild(other);  // now the caller is the only one left running
  releaseClient();
  EXPECT_EQ(process::waitForExit(pid, 5000), 0);
}

TEST_F(PirrelProcess, ClientThatDiedWithoutReleasingKeepsItRunning) {
  ScopedDesk desk;
  const int pid = startService(logs_.file("pirrel.log"));
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  const int client = startChild({"sleep", "30"});
  EXPECT_EQ(registerClient(client), 0);
  // endChild() waits for the exit, so the client is gone before the release below is sent.
  endChild(client);
  releaseClient();  // from a process that never registered: nobody registered runs
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(process::isRunning(pid));
  EXPECT_TRUE(answers());
}

TEST_F(PirrelProcess, ReleaseFromAProcessThatNeverRegisteredLeavesTheServiceToItsClient) {
  ScopedDesk desk;
  const int pid = startService(logs_.file("pirrel.log"));
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  const int client = startChild({"sleep", "30"});
  EXPECT_EQ(registerClient(client), 0);
  releaseClient();  // this process never registered; the one client still runs
  releaseClient(0);  // a release that names nobody
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(process::isRunning(pid));
  EXPECT_TRUE(answers());
  // The test process sends this call, but the pid in the request decides whose release it is.
  releaseClient(client);  // the client's own release stops it
  EXPECT_EQ(process::waitForExit(pid, 5000), 0);
}

// A released service whose worker is still busy with its last job keeps its
// process and its endpoint for that long, but no longer serves: a client that
// arrives then waits for it to end, then starts a fresh service and works
// with that one. No other service touches the monitor the first one still
// writes.
TEST_F(PirrelProcess, AClientArrivingWhileTheServiceFinishesItsLastJobGetsAWorkingService) {
  TestMonitor slow;
  slow.ddc["latencyMs"] = {{"set", 300000}};  // 3 s at the tests' time scale, well inside a client's 5 s
  ScopedDesk desk(deskWith({{slow}}));
  const int stopping = startService(logs_.file("pirrel.log"));
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  EXPECT_EQ(registerClient(process::currentProcessId()), 0);
  // ProcessVCP blocks until the job is done or the server goes away, so it runs on its own thread
  // while the test releases the service.
  std::thread lastJob([&] {
    grpc::ClientContext context;
    pb::ProcessVCPRequest request;
    request.set_model_name(platform::rpc::toWideWire(L"KW27Q Series"));
    request.set_serial_number(platform::rpc::toWideWire(L"KWZ27Q0012345"));
    platform::rpc::JobRecord set;
    set.operation = 1;
    set.vcpCode = 0x10;
    set.verifyCode = 0x10;
    set.value = 70;
    set.verify = true;
    set.retryCount = 5;
    request.set_job(platform::rpc::encodeJob(set));
    pb::ProcessVCPReply reply;
    // The status is left unchecked, because the release is meant to cut this call off before the
    // set is done.
    stub()->ProcessVCP(&context, request, &reply);  // ends with the server
  });
  // The release has to arrive while the set is in progress; otherwise there would be no last job
  // to keep the process alive.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the set is running
  releaseClient();
  ASSERT_TRUE(waitUntil([&] { return !answers(); }));
  lastJob.join();
  ASSERT_TRUE(process::isRunning(stopping));  // still finishing the set
  // The watch must begin while the old service still runs. Started later, it would report 0 as the
  // last moment seen, and each journal time compared with it below would pass.
  RunningWatch watch(stopping);

  const std::string output = logs_.file("probe.out");
  const int probe = startChild({"/bin/sh", "-c", "exec \"$0\" >\"$1\" 2>&1",
                                platform::testing::binDir() + "/pirrelink_probe", output});
  // This wait covers the rest of the slow set, the start of a new service and the probe's own
  // calls, hence more than the 5 s used elsewhere.
  EXPECT_EQ(process::waitForExit(probe, 15000), 0);
  const std::string out = platform::testing::readFile(output);
  // Index 0 shows that the probe registered with a fresh service: in the old one this process
  // already held 0, so another pid would have got 1.
  EXPECT_NE(out.find("Pirrelink Init finish, client id = 0\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("gave up"), std::string::npos) << out;
  EXPECT_NE(out.find("result 0 count 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("get 0\n"), std::string::npos) << out;
  // The new service waited for the old one: it touched the monitor only
  // after the old one had ended, having finished the set.
  const int64_t oldEnded = watch.lastSeenRunningUs();
  // lastSeenRunningUs() returned only after the process was gone, so a zero timeout is enough to
  // collect its exit status.
  EXPECT_EQ(process::waitForExit(stopping, 0), 0);
  // The monitor started at 50, so 70 proves that the set was completed although its caller had
  // already been cut off.
  EXPECT_EQ(vcpEntry("A", "0x10").value("cur", 0), 70);
  const auto others = journalLinesOfOthers("monitorconfig", stopping);
  // With no lines the loop below would pass without comparing anything.
  ASSERT_FALSE(others.empty());  // the probe's get
  for (const auto& line : others)
    EXPECT_GT(line.value("t", int64_t{0}), oldEnded) << line.dump();
}

TEST_F(PirrelProcess, EndpointIsUserOnlyAndASecondServiceFailsItsSetUp) {
  ScopedDesk desk;
  startService(logs_.file("first.log"));
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  struct stat socketStat {}, dirStat{};
  ASSERT_EQ(::stat(platform::rpc::socketPath("Pirrelink").c_str(), &socketStat), 0);
  ASSERT_EQ(::stat(platform::rpc::socketDirectory().c_str(), &dirStat), 0);
  EXPECT_TRUE(S_ISSOCK(socketStat.st_mode));
  // The mask drops the file type bits and leaves the permissions: read and write for the owner on
  // the socket, and the owner's full access on the directory.
  EXPECT_EQ(socketStat.st_mode & 0777, 0600u);
  EXPECT_EQ(dirStat.st_mode & 0777, 0700u);

  const int second = startService(logs_.file("second.log"));
  // An exit status keeps the low 8 bits, so -1 arrives as 255. Waiting for the exit also makes the
  // log complete before it is compared as a whole.
  EXPECT_EQ(process::waitForExit(second, 5000), 255);  // -1
  EXPECT_EQ(platform::testing::readFile(logs_.file("second.log")),
            "RpcServerUseProtseqEp() failed with status code 1740\n");
  EXPECT_TRUE(answers());  // the first one is untouched
}

TEST_F(PirrelProcess, MalformedRequestsAreRefusedAndTheServiceGoesOn) {
  ScopedDesk desk(deskWith({{TestMonitor{}}}));
  startService(logs_.file("pirrel.log"));
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  auto s = stub();
  const std::string model = platform::rpc::toWideWire(L"KW27Q Series");
  const std::string serial = platform::rpc::toWideWire(L"KWZ27Q0012345");
  struct Case {
    const char* name;
    std::string model, serial, job;
  };
  platform::rpc::JobRecord get;
  get.vcpCode = 0x10;
  const std::string goodJob = platform::rpc::encodeJob(get);
  // Each case spoils one field and keeps the others good, so a refusal can be traced to that
  // field. Dropping one byte of the model breaks the pairing of its two-byte units; dropping two
  // from the serial keeps the length even and removes just the closing zero.
  const Case cases[] = {
      {"short job record", model, serial, goodJob.substr(0, 27)},
      {"long job record", model, serial, goodJob + "x"},
      {"odd identity bytes", model.substr(1), serial, goodJob},
      {"identity without its zero", model, serial.substr(0, serial.size() - 2), goodJob},
  };
  for (const Case& c : cases) {
    // gRPC allows a ClientContext to be used for one call only, so each request gets its own.
    grpc::ClientContext context;
    pb::ProcessVCPRequest request;
    request.set_model_name(c.model);
    request.set_serial_number(c.serial);
    request.set_job(c.job);
    pb::ProcessVCPReply reply;
    EXPECT_EQ(s->ProcessVCP(&context, request, &reply).error_code(), grpc::StatusCode::INVALID_ARGUMENT) << c.name;
  }
  // This has to be checked before the good request below, which reads the monitor itself.
  EXPECT_EQ(journalCount("getVcpFeature", "A"), 0);  // nothing reached the monitor

  grpc::ClientContext context;
  pb::ProcessVCPRequest request;
  request.set_model_name(model);
  request.set_serial_number(serial);
  request.set_job(goodJob);
  pb::ProcessVCPReply reply;
  ASSERT_TRUE(s->ProcessVCP(&context, request, &reply).ok());
  EXPECT_EQ(reply.result(), 0);
  // 50 is the current value that TestMonitor gives code 0x10 by default.
  EXPECT_EQ(platform::rpc::decodeJob(reply.job())->value, 50);
}

TEST_F(PirrelProcess, RotationAnglesAsTheServiceReadsThem) {
  TestMonitor m;
  // Unequal sides make a quarter turn visible as swapped width and height.
  m.width = 1920;
  m.height = 1080;
  ScopedDesk desk(deskWith({{m}}));
  startService(logs_.file("pirrel.log"));
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  auto s = stub();
  // Sends the service's own numbering, quarter turns from 0, where the client library's enum
  // counts from 1: 90 degrees is 1 here and ROTATION_90 = 2 there. A refused angle still completes
  // the call with OK and shows up in the returned result.
  auto set = [&](int angle) {
    grpc::ClientContext context;
    pb::SetRotationRequest request;
    request.set_model_name(platform::rpc::toWideWire(L"KW27Q Series"));
    request.set_serial_number(platform::rpc::toWideWire(L"KWZ27Q0012345"));
    request.set_angle(angle);
    pb::ResultReply reply;
    EXPECT_TRUE(s->SetMonitorRotationByOSApi(&context, request, &reply).ok());
    return reply.result();
  };
  // Loads the desk anew on each call, so it shows what the service last stored.
  auto mode = [] { return (*platform::loadDesk())["adapters"][0]["mode"]; };
  EXPECT_EQ(set(1), 0);  // 90 degrees: 1080 x 1920
  EXPECT_EQ(mode()["width"], 1080);
  EXPECT_EQ(mode()["height"], 1920);
  EXPECT_EQ(mode()["orientation"], 1);
  EXPECT_EQ(set(7), -1);  // passed on unchecked; the system refuses it
  EXPECT_EQ(mode()["orientation"], 1);
  EXPECT_EQ(mode()["width"], 1080);
  EXPECT_EQ(set(0), 0);
  EXPECT_EQ(mode()["width"], 1920);
  grpc::ClientContext context;
  pb::MonitorRequest request;
  request.set_model_name(platform::rpc::toWideWire(L"KW27Q Series"));
  request.set_serial_number(platform::rpc::toWideWire(L"KWZ27Q0012345"));
  pb::RotationReply reply;
  ASSERT_TRUE(s->GetMonitorRotationByOSApi(&context, request, &reply).ok());
  EXPECT_EQ(reply.result(), 0);
  EXPECT_EQ(reply.angle(), 0);
}

TEST_F(PirrelProcess, NoMonitorListsNothing) {
  ScopedDesk desk;
  startService(logs_.file("pirrel.log"));
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  grpc::ClientContext context;
  pb::ClientRequest request;
  pb::AllDisplayEDIDReply reply;
  // Having no monitors counts as success with an empty list, not as an error code.
  ASSERT_TRUE(stub()->GetAllDisplayEDID(&context, request, &reply).ok());
  EXPECT_EQ(reply.result(), 0);
  EXPECT_EQ(reply.count(), 0);
  EXPECT_EQ(reply.edid_size(), 0);
}

}  // namespace
}  // namespace pirrel
