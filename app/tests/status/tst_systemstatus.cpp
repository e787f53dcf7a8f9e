// The system status: reason sets, the QML-facing module and the loading mask
// following the monitor discovery.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QThread>
#include <QtConcurrent>

#include "MonitorTestSupport.h"
#include "monitor/CMonitorFirmwareVersionConverter.h"
#include "monitor/CMonitorListModel.h"
#include "monitor/CMonitorManager.h"
#include "monitor/CMonitorModelNameConverter.h"
#include "monitor/CMonitorModule.h"
#include "status/CSystemStatusEnum.h"
#include "status/CSystemStatusManager.h"
#include "status/CSystemStatusModule.h"

namespace {

using S = CSystemStatusEnum;

// One request to the manager and the state expected right after it. The sequences below fill it by
// position, so the field order matters: {ShowLoadingMask, MonitorSync, false, true, false} drops a
// reason and expects the mask to stay on because another reason still holds it.
struct Step {
  int type;
  int reason;
  bool on;
  bool maskAfter;
  bool disconnectAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Step. It
// prints only the request, with `on` as 1 or 0.
void PrintTo(const Step& s, std::ostream* os) {
  *os << "(" << s.type << "," << s.reason << "," << s.on << ")";
}

class SystemStatusSteps : public ::testing::TestWithParam<std::vector<Step>> {};

// One manager lives through the whole sequence, so each expectation depends on the reasons left by
// earlier steps. Both statuses are checked after each step, which also shows that a request for
// one leaves the other alone.
TEST_P(SystemStatusSteps, StateFollowsTheReasons) {
  CSystemStatusManager manager;
  QSignalSpy changed(&manager, &CSystemStatusManager::statusChanged);
  int n = 0;
  for (const Step& step : GetParam()) {
    manager.triggerStatus(step.type, step.reason, step.on);
    ++n;
    EXPECT_EQ(manager.getStatus(S::ShowLoadingMask), step.maskAfter) << "step " << n;
    EXPECT_EQ(manager.getStatus(S::ShowNetworkDisconnect), step.disconnectAfter) << "step " << n;
    // Fatal on a mismatch, because the next line reads the last recorded signal and there may be
    // none. No events are served here, so the signal must arrive before triggerStatus returns.
    ASSERT_EQ(changed.count(), n);  // every request signals, changed or not
    EXPECT_EQ(changed.last().at(0).toInt(), step.type);
  }
}

// The third sequence tells a set from a counter: MonitorSync is added in steps 1 and 2, yet its
// single removal in step 4 already turns the mask off.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SystemStatusSteps,
    ::testing::Values(
        // two reasons hold the mask; it goes off with the last one, in either order
        std::vector<Step>{{S::ShowLoadingMask, S::MonitorSync, true, true, false},
                          {S::ShowLoadingMask, S::ApplicationLoad, true, true, false},
                          {S::ShowLoadingMask, S::MonitorSync, false, true, false},
                          {S::ShowLoadingMask, S::ApplicationLoad, false, false, false}},
        std::vector<Step>{{S::ShowLoadingMask, S::ApplicationLoad, true, true, false},
                          {S::ShowLoadingMask, S::MonitorSync, true, true, false},
                          {S::ShowLoadingMask, S::ApplicationLoad, false, true, false},
                          {S::ShowLoadingMask, S::MonitorSync, false, false, false}},
        // a reason added twice counts once; removing one not held changes nothing
        std::vector<Step>{{S::ShowLoadingMask, S::MonitorSync, true, true, false},
                          {S::ShowLoadingMask, S::MonitorSync, true, true, false},
                          {S::ShowLoadingMask, S::ApplicationLoad, false, true, false},
                          {S::ShowLoadingMask, S::MonitorSync, false, false, false},
                          {S::ShowLoadingMask, S::MonitorSync, false, false, false}},
        // a failed catalogue connection, then a successful one
        std::vector<Step>{{S::ShowNetworkDisconnect, 0, true, false, true},
                          {S::ShowNetworkDisconnect, 0, false, false, false}}),
    [](const ::testing::TestParamInfo<std::vector<Step>>& info) {
      // The names are case0 to case3 by position, so a sequence inserted in the middle renames
      // those after it.
      return "case" + std::to_string(info.index);
    });

TEST(SystemStatusManager, UnknownStatusTypeWarnsAndChangesNothing) {
  MessageCapture log;
  CSystemStatusManager manager;
  QSignalSpy changed(&manager, &CSystemStatusManager::statusChanged);
  // A rejected type sends no signal, unlike a valid request that changes nothing.
  manager.triggerStatus(2, 0, true);
  EXPECT_FALSE(manager.getStatus(2));
  EXPECT_FALSE(manager.getStatus(-1));
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(log.count("[ CSystemStatusManager::triggerStatus ] Invalid status type: 2"), 1);
  EXPECT_EQ(log.count("[ CSystemStatusManager::getStatus ] Invalid status type: 2"), 1);
  EXPECT_EQ(log.count("[ CSystemStatusManager::getStatus ] Invalid status type: -1"), 1);
}

TEST(SystemStatusManager, InitializeWithoutMonitorModuleWarns) {
  MessageCapture log;
  CSystemStatusManager manager;
  // No monitor module was set, so initialize has nothing to follow and must report that instead of
  // using a null pointer.
  manager.initialize();
  EXPECT_EQ(log.count("[ CSystemStatusManager::initialize ] MonitorModule is null"), 1);
}

TEST(SystemStatusModule, ChangesFromAPoolThreadReachQmlOnTheMainThread) {
  auto manager = std::make_shared<CSystemStatusManager>();
  CSystemStatusModule module(manager);
  QThread* emittedOn = nullptr;
  // Connected without a context object, the lambda runs directly in whichever thread emits, so it
  // records the emitting thread itself.
  QObject::connect(&module, &CSystemStatusModule::showNetworkDisconnectChanged,
                   [&] { emittedOn = QThread::currentThread(); });
  QSignalSpy mask(&module, &CSystemStatusModule::showLodaingMaskChanged);
  // The wait serves no events on this thread, so a notification queued by the job is still pending
  // at the next check.
  QtConcurrent::run([&] { module.triggerStatus(S::ShowNetworkDisconnect, 0, true); })
      .waitForFinished();
  EXPECT_EQ(emittedOn, nullptr);  // queued, not yet delivered
  QCoreApplication::processEvents();
  EXPECT_EQ(emittedOn, QCoreApplication::instance()->thread());
  EXPECT_TRUE(module.showNetworkDisconnect());
  EXPECT_FALSE(module.showLoadingMask());
  // A change of one status must not signal the other.
  EXPECT_EQ(mask.count(), 0);
}

TEST(SystemStatusModule, QmlBindingFollowsTheMask) {
  auto manager = std::make_shared<CSystemStatusManager>();
  CSystemStatusModule module(manager);
  // Declared after the module, and the object after the engine, so that destruction runs in
  // reverse and the binding never outlives what it reads.
  QQmlEngine engine;
  engine.rootContext()->setContextProperty("systemStatus", &module);
  QQmlComponent component(&engine);
  component.setData("import QtQml\nQtObject { property bool masked: systemStatus.showLoadingMask }",
                    QUrl());
  std::unique_ptr<QObject> object(component.create());
  ASSERT_TRUE(object) << component.errorString().toStdString();
  EXPECT_FALSE(object->property("masked").toBool());
  // On the main thread no event round is needed: the binding is already re-evaluated when
  // triggerStatus returns.
  module.triggerStatus(S::ShowLoadingMask, S::ApplicationLoad, true);
  EXPECT_TRUE(object->property("masked").toBool());
  module.triggerStatus(S::ShowLoadingMask, S::ApplicationLoad, false);
  EXPECT_FALSE(object->property("masked").toBool());
}

// The status module wired to a monitor module over a scripted library, the
// way the composition root and the Controller wire them.
class LoadingMaskTest : public ::testing::Test {
 protected:
  LoadingMaskTest()
      : entry(std::make_shared<ScriptedMonicoreEntry>()),
        manager(std::make_shared<CMonitorManager>(
            entry, std::make_shared<CMonitorFirmwareVersionConverter>(),
            std::make_shared<CMonitorModelNameConverter>())),
        monitorModule(std::make_shared<CMonitorModule>(
            manager, std::make_shared<CMonitorListModel>(manager))),
        status(std::make_shared<CSystemStatusManager>()) {
    module = std::make_unique<CSystemStatusModule>(status);
    // Must come before initialize, which only warns when the monitor module is null.
    module->setMonitorModule(monitorModule);
    module->initialize();
    // Stores the value read at the moment of each signal, so the list is a history of the mask.
    // The vector has no lock and relies on the module signalling on the main thread.
    QObject::connect(module.get(), &CSystemStatusModule::showLodaingMaskChanged,
                     [this] { maskSeen.push_back(module->showLoadingMask()); });
  }

