// Monitor records, the list model and the monitor module.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>
#include <atomic>

#include "MonitorTestSupport.h"
#include "monitor/CMonitorFirmwareVersionConverter.h"
#include "monitor/CMonitorInfo.h"
#include "monitor/CMonitorListModel.h"
#include "monitor/CMonitorManager.h"
#include "monitor/CMonitorModelNameConverter.h"
#include "monitor/CMonitorModule.h"

namespace {

using R = CMonitorInfoEnum;

// The fields hold distinct values, so a role answered from the wrong field fails the table test.
// The negative positionY also checks that the sign survives the trip through QVariant.
CMonitorBasicProperties sampleProperties() {
  CMonitorBasicProperties p;
  p.modelName = "KW32U";
  p.serialNumber = "KWZ32U0067890";
  p.resolutionX = 3840;
  p.resolutionY = 2160;
  p.verticalFrequency = " - ";
  p.firmwareVersion = "V015";
  p.positionX = 2560;
  p.positionY = -20;
  return p;
}

TEST(MonitorInfo, AnswersEveryRoleOfTheTable) {
  CMonitorInfo info(sampleProperties());
  EXPECT_EQ(info.getListModelRoleValue(R::ModelNameRole), QVariant(QString("KW32U")));
  EXPECT_EQ(info.getListModelRoleValue(R::ResolutionXRole), QVariant(3840));
  EXPECT_EQ(info.getListModelRoleValue(R::ResolutionYRole), QVariant(2160));
  EXPECT_EQ(info.getListModelRoleValue(R::VerticalFrequencyRole), QVariant(QString(" - ")));
  EXPECT_EQ(info.getListModelRoleValue(R::SerialNumberRole), QVariant(QString("KWZ32U0067890")));
  EXPECT_EQ(info.getListModelRoleValue(R::FirmwareVersionRole), QVariant(QString("V015")));
  EXPECT_EQ(info.getListModelRoleValue(R::PositionXRole), QVariant(2560));
  EXPECT_EQ(info.getListModelRoleValue(R::PositionYRole), QVariant(-20));
}

// The roles of the table run from 258 to 265, so 257 lies just below them. Both lookups must give
// an invalid QVariant, and exactly one warning may name 257.
TEST(MonitorInfo, UnknownRoleWarnsAndGivesNothing) {
  MessageCapture log;
  CMonitorInfo info(sampleProperties());
  EXPECT_FALSE(info.getListModelRoleValue(R::ControlKeyRole).isValid());
  EXPECT_FALSE(info.getListModelRoleValue(R::RoleEnd).isValid());
  EXPECT_EQ(log.count("[ CMonitorInfo::getListModelRoleValue ] Role: 257  not found in hash"), 1);
}

// The model and the test share one manager, and the manager reads from the entry that the test
// keeps. Changing entry->monitors therefore scripts what the next discover() finds.
class MonitorListModelTest : public ::testing::Test {
 protected:
  MonitorListModelTest()
      : entry(std::make_shared<ScriptedMonicoreEntry>()),
        manager(std::make_shared<CMonitorManager>(
            entry, std::make_shared<CMonitorFirmwareVersionConverter>(),
            std::make_shared<CMonitorModelNameConverter>())),
        model(manager) {}

  // A discovery run on a pool thread, as the module runs it.
  void discover() {
    // Blocking here keeps the captured this valid and ensures that the run is over before the test
    // goes on.
    QtConcurrent::run([this] { manager->catchMonitors(); }).waitForFinished();
    // The reset belongs to the GUI thread, so what the pool thread queued for it is handled only
    // when this thread processes events. Without this call the row checks would see the state
    // before the run.
    QCoreApplication::processEvents();
  }

