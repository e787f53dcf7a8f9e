// Every procedure through the Ostrelink class against the scripted service
// in this process: what crosses the wire, what comes back, and the failures.
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hubcalls.h"
#include "ostrelink/Ostrelink.h"
#include "ostrelink/hubwire.h"
#include "ostrelink/testing/testserver.h"
#include "platform/process.h"
#include "platform/rpc/endpoint.h"
#include "platform/rpc/wire.h"
#include "platform/testing/testenv.h"

namespace {

using ostrelink::testing::RecordedCall;
using ostrelink::testing::ScriptedMonitor;
using ostrelink::testing::TestServer;
using Info = Ostrelink::DisplayEDIDInfo;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The values count up from 0 and wrap after 255 through the cast, so pattern(256) holds each byte
// value exactly once. A byte that is lost, swapped or taken as the end of a text (the very first
// one is 0) shows up in a plain comparison.
std::vector<unsigned char> pattern(size_t n) {
  std::vector<unsigned char> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i);
  return v;
}

ScriptedMonitor monitor(std::vector<unsigned char> edid, std::wstring model, std::wstring serial,
                        std::string capability) {
  ScriptedMonitor m;
  m.edid = std::move(edid);
  m.modelName = std::move(model);
  m.serialNumber = std::move(serial);
  m.capability = std::move(capability);
  m.vcp[0x10] = {50, 100};
  // 0x560F00 needs 23 bits, so a reply cut to 16 bits would come back as 0x0F00 and be noticed.
  m.vcp[0xC9] = {0x560F00, 0};
  return m;
}

// Each test gets a fresh server and a client connected to it. The first two monitors share the
// model name and differ in one trailing blank of the serial number, while the third has neither
// EDID nor model name. Tests change the server's state through script(), make a call through
// client, then read what the server recorded with calls().
class OstrelinkClient : public ::testing::Test {
 protected:
  void SetUp() override {
    server.script([](auto& s) {
      s.monitors = {monitor(pattern(256), L"KW32U", L"KWZ32U0067890", "0123456789"),
                    monitor(pattern(128), L"KW32U", L"KWZ32U0067890 ", "(blank)"),
                    monitor({}, L"", L"AB12CD34EF56", "(hub)")};
    });
    // Construction already talks to the service, so the server has to be up before the client
    // exists. A failed ASSERT here ends SetUp and gtest skips the test body, which would otherwise
    // use a null client.
    ASSERT_TRUE(server.start());
    ::testing::internal::CaptureStdout();
    client = std::make_unique<Ostrelink>();
    initOutput = ::testing::internal::GetCapturedStdout();
    // Construction has left its own traffic behind; clearing it lets the tests expect exact call
    // counts, such as one ProcessVCP or no call at all.
    server.clearCalls();
  }
  void TearDown() override {
    // The destructor sends Release, so the client goes first; against a stopped server it would
    // print an exception line. The reset does nothing when a test has already dropped the client.
    client.reset();
    server.stop();
  }

  // Copies the identity of a scripted monitor, which is how a call names its target. The read goes
  // through script() like the writes, because some tests call this from several threads while the
  // server answers. index must name an existing monitor, 0 to 2 in the default set.
  Info info(size_t index) {
    Info i;
    server.script([&](auto& s) {
      i.edid = s.monitors[index].edid;
      i.modelName = s.monitors[index].modelName;
      i.serialNumber = s.monitors[index].serialNumber;
    });
    return i;
  }

  TestServer server;
  std::unique_ptr<Ostrelink> client;
  std::string initOutput;
};

TEST_F(OstrelinkClient, ConstructionRegistersThisProcessOnce) {
  EXPECT_EQ(initOutput, "Ostrelink Init finish, this->m_n_id = 0\r\n");
  EXPECT_THAT(server.registeredProcesses(), ElementsAre(platform::process::currentProcessId()));
  // The server in this process is the service: nothing was started.
  EXPECT_EQ(platform::process::imageName(platform::process::currentProcessId()), std::string("Ostrel.exe"));
  for (int pid : platform::rpc::peerProcessIds())
    EXPECT_TRUE(pid == platform::process::currentProcessId() ||
                platform::process::imageName(pid) != std::string("Ostrel.exe"));
  EXPECT_EQ(client->Version(), "1.0.0.7");
  EXPECT_TRUE(server.calls().empty());  // Version makes no call
}

TEST_F(OstrelinkClient, ReleaseNamesTheCallersProcess) {
  client.reset();
  const auto releases = server.calls("Release");
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0].processId, platform::process::currentProcessId());
}

