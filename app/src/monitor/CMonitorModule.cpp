#include "monitor/CMonitorModule.h"

#include <QCoreApplication>
#include <mutex>
#include <utility>

#include "core/CProgramQuit.h"
#include "monitor/CMonitorManager.h"

class CMonitorModulePrivate {
 public:
  CMonitorModulePrivate(std::shared_ptr<CMonitorManager> m,
                        std::shared_ptr<CMonitorListModel> model)
      : manager(std::move(m)), listModel(std::move(model)) {}

  std::shared_ptr<CMonitorManager> manager;
  std::shared_ptr<CMonitorListModel> listModel;
  std::mutex syncMutex;  // one discovery run at a time
};

CMonitorModule::CMonitorModule(std::shared_ptr<CMonitorManager> manager,
                               std::shared_ptr<CMonitorListModel> listModel, QObject* parent)
    : QObject(parent),
      d(std::make_unique<CMonitorModulePrivate>(std::move(manager), std::move(listModel))) {
  // The module lives until the process's static objects are destroyed, and by
  // then the RPC and thread machinery the library's entry needs to unregister
  // from its service may be gone. So the entry is released as the application
  // quits, after any running discovery has ended.
  if (QCoreApplication* app = QCoreApplication::instance()) {
    connect(app, &QCoreApplication::aboutToQuit, this, [this] {
      CProgramQuit::mark();  // a running discovery ends after its current exchange
      std::lock_guard<std::mutex> lock(d->syncMutex);
      if (d->manager) d->manager->releaseMonitorControl();
    }, Qt::DirectConnection);
  }
}

CMonitorModule::~CMonitorModule() = default;

CMonitorListModel* CMonitorModule::monitorListModel() const { return d->listModel.get(); }

void CMonitorModule::initialize() { syncMonitors(); }

void CMonitorModule::syncMonitors() {
  std::lock_guard<std::mutex> lock(d->syncMutex);
  emit monitorSyncStarted();
  if (d->manager) d->manager->catchMonitors();
  emit monitorSyncEnded();
}

QSet<QString> CMonitorModule::getConnectedModelNames() {
  return d->manager ? d->manager->getConnectedModelNames() : QSet<QString>();
}

void CMonitorModule::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager) {
  if (d->manager) d->manager->setGoogleAnalyticsManager(std::move(manager));
}

QSize CMonitorModule::getMinimumScreenAvailableSize() {
  return d->manager ? d->manager->getMinimumScreenAvailableSize() : QSize();
}