  // Members are built in declaration order: the manager takes the entry and the model takes the
  // manager, so these three must stay in this sequence.
  std::shared_ptr<ScriptedMonicoreEntry> entry;
  std::shared_ptr<CMonitorManager> manager;
  CMonitorListModel model;
};

TEST_F(MonitorListModelTest, RoleNamesAreExactlyTheEightOfTheTable) {
  // The whole hash is compared, so an extra role fails as surely as a missing or renamed one.
  const QHash<int, QByteArray> names = model.roleNames();
  EXPECT_EQ(names, (QHash<int, QByteArray>{{258, "modelName"},
                                           {259, "resolutionX"},
                                           {260, "resolutionY"},
                                           {261, "verticalFrequency"},
                                           {262, "serialNumber"},
                                           {263, "firmwareVersion"},
                                           {264, "positionX"},
                                           {265, "positionY"}}));
}

TEST_F(MonitorListModelTest, ResetsAfterEachRunAndServesTheRows) {
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  // Views live on the GUI thread: a run on a pool thread resets the model there.
  std::vector<QThread*> resetThreads;
  // Connected without a context object, the lambda runs directly in whichever thread emits
  // modelReset. That is what makes currentThread() tell where the reset took place.
  QObject::connect(&model, &QAbstractItemModel::modelReset,
                   [&] { resetThreads.push_back(QThread::currentThread()); });
  ScriptedMonitor m;
  // The only scripted reading is zero, so row 0 ends up with the dash, while the default monitor
  // in row 1 reads 144.
  m.frequencies = {0.0f};
  entry->monitors = {m, ScriptedMonitor{}};
  discover();
  EXPECT_EQ(reset.count(), 1);
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.data(model.index(0), R::VerticalFrequencyRole).toString(), " - ");
  EXPECT_EQ(model.data(model.index(1), R::VerticalFrequencyRole).toString(), "144");

  // Capturing starts after the run, so the count covers just the lookup below.
  MessageCapture log;
  EXPECT_FALSE(model.data(model.index(0), R::ControlKeyRole).isValid());
  EXPECT_EQ(log.count("not found in hash"), 1);

  // A run that finds nothing must still reset the model, otherwise views would keep showing the
  // two old rows.
  entry->monitors.clear();
  discover();
  EXPECT_EQ(reset.count(), 2);
  EXPECT_EQ(model.rowCount(), 0);
  QThread* gui = QCoreApplication::instance()->thread();
  // Two runs give two resets, both expected on the thread that owns the application object.
  EXPECT_EQ(resetThreads, (std::vector<QThread*>{gui, gui}));
}

TEST_F(MonitorListModelTest, PassesTheItemModelTesterThroughRuns) {
  MessageCapture quiet;  // the tester asks for roles the list does not have
  // In Fatal mode a broken model rule aborts the test program instead of only logging. The tester
  // follows the model's signals, so it also checks the changes made by the runs below.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  entry->monitors = {ScriptedMonitor{}, ScriptedMonitor{}, ScriptedMonitor{}};
  discover();
  EXPECT_EQ(model.rowCount(), 3);
  // In a flat list a row has no children, so a valid parent index must give zero rows.
  EXPECT_EQ(model.rowCount(model.index(0)), 0);
  // Going from three rows to one covers a shrinking list, where stale indexes would show up.
  entry->monitors.resize(1);
  discover();
  EXPECT_EQ(model.rowCount(), 1);
}

// A manager whose run takes a while, recording its calls.
class SlowManager : public CMonitorManager {
 public:
  // The null collaborators are enough here because the overridden run below does not use them.
  SlowManager() : CMonitorManager(nullptr, nullptr, nullptr) {}
  void catchMonitors() override {
    record("run");
    // The pause holds a run open long enough for the other thread to get in between, if the module
    // let it.
    QThread::msleep(50);
  }
  // Called from both pool threads, by the run itself and by the signal handlers, so the push is
  // done under the lock.
  void record(const char* what) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(what);
  }
  std::mutex mutex;
  std::vector<std::string> events;
};