TEST_F(OstrelinkClient, GetAllDisplayEDIDCarriesEveryMonitorExactly) {
  std::vector<Info> out(3);  // emptied first
  ASSERT_EQ(client->GetAllDisplayEDID(out), 0);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].edid, pattern(256));  // whole, nothing added
  EXPECT_EQ(out[0].serialNumber, L"KWZ32U0067890");
  EXPECT_EQ(out[1].edid, pattern(128));
  EXPECT_EQ(out[1].serialNumber, L"KWZ32U0067890 ");  // the blank is kept
  EXPECT_TRUE(out[2].edid.empty());
  EXPECT_EQ(out[2].modelName, L"");
  EXPECT_EQ(out[2].serialNumber, L"AB12CD34EF56");
  const auto calls = server.calls("GetAllDisplayEDID");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].clientId, 0);

  // Having no monitors is a success, not an error: the result stays 0 and the three entries from
  // the first call have to disappear.
  server.script([](auto& s) { s.monitors.clear(); });
  EXPECT_EQ(client->GetAllDisplayEDID(out), 0);
  EXPECT_TRUE(out.empty());
}

TEST_F(OstrelinkClient, IdentitiesTravelAsExactCodeUnits) {
  // The output starts as "untouched" and keeps that text when the identity matches no monitor
  // (-2). Expected texts are built with an explicit length because the zero belongs to them: ten
  // digits plus the zero make 11, where a plain literal would stop before it.
  struct Case {
    const char* name;
    std::wstring model, serial;
    int result;
    std::string capability;  // expected output, terminating zero included
  } cases[] = {
      {"exact", L"KW32U", L"KWZ32U0067890", 0, std::string("0123456789\0", 11)},
      {"trailing blank is another monitor", L"KW32U", L"KWZ32U0067890 ", 0, std::string("(blank)\0", 8)},
      {"case differs", L"kw32u", L"KWZ32U0067890", -2, "untouched"},
      {"blank inside", L"KW32U", L"KWZ32U 0067890", -2, "untouched"},
      {"empty model name", L"", L"AB12CD34EF56", 0, std::string("(hub)\0", 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.clearCalls();
    Info i;
    i.modelName = c.model;
    i.serialNumber = c.serial;
    std::string out = "untouched";
    EXPECT_EQ(client->GetCapabilityString(i, out), c.result);
    EXPECT_EQ(out, c.capability);
    const auto calls = server.calls("GetCapabilityString");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].modelNameWire, platform::rpc::toWideWire(c.model));
    // Two bytes per code unit with one zero unit at the end, whatever the width of wchar_t: the 13
    // characters of KWZ32U0067890 take 28 bytes, and with the trailing blank 30.
    EXPECT_EQ(calls[0].serialNumberWire.size(), (c.serial.size() + 1) * 2);
    EXPECT_EQ(calls[0].serialNumberWire.substr(calls[0].serialNumberWire.size() - 2), std::string(2, '\0'));
    EXPECT_EQ(calls[0].serialNumber, c.serial);
  }
}

TEST_F(OstrelinkClient, CapabilityOfNCharactersComesBackAsNPlusOne) {
  // An empty text still yields one character, the zero, and 4000 yields 4001. The size is asserted
  // before back() is called, since back() on an empty string is undefined.
  for (size_t n : {0u, 1u, 10u, 4000u}) {
    const std::string text(n, 'x');
    server.script([&](auto& s) { s.monitors[0].capability = text; });
    Info i = info(0);
    std::string out;
    ASSERT_EQ(client->GetCapabilityString(i, out), 0);
    ASSERT_EQ(out.size(), n + 1) << n;
    EXPECT_EQ(out.back(), '\0');
    EXPECT_EQ(out.substr(0, n), text);
  }
}

TEST_F(OstrelinkClient, VersionsAreCountedTexts) {
  Info i = info(0);
  std::string scaler, hub;
  EXPECT_EQ(client->GetScalerVersion(i, scaler), 0);
  EXPECT_EQ(client->GetHubVersion(i, hub), 0);
  EXPECT_EQ(scaler, std::string("1.0.3\0", 6));
  EXPECT_EQ(hub, std::string("0.2.1\0", 6));
}

TEST_F(OstrelinkClient, UpdateDisplayAsksTheServiceOnce) {
  ::testing::internal::CaptureStdout();
  client->UpdateDisplay();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(server.calls("UpdateDisplay").size(), 1u);
  EXPECT_EQ(server.calls().size(), 1u);
}

