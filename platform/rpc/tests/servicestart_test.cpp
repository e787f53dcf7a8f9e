#include "platform/rpc/servicestart.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/process.h"
#include "platform/rpc/endpoint.h"

namespace platform::rpc {
namespace {

using namespace std::chrono_literals;

// A starter whose registration answers after `failures` failed tries, and
// that notes what it reported.
struct Recorder {
  int failures = 0;
  int registrations = 0;
  std::vector<int> counters;
  int gaveUp = 0;
  int startFailures = 0;
  int registered = 0;

  ServiceStarter::Hooks hooks() {
    ServiceStarter::Hooks h;
    h.registerOnce = [this](ServiceStarter::Clock::time_point) { return ++registrations > failures; };
    h.onRetry = [this](int counter) { counters.push_back(counter); };
    h.onGiveUp = [this](int, std::chrono::milliseconds) { ++gaveUp; };
    h.onStartFailed = [this](const std::string&, const std::string&) { ++startFailures; };
    h.onRegistered = [this] { ++registered; };
    return h;
  }
};

std::string ownImage() { return process::imageName(process::currentProcessId()).value_or(""); }

TEST(RpcServiceStart, TryCountersRunFrom1To199ThenFrom0AfterEachRenewal) {
  Recorder r;
  r.failures = 250;
  ServiceStarter starter({{ownImage()}, "no-such-service-program", "StarterProbe"}, r.hooks());
  ASSERT_TRUE(starter.startAndRegister(kFirstStartBound));
  ASSERT_EQ(r.counters.size(), 250u);
  for (size_t i = 0; i < r.counters.size(); ++i) EXPECT_EQ(r.counters[i], static_cast<int>((i + 1) % 200)) << i;
  EXPECT_EQ(r.registered, 1);
  EXPECT_EQ(r.startFailures, 0);  // the service (this process) runs: nothing was started
}

TEST(RpcServiceStart, TheRegistrationHoldsWhileItsServiceProcessRuns) {
  Recorder r;
  ServiceStarter starter({{"Elsewhere.exe", ownImage()}, "no-such-service-program", "StarterProbe"}, r.hooks());
  ASSERT_TRUE(starter.ensure(kFirstStartBound));
  EXPECT_EQ(starter.servicePid(), process::currentProcessId());
  EXPECT_TRUE(starter.ensure(kLaterStartBound));
  EXPECT_EQ(r.registrations, 1);  // no second registration
  EXPECT_TRUE(starter.takeRegistration());
  EXPECT_FALSE(starter.takeRegistration());  // released once
  EXPECT_TRUE(starter.ensure(kLaterStartBound));
  EXPECT_EQ(r.registrations, 2);
}

TEST(RpcServiceStart, AProgramThatCannotStartGivesUpAfterASecond) {
  Recorder r;
  r.failures = 1000000;
  ServiceStarter starter({{"NoSuchService.exe"}, "no-such-service-program", "StarterProbe"}, r.hooks());
  const auto began = std::chrono::steady_clock::now();
  EXPECT_FALSE(starter.startAndRegister(kFirstStartBound));
  const auto took = std::chrono::steady_clock::now() - began;
  EXPECT_GE(took, 1s);
  EXPECT_LT(took, kFirstStartBound);
  EXPECT_EQ(r.startFailures, 1);
  EXPECT_EQ(r.gaveUp, 1);
  EXPECT_EQ(r.registered, 0);
  EXPECT_EQ(starter.servicePid(), 0);
  EXPECT_FALSE(starter.takeRegistration());
}

// A found process that never answers (this one, by its name) gets a service
// started beside it only when it does not hold the endpoint: one that holds it
// is a service still finishing its last job, and a second instance beside it
// would drive the same devices. Waited for, it makes the start-and-register
// end with its bound.
TEST(RpcServiceStart, AFoundProcessThatDoesNotAnswerGetsOneBesideItOnlyWhenItDoesNotHoldTheEndpoint) {
  struct Case {
    bool endpointHeld;
    int startsTried;
  };
  for (const Case c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.endpointHeld ? "endpoint held" : "endpoint free");
    EndpointLock lock;
    if (c.endpointHeld) {
      ASSERT_EQ(lock.acquire("StarterProbe"), kOk);
    }
    EXPECT_EQ(endpointHeld("StarterProbe"), c.endpointHeld);
    Recorder r;
    r.failures = 1000000;
    ServiceStarter starter({{ownImage()}, "no-such-service-program", "StarterProbe"}, r.hooks());
    EXPECT_FALSE(starter.startAndRegister(1500ms));
    EXPECT_EQ(r.startFailures, c.startsTried);  // the program cannot start: a try shows as a failure
    EXPECT_EQ(r.gaveUp, 1);
  }
}

}  // namespace
}  // namespace platform::rpc
