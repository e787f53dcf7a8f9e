/*
 * Holds the program's modules, wires them together and runs the catalogue connection. The setters
 * come first, then setupModules, then initialize, which starts the first connection and the
 * monitor discovery on pool threads. Each connection ends by starting the resync timer, whose
 * timeout leads back through restartConnectRemote to another connection. The calling thread keeps
 * serving events while it waits, which the fetch depends on, as its task reports are handled on
 * the main thread.
 */
#include "shell/Controller.h"

#include <QDebug>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrent>

#include <exception>
#include <mutex>

#include "analytics/CGoogleAnalyticsManager.h"
#include "core/CEventPumpingWait.h"
#include "core/CProgramQuit.h"
#include "events/CSystemEventManager.h"
#include "local/CLocalDataManager.h"
#include "net/CurlTransfer.h"
#include "remote/CRemoteInfo.h"
#include "status/CSystemStatusEnum.h"

class ControllerPrivate {
 public:
  void setupModuleDependencies();
  void connectRemote();

  std::shared_ptr<CApplicationModule> applicationModule;
  std::shared_ptr<CMonitorModule> monitorModule;
  std::shared_ptr<CSystemEventManager> systemEventManager;
  std::shared_ptr<CRemoteDataModule> remoteDataModule;
  std::shared_ptr<CLocalDataManager> localDataManager;
  std::shared_ptr<CSoftwareUpdateModule> softwareUpdateModule;
  std::shared_ptr<CRemoteInfo> remoteInfo;
  std::shared_ptr<CConfigModule> configModule;
  std::shared_ptr<CSystemStatusModule> systemStatusModule;
  std::shared_ptr<CGoogleAnalyticsManager> analyticsManager;
  // Held for a whole connectRemote, so connections never overlap; a second one waits for the first
  // and then runs in full.
  std::mutex connectionMutex;
};

void ControllerPrivate::setupModuleDependencies() {
  // The same CRemoteInfo object goes to three modules, so a channel or root set on it through one
  // of them holds for the others too.
  remoteDataModule->setRemoteInfo(remoteInfo);
  softwareUpdateModule->setRemoteInfo(remoteInfo);
  configModule->setRemoteInfo(remoteInfo);
  applicationModule->setMonitorModule(monitorModule);
  systemEventManager->setMonitorModule(monitorModule);
  // The event manager gets its monitor module before its events are registered, so it already has
  // one when the first event can arrive.
  systemEventManager->registerEvents();
  systemStatusModule->setMonitorModule(monitorModule);
  configModule->setRemoteDataModule(remoteDataModule);
  applicationModule->setGoogleAnalyticsManager(analyticsManager);
  configModule->setGoogleAnalyticsManager(analyticsManager);
  softwareUpdateModule->setGoogleAnalyticsManager(analyticsManager);
  monitorModule->setGoogleAnalyticsManager(analyticsManager);
}

namespace {

// Runs one step of the catalogue connection; an exception (memory, say) is
// logged and ends only that step, so the connection still finishes.
template <typename Step>
bool guarded(const char* what, Step&& step) {
  // The step runs at once on the calling thread, which is why the lambdas in connectRemote can
  // capture its local variables by reference.
  try {
    step();
    return true;
  } catch (const std::exception& error) {
    qWarning() << "[ ControllerPrivate::connectRemote ]" << what << "failed:" << error.what();
  } catch (...) {
    qWarning() << "[ ControllerPrivate::connectRemote ]" << what << "failed";
  }
  return false;
}

}  // namespace

// On a global-pool thread. Whatever fails on the way, the connection ends
// the same way: the server's catalogue or the cache's, the network hint, the
// list, the loading mask off and the resync timer.
void ControllerPrivate::connectRemote() {
  std::lock_guard<std::mutex> lock(connectionMutex);
  systemStatusModule->triggerStatus(CSystemStatusEnum::ShowLoadingMask,
                                    CSystemStatusEnum::ApplicationLoad, true);
  std::vector<CApplicationBasicProperties> properties;
  bool fetched = false;
  if (!guarded("Fetch", [&] {
        fetched = remoteDataModule->fetchRemoteData();
        if (fetched) properties = remoteDataModule->getApplicationBasicPropertiesList();
      })) {
    // Needed when the fetch succeeded but reading the list threw: fetched is already true by then,
    // and without the reset the connection would go on with an empty list as if it were the
    // server's.
    fetched = false;
  }
  if (fetched) {
    // A failure here leaves fetched true: the server's records are still shown, even if they could
    // not be cached. The icons are saved first, then the records are given their local paths, and
    // the list is saved last.
    guarded("Cache save", [&] {
      localDataManager->saveIconDataHash(remoteDataModule->getNewIconData());
      localDataManager->applyLocalIconPaths(properties);
      localDataManager->saveApplicationList(properties);
    });
  } else {
    properties.clear();
    if (!guarded("Cache load", [&] { properties = localDataManager->loadApplicationList(); })) {
      // A load that threw may have left something behind, so the update below gets an empty list
      // instead.
      properties.clear();
    }
  }
  // Triggered after a success as well, with false, so that a hint from an earlier failed
  // connection is withdrawn.
  systemStatusModule->triggerStatus(CSystemStatusEnum::ShowNetworkDisconnect, 0, !fetched);
  // Both calls are in one step: if setting the list throws, the application infos are not created
  // from it.
  guarded("Catalogue update", [&] {
    applicationModule->setApplicationBasicPropertiesList(properties, fetched);
    applicationModule->createApplicationInfos();
  });
  systemStatusModule->triggerStatus(CSystemStatusEnum::ShowLoadingMask,
                                    CSystemStatusEnum::ApplicationLoad, false);
  // Started last, so the interval counts from the end of a connection and not from its beginning.
  // It is also reached after a failed fetch, which is how a program started offline tries again
  // later.
  remoteDataModule->startResyncTimer();
}