TEST_F(OstrelinkClient, ProcessVCPSendsTheJobAndTakesTheReplyBack) {
  Info i = info(0);
  Ostrelink::JobData set;
  // Operation 1 writes: the read further down gets 70 instead of the scripted 50. A job left at
  // its defaults, like get, reads.
  set.operation = 1;
  set.value = 70;
  set.retryDelayMs = 40;
  set.retryCount = 5;
  set.vcpCode = 0x10;
  set.verifyCode = 0x10;
  set.verify = true;
  ASSERT_EQ(client->ProcessVCP(i, set), 0);
  const auto calls = server.calls("ProcessVCP");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].jobWire.size(), platform::rpc::kJobRecordSize);
  const auto& job = calls[0].job;
  EXPECT_EQ(job.reserved, 0);
  EXPECT_EQ(job.operation, 1);
  EXPECT_EQ(job.value, 70);
  EXPECT_EQ(job.retryDelayMs, 40);
  EXPECT_EQ(job.retryCount, 5);
  EXPECT_EQ(job.vcpCode, 0x10);
  EXPECT_EQ(job.verifyCode, 0x10);
  EXPECT_EQ(job.verify, 1);

  Ostrelink::JobData get;
  get.vcpCode = 0x10;
  ASSERT_EQ(client->ProcessVCP(i, get), 0);
  EXPECT_EQ(get.value, 70);
  EXPECT_EQ(get.maximum, 100);
  // The job is reused with 70 and 100 still in it from the last reply, so the maximum of 0 shows
  // that a reply overwrites old contents even with zeros.
  get.vcpCode = 0xC9;
  ASSERT_EQ(client->ProcessVCP(i, get), 0);
  EXPECT_EQ(get.value, 0x560F00);
  EXPECT_EQ(get.maximum, 0);
  EXPECT_FALSE(get.verify);
}

TEST_F(OstrelinkClient, TheServiceCodesPassThroughUnchanged) {
  Info i = info(0);
  Info unknown = i;
  // A blank added to the serial number alone would name the second monitor, which exists; the
  // changed model name makes the identity really unknown.
  unknown.serialNumber += L" ";
  unknown.modelName = L"KW27Q";
  Ostrelink::JobData job;
  job.operation = 7;
  job.value = 12;
  EXPECT_EQ(client->ProcessVCP(i, job), -4);
  EXPECT_EQ(job.value, 12);  // echoed
  job.operation = 0;
  job.vcpCode = 0x62;
  EXPECT_EQ(client->ProcessVCP(i, job), -6);
  // The same code that gave -6 on a known monitor gives -2 here, so an unknown monitor takes
  // precedence over an unknown VCP code.
  EXPECT_EQ(client->ProcessVCP(unknown, job), -2);
  std::string text = "kept";
  EXPECT_EQ(client->GetScalerVersion(unknown, text), -2);
  EXPECT_EQ(text, "kept");
  server.script([](auto& s) {
    s.results["UpdateHubFirmware"] = -8;
    s.results["GetHubVersion"] = -6;
  });
  EXPECT_EQ(client->GetHubVersion(i, text), -6);
  EXPECT_EQ(text, "kept");
  platform::testing::TempDir dir;
  std::string path = dir.file("hub.bin");
  // The file has to exist, otherwise the client answers -7 by itself and the scripted -8 is never
  // seen.
  ASSERT_TRUE(platform::testing::writeFile(path, "image"));
  EXPECT_EQ(client->UpdateHubFirmware(i, path, nullptr), -8);
}

TEST_F(OstrelinkClient, ScalerFirmwareParametersCrossBitForBit) {
  platform::testing::TempDir dir;
  ASSERT_TRUE(platform::testing::writeFile(dir.file("scaler.bin"), "image"));
  // Values with the top bit set are the ones that change if a signed type is widened on the way,
  // for example 0xFFFF turning into 0xFFFFFFFF; the last row has distinct digits to expose swapped
  // halves or fields.
  const Ostrelink::ScalerUpdateParam cases[] = {
      {0, 1, 0, 1},
      {0xFFFFFFFFul, 0x80000000ul, 0xFFFF, 0x8000},
      {0x12345678ul, 0x9ABCDEF0ul, 0x7FFF, 0xFFFE},
  };
  Info i = info(0);
  std::string path = dir.file("scaler.bin");
  for (auto param : cases) {
    server.clearCalls();
    ASSERT_EQ(client->UpdateScalerFirmware(i, path, param, nullptr), 0);
    const auto calls = server.calls("UpdateScalerFirmware");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(ostrelink::addressFromWire(calls[0].wpAddrWire), param.dw_wp_addr);
    EXPECT_EQ(ostrelink::addressFromWire(calls[0].ppAddrWire), param.dw_pp_addr);
    EXPECT_EQ(ostrelink::bankFromWire(calls[0].startBankWire), param.w_start_bank);
    EXPECT_EQ(ostrelink::bankFromWire(calls[0].bankNumWire), param.w_bank_num);
  }
  EXPECT_EQ(ostrelink::bankToWire(0xFFFF), -1);  // start bank 0xFFFF is the same 16 bits
  // 0x10000 needs a 17th bit and is refused; cutting it to 16 bits would turn it into bank 0.
  EXPECT_FALSE(ostrelink::bankFromWire(0x10000));
}

