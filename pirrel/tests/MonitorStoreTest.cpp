// The monitor store and its workers, in process, on a desk.
#include "MonitorStore.h"

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "Rotation.h"
#include "platform/testing/testenv.h"
#include "support/PirrelTestDesk.h"

namespace pirrel {
namespace {

using namespace pirreltest;
using platform::testing::ScopedDesk;
namespace mc = platform::monitorconfig;

// The defaults give id "A", model "KW27Q Series" and serial "KWZ27Q0012345", which the lookups
// below spell out.
TestMonitor monitorA() { return TestMonitor{}; }
// Differs from A in identity and size only; its VCP values stay the defaults, such as 50 for 0x10
// and 40 for 0x12.
TestMonitor monitorB() {
  TestMonitor m;
  m.id = "B";
  m.model = "KW32U Series";
  m.serial = "KWZ32U0067890";
  m.productCode = 0x3201;
  m.width = 3840;
  m.height = 2160;
  return m;
}

// 7 and 9 are marks: a get that succeeds overwrites them, one that fails leaves them to be seen.
VcpJob getJob(uint8_t code) {
  VcpJob job;
  job.operation = 0;
  job.vcpCode = code;
  job.value = 7;
  job.maximum = 9;
  return job;
}

// Verification reads the same code that was written, so a verified set compares the value with its
// own feature.
VcpJob setJob(uint8_t code, int value, bool verify = false, int retryCount = 0, int retryDelayMs = 0) {
  VcpJob job;
  job.operation = 1;
  job.vcpCode = code;
  job.verifyCode = code;
  job.value = value;
  job.verify = verify;
  job.retryCount = retryCount;
  job.retryDelayMs = retryDelayMs;
  return job;
}

// A physical-monitor handle of the desk's first display, for RunJob.
struct FirstMonitor {
  std::vector<mc::PhysicalMonitor> handles;
  // Leaves the list empty when there is no display or its monitors cannot be opened; handle() then
  // throws out of at(0) instead of handing out a bad handle.
  FirstMonitor() {
    auto monitors = platform::displays::enumDisplayMonitors();
    if (monitors.empty()) return;
    auto got = mc::getPhysicalMonitors(monitors[0], 1);
    if (got) handles = *got;
  }
  // The tests declare this after the desk, so the handles are released while the desk still
  // exists.
  ~FirstMonitor() { mc::destroyPhysicalMonitors(handles); }
  mc::PhysicalMonitorHandle handle() const { return handles.at(0).handle; }
};

TEST(PirrelEnumeration, FirstMonitorOfEachAdapterWithIdentityFallbacks) {
  TestMonitor clone = monitorB();
  clone.id = "B2";
  TestMonitor modelless = monitorB();
  modelless.id = "C";
  // With no model and no serial in the EDID, the record must fall back to the device description
  // and the BIOS serial number.
  modelless.model = "";
  modelless.serial = "";
  modelless.description = "Generic Non-PnP Monitor";
  TestMonitor off = monitorA();
  off.id = "D";
  off.active = false;
  ScopedDesk desk(deskWith({{monitorA()}, {monitorB(), clone}, {modelless}, {off}}));
  platform::editDesk([](Json& d) {
    // Being attached is enough to be listed, so the inactive monitor has to be detached as well
    // before it drops out.
    d["adapters"][3]["monitors"][0]["attached"] = false;
    return true;
  });

  const auto records = EnumerateMonitors();
  ASSERT_EQ(records.size(), 3u);  // the clone and the unplugged monitor are not listed
  EXPECT_EQ(records[0].modelName, L"KW27Q Series");
  EXPECT_EQ(records[0].serialNumber, L"KWZ27Q0012345");
  EXPECT_EQ(records[0].gdiDeviceName, L"\\\\.\\DISPLAY1");
  // 128 bytes is the length of one EDID base block.
  EXPECT_EQ(records[0].edid.size(), 128u);
  EXPECT_EQ(records[1].modelName, L"KW32U Series");
  EXPECT_EQ(records[1].gdiDeviceName, L"\\\\.\\DISPLAY2");
  EXPECT_EQ(records[2].modelName, L"Generic Non-PnP Monitor");
  EXPECT_EQ(records[2].serialNumber, L"PF1X2Y3Z");
}

TEST(PirrelJobs, GetAndSetOutcomes) {
  ScopedDesk desk(deskWith({{monitorA()}}));
  FirstMonitor monitor;
  struct Case {
    const char* name;
    VcpJob job;
    int result, value, maximum;
  };
  // The cases run in order on one desk. A set leaves maximum at 0, as only a get fills it. The
  // last case fails although the monitor accepts writes: with retryCount 1 nothing is read back,
  // so nothing confirms the 62.
  const Case cases[] = {
      {"get", getJob(0x10), 0, 50, 100},
      {"get of an unknown code keeps the sent fields", getJob(0x99), -6, 7, 9},
      {"set", setJob(0x12, 33), 0, 33, 0},
      {"set of an unknown code", setJob(0x99, 33), -6, 33, 0},
      {"verified set that reads back", setJob(0x10, 61, true, 5), 0, 61, 0},
      {"verified set with retryCount below 2", setJob(0x10, 62, true, 1), -6, 62, 0},
  };
  for (const Case& c : cases) {
    VcpJob job = c.job;
    RunJob(monitor.handle(), job);
    EXPECT_EQ(job.result, c.result) << c.name;
    EXPECT_EQ(job.value, c.value) << c.name;
    EXPECT_EQ(job.maximum, c.maximum) << c.name;
  }
  // Shows that the plain set reached the monitor and not just the job's own fields.
  EXPECT_EQ(vcpEntry("A", "0x12")["cur"], 33);
  VcpJob other;
  // Neither get nor set, so the job is refused with -4.
  other.operation = 2;
  RunJob(monitor.handle(), other);
  EXPECT_EQ(other.result, -4);
}

TEST(PirrelJobs, VerifiedSetOnAMonitorThatIgnoresWrites) {
  TestMonitor m = monitorA();
  m.ddc["ignoreWrites"] = true;
  ScopedDesk desk(deskWith({{m}}));
  FirstMonitor monitor;
  struct Case {
    int retryCount, sets, reads;
  };
  // With n tries there are n sets and n - 1 reads, as the last set is not read back: 5 gives 5 and
  // 4, 2 gives 2 and 1. Zero and negative counts still send one set.
  for (const Case& c : {Case{5, 5, 4}, Case{2, 2, 1}, Case{1, 1, 0}, Case{0, 1, 0}, Case{-3, 1, 0}}) {
    // Without this the counts would add up over the cases; the second would see 7 sets instead of
    // 2.
    platform::clearJournal();
    VcpJob job = setJob(0x10, 80, true, c.retryCount, 10);
    RunJob(monitor.handle(), job);
    EXPECT_EQ(job.result, -6) << c.retryCount;
    EXPECT_EQ(journalCount("setVcpFeature", "A"), c.sets) << c.retryCount;
    EXPECT_EQ(journalCount("getVcpFeature", "A"), c.reads) << c.retryCount;
  }
  // Still the value the monitor started with, so the -6 results above come from the read-back and
  // not from a refused set.
  EXPECT_EQ(vcpEntry("A", "0x10")["cur"], 50);
}

TEST(PirrelJobs, PeerRetryFieldsAreBounded) {
  TestMonitor m = monitorA();
  m.ddc["ignoreWrites"] = true;
  ScopedDesk desk(deskWith({{m}}));
  FirstMonitor monitor;
  // An absurd count stops at the bound; an absurd delay is cut to 10 s
  // (0.1 s at the tests' time scale) instead of blocking the worker for days.
  VcpJob many = setJob(0x10, 80, true, 1000000, -5);
  RunJob(monitor.handle(), many);
  // The negative delay neither ends the retries early nor holds them up: the full bounded count is
  // sent.
  EXPECT_EQ(journalCount("setVcpFeature", "A"), kMaxRetryCount);
  platform::clearJournal();
  const auto started = std::chrono::steady_clock::now();
  VcpJob slow = setJob(0x10, 80, true, 3, 2000000000);
  RunJob(monitor.handle(), slow);
  EXPECT_EQ(slow.result, -6);
  // Three tries have two pauses between them, 20 s after the cut and so 0.2 s here. Uncut,
  // 2000000000 ms would be about 23 days for a single pause.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  // The bounds apply to what the worker uses, never to the job's fields, which the client gets
  // back.
  EXPECT_EQ(slow.retryDelayMs, 2000000000);  // echoed as sent
}

TEST(PirrelJobs, AVerifiedSetEndsWithin30SecondsInAll) {
  TestMonitor m = monitorA();
  m.ddc["ignoreWrites"] = true;
  ScopedDesk desk(deskWith({{m}}));
  FirstMonitor monitor;
  // The peer asks for 100 tries 10 s (or 3 s) apart: the pauses stop at 30 s.
  for (const int delayMs : {10000, 3000}) {
    platform::clearJournal();
    VcpJob job = setJob(0x10, 80, true, kMaxRetryCount, delayMs);
    RunJob(monitor.handle(), job);
    EXPECT_EQ(job.result, -6) << delayMs;
    const int sets = journalCount("setVcpFeature", "A");
    EXPECT_GE(sets, 2) << delayMs;  // it did retry
    // One pause lies between two sets, so sets - 1 counts the pauses: at most 30000 / 10000 = 3
    // for the first delay and 30000 / 3000 = 10 for the second. It is an upper limit, as the
    // exchanges take time too.
    EXPECT_LE(sets - 1, static_cast<int>(kMaxVerifyMs / delayMs)) << delayMs;
    EXPECT_EQ(job.retryCount, kMaxRetryCount);  // echoed as sent
  }
}

TEST(PirrelStore, ProcessVcpThroughTheWorker) {
  ScopedDesk desk(deskWith({{monitorA()}, {monitorB()}}));
  MonitorStore store;
  store.Refresh();
  ASSERT_EQ(store.Snapshot().size(), 2u);
  VcpJob get = getJob(0x12);
  EXPECT_EQ(store.ProcessVCP(3, L"KW32U Series", L"KWZ32U0067890", get), 0);
  EXPECT_EQ(get.value, 40);
  // getJob leaves the client id at 0; the store puts its own argument into the job.
  EXPECT_EQ(get.clientId, 3);
  VcpJob set = setJob(0x12, 44);
  EXPECT_EQ(store.ProcessVCP(3, L"KW32U Series", L"KWZ32U0067890", set), 0);
  EXPECT_EQ(vcpEntry("B", "0x12")["cur"], 44);
  // A has the same code at the same starting value, so a set sent to the wrong worker would show
  // here.
  EXPECT_EQ(vcpEntry("A", "0x12")["cur"], 40);
  VcpJob none = getJob(0x10);
  EXPECT_EQ(store.ProcessVCP(3, L"KW32U Series ", L"KWZ32U0067890", none), -2);  // a trailing blank differs
  EXPECT_EQ(store.ProcessVCP(3, L"kw32u series", L"KWZ32U0067890", none), -2);
}

TEST(PirrelStore, DisplayWithoutPhysicalMonitorGetsNoEntry) {
  TestMonitor c = monitorB();
  c.id = "C";
  c.serial = "KWZ32U0000003";
  TestMonitor d = monitorB();
  d.id = "D";
  d.serial = "KWZ32U0000004";
  ScopedDesk desk(deskWith({{monitorA()}, {monitorB()}, {c}, {d}}));
  platform::editDesk([](Json& d) {
    // Three ways to end up without a handle: a count of zero, a count that fails, and an opening
    // that fails after the count. The fourth display has no fault. Inside this lambda d is the
    // desk, not the monitor above.
    d["adapters"][0]["faults"] = {{"physicalMonitorCount", 0}};
    d["adapters"][1]["faults"] = {{"physicalMonitorCount", "fail"}};
    d["adapters"][2]["faults"] = {{"physicalMonitorsFail", true}};
    return true;
  });
  MonitorStore store;
  store.Refresh();
  // Only the display whose physical monitors could be opened is kept.
  const auto records = store.Snapshot();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].serialNumber, L"KWZ32U0000004");
  struct Case {
    const wchar_t* model;
    const wchar_t* serial;
  };
  for (const Case& k : {Case{L"KW27Q Series", L"KWZ27Q0012345"}, Case{L"KW32U Series", L"KWZ32U0067890"},
                        Case{L"KW32U Series", L"KWZ32U0000003"}}) {
    VcpJob job = getJob(0x10);
    // A display left out of the store is answered like one that does not exist, not with a failed
    // request.
    EXPECT_EQ(store.ProcessVCP(0, k.model, k.serial, job), -2) << k.serial;
    std::string caps;
    EXPECT_EQ(store.GetCapabilityString(k.model, k.serial, &caps), -2) << k.serial;
  }
  VcpJob job = getJob(0x10);
  EXPECT_EQ(store.ProcessVCP(0, L"KW32U Series", L"KWZ32U0000004", job), 0);
  // One handle for the fourth display; the three failures left none open.
  EXPECT_EQ(mc::openPhysicalMonitorCount(), 1u);
}

