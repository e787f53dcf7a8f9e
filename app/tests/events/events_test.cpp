/*
 * Pushes synthetic native messages through the application's event dispatcher to see what the
 * display-change handler does with them, and edits the desk to see the message source produce one.
 * The fixture tests use a timer fired by hand, so the settle delay shows up as recorded intervals,
 * while the entry tests wait on the real timer. The dispatcher is shared by the whole process, so
 * a filter sees whatever is delivered while it is installed.
 */
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "core/CModuleFactory.h"
#include "core/CQTimerConnector.h"
#include "events/CDisplayChangeMessageSource.h"
#include "events/CSystemEventCallbackFactory.h"
#include "events/CSystemEventEntry.h"
#include "events/CWinDisplayChangeEventHandler.h"
#include "monitor/CMonitorModule.h"
#include "platform/desk.h"
#include "platform/testing/testenv.h"
#include "platform/windowmessage.h"

namespace {

// A timer the test fires by hand.
class FakeTimer : public CQTimerConnector {
 public:
  void stop() override {
    active = false;
    // Counted even on an idle timer, so a test can tell a handler that stops only a running timer
    // from one that stops before every start.
    ++stops;
  }
  void setSingleShot(const bool& value) override { singleShot = value; }
  void setTimerType(Qt::TimerType value) override { type = value; }
  void start(const int& interval) override {
    active = true;
    starts.push_back(interval);
  }
  bool isActive() override { return active; }
  void fire() {
    // Cleared before the signal, as a single-shot QTimer does, so a slot that asks isActive() sees
    // an idle timer.
    active = false;
    emit timeout();
  }

  bool active = false;
  bool singleShot = false;
  Qt::TimerType type = Qt::CoarseTimer;
  int stops = 0;
  std::vector<int> starts;
};

// Returns true when a filter consumed the message. The message lives on this stack frame, so a
// filter may use the pointer only during the call.
bool deliver(unsigned int messageId, const QByteArray& type = platform::kNativeEventType) {
  platform::WindowMessage message;
  message.message = messageId;
  qintptr result = 0;
  return QAbstractEventDispatcher::instance()->filterNativeEvent(type, &message, &result);
}

// Sees what reaches the native filters.
class Recorder : public QAbstractNativeEventFilter {
 public:
  Recorder() { QCoreApplication::instance()->installNativeEventFilter(this); }
  ~Recorder() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    // The type decides what the pointer refers to, so it has to be compared before the cast.
    if (type == platform::kNativeEventType) {
      messages.push_back(static_cast<platform::WindowMessage*>(message)->message);
    }
    return false;
  }
  std::vector<unsigned int> messages;
};

}  // namespace

class DisplayChangeHandler : public ::testing::Test {
 protected:
  // The timer member is declared before the handler because the handler is built from it. The
  // callbacks touch log only on delivery, when the whole fixture exists.
  DisplayChangeHandler() : timer(std::make_shared<FakeTimer>()), handler(timer) {
    handler.setImmediateCallbacks({[this] { log.push_back("mask on"); }});
    handler.setDelayedCallbacks({[this] { log.push_back("discover"); },
                                 [this] { log.push_back("display changed"); }});
  }
  std::shared_ptr<FakeTimer> timer;
  CWinDisplayChangeEventHandler handler;
  std::vector<std::string> log;
};

TEST_F(DisplayChangeHandler, OtherMessagesPassThroughUntouched) {
  EXPECT_TRUE(timer->singleShot);
  EXPECT_EQ(timer->type, Qt::PreciseTimer);
  // First a foreign id under the right type, then the right id under a foreign type: both must
  // match before a message is consumed.
  EXPECT_FALSE(deliver(0x0005));
  EXPECT_FALSE(deliver(platform::kDisplayChangeMessage, "xcb_generic_event_t"));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(timer->starts.empty());
}

TEST_F(DisplayChangeHandler, ThreeChangesGiveMaskOnEachAndOneSettledRun) {
  // The first delivery finds the timer idle and only starts it; the next two find it active and
  // stop it first, hence three starts but two stops.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(deliver(platform::kDisplayChangeMessage));
  EXPECT_EQ(timer->starts, (std::vector<int>{5000, 5000, 5000}));
  EXPECT_EQ(timer->stops, 2);  // restarted by the second and the third
  EXPECT_EQ(log, (std::vector<std::string>{"mask on", "mask on", "mask on"}));
  timer->fire();
  EXPECT_EQ(log, (std::vector<std::string>{"mask on", "mask on", "mask on", "discover",
                                           "display changed"}));
}

