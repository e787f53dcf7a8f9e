// The service as a process, spoken to over the raw interface: set-up, the
// endpoint, the stop rule and its exit order, malformed requests, and
// concurrent firmware calls.
#include <sys/stat.h>

#include <atomic>
#include <future>
#include <thread>

#include <grpcpp/client_context.h>
#include <gtest/gtest.h>

#include "ostrelink.grpc.pb.h"
#include "platform/rpc/client.h"
#include "platform/rpc/wire.h"
#include "platform/testing/testenv.h"
#include "support/OstrelTestDesk.h"

namespace ostrel {
namespace {

using namespace ostreltest;
using namespace std::string_literals;
namespace pb = tavimo::ostrelink;
namespace process = platform::process;
namespace rpc = platform::rpc;
using platform::testing::ScopedDesk;
using platform::testing::TempDir;

// Text travels as two bytes a character plus a two-byte zero, so this 12-character serial is 26
// bytes. The malformed cases below cut into exactly that shape.
const std::string kH1 = rpc::toWideWire(L"AB12CD34EF56");
const std::string kH2 = rpc::toWideWire(L"ZZ99YY88XX77");
// An empty model name is still its terminating zero, not an empty string: the service accepts this
// with a serial number, while "" is refused as malformed.
const std::string kNoModel = rpc::toWideWire(L"");

// Runs the service as a child process on a simulated desk and talks to it over gRPC. A test calls
// startService, polls answers until the endpoint is up, then uses the call helpers. The service's
// work is judged from three sides: the replies, the bridge's journal, and the desk's record of
// updates. Calls made before answers succeeds may fail because nothing is listening yet.
class OstrelProcess : public ::testing::Test {
 protected:
  void TearDown() override {
    // The children end before the violations are counted, so that a service still at work can't
    // add bridge calls after the check.
    for (int pid : children_) {
      process::terminate(pid, true);
      process::waitForExit(pid, 3000);
    }
    platform::testing::endServicesOfThisTest();
    // A test that never called startService has no desk to check.
    if (desk_) {
      EXPECT_EQ(violations(), 0) << "the bridge saw a violation";
    }
  }

  int startService(const Json& desk, const std::string& log = "ostrel.log") {
    // The first call sets the desk and later calls ignore their argument, so a second instance
    // sees the same hubs as the first. This is why the second-instance test can pass an empty
    // Json.
    if (!desk_) desk_ = std::make_unique<ScopedDesk>(desk);
    const std::string program = platform::testing::binDir() + "/Ostrel";
    // The shell is there to redirect the output, with $0 as the program and $1 as the log. Its
    // exec replaces the shell, so the returned pid is the service's own: waitForExit gives the
    // service's exit code, and a terminate hits the service rather than a shell around it.
    auto pid = process::startArgv({"/bin/sh", "-c", "exec \"$0\" >\"$1\" 2>&1", program, logs_.file(log)});
    EXPECT_TRUE(pid.has_value());
    if (!pid) return 0;
    children_.push_back(*pid);
    return *pid;
  }

  std::unique_ptr<pb::HubListener::Stub> stub() { return pb::HubListener::NewStub(rpc::channel("Ostrelink")); }

  // Tells whether the service can be reached, not whether it found a hub: the status of the call
  // counts and the result in the reply is ignored. The short deadline keeps one attempt from
  // holding up the waitUntil loops that poll this.
  bool answers() {
    grpc::ClientContext context;
    context.set_deadline(std::chrono::system_clock::now() + std::chrono::milliseconds(200));
    pb::ClientRequest request;
    pb::AllDisplayEDIDReply reply;
    return stub()->GetAllDisplayEDID(&context, request, &reply).ok();
  }

  int registerClient(int pid) {
    grpc::ClientContext context;
    pb::GetIDRequest request;
    request.set_process_id(pid);
    pb::GetIDReply reply;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function that returns void.
    // After a failed call the id is the reply's default, so rely on the recorded failure and not
    // on the number.
    EXPECT_TRUE(stub()->GetID(&context, request, &reply).ok());
    return reply.client_id();
  }