TEST(PirrelStore, CloneModeUsesTheAdaptersFirstMonitor) {
  TestMonitor clone = monitorB();
  clone.id = "B2";
  // The clone has the same model and serial as its neighbour, so only this value tells which of
  // the two answered.
  clone.ddc["vcp"]["0x10"]["cur"] = 77;
  ScopedDesk desk(deskWith({{monitorB(), clone}}));
  MonitorStore store;
  store.Refresh();
  ASSERT_EQ(store.Snapshot().size(), 1u);
  VcpJob get = getJob(0x10);
  EXPECT_EQ(store.ProcessVCP(0, L"KW32U Series", L"KWZ32U0067890", get), 0);
  EXPECT_EQ(get.value, 50);
  VcpJob set = setJob(0x10, 61);
  EXPECT_EQ(store.ProcessVCP(0, L"KW32U Series", L"KWZ32U0067890", set), 0);
  EXPECT_EQ(vcpEntry("B", "0x10")["cur"], 61);
  // The clone keeps its own value: the set went to the adapter's first monitor alone.
  EXPECT_EQ(vcpEntry("B2", "0x10")["cur"], 77);
}

TEST(PirrelStore, RefreshWithin500msIsSkipped) {
  ScopedDesk desk(deskWith({{monitorA()}, {monitorB()}}));
  MonitorStore store;
  store.Refresh();
  // Taken after the refresh has returned, because the store too counts its 500 ms from the end of
  // a refresh.
  const auto first = std::chrono::steady_clock::now();
  editMonitor("B", [](Json& m) { m["active"] = false; m["attached"] = false; });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Past 400 ms the next refresh could fall outside the window and really run, which would fail
  // the test for no fault of the store.
  if (std::chrono::steady_clock::now() - first > std::chrono::milliseconds(400))
    GTEST_SKIP() << "the machine is too busy to place two refreshes within 500 ms";
  store.Refresh();
  EXPECT_EQ(store.refreshCount(), 1);
  // B is already unplugged, yet the skipped refresh leaves the old list in place.
  EXPECT_EQ(store.Snapshot().size(), 2u);
  // With the 100 ms before, at least 550 ms have passed, so this refresh runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(450));
  store.Refresh();
  EXPECT_EQ(store.refreshCount(), 2);
  ASSERT_EQ(store.Snapshot().size(), 1u);
  EXPECT_EQ(store.Snapshot()[0].modelName, L"KW27Q Series");
  // The handle of the monitor that left was released; A's is still open.
  EXPECT_EQ(mc::openPhysicalMonitorCount(), 1u);
}