TEST_F(OstrelinkClient, ARelativeFirmwarePathIsSentAsTheCallersFile) {
  platform::testing::TempDir dir;
  ASSERT_TRUE(platform::testing::writeFile(dir.file("hub.bin"), "image"));
  char previous[4096];
  ASSERT_TRUE(::getcwd(previous, sizeof previous));
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  Info i = info(2);
  std::string path = "hub.bin";
  const int result = client->UpdateHubFirmware(i, path, nullptr);
  // The working directory belongs to the whole process, so it is restored before the result is
  // asserted; a failed update then cannot leave later tests in the temporary directory.
  ASSERT_EQ(::chdir(previous), 0);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(path, "hub.bin");  // the caller's string is left alone
  const auto calls = server.calls("UpdateHubFirmware");
  ASSERT_EQ(calls.size(), 1u);
  // Symbolic links in the temporary path are resolved here so both sides use the same spelling.
  // With a null second argument realpath allocates the result, which has to be freed.
  char* real = ::realpath(dir.file("hub.bin").c_str(), nullptr);
  ASSERT_TRUE(real);
  EXPECT_EQ(calls[0].filePath, real);
  EXPECT_EQ(calls[0].filePathWire, std::string(real) + '\0');
  ::free(real);
}

TEST_F(OstrelinkClient, ProgressArrivesOnTheCallingThreadBeforeTheCallReturns) {
  platform::testing::TempDir dir;
  std::string path = dir.file("fw.bin");
  ASSERT_TRUE(platform::testing::writeFile(path, "image"));
  Info i = info(0);
  for (bool scaler : {true, false}) {
    SCOPED_TRACE(scaler ? "scaler" : "hub");
    std::vector<float> seen;
    bool returned = false, sameThread = true, beforeReturn = true;
    const auto caller = std::this_thread::get_id();
    // The captures are references, so the locals are updated even if the function object is
    // copied. returned is set right after the call, which makes a late report visible.
    auto progress = [&](float p) {
      seen.push_back(p);
      sameThread = sameThread && std::this_thread::get_id() == caller;
      beforeReturn = beforeReturn && !returned;
    };
    Ostrelink::ScalerUpdateParam param;
    const int result = scaler ? client->UpdateScalerFirmware(i, path, param, progress)
                              : client->UpdateHubFirmware(i, path, progress);
    returned = true;
    EXPECT_EQ(result, 0);
    EXPECT_THAT(seen, ElementsAre(0.0f, 0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_TRUE(sameThread);
    EXPECT_TRUE(beforeReturn);
  }
}

TEST_F(OstrelinkClient, TwoUpdatesAtOnceEachReportToTheirOwnFunction) {
  server.script([](auto& s) {
    // Ten reports 3 ms apart give the two updates time to overlap.
    s.progressIntervalMs = 3;
    s.progress = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
  });
  platform::testing::TempDir dir;
  std::string path = dir.file("fw.bin");
  ASSERT_TRUE(platform::testing::writeFile(path, "image"));
  // Reports arrive on the thread that made the call, so each vector has one writer and needs no
  // lock; it is read after the join.
  std::vector<float> scalerSeen, hubSeen;
  int scalerResult = -100, hubResult = -100;
  std::thread scaler([&] {
    Info i = info(0);
    Ostrelink::ScalerUpdateParam param;
    std::string p = path;
    scalerResult = client->UpdateScalerFirmware(i, p, param, [&](float v) { scalerSeen.push_back(v); });
  });
  std::thread hub([&] {
    Info i = info(2);
    std::string p = path;
    hubResult = client->UpdateHubFirmware(i, p, [&](float v) { hubSeen.push_back(v); });
  });
  scaler.join();
  hub.join();
  EXPECT_EQ(scalerResult, 0);
  EXPECT_EQ(hubResult, 0);
  const std::vector<float> expected = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
  EXPECT_EQ(scalerSeen, expected);
  EXPECT_EQ(hubSeen, expected);
}

TEST_F(OstrelinkClient, AMissingFirmwareFileGivesMinusSevenWithoutACall) {
  Info i = info(0);
  Ostrelink::ScalerUpdateParam param;
  bool called = false;
  std::string missing = "/nonexistent/firmware.bin", empty;
  EXPECT_EQ(client->UpdateScalerFirmware(i, missing, param, [&](float) { called = true; }), -7);
  EXPECT_EQ(client->UpdateHubFirmware(i, missing, [&](float) { called = true; }), -7);
  EXPECT_EQ(client->UpdateHubFirmware(i, empty, nullptr), -7);
  EXPECT_FALSE(called);
  EXPECT_TRUE(server.calls().empty());
}

TEST_F(OstrelinkClient, AStoppedServiceGivesMinusOneAndTheExceptionLine) {
  Info i = info(0);
  server.stop();  // still "running" by name, no longer answering
  Ostrelink::JobData job;
  job.value = 33;
  std::string text = "kept";
  // Two stale entries, because GetAllDisplayEDID empties its output even when the call fails,
  // while the job and the text keep their contents.
  std::vector<Info> list(2);
  platform::testing::TempDir dir;
  std::string path = dir.file("fw.bin");
  ASSERT_TRUE(platform::testing::writeFile(path, "image"));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(client->ProcessVCP(i, job), -1);
  EXPECT_EQ(client->GetCapabilityString(i, text), -1);
  EXPECT_EQ(client->GetAllDisplayEDID(list), -1);
  EXPECT_EQ(client->UpdateHubFirmware(i, path, nullptr), -1);
  client->UpdateDisplay();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "ProcessVCP RPC Exception 1722\n"
            "GetCapabilityString RPC Exception 1722\n"
            "GetAllDisplayEDID RPC Exception 1722\n"
            "UpdateHubFirmware RPC Exception 1722\n"
            "UpdateDisplay RPC Exception 1722\n");
  EXPECT_EQ(job.value, 33);
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(list.empty());
  ::testing::internal::CaptureStdout();
  client.reset();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Release RPC Exception 1722\n");
}

TEST_F(OstrelinkClient, RawScalerCommandsCarryTheirBytesExactly) {
  const std::vector<unsigned char> reply = {0x6E, 0x00, 0xFF, 0x12};
  server.script([&](auto& s) { s.monitors[2].queryReply = reply; });
  Info i = info(2);
  const std::vector<unsigned char> data = {0x51, 0x00, 0xFF, 0x80, 0x00};
  int result = -100;
  // Two results are involved: the return value says whether the call got through, and result
  // receives the service's own code. The initial -100 marks a result that was never written.
  ASSERT_EQ(ostrelink::detail::sendHubCommand(0, i, 50, data, &result), 0);
  EXPECT_EQ(result, 0);
  std::vector<unsigned char> got;
  ASSERT_EQ(ostrelink::detail::queryHubCommand(0, i, 20, data, 6, &got, &result), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(got, reply);
  const auto calls = server.calls();
  ASSERT_EQ(calls.size(), 2u);
  for (const auto& c : calls) EXPECT_EQ(c.data, std::string(data.begin(), data.end()));
  EXPECT_EQ(calls[0].delayMs, 50);
  EXPECT_EQ(calls[1].delayMs, 20);
  EXPECT_EQ(calls[1].replyLength, 6);
  Info unknown = i;
  unknown.serialNumber = L"nobody";
  got.clear();
  // The call itself succeeds with 0 although the monitor is unknown; the -2 arrives through
  // result, and got stays empty.
  ASSERT_EQ(ostrelink::detail::queryHubCommand(0, unknown, 0, data, 6, &got, &result), 0);
  EXPECT_EQ(result, -2);
  EXPECT_TRUE(got.empty());
}

TEST_F(OstrelinkClient, ManyWorkersAtOnceShareTheObject) {
  std::atomic<int> failures{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 12; ++w)
    workers.emplace_back([&, w] {
      // Workers alternate between the two monitors that differ in a blank. Both have the maximum
      // 100, so the check below holds for either.
      Info i = info(w % 2);
      for (int k = 0; k < 20; ++k) {
        Ostrelink::JobData job;
        job.vcpCode = 0x10;
        if (client->ProcessVCP(i, job) != 0 || job.maximum != 100) ++failures;
      }
    });
  for (auto& t : workers) t.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(server.calls("ProcessVCP").size(), 240u);
  EXPECT_TRUE(server.calls("GetID").empty());  // nobody registered again
}

}  // namespace
