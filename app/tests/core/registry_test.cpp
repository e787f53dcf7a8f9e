/*
 * Checks how the program's modules are built, handed to the Controller and reached from QML. One
 * test runs a recording factory through CModuleFactory::build; the next two use the process-wide
 * registry and load the real main window. The last gives the Controller modules of its own, one of
 * which throws, and follows a connection to its end. Tests that look at warnings swap in
 * captureWarnings, which fills gWarnings, and put the previous handler back before they check the
 * list. CModuleFactory and Controller instances outlive a test, so what one test sets there is
 * still in place for the next.
 */
#include <gtest/gtest.h>

#include <QQmlApplicationEngine>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QTest>

#include <atomic>
#include <memory>
#include <new>
#include <vector>

#include "analytics/CGoogleAnalyticsManager.h"
#include "applications/CApplicationListModel.h"
#include "applications/CApplicationModule.h"
#include "config/CConfigModule.h"
#include "core/CModuleFactory.h"
#include "shell/Controller.h"
#include "shell/ControllerFactory.h"
#include "events/CSystemEventManager.h"
#include "local/CLocalDataManager.h"
#include "monitor/CMonitorModule.h"
#include "remote/CRemoteDataModule.h"
#include "remote/CRemoteInfo.h"
#include "status/CSystemStatusModule.h"
#include "update/CSoftwareUpdateModule.h"

// Calls the real builders and records their order.
class CModuleFactoryTestAccess : public CModuleRealFactory {
 public:
  // Mutable because the builders that append to it are const.
  mutable std::vector<QString> order;

  // Like the overrides below, notes the key before calling the real builder, so the list shows the
  // order in which builds begin. The text must equal the entry in CModuleFactory::keys(),
  // including the "class " prefix, because the test compares the two lists whole.
  std::shared_ptr<CApplicationModule> createApplicationModule() const override {
    order.push_back("class CApplicationModule");
    return CModuleRealFactory::createApplicationModule();
  }
  std::shared_ptr<CMonitorModule> createMonitorModule() const override {
    order.push_back("class CMonitorModule");
    return CModuleRealFactory::createMonitorModule();
  }
  std::shared_ptr<CSystemEventManager> createSystemEventManager() const override {
    order.push_back("class CSystemEventManager");
    return CModuleRealFactory::createSystemEventManager();
  }
  std::shared_ptr<CRemoteDataModule> createRemoteDataModule() const override {
    order.push_back("class CRemoteDataModule");
    return CModuleRealFactory::createRemoteDataModule();
  }
  std::shared_ptr<CLocalDataManager> createLocalDataManager() const override {
    order.push_back("class CLocalDataManager");
    return CModuleRealFactory::createLocalDataManager();
  }
  std::shared_ptr<CSoftwareUpdateModule> createSoftwareUpdateModule() const override {
    order.push_back("class CSoftwareUpdateModule");
    return CModuleRealFactory::createSoftwareUpdateModule();
  }
  std::shared_ptr<CConfigModule> createConfigModule() const override {
    order.push_back("class CConfigModule");
    return CModuleRealFactory::createConfigModule();
  }
  std::shared_ptr<CSystemStatusModule> createSystemStatusModule() const override {
    order.push_back("class CSystemStatusModule");
    return CModuleRealFactory::createSystemStatusModule();
  }
  std::shared_ptr<CGoogleAnalyticsManager> createGoogleAnalyticsManager() const override {
    order.push_back("class CGoogleAnalyticsManager");
    return CModuleRealFactory::createGoogleAnalyticsManager();
  }
};

namespace {

// The handler that captureWarnings passes messages on to. It is a global because
// qInstallMessageHandler takes a plain function, which can carry no state of its own.
QtMessageHandler gPrevious = nullptr;
// Warnings caught so far. It is shared by the tests, so clear it before installing the handler, or
// the warnings of an earlier test are counted too.
QStringList gWarnings;

// Keeps warnings alone but passes every message on, so the usual output still appears while
// capturing.
void captureWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg) gWarnings << message;
  if (gPrevious) gPrevious(type, context, message);
}

}  // namespace

TEST(ModuleRegistry, BuildsAllNineInTheTablesOrder) {
  CModuleFactoryTestAccess factory;
  // Builds a registry separate from the process-wide one, so the outcome does not depend on which
  // modules other tests have already requested.
  const CModuleFactory::Registry registry = CModuleFactory::build(factory);
  const QStringList& keys = CModuleFactory::keys();
  ASSERT_EQ(keys.size(), 9);
  EXPECT_EQ(factory.order, std::vector<QString>(keys.begin(), keys.end()));
  // The comparison above follows the table wherever it goes; these two lines pin its ends, so that
  // moving the first or last module is noticed.
  EXPECT_EQ(keys.first(), "class CApplicationModule");
  EXPECT_EQ(keys.last(), "class CGoogleAnalyticsManager");
  EXPECT_EQ(registry.size(), 9u);
  for (const QString& key : keys) {
    EXPECT_TRUE(registry.at(key)) << key.toStdString();
  }
}