TEST(PirrelStore, UnpluggedMonitorAnswersWaitingCallWithMinus2) {
  TestMonitor slow = monitorA();
  slow.ddc["latencyMs"] = {{"get", 50000}};  // 500 ms at the tests' time scale: room for a loaded machine
  ScopedDesk desk(deskWith({{slow}}));
  MonitorStore store;
  store.Refresh();
  std::this_thread::sleep_for(std::chrono::milliseconds(510));  // let the next refresh run
  auto first = std::async(std::launch::async, [&] {
    VcpJob job = getJob(0x10);
    return store.ProcessVCP(0, L"KW27Q Series", L"KWZ27Q0012345", job);
  });
  // Gives the first job time to reach the worker, so that the second one is still in the queue
  // when the monitor goes.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto queued = std::async(std::launch::async, [&] {
    VcpJob job = getJob(0x10);
    return store.ProcessVCP(0, L"KW27Q Series", L"KWZ27Q0012345", job);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  editMonitor("A", [](Json& m) { m["active"] = false; m["attached"] = false; });
  store.Refresh();  // waits for the running job, then drops the monitor
  // The first job does run to its end, but its caller gets -2 as well, since the monitor has left
  // the store.
  EXPECT_EQ(first.get(), -2);
  EXPECT_EQ(queued.get(), -2);
  EXPECT_TRUE(store.Snapshot().empty());
}

