#pragma once
// A scripted USB-hub service for tests: it serves the real interface on the
// real endpoint socket (platform::rpc::ServiceHost, so the endpoint lock, the
// 10-call limit and the socket permissions are those of a service), answers
// from a script and records every call with its parameters as they crossed
// the wire. Link `ostrelink_testserver`.
//
//   ostrelink::testing::TestServer server;
//   server.script([](auto& s) { s.monitors.push_back({{}, L"", L"AB12CD34EF56"}); });
//   ASSERT_TRUE(server.start());
//   Ostrelink client;            // finds "the service" running: registers
//   ... client calls ...
//   EXPECT_EQ(server.calls("ProcessVCP").size(), 1u);
//
// The service's image name: Ostrelink looks for a process named "Ostrel.exe"
// and starts one when there is none. With `answerToImageName` (the default)
// the server makes its own process answer to that name while it exists, so a
// client in the same process takes it for the running service and starts
// nothing; stop() keeps that, so a stopped server is "a service that does not
// answer". Only this simulated machine (same TAVIMO_RPC_DIR) sees the name.
//
// Monitor lookup is the service's: model name and serial number both equal,
// exactly; none gives -2. Thread-safe; handlers run on gRPC threads.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/rpc/wire.h"

namespace ostrelink::testing {

struct ScriptedMonitor {
  std::vector<unsigned char> edid;
  std::wstring modelName;
  std::wstring serialNumber;
  // VCP code -> {current, maximum}; a get of an unknown code gives -6, a set
  // stores the value (and adds the code with maximum 0).
  std::map<uint8_t, std::pair<int32_t, int32_t>> vcp;
  std::string capability = "(prot(monitor)type(lcd)vcp(10 12 C9))";  // sent as n + 1 bytes
  std::string scalerVersion = "1.0.3";
  std::string hubVersion = "0.2.1";
  std::vector<unsigned char> queryReply;  // answer of QueryHubCommand, as is
};

// One call as it crossed the wire.
struct RecordedCall {
  std::string procedure;  // "GetID", "Release", "ProcessVCP", ...
  int32_t processId = 0;  // GetID, Release
  int32_t clientId = 0;
  std::string modelNameWire, serialNumberWire;  // the exact bytes
  std::wstring modelName, serialNumber;         // decoded (empty when malformed)
  platform::rpc::JobRecord job;                 // ProcessVCP, as received
  std::string jobWire;
  std::string filePathWire;  // firmware procedures: the bytes, zero included
  std::string filePath;      // decoded
  int32_t wpAddrWire = 0, ppAddrWire = 0, startBankWire = 0, bankNumWire = 0;
  int32_t delayMs = 0, replyLength = 0;
  std::string data;  // SendHubCommand / QueryHubCommand
};

struct Script {
  std::vector<ScriptedMonitor> monitors;
  // Procedure name -> the result it answers instead (after recording the
  // call, with no effect). E.g. {"ProcessVCP", -6}, {"UpdateHubFirmware", -8}.
  std::map<std::string, int32_t> results;
  // Progress events of both firmware procedures, in order, then the result.
  std::vector<float> progress = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  int progressIntervalMs = 0;
  int callDelayMs = 0;  // every procedure waits this long before answering
  // Release applies the services' stop rule (platform/rpc/clientregistry.h):
  // when the caller is the only registered process that still runs, the
  // server stops listening.
  bool stopRule = false;
  // When set, every call appends "<pid> <procedure>" as a line to this file.
  std::string callLog;
  // When set, answers SendHubCommand and QueryHubCommand to a known monitor
  // (a forced result of `results` comes first): it gets the call as recorded
  // and gives the result and, for a query, the reply block in *reply
  // (instead of queryReply). Runs on a gRPC thread outside the server's
  // lock, so it may keep state of its own (behind its own lock).
  std::function<int32_t(const RecordedCall& call, std::vector<unsigned char>* reply)> hubCommand;
};

class TestServer {
 public:
  explicit TestServer(bool answerToImageName = true);
  ~TestServer();  // stops; gives the process its own name back
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // Changes the script under the server's lock (also while serving).
  void script(const std::function<void(Script&)>& change);

  // Serves on `endpoint` (default "Ostrelink"). False with *error when the
  // set-up fails (*status, if given, gets the set-up status, e.g. 1740).
  bool start(std::string* error = nullptr, int* status = nullptr, const std::string& endpoint = "Ostrelink");
  void stop();  // stops serving (not from a handler); idempotent
  bool serving() const;
  // Blocks until the stop rule (or stop()) has stopped the server.
  void waitUntilStopped();

  std::vector<RecordedCall> calls() const;
  std::vector<RecordedCall> calls(const std::string& procedure) const;
  void clearCalls();
  std::vector<int32_t> registeredProcesses() const;

  struct State;  // opaque: the server's script, records and host

 private:
  std::shared_ptr<State> state_;
  bool renamed_ = false;
  std::string previousName_;
};

}  // namespace ostrelink::testing