TEST(SystemEventEntry, UnknownEventTypeInstallsNothing) {
  CSystemEventEntry entry;
  // Neither the unknown type nor DisplayChange ends up with a handler, so an unknown value is not
  // mapped to a default one.
  entry.registerSystemEventAndCallBack(static_cast<CSystemEventType>(3), {}, {});
  EXPECT_FALSE(entry.handler(static_cast<CSystemEventType>(3)));
  EXPECT_FALSE(entry.handler(CSystemEventType::DisplayChange));
}

TEST(SystemEventEntry, DisplayChangeHandlerConsumesTheMessageWithARealTimer) {
  CSystemEventEntry entry;
  int immediate = 0;
  entry.registerSystemEventAndCallBack(CSystemEventType::DisplayChange, {[&] { ++immediate; }},
                                       {});
  ASSERT_TRUE(entry.handler(CSystemEventType::DisplayChange));
  EXPECT_TRUE(deliver(platform::kDisplayChangeMessage));
  EXPECT_EQ(immediate, 1);
}

// A coarse timer may end a 5000 ms wait up to 250 ms early.
TEST(SystemEventEntry, SettleTimeIsAMinimumWithTheRealTimer) {
  CSystemEventEntry entry;
  QElapsedTimer clock;
  // Elapsed time is never negative, so -1 can stand for "not run yet".
  qint64 delayedAfterNs = -1;
  entry.registerSystemEventAndCallBack(CSystemEventType::DisplayChange, {},
                                       {[&] { delayedAfterNs = clock.nsecsElapsed(); }});
  // Started before delivery, so the measured span can only be longer than the timer's own wait.
  clock.start();
  ASSERT_TRUE(deliver(platform::kDisplayChangeMessage));
  QTRY_VERIFY_WITH_TIMEOUT(delayedAfterNs >= 0, 20000);
  // Compared in nanoseconds: 5000 ms is 5000000000, which does not fit 32 bits, hence the qint64
  // factor.
  EXPECT_GE(delayedAfterNs, qint64{CWinDisplayChangeEventHandler::kSettleMs} * 1000000);
}

TEST(SystemEventCallbacks, SignalTheMonitorModuleAndDoNothingWithoutOne) {
  CSystemEventCallbackFactory factory;
  factory.getLoadingMaskOn()();           // no module: nothing
  factory.getDisplayChangeCallback()();  // no module: nothing
  auto monitors = CModuleFactory::instance().get<CMonitorModule>("class CMonitorModule");
  ASSERT_TRUE(monitors);
  factory.setMonitorModule(monitors);
  QSignalSpy started(monitors.get(), &CMonitorModule::monitorSyncStarted);
  QSignalSpy changed(monitors.get(), &CMonitorModule::displayChanged);
  factory.getLoadingMaskOn()();
  factory.getDisplayChangeCallback()();
  EXPECT_EQ(started.count(), 1);
  EXPECT_EQ(changed.count(), 1);
}

TEST(DisplayChangeMessageSource, DeskDisplayEditDeliversTheMessage) {
  platform::testing::ScopedDesk desk(platform::Json{{"adapters", platform::Json::array()}});
  // Installed before the source exists, so even a message sent at its start would be recorded.
  Recorder recorder;
  CDisplayChangeMessageSource source;
  // Waiting two poll periods with the event loop running shows that the initial state is not
  // reported as a change.
  QTest::qWait(2 * CDisplayChangeMessageSource::kPollMs);
  EXPECT_TRUE(recorder.messages.empty());  // nothing changed yet
  ASSERT_TRUE(platform::editDesk([](platform::Json& content) {
    platform::markDisplayChanged(content);
    return true;
  }));
  QTRY_COMPARE_WITH_TIMEOUT(recorder.messages.size(), size_t{1}, 3000);
  EXPECT_EQ(recorder.messages.front(), platform::kDisplayChangeMessage);
}