TEST(MonitorModule, ConcurrentSyncsRunOneAfterTheOther) {
  auto manager = std::make_shared<SlowManager>();
  auto listModel = std::make_shared<CMonitorListModel>(manager);
  CMonitorModule module(manager, listModel);
  // Both handlers have no context object and thus run in the emitting thread, so the order of
  // events is the order in which the signals and the runs happened.
  QObject::connect(&module, &CMonitorModule::monitorSyncStarted, [&] { manager->record("start"); });
  QObject::connect(&module, &CMonitorModule::monitorSyncEnded, [&] { manager->record("end"); });

  QFuture<void> first = QtConcurrent::run([&] { module.syncMonitors(); });
  // initialize() is expected to perform a full sync of its own, which is where the second start,
  // run and end come from.
  QFuture<void> second = QtConcurrent::run([&] { module.initialize(); });
  first.waitForFinished();
  second.waitForFinished();
  // Which call goes first does not matter, since both leave the same three entries. Overlapping
  // calls would give something like start, start, run. Reading without the lock is fine once both
  // futures have finished.
  EXPECT_EQ(manager->events, (std::vector<std::string>{"start", "run", "end", "start", "run",
                                                       "end"}));
  EXPECT_EQ(module.monitorListModel(), listModel.get());
}

TEST(MonitorModule, ReleasesTheLibraryWhenTheApplicationQuits) {
  auto entry = std::make_shared<ScriptedMonicoreEntry>();
  entry->monitors = {ScriptedMonitor{}};
  auto manager = std::make_shared<CMonitorManager>(
      entry, std::make_shared<CMonitorFirmwareVersionConverter>(),
      std::make_shared<CMonitorModelNameConverter>());
  CMonitorModule module(manager, std::make_shared<CMonitorListModel>(manager));
  module.syncMonitors();
  ASSERT_FALSE(entry->isEntryNull());

  // quit() has no effect before the event loop runs, so a zero timer delays it until exec() has
  // started.
  QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
  QCoreApplication::exec();
  EXPECT_TRUE(entry->isEntryNull());
  EXPECT_EQ(manager->getMonitorCount(), 1);  // the last result stays readable

  module.syncMonitors();  // a later run starts over with a new entry
  EXPECT_EQ(entry->createCalls, 2);
}

TEST(MonitorModule, ForwardsTheManagersAnswers) {
  auto entry = std::make_shared<ScriptedMonicoreEntry>();
  ScriptedMonitor b;
  // The converter drops the suffix, so this model is expected as KW32U in the set below.
  b.model = "KW32U Series";
  entry->monitors = {ScriptedMonitor{}, b};
  auto manager = std::make_shared<CMonitorManager>(
      entry, std::make_shared<CMonitorFirmwareVersionConverter>(),
      std::make_shared<CMonitorModelNameConverter>());
  CMonitorModule module(manager, std::make_shared<CMonitorListModel>(manager));
  module.syncMonitors();
  EXPECT_EQ(module.getConnectedModelNames(), (QSet<QString>{"KW27Q", "KW32U"}));
  const QSize size = module.getMinimumScreenAvailableSize();
  // The real size depends on the platform the test runs on, so only a non-empty area is required.
  EXPECT_GT(size.width(), 0);
  EXPECT_GT(size.height(), 0);
}

}  // namespace

#include "core/CModuleFactory.h"

namespace {

TEST(MonitorModuleBuilder, BuildsAModuleWhoseModelFollowsItsManager) {
  std::shared_ptr<CMonitorModule> module = CModuleRealFactory::instance().createMonitorModule();
  ASSERT_TRUE(module);
  ASSERT_NE(module->monitorListModel(), nullptr);
  // Building a module starts no discovery, so the list and the model names are empty, while the
  // role names are already complete.
  EXPECT_EQ(module->monitorListModel()->rowCount(), 0);
  EXPECT_EQ(module->monitorListModel()->roleNames().size(), 8);
  EXPECT_TRUE(module->getConnectedModelNames().isEmpty());
  // Builders never share objects: a second module has its own model.
  EXPECT_NE(CModuleRealFactory::instance().createMonitorModule()->monitorListModel(),
            module->monitorListModel());
}

}  // namespace