  // Runs `job` on a pool thread while serving events, as the program waits.
  static void runAndPump(const std::function<void()>& job) {
    QFuture<void> future = QtConcurrent::run(job);
    while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // A job can post its last event and finish after the loop's final pass; this round delivers
    // that event, such as the one that turns the mask off.
    QCoreApplication::processEvents();
  }

  // Members are initialized in declaration order, and each of the first three is passed to the
  // next one's constructor, so keep this order.
  std::shared_ptr<ScriptedMonicoreEntry> entry;
  std::shared_ptr<CMonitorManager> manager;
  std::shared_ptr<CMonitorModule> monitorModule;
  std::shared_ptr<CSystemStatusManager> status;
  std::unique_ptr<CSystemStatusModule> module;
  std::vector<bool> maskSeen;
};

TEST_F(LoadingMaskTest, FollowsEveryDiscoveryRun) {
  entry->monitors = {ScriptedMonitor{}};
  runAndPump([this] { monitorModule->initialize(); });
  // The exact list is compared: one run gives one on and one off, and an extra signal would fail
  // too.
  EXPECT_EQ(maskSeen, (std::vector<bool>{true, false}));
  // A run whose scripted init result is false must still release the mask, or it would stay on for
  // good.
  entry->initResults = {false};
  runAndPump([this] { monitorModule->syncMonitors(); });
  EXPECT_EQ(maskSeen, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(module->showLoadingMask());
}

TEST_F(LoadingMaskTest, StaysOnUntilBothDiscoveryAndCatalogueLoadEnd) {
  // A display change turns the mask on at once (the discovery's start signal).
  emit monitorModule->monitorSyncStarted();
  module->triggerStatus(S::ShowLoadingMask, S::ApplicationLoad, true);
  QCoreApplication::processEvents();
  // The run signals its start again while MonitorSync is already held. The reason counts once, so
  // the single end of this run releases it.
  runAndPump([this] { monitorModule->syncMonitors(); });
  EXPECT_TRUE(module->showLoadingMask());  // the catalogue still loads
  module->triggerStatus(S::ShowLoadingMask, S::ApplicationLoad, false);
  QCoreApplication::processEvents();
  EXPECT_FALSE(module->showLoadingMask());
  // Only the last value is checked, as the number of signals in between is not fixed here.
  EXPECT_FALSE(maskSeen.back());
}

}  // namespace

#include "core/CModuleFactory.h"

namespace {

// The built module must take requests without a call to initialize, and a request from its own
// thread must signal at once, since no events are served before the count.
TEST(SystemStatusModuleBuilder, BuildsAWorkingModule) {
  std::shared_ptr<CSystemStatusModule> module =
      CModuleRealFactory::instance().createSystemStatusModule();
  ASSERT_TRUE(module);
  QSignalSpy changed(module.get(), &CSystemStatusModule::showNetworkDisconnectChanged);
  module->triggerStatus(S::ShowNetworkDisconnect, 0, true);
  EXPECT_TRUE(module->showNetworkDisconnect());
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(module->showLoadingMask());
}

}  // namespace