TEST(PirrelStore, KeptEntryCarriesQueuedJobsOverARefresh) {
  TestMonitor slow = monitorA();
  slow.ddc["latencyMs"] = {{"set", 10000}};  // 100 ms
  ScopedDesk desk(deskWith({{slow}}));
  MonitorStore store;
  store.Refresh();
  // Without this wait the refresh below would be skipped and the test would show nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(510));
  std::vector<std::future<int>> calls;
  for (int v : {11, 12, 13}) {
    calls.push_back(std::async(std::launch::async, [&store, v] {
      VcpJob job = setJob(0x10, v);
      return store.ProcessVCP(0, L"KW27Q Series", L"KWZ27Q0012345", job);
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // queued in this order
  }
  // About 60 ms after the first call: the set of 11 is still running and 12 and 13 are waiting. If
  // the entry were rebuilt instead of kept, those calls would end with -2.
  store.Refresh();
  for (auto& c : calls) EXPECT_EQ(c.get(), 0);
  // The last set to run decides the value, so 13 means that it ran after the other two.
  EXPECT_EQ(vcpEntry("A", "0x10")["cur"], 13);  // in queue order
}

TEST(PirrelStore, JobsOfOneMonitorInOrderTwoMonitorsInParallel) {
  TestMonitor a = monitorA();
  TestMonitor b = monitorB();
  a.ddc["latencyMs"] = {{"set", 10000}};  // 100 ms each
  b.ddc["latencyMs"] = {{"set", 10000}};
  ScopedDesk desk(deskWith({{a}, {b}}));
  MonitorStore store;
  store.Refresh();
  std::vector<std::future<int>> calls;
  for (int i = 0; i < 3; ++i) {
    for (const auto& id : {std::make_pair(L"KW27Q Series", L"KWZ27Q0012345"),
                           std::make_pair(L"KW32U Series", L"KWZ32U0067890")}) {
      // Captures id and i by value, as both are gone or changed by the time a later round's thread
      // reads them.
      calls.push_back(std::async(std::launch::async, [&store, id, i] {
        VcpJob job = setJob(0x10, 20 + i);
        return store.ProcessVCP(0, id.first, id.second, job);
      }));
    }
    // Shorter than the 100 ms of a set, so the queues fill faster than they empty and the order of
    // the jobs matters.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // queued in this order
  }
  for (auto& c : calls) EXPECT_EQ(c.get(), 0);
  // Per monitor the three sets ran one after another, in queue order.
  for (const char* id : {"A", "B"}) {
    std::vector<int> values;
    // Journal lines without a call or target count as empty text and are passed over.
    for (const auto& line : platform::readJournal())
      if (line.value("call", "") == "setVcpFeature" && line.value("target", "") == id)
        values.push_back(line["detail"]["value"].get<int>());
    EXPECT_EQ(values, (std::vector<int>{20, 21, 22})) << id;
  }
  EXPECT_TRUE(setsOverlapped("A", "B", 100));  // while the monitors' workers ran at once
}

TEST(PirrelStore, CallerThatStopsWaitingLeavesNoResultBehind) {
  TestMonitor slow = monitorA();
  slow.ddc["latencyMs"] = {{"set", 10000}};  // 100 ms
  ScopedDesk desk(deskWith({{slow}}));
  MonitorStore store;
  store.Refresh();
  // Declared before the futures: those wait for their threads when they are destroyed, so the flag
  // outlives the lambdas that refer to it.
  std::atomic<bool> gone{false};
  auto running = std::async(std::launch::async, [&] {
    VcpJob job = setJob(0x10, 21);
    return store.ProcessVCP(0, L"KW27Q Series", L"KWZ27Q0012345", job, [&] { return gone.load(); });
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto queued = std::async(std::launch::async, [&] {
    VcpJob job = setJob(0x10, 22);
    return store.ProcessVCP(0, L"KW27Q Series", L"KWZ27Q0012345", job, [&] { return gone.load(); });
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  gone = true;  // both callers' connections end
  // The caller returns at once with -2 although its job is still on the monitor; a running job is
  // not interrupted.
  EXPECT_EQ(running.get(), -2);
  EXPECT_EQ(queued.get(), -2);
  // About 40 ms of the 100 ms set have passed, so 150 ms more let it finish and its result be
  // dropped.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the running job ends
  // Covers both kinds of leftovers: results waiting for a caller and jobs still marked to be
  // dropped.
  EXPECT_EQ(store.uncollectedResults(), 0u);
  // 21 rather than 50 shows that the abandoned job was carried out in full; 22 would mean the
  // queued one had run too.
  EXPECT_EQ(vcpEntry("A", "0x10")["cur"], 21);  // the queued one never ran
  // The worker must still serve new calls after the two abandoned ones.
  VcpJob job = getJob(0x10);
  EXPECT_EQ(store.ProcessVCP(0, L"KW27Q Series", L"KWZ27Q0012345", job), 0);
}

TEST(PirrelStore, ALongJobOfOneMonitorHoldsUpNeitherARefreshNorTheOtherMonitors) {
  TestMonitor a = monitorA();
  a.ddc["ignoreWrites"] = true;  // its verified set never matches
  a.ddc["latencyMs"] = {{"set", 10000}};  // 100 ms each
  ScopedDesk desk(deskWith({{a}, {monitorB()}}));
  MonitorStore store;
  store.Refresh();
  std::this_thread::sleep_for(std::chrono::milliseconds(510));  // let the next refresh run
  auto longSet = std::async(std::launch::async, [&] {
    // The longest job the bounds allow. Each set takes 100 ms and each pause of 10 s another 100
    // ms at the tests' time scale, so the worker is busy well beyond the calls below.
    VcpJob job = setJob(0x10, 80, true, kMaxRetryCount, kMaxRetryDelayMs);
    return store.ProcessVCP(0, L"KW27Q Series", L"KWZ27Q0012345", job);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // Runs on its own thread, so that a refresh held up by A's worker would not keep the test from
  // trying the other calls.
  auto refresh = std::async(std::launch::async, [&] { store.Refresh(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));

  // Monitor B, the monitor list and a capability string answer while A's
  // worker is still busy with its job.
  VcpJob get = getJob(0x12);
  EXPECT_EQ(store.ProcessVCP(0, L"KW32U Series", L"KWZ32U0067890", get), 0);
  EXPECT_EQ(get.value, 40);
  EXPECT_EQ(store.Snapshot().size(), 2u);
  std::string caps;
  EXPECT_EQ(store.GetCapabilityString(L"KW32U Series", L"KWZ32U0067890", &caps), 0);
  refresh.get();
  // Proves that the refresh really enumerated while A was busy; a skipped one would leave the
  // count at 1.
  EXPECT_EQ(store.refreshCount(), 2);
  // Taken before waiting for the long set, to be compared with the final count.
  const int setsOfAWhenBAnswered = journalCount("setVcpFeature", "A");

  EXPECT_EQ(longSet.get(), -6);
  // A sent more sets afterwards, so its job was indeed still running when everything above had
  // been answered.
  EXPECT_LT(setsOfAWhenBAnswered, journalCount("setVcpFeature", "A"));
}

TEST(PirrelStore, SameIdentityTwiceLookupTakesTheLaterEntry) {
  TestMonitor twin = monitorA();
  twin.id = "A2";
  // Marks the second display, as the identity alone cannot tell the two apart.
  twin.ddc["vcp"]["0x10"]["cur"] = 77;
  ScopedDesk desk(deskWith({{monitorA()}, {twin}}));
  MonitorStore store;
  store.Refresh();
  // Equal identities are not merged: both displays get an entry, and the lookup chooses between
  // them.
  ASSERT_EQ(store.Snapshot().size(), 2u);
  VcpJob job = getJob(0x10);
  EXPECT_EQ(store.ProcessVCP(0, L"KW27Q Series", L"KWZ27Q0012345", job), 0);
  EXPECT_EQ(job.value, 77);
}

// Rotation and brightness enumerate afresh and take the first display of an
// identity, while the store's lookups take the last.
TEST(PirrelRotation, FirstDisplayOfAnIdentity) {
  TestMonitor first = monitorA();
  first.width = 1920;
  first.height = 1080;
  // Copied after the size was set, so both displays start at 1920x1080 and only the one that is
  // turned can differ.
  TestMonitor twin = first;
  twin.id = "A2";
  twin.ddc["vcp"]["0x10"]["cur"] = 77;
  ScopedDesk desk(deskWith({{first}, {twin}}));
  // Loads the desk again on each call, so it sees the mode as the rotation left it.
  auto mode = [](int adapter) { return (*platform::loadDesk())["adapters"][adapter]["mode"]; };

  EXPECT_EQ(FindGdiDeviceName(L"KW27Q Series", L"KWZ27Q0012345"), L"\\\\.\\DISPLAY1");
  EXPECT_EQ(SetMonitorRotation(L"KW27Q Series", L"KWZ27Q0012345", 1), 0);
  EXPECT_EQ(mode(0)["orientation"], 1);
  // Going from 0 to 1 exchanges the sides, so the width is now the former height.
  EXPECT_EQ(mode(0)["width"], 1080);
  EXPECT_EQ(mode(1)["orientation"], 0);
  EXPECT_EQ(mode(1)["width"], 1920);
  // Starts at a value that is no orientation, to show that the call wrote it.
  long angle = -1;
  EXPECT_EQ(GetMonitorRotation(L"KW27Q Series", L"KWZ27Q0012345", &angle), 0);
  EXPECT_EQ(angle, 1);

  MonitorStore store;
  store.Refresh();
  VcpJob job = getJob(0x10);
  EXPECT_EQ(store.ProcessVCP(0, L"KW27Q Series", L"KWZ27Q0012345", job), 0);
  EXPECT_EQ(job.value, 77);  // the later display
}

TEST(PirrelStore, CapabilityString) {
  TestMonitor flaky = monitorB();
  flaky.ddc["inject"] = Json::array({{{"op", "capabilitiesLength"}, {"count", 5}}});
  TestMonitor longCaps = monitorA();
  // Longer than the 260 assumed once the length cannot be read, where B's short string fits.
  longCaps.ddc["capabilities"] = std::string(300, 'x');
  longCaps.ddc["inject"] = Json::array({{{"op", "capabilitiesLength"}}});
  ScopedDesk desk(deskWith({{longCaps}, {flaky}}));
  MonitorStore store;
  store.Refresh();
  std::string caps = "unchanged";
  // Five failed length reads: 260 is assumed, which this string fits.
  EXPECT_EQ(store.GetCapabilityString(L"KW32U Series", L"KWZ32U0067890", &caps), 0);
  EXPECT_EQ(caps, "(prot(monitor)type(lcd)vcp(10 12))");
  // The length is asked for five times before the assumed one is used.
  EXPECT_EQ(journalCount("getCapabilitiesStringLength", "B"), 5);
  // A 300-character string does not fit the assumed length: the request fails.
  caps = "unchanged";
  EXPECT_EQ(store.GetCapabilityString(L"KW27Q Series", L"KWZ27Q0012345", &caps), -1);
  // The caller's string is written only on success.
  EXPECT_EQ(caps, "unchanged");
}

}  // namespace
}  // namespace pirrel