  // The pid names the client that leaves; by default that is the test process, the same one the
  // tests register.
  void release(int pid = process::currentProcessId()) {
    grpc::ClientContext context;
    pb::ReleaseRequest request;
    request.set_process_id(pid);
    pb::Empty reply;
    EXPECT_TRUE(stub()->Release(&context, request, &reply).ok());
  }

  // One firmware call: its events, and its status.
  struct FirmwareCall {
    std::vector<float> progress;
    // Arrival times on the client's side, index for index with progress.
    std::vector<std::chrono::steady_clock::time_point> progressTimes;
    std::vector<int> results;
    grpc::Status status;
  };
  // Blocks until the stream ends, with no deadline, so the tests that need a flash in the
  // background run it through std::async. The call always returns what arrived before the end,
  // even when the server goes away halfway; status tells the two apart.
  FirmwareCall scalerUpdate(const std::string& serial, const std::string& pathBytes, int startBank = 0,
                            int bankCount = 1) {
    grpc::ClientContext context;
    pb::UpdateScalerFirmwareRequest request;
    request.set_model_name(kNoModel);
    request.set_serial_number(serial);
    request.set_file_path(pathBytes);
    request.set_w_start_bank(startBank);
    request.set_w_bank_num(bankCount);
    auto reader = stub()->UpdateScalerFirmware(&context, request);
    FirmwareCall call;
    pb::FirmwareEvent event;
    // Read turns false both at a normal end and on a broken stream; Finish then gives the reason,
    // so it comes after the loop.
    while (reader->Read(&event)) {
      if (event.event_case() == pb::FirmwareEvent::kProgress) {
        call.progress.push_back(event.progress());
        call.progressTimes.push_back(std::chrono::steady_clock::now());
      }
      if (event.event_case() == pb::FirmwareEvent::kResult) call.results.push_back(event.result());
    }
    call.status = reader->Finish();
    return call;
  }

  // Reads VCP code 0x10 of the monitor with this serial number. The result is written even when
  // the call fails, and then holds the reply's default, so check the status before the result. The
  // job is filled in just on success.
  grpc::Status vcpGet(const std::string& serial, int* result, rpc::JobRecord* job = nullptr) {
    grpc::ClientContext context;
    pb::ProcessVCPRequest request;
    request.set_model_name(kNoModel);
    request.set_serial_number(serial);
    rpc::JobRecord get;
    get.vcpCode = 0x10;
    request.set_job(rpc::encodeJob(get));
    pb::ProcessVCPReply reply;
    const grpc::Status status = stub()->ProcessVCP(&context, request, &reply);
    *result = reply.result();
    if (job && status.ok()) *job = *rpc::decodeJob(reply.job());
    return status;
  }

  std::string image(const std::string& name, size_t size) {
    const std::string path = files_.file(name);
    EXPECT_TRUE(platform::testing::writeFile(path, std::string(size, 'I')));
    return path;
  }

