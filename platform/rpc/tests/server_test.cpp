#include "platform/rpc/server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <grpcpp/client_context.h>
#include <gtest/gtest.h>

#include "platform/rpc/client.h"
#include "probe.grpc.pb.h"

namespace platform::rpc {
namespace {

using namespace std::chrono_literals;
using tavimo::rpctest::Empty;
using tavimo::rpctest::HoldReply;
using tavimo::rpctest::HoldRequest;
using tavimo::rpctest::Probe;

// Counts the calls inside its handlers through the host's limit.
class ProbeService final : public Probe::Service {
 public:
  explicit ProbeService(ServiceHost& host) : host_(host) {}
  grpc::Status Hold(grpc::ServerContext* context, const HoldRequest* request, HoldReply* reply) override {
    auto slot = host_.calls().enter();
    const int now = ++inside_;
    int seen = most_.load();
    while (now > seen && !most_.compare_exchange_weak(seen, now)) {
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(request->ms());
    while (std::chrono::steady_clock::now() < until && !context->IsCancelled() && !gateOpen)
      std::this_thread::sleep_for(2ms);
    reply->set_inside(now);
    --inside_;
    return grpc::Status::OK;
  }
  grpc::Status Stop(grpc::ServerContext*, const Empty*, Empty*) override {
    auto slot = host_.calls().enter();
    stopResult = host_.stopListening();
    return grpc::Status::OK;
  }
  std::atomic<int> inside_{0}, most_{0};
  std::atomic<bool> gateOpen{false};  // ends every hold at once
  std::atomic<int> stopResult{-1};

 private:
  ServiceHost& host_;
};

grpc::Status hold(int ms, HoldReply* reply = nullptr) {
  int status = -1;
  auto ch = channel("Probe", &status);
  if (!ch) return grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "refused");
  auto stub = Probe::NewStub(ch);
  grpc::ClientContext context;
  HoldRequest request;
  request.set_ms(ms);
  HoldReply local;
  return stub->Hold(&context, request, reply ? reply : &local);
}

struct Served {
  ServiceHost host;
  ProbeService service{host};
  Served() {
    EXPECT_EQ(host.useEndpoint("Probe"), kOk);
    EXPECT_EQ(host.registerService(&service), kOk);
    EXPECT_EQ(host.start(), kOk);
  }
};

TEST(RpcServer, SetUpStepsInOrder) {
  ServiceHost host;
  ProbeService service(host);
  EXPECT_EQ(host.start(), kNotListening);  // no endpoint yet
  EXPECT_EQ(host.useEndpoint("Probe"), kOk);
  EXPECT_EQ(host.useEndpoint("Probe"), kAlreadyListening);
  EXPECT_EQ(host.registerService(nullptr), kCallFailed);
  EXPECT_EQ(host.registerService(&service), kOk);
  EXPECT_EQ(host.registerService(&service), kAlreadyRegistered);
  EXPECT_EQ(host.start(), kOk);
  EXPECT_EQ(host.start(), kAlreadyListening);
  struct stat st {};
  ASSERT_EQ(::lstat(host.path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(hold(0).ok());
}

TEST(RpcServer, AHandlerStopsTheServerAfterAnswering) {
  Served s;
  std::atomic<int> waited{-1};
  std::thread waiter([&] { waited = s.host.wait(); });
  auto stub = Probe::NewStub(channel("Probe"));
  grpc::ClientContext context;
  Empty in, out;
  const grpc::Status status = stub->Stop(&context, in, &out);
  EXPECT_TRUE(status.ok()) << status.error_message();
  waiter.join();
  EXPECT_EQ(waited, kOk);
  EXPECT_EQ(s.service.stopResult, kOk);
  EXPECT_FALSE(s.host.listening());
  EXPECT_EQ(s.host.stopListening(), kNotListening);
  // The socket is gone: the next call fails as a call to a stopped service.
  EXPECT_NE(::access(s.host.path().c_str(), F_OK), 0);
  const grpc::Status after = hold(0);
  EXPECT_EQ(exceptionCode(after), kServerUnavailable) << after.error_message();
}

TEST(RpcServer, ASecondInstanceCannotTakeALiveEndpoint) {
  Served first;
  ServiceHost second;
  std::string error;
  EXPECT_EQ(second.useEndpoint("Probe", &error), kDuplicateEndpoint);
  EXPECT_EQ(second.start(), kNotListening);
  EXPECT_TRUE(hold(0).ok());  // the first still serves
  first.host.shutdown();
  ServiceHost third;
  ProbeService service(third);
  EXPECT_EQ(third.useEndpoint("Probe"), kOk);  // free again once released
}

TEST(RpcServer, AtMostTenCallsRunAtOnceAndTheEleventhWaits) {
  Served s;
  ASSERT_TRUE(hold(0).ok());  // connected before the burst
  std::vector<std::thread> callers;
  std::atomic<int> ok{0};
  // The holds last until the gate opens, so the ten overlap however slowly
  // the callers get going on a busy machine.
  for (int i = 0; i < 11; ++i)
    callers.emplace_back([&] {
      if (hold(30000).ok()) ++ok;
    });
  // Wait until the ten slots are taken, then check that the eleventh is held off.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (s.host.calls().inside() < 10 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(s.host.calls().inside(), 10);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(s.host.calls().inside(), 10);
  EXPECT_EQ(s.service.most_, 10);
  s.service.gateOpen = true;
  for (auto& t : callers) t.join();
  EXPECT_EQ(ok, 11);  // none refused
  EXPECT_EQ(s.service.most_, 10);
}

TEST(RpcServer, ShutdownCancelsAHandlerThatPolls) {
  Served s;
  s.host.setShutdownGrace(20ms);
  std::thread caller([] { hold(60000); });
  while (s.service.inside_ == 0) std::this_thread::sleep_for(1ms);
  const auto started = std::chrono::steady_clock::now();
  s.host.shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  caller.join();
}

TEST(RpcClient, TheChannelReachesAServiceStartedAfterIt) {
  EXPECT_EQ(exceptionCode(hold(0)), kServerUnavailable);
  Served s;
  // Within a few back-off rounds of ~100 ms.
  const auto started = std::chrono::steady_clock::now();
  grpc::Status status;
  while (!(status = hold(0)).ok() && std::chrono::steady_clock::now() - started < 3s)
    std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(status.ok());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  EXPECT_EQ(channel("Probe").get(), channel("Probe").get());  // one per process
}

TEST(RpcClient, ChannelToAnInvalidOrForeignEndpointIsRefused) {
  int status = 0;
  EXPECT_EQ(channel("../Probe", &status), nullptr);
  EXPECT_EQ(status, kInvalidEndpointFormat);
  ASSERT_EQ(prepareSocketDirectory(), kOk);
  ASSERT_EQ(::chmod(socketDirectory().c_str(), 0777), 0);
  EXPECT_EQ(channel("Probe", &status), nullptr);
  EXPECT_EQ(status, kAccessDenied);
  ASSERT_EQ(::chmod(socketDirectory().c_str(), 0700), 0);
}

TEST(RpcClient, ExceptionCodesOfFailedCalls) {
  const std::pair<grpc::StatusCode, int> cases[] = {
      {grpc::StatusCode::OK, kOk},
      {grpc::StatusCode::UNAVAILABLE, kServerUnavailable},
      {grpc::StatusCode::CANCELLED, kCallCancelled},
      {grpc::StatusCode::DEADLINE_EXCEEDED, kTimeout},
      {grpc::StatusCode::PERMISSION_DENIED, kAccessDenied},
      {grpc::StatusCode::UNIMPLEMENTED, kProcnumOutOfRange},
      {grpc::StatusCode::INVALID_ARGUMENT, kBadStubData},
      {grpc::StatusCode::INTERNAL, kCallFailed},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(exceptionCode(grpc::Status(code, "")), expected) << code;
}

}  // namespace
}  // namespace platform::rpc