// Made on first call, which C++ keeps to one instance even with several threads calling. It is not
// deleted here, so the raw private pointer captured by the pool jobs stays valid.
Controller* Controller::instance() {
  static Controller* controller = new Controller();
  return controller;
}

Controller::Controller() : QObject(nullptr), d_(std::make_unique<ControllerPrivate>()) {}

// Defined here because the unique_ptr needs the complete ControllerPrivate to delete it.
Controller::~Controller() = default;

void Controller::initialize() {
  d_->systemStatusModule->initialize();
  // The icon paths are handed over before the connection job starts, so its fetch already finds
  // them.
  d_->remoteDataModule->setLocalIconPathHash(d_->localDataManager->loadLocalIconPathHash());
  d_->softwareUpdateModule->checkUpdate();
  if (CProgramQuit::isQuitting()) return;  // quit during the check: start nothing
  ControllerPrivate* d = d_.get();
  QFuture<void> connection =
      QtConcurrent::run(QThreadPool::globalInstance(), [d] { d->connectRemote(); });
  // The job holds its own reference to the monitor module, which therefore outlives the job even
  // when a quit ends the wait early.
  std::shared_ptr<CMonitorModule> monitors = d_->monitorModule;
  QFuture<void> discovery =
      QtConcurrent::run(QThreadPool::globalInstance(), [monitors] { monitors->initialize(); });
  // A quit ends the first wait and with it the second.
  if (CEventPumpingWait::waitFor(connection)) CEventPumpingWait::waitFor(discovery);
}

// Waits on the calling thread while connectRemote runs on another one. Run directly on the main
// thread, the fetch would block the very thread that has to handle its task reports.
void Controller::restartConnectRemote() {
  d_->softwareUpdateModule->checkUpdate();
  if (CProgramQuit::isQuitting()) return;
  ControllerPrivate* d = d_.get();
  CEventPumpingWait::run([d] { d->connectRemote(); });
}

// The modules must have been set before this, as they are used without a null check. The
// configuration is initialized after the wiring because it needs the CRemoteInfo it sets the root
// and channel on, and before initialize makes the first connection take an address.
void Controller::setupModules() {
  d_->setupModuleDependencies();
  d_->configModule->initialize();
  // A direct connection runs the restart inside the signal's emission, on the emitting thread. The
  // remote data module is also the context object, so the connection ends with it.
  connect(d_->remoteDataModule.get(), &CRemoteDataModule::resyncDataTimeout,
          d_->remoteDataModule.get(), [this] { restartConnectRemote(); }, Qt::DirectConnection);
}

void Controller::cleanupBeforeQuit() {
  // Whatever still runs gives up now: the waits and jobs that check the quit,
  // and every transfer (at its next progress report, within a second).
  CProgramQuit::mark();
  // The quit is marked before anything is aborted: when checkUpdate returns because of the abort
  // or the cancel, initialize and restartConnectRemote already see the quit and start no
  // connection.
  setAllCurlTransfersAborted(true);
  d_->applicationModule->stopAllTasks();
  d_->softwareUpdateModule->cancel();
}

// The setters only store their pointer. A module replaced after setupModules would not reach the
// modules wired to the old one.
void Controller::setApplicationModule(std::shared_ptr<CApplicationModule> module) {
  d_->applicationModule = std::move(module);
}
void Controller::setMonitorModule(std::shared_ptr<CMonitorModule> module) {
  d_->monitorModule = std::move(module);
}
void Controller::setSystemEventManager(std::shared_ptr<CSystemEventManager> manager) {
  d_->systemEventManager = std::move(manager);
}
void Controller::setRemoteDataModule(std::shared_ptr<CRemoteDataModule> module) {
  d_->remoteDataModule = std::move(module);
}
// Not passed on by the wiring: initialize and connectRemote use it directly, so it must be set
// before initialize.
void Controller::setLocalDataManager(std::shared_ptr<CLocalDataManager> manager) {
  d_->localDataManager = std::move(manager);
}
void Controller::setSoftwareUpdateModule(std::shared_ptr<CSoftwareUpdateModule> module) {
  d_->softwareUpdateModule = std::move(module);
}
void Controller::setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo) {
  d_->remoteInfo = std::move(remoteInfo);
}
void Controller::setConfigModule(std::shared_ptr<CConfigModule> module) {
  d_->configModule = std::move(module);
}
void Controller::setSystemStatusModule(std::shared_ptr<CSystemStatusModule> module) {
  d_->systemStatusModule = std::move(module);
}
void Controller::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager) {
  d_->analyticsManager = std::move(manager);
}

// The getters lend plain pointers that the controller's shared pointers own; each is null until
// its setter has been called.
CApplicationModule* Controller::applicationModule() const { return d_->applicationModule.get(); }
CMonitorModule* Controller::monitorModule() const { return d_->monitorModule.get(); }
CRemoteDataModule* Controller::remoteDataModule() const { return d_->remoteDataModule.get(); }
CSoftwareUpdateModule* Controller::softwareUpdateModule() const {
  return d_->softwareUpdateModule.get();
}
CConfigModule* Controller::configModule() const { return d_->configModule.get(); }
CSystemStatusModule* Controller::systemStatusModule() const {
  return d_->systemStatusModule.get();
}