  // Null until startService gets the test's desk; TearDown tests it for that reason.
  std::unique_ptr<ScopedDesk> desk_;
  std::vector<int> children_;
  TempDir logs_;
  TempDir files_;
};

TEST_F(OstrelProcess, TheEndpointIsUserOnlyAndASecondInstanceFailsItsSetUpWithoutTouchingAHub) {
  startService(twoHubDesk(), "first.log");
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  struct stat socketStat {}, dirStat{};
  ASSERT_EQ(::stat(rpc::socketPath("Ostrelink").c_str(), &socketStat), 0);
  ASSERT_EQ(::stat(rpc::socketDirectory().c_str(), &dirStat), 0);
  EXPECT_TRUE(S_ISSOCK(socketStat.st_mode));
  // The mask drops the file type bits and leaves the permissions: read and write for the owner on
  // the socket, and the owner alone in its directory.
  EXPECT_EQ(socketStat.st_mode & 0777, 0600u);
  EXPECT_EQ(dirStat.st_mode & 0777, 0700u);

  // Counted before the second start, so that a single bridge call by the second instance would
  // show as a larger number.
  const size_t before = bridgeLines().size();
  const int second = startService(Json(), "second.log");
  // An exit status keeps the low eight bits, so -1 arrives as 255.
  EXPECT_EQ(process::waitForExit(second, 5000), 255);  // -1
  EXPECT_EQ(platform::testing::readFile(logs_.file("second.log")),
            "RpcServerUseProtseqEp() failed with status code 1740\n");
  EXPECT_EQ(bridgeLines().size(), before);
  EXPECT_TRUE(answers());
}

TEST_F(OstrelProcess, ReleaseFromTheOnlyRunningClientEndsTheServiceWith0AndOtherwiseNothing) {
  const int pid = startService(twoHubDesk());
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  // A process that makes no calls is enough for a second client: the service goes by whether the
  // registered pid is running.
  const int other = process::startArgv({"sleep", "30"}).value_or(0);
  children_.push_back(other);
  EXPECT_EQ(registerClient(process::currentProcessId()), 0);
  EXPECT_EQ(registerClient(other), 1);
  // Registering the same pid again gives back its first id, 0, and not a third one.
  EXPECT_EQ(registerClient(process::currentProcessId()), 0);
  release();
  // Time for a wrong stop to show, as a service that stays up gives no event to wait for.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(process::isRunning(pid));
  process::terminate(other, true);
  // The other client must be gone before the next release, or the service would again find it
  // running and stay.
  process::waitForExit(other, 3000);
  release();
  EXPECT_EQ(process::waitForExit(pid, 5000), 0);
}

TEST_F(OstrelProcess, AReleaseWhileACallerWaitsAndAFlashRunsExitsWith0AfterTheFlash) {
  Json desk = twoHubDesk();
  desk["usbHubs"][0]["firmware"]["durationMs"] = 60000;  // 600 ms at the tests' scale
  const int pid = startService(desk);
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  registerClient(process::currentProcessId());
  const std::string path = rpc::toNarrowWire(image("fw.bin", 2048));
  auto flash = std::async(std::launch::async, [&] { return scalerUpdate(kH1, path); });
  // The flash needs a head start: if the get reached the hub first, it would be answered and the
  // failed call expected below would not come.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the flash runs
  // A get on the same hub waits behind the flash.
  auto waiter = std::async(std::launch::async, [&] {
    int result = 0;
    return vcpGet(kH1, &result);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  release();
  EXPECT_FALSE(waiter.get().ok());  // the client sees a failed call (-1)
  const FirmwareCall call = flash.get();
  EXPECT_FALSE(call.status.ok());
  EXPECT_EQ(process::waitForExit(pid, 10000), 0);
  // Read after the exit, when the record is final. The client's failed status says nothing about
  // the hub: the update completed although its stream was cut.
  const Json updates = hubOnDesk("H1")["updates"];
  ASSERT_EQ(updates.size(), 1u);  // the flash ran to its end
  EXPECT_EQ(updates[0].value("result", 0), 1);
}

// The last client releases the service while it flashes a hub, and a client
// arrives: the old service keeps its endpoint until the flash has ended, the
// client waits for it and is served by a fresh one, and no bridge call of
// another process reaches a hub while the old one runs.
TEST_F(OstrelProcess, AClientArrivingWhileAReleasedServiceFlashesIsServedByAFreshOneAfterIt) {
  Json desk = twoHubDesk();
  desk["usbHubs"][0]["firmware"]["durationMs"] = 300000;  // 3 s at the tests' scale, inside a client's 5 s
  const int stopping = startService(desk);
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  registerClient(process::currentProcessId());
  const std::string path = rpc::toNarrowWire(image("fw.bin", 2048));
  auto flash = std::async(std::launch::async, [&] { return scalerUpdate(kH1, path); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the flash runs
  release();
  EXPECT_FALSE(flash.get().status.ok());  // the call ends with the server
  // The RPC has ended but the process has not. Without this check a flash that had already
  // finished would let the rest pass without testing the wait.
  ASSERT_TRUE(process::isRunning(stopping));  // still flashing
  // The watch starts while the old service is known to be running, so that its last sighting marks
  // the end of that service.
  pirreltest::RunningWatch watch(stopping);

  const std::string output = logs_.file("probe.out");
  const auto probe = process::startArgv({"/bin/sh", "-c", "exec \"$0\" >\"$1\" 2>&1",
                                         platform::testing::binDir() + "/ostrelink_probe", output});
  ASSERT_TRUE(probe);
  children_.push_back(*probe);
  EXPECT_EQ(process::waitForExit(*probe, 15000), 0);
  const std::string out = platform::testing::readFile(output);
  // Id 0 shows a fresh service: in the old one this test process was registered first, and the
  // probe would have come second.
  EXPECT_NE(out.find("Ostrelink Init finish, this->m_n_id = 0\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("gave up"), std::string::npos) << out;
  EXPECT_NE(out.find("result 0 count 2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("get 0\n"), std::string::npos) << out;

  const int64_t oldEnded = watch.lastSeenRunningUs();
  // A timeout of 0 allows no more waiting: by the time the probe has been served, the old service
  // must have exited.
  EXPECT_EQ(process::waitForExit(stopping, 0), 0);
  const Json updates = hubOnDesk("H1")["updates"];
  ASSERT_EQ(updates.size(), 1u);  // the flash ran to its end
  EXPECT_EQ(updates[0].value("result", 0), 1);
  const auto others = pirreltest::journalLinesOfOthers("hubbridge", stopping);
  ASSERT_FALSE(others.empty());  // the fresh service's enumeration and the probe's get
  for (const auto& line : others)
    EXPECT_GT(line.value("t", int64_t{0}), oldEnded) << line.dump();
}

TEST_F(OstrelProcess, MalformedRequestsAreRefusedBeforeTheyReachAHub) {
  startService(twoHubDesk());
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The pause lets bridge calls from the start-up settle before the journal is emptied, since any
  // line found after the bad requests counts as a failure.
  platform::clearJournal();
  auto s = stub();
  rpc::JobRecord get;
  get.vcpCode = 0x10;
  const std::string job = rpc::encodeJob(get);
  struct Identity {
    const char* name;
    std::string model, serial;
  } identities[] = {
      {"odd identity bytes", kNoModel, kH1.substr(1)},
      {"identity without its zero", kNoModel, kH1.substr(0, kH1.size() - 2)},
      {"empty model bytes", "", kH1},
  };
  for (const auto& id : identities) {
    {
      grpc::ClientContext context;
      pb::ProcessVCPRequest request;
      request.set_model_name(id.model);
      request.set_serial_number(id.serial);
      request.set_job(job);
      pb::ProcessVCPReply reply;
      EXPECT_EQ(s->ProcessVCP(&context, request, &reply).error_code(), grpc::StatusCode::INVALID_ARGUMENT) << id.name;
    }
    {
      grpc::ClientContext context;
      pb::MonitorRequest request;
      request.set_model_name(id.model);
      request.set_serial_number(id.serial);
      pb::TextReply reply;
      EXPECT_EQ(s->GetCapabilityString(&context, request, &reply).error_code(), grpc::StatusCode::INVALID_ARGUMENT)
          << id.name;
    }
    {
      grpc::ClientContext context;
      pb::QueryHubCommandRequest request;
      request.set_model_name(id.model);
      request.set_serial_number(id.serial);
      request.set_data("\x82\x01\x10"s);
      request.set_reply_length(11);
      pb::TextReply reply;
      EXPECT_EQ(s->QueryHubCommand(&context, request, &reply).error_code(), grpc::StatusCode::INVALID_ARGUMENT)
          << id.name;
    }
  }
  // One byte either side of the 28 a job record takes, and nothing at all.
  for (size_t size : {0u, 27u, 29u}) {
    grpc::ClientContext context;
    pb::ProcessVCPRequest request;
    request.set_model_name(kNoModel);
    request.set_serial_number(kH1);
    request.set_job(std::string(size, '\0'));
    pb::ProcessVCPReply reply;
    EXPECT_EQ(s->ProcessVCP(&context, request, &reply).error_code(), grpc::StatusCode::INVALID_ARGUMENT) << size;
  }
  // Two kinds of refusal: bytes or bank numbers that break the wire's form end the call with
  // INVALID_ARGUMENT, while a well-formed path that can't be used gives an OK status and the
  // single result -8.
  struct Firmware {
    const char* name;
    std::string path;
    int startBank, bankCount;
    bool malformed;  // else -8
  } firmware[] = {
      {"path without its zero", files_.file("fw.bin"), 0, 1, true},
      {"empty path bytes", "", 0, 1, true},
      {"start bank out of range", rpc::toNarrowWire(image("fw.bin", 16)), 65535, 1, true},
      {"bank count out of range", rpc::toNarrowWire(files_.file("fw.bin")), 0, -32769, true},
      {"path with an inner zero", files_.file("fw.bin") + "\0.txt\0"s, 0, 1, false},
      {"relative path", "fw.bin\0"s, 0, 1, false},
      {"missing file", rpc::toNarrowWire(files_.file("missing.bin")), 0, 1, false},
  };
  // The bank cases name a file that exists, made by image while the table is filled in order, so
  // the bank number is their one fault. The inner-zero path would also name that file if it were
  // cut at its first zero.
  for (const auto& f : firmware) {
    const FirmwareCall call = scalerUpdate(kH1, f.path, f.startBank, f.bankCount);
    if (f.malformed) {
      EXPECT_EQ(call.status.error_code(), grpc::StatusCode::INVALID_ARGUMENT) << f.name;
    } else {
      EXPECT_TRUE(call.status.ok()) << f.name;
      EXPECT_EQ(call.results, (std::vector<int>{-8})) << f.name;
    }
  }
  for (const auto& line : bridgeLines())
    ADD_FAILURE() << "reached the bridge: " << line.dump();

  int result = 1;
  ASSERT_TRUE(vcpGet(kH1, &result).ok());
  EXPECT_EQ(result, 0);  // and the service goes on
}

TEST_F(OstrelProcess, QueryHubCommandReturnsTheJobsBytesAndUnlistedMonitorsGetMinusTwo) {
  startService(twoHubDesk());
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  auto s = stub();
  grpc::ClientContext context;
  pb::QueryHubCommandRequest request;
  request.set_model_name(kNoModel);
  request.set_serial_number(kH2);
  request.set_delay_ms(100);
  request.set_data("\x82\x01\x10"s);
  request.set_reply_length(11);
  pb::TextReply reply;
  ASSERT_TRUE(s->QueryHubCommand(&context, request, &reply).ok());
  ASSERT_EQ(reply.result(), 0);
  ASSERT_TRUE(reply.has_text());
  EXPECT_EQ(reply.text().size(), 9u);  // the reply length less the address and the checksum

  int result = 0;
  rpc::JobRecord job;
  ASSERT_TRUE(vcpGet(rpc::toWideWire(L"AB12CD34EF56 "), &result, &job).ok());  // a trailing blank
  EXPECT_EQ(result, -2);
  EXPECT_EQ(job.vcpCode, 0x10);  // echoed unchanged
  // A gRPC client context serves one call, so the second call needs its own.
  grpc::ClientContext c2;
  pb::MonitorRequest text;
  text.set_model_name(kNoModel);
  text.set_serial_number(rpc::toWideWire(L"NOSUCHSERIAL"));
  pb::TextReply none;
  ASSERT_TRUE(s->GetCapabilityString(&c2, text, &none).ok());
  EXPECT_EQ(none.result(), -2);
  EXPECT_FALSE(none.has_text());
}

TEST_F(OstrelProcess, TwoQueuedUpdatesEachReportOnlyTheirOwnProgress) {
  Json desk = twoHubDesk();
  desk["usbHubs"][0]["firmware"]["durationMs"] = 20000;  // 200 ms at the tests' scale
  startService(desk);
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  const std::string path = rpc::toNarrowWire(image("fw.bin", 1000));
  auto first = std::async(std::launch::async, [&] { return scalerUpdate(kH1, path); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto second = std::async(std::launch::async, [&] { return scalerUpdate(kH1, path); });
  // Both results are collected before the loop body runs, so a failed ASSERT can't leave with an
  // update still going. Progress of the first update leaking into the second stream would put a
  // 1.0 ahead of smaller values and break the order or the count.
  for (const FirmwareCall& call : {first.get(), second.get()}) {
    ASSERT_TRUE(call.status.ok());
    EXPECT_EQ(call.results, (std::vector<int>{0}));
    ASSERT_FALSE(call.progress.empty());
    EXPECT_EQ(call.progress.back(), 1.0f);
    EXPECT_EQ(std::count(call.progress.begin(), call.progress.end(), 1.0f), 1);
    EXPECT_TRUE(std::is_sorted(call.progress.begin(), call.progress.end()));  // never another job's 1.0 first
  }
  EXPECT_EQ(hubOnDesk("H1")["updates"].size(), 2u);
}

TEST_F(OstrelProcess, ARefreshWaitingForAFlashDoesNotStallItsProgress) {
  Json desk = twoHubDesk();
  desk["usbHubs"][0]["firmware"]["durationMs"] = 40000;  // 400 ms at the tests' scale
  startService(desk);
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(550));  // the next refresh is not skipped
  const std::string path = rpc::toNarrowWire(image("fw.bin", 4096));
  auto flash = std::async(std::launch::async, [&] { return scalerUpdate(kH1, path); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Taken before the refresh is sent, about 50 ms into a 400 ms flash, which leaves most of the
  // flash for the count below.
  const auto refreshAsked = std::chrono::steady_clock::now();
  auto refresh = std::async(std::launch::async, [&] {
    grpc::ClientContext context;
    pb::Empty request;
    pb::ResultReply reply;
    return stub()->UpdateDisplay(&context, request, &reply).ok();
  });
  const FirmwareCall call = flash.get();
  const auto flashEnded = std::chrono::steady_clock::now();
  EXPECT_TRUE(refresh.get());
  ASSERT_TRUE(call.status.ok());
  EXPECT_EQ(call.results, (std::vector<int>{0}));
  // The refresh waits for the flash's end; meanwhile the progress goes on.
  const auto during = std::count_if(call.progressTimes.begin(), call.progressTimes.end(), [&](auto t) {
    // The 20 ms give the refresh time to reach the service, so that progress sent before it was
    // waiting does not count.
    return t > refreshAsked + std::chrono::milliseconds(20) && t < flashEnded;
  });
  EXPECT_GT(during, 3);
  EXPECT_TRUE(std::is_sorted(call.progress.begin(), call.progress.end()));
}

TEST_F(OstrelProcess, NoHubListsNothing) {
  // A desk without hubs is a success with a count of 0, not an error.
  startService(Json::object());
  ASSERT_TRUE(waitUntil([&] { return answers(); }));
  grpc::ClientContext context;
  pb::ClientRequest request;
  pb::AllDisplayEDIDReply reply;
  ASSERT_TRUE(stub()->GetAllDisplayEDID(&context, request, &reply).ok());
  EXPECT_EQ(reply.result(), 0);
  EXPECT_EQ(reply.count(), 0);
}

}  // namespace
}  // namespace ostrel