// The process-wide registry: whatever key comes first, all nine exist after
// it, once; an unknown key warns and gives nothing.
TEST(ModuleRegistry, FirstRequestForAnyKeyBuildsAllAndSameKeySameObject) {
  CModuleFactory& registry = CModuleFactory::instance();
  // Starts with a key from the middle of the table, not its first, since a request for any module
  // has to bring up the others.
  auto monitor = registry.get<CMonitorModule>("class CMonitorModule");
  ASSERT_TRUE(monitor);
  EXPECT_EQ(registry.get("class CMonitorModule"), registry.get("class CMonitorModule"));
  for (const QString& key : CModuleFactory::keys()) {
    EXPECT_TRUE(registry.get(key)) << key.toStdString();
  }
  gWarnings.clear();
  gPrevious = qInstallMessageHandler(&captureWarnings);
  // Neither name is a key: CRemoteInfo is a class but not one of the nine modules, and the second
  // lacks the "class " prefix. Each lookup must give null and one warning, hence two equal entries
  // below.
  EXPECT_FALSE(registry.get("class CRemoteInfo"));
  EXPECT_FALSE(registry.get("CMonitorModule"));
  qInstallMessageHandler(gPrevious);
  EXPECT_EQ(gWarnings, (QStringList{"[ CModuleFactory::get ] No find object",
                                    "[ CModuleFactory::get ] No find object"}));
}

// Goes through the start-up path: registerTypes sets the modules, makes the types known to QML and
// loads the main file. Then a small QML component reads the same things a real page would, a
// second tries to create an enum type, and a third round uses a main file that does not exist.
TEST(ControllerFactoryTest, ModulesAreSetBeforeQmlAndEnumsAreUncreatable) {
  QQmlApplicationEngine engine;
  ControllerFactory factory(nullptr, QUrl("qrc:/Resources/main.qml"));
  gWarnings.clear();
  // Capturing starts before the load and lasts until shellReady, so that errors in the part of the
  // window made after the first frame are caught as well.
  gPrevious = qInstallMessageHandler(&captureWarnings);
  factory.registerTypes(*qGuiApp, engine);
  // The real main window loads without a QML error, and so does the rest of
  // it, which it makes after its first frame.
  ASSERT_EQ(engine.rootObjects().size(), 1);
  EXPECT_TRUE(engine.rootObjects().first()->isWindowType());
  QObject* window = engine.rootObjects().first();
  // Runs the event loop while it waits, for up to 10 s; without that the later part of the window
  // would not be made.
  QTRY_VERIFY_WITH_TIMEOUT(window->property("shellReady").toBool(), 10000);
  qInstallMessageHandler(gPrevious);
  // Only warnings that name the program's own QML files count; others, such as those of the
  // platform, are let through.
  for (const QString& warning : gWarnings) {
    EXPECT_FALSE(warning.contains("qrc:/Resources/")) << warning.toStdString();
  }
  Controller* controller = Controller::instance();
  EXPECT_NE(controller->configModule(), nullptr);
  EXPECT_NE(controller->applicationModule(), nullptr);
  // The Controller must hold the registry's own object, not a second module of the same type.
  EXPECT_EQ(controller->monitorModule(),
            CModuleFactory::instance().get<CMonitorModule>("class CMonitorModule").get());

  // Uses the same engine, as types and modules are looked up through it. The enum values are read
  // by name and compared as numbers, so inserting an entry ahead of one of them makes this test
  // fail.
  QQmlComponent reader(&engine);
  reader.setData(
      "import QtQml\nimport Controller 1.0\n"
      "QtObject { property bool config: Controller.configModule !== null\n"
      "           property int install: ApplicationInfoEnum.HasNewVersion\n"
      "           property int force: SoftwareUpdateEnum.ForceUpdate\n"
      "           property int skip: ConfigDataEnum.SkipTutorialPage }",
      QUrl("qrc:/reader.qml"));
  std::unique_ptr<QObject> object(reader.create());
  ASSERT_TRUE(object) << reader.errorString().toStdString();
  EXPECT_TRUE(object->property("config").toBool());
  EXPECT_EQ(object->property("install").toInt(), 1);
  EXPECT_EQ(object->property("force").toInt(), 6);
  EXPECT_EQ(object->property("skip").toInt(), 2);

  QQmlComponent maker(&engine);
  maker.setData("import QtQml\nimport Controller 1.0\nApplicationInfoEnum {}",
                QUrl("qrc:/maker.qml"));
  // An uncreatable type gives a null object and an error text, not an exception, so both are
  // checked.
  std::unique_ptr<QObject> made(maker.create());
  EXPECT_FALSE(made);
  EXPECT_TRUE(maker.errorString().contains("Not creatable as it is an enum type"))
      << maker.errorString().toStdString();

  // A main file that cannot be created ends the event loop with -1.
  QQmlApplicationEngine broken;
  ControllerFactory brokenFactory(nullptr, QUrl("qrc:/nothing/here.qml"));
  brokenFactory.registerTypes(*qGuiApp, broken);
  // An exit asked for before the loop runs would have no effect in Qt. The failed load therefore
  // has to take effect once exec has started; otherwise this call would not return.
  EXPECT_EQ(QCoreApplication::exec(), -1);
}

namespace {

// A remote-data module whose fetch throws, as an allocation failure deep in
// a transfer would; it counts the resync timer's starts.
class ThrowingRemoteDataModule : public CRemoteDataModule {
 public:
  // The base gets a null pointer here; the two overrides below replace the fetch and the timer
  // start.
  ThrowingRemoteDataModule() : CRemoteDataModule(nullptr) {}
  bool fetchRemoteData() override { throw std::bad_alloc(); }
  // Counts instead of starting a timer, so no second fetch comes while the test is looking.
  void startResyncTimer() override { ++resyncStarts; }
  // Atomic, so it may be raised on a thread other than the one that reads it.
  std::atomic<int> resyncStarts{0};
};

}  // namespace

// An exception in the fetch must not cut the connection short. The steps after it still have to
// run: show the cached list, take away the loading mask, report the lost network and start the
// resync timer.
TEST(ControllerConnectionTest, FetchThatThrowsStillFinishesTheConnection) {
  // The real factory is called directly to get fresh modules, so the registry's shared ones keep
  // their state.
  const CModuleRealFactory& factory = CModuleRealFactory::instance();
  std::shared_ptr<CLocalDataManager> local = factory.createLocalDataManager();
  CApplicationBasicProperties cached;  // what an earlier connection left in the cache
  cached.name = "DisplayTuner";
  cached.displayName = "Display Tuner";
  cached.isSupportAllMonitors = true;
  // Has to be saved before the connection starts: this one entry is what the list falls back on
  // when the fetch brings nothing.
  local->saveApplicationList({cached});

  auto remote = std::make_shared<ThrowingRemoteDataModule>();
  std::shared_ptr<CSystemStatusModule> status = factory.createSystemStatusModule();
  std::shared_ptr<CApplicationModule> applications = factory.createApplicationModule();
  std::shared_ptr<CSoftwareUpdateModule> update = factory.createSoftwareUpdateModule();
  auto info = std::make_shared<CRemoteInfo>();
  info->setRootUrl("https://127.0.0.1:9");  // nobody listens: the update check fails at once
  update->setRemoteInfo(info);
  Controller* controller = Controller::instance();
  // The connection works on whatever modules the Controller holds, so these are set before it is
  // restarted. They replace those left by an earlier test and stay set afterwards.
  controller->setRemoteDataModule(remote);
  controller->setLocalDataManager(local);
  controller->setSystemStatusModule(status);
  controller->setApplicationModule(applications);
  controller->setSoftwareUpdateModule(update);

  gWarnings.clear();
  gPrevious = qInstallMessageHandler(&captureWarnings);
  controller->restartConnectRemote();
  QCoreApplication::processEvents();  // the new list is shown on this thread
  qInstallMessageHandler(gPrevious);

  // Exactly one warning of this kind is expected; others are tolerated, since the update check
  // fails too.
  EXPECT_TRUE(gWarnings.filter("[ ControllerPrivate::connectRemote ] Fetch failed:").size() == 1)
      << gWarnings.join('\n').toStdString();
  // The mask is raised during a connection; if the exception skipped its removal, the window would
  // stay covered.
  EXPECT_FALSE(status->showLoadingMask());
  EXPECT_TRUE(status->showNetworkDisconnect());
  // The one row is the cached Display Tuner, since the fetch delivered no list.
  EXPECT_EQ(applications->applicationListModel()->rowCount(), 1);
  // One start, not none and not two: the failed connection must leave a single later attempt
  // scheduled.
  EXPECT_EQ(remote->resyncStarts.load(), 1);
}
