#include "monitor/CMonitorModule.h"

#include <utility>

CMonitorModule::CMonitorModule(std::shared_ptr<CMonitorListModel> listModel, QObject* parent)
    : QObject(parent), listModel_(std::move(listModel)) {}

CMonitorModule::~CMonitorModule() = default;

CMonitorListModel* CMonitorModule::monitorListModel() const { return listModel_.get(); }

void CMonitorModule::initialize() { syncMonitors(); }

void CMonitorModule::syncMonitors() {
  std::lock_guard<std::mutex> lock(syncMutex_);
  emit monitorSyncStarted();
  emit monitorSyncEnded();
}

QSet<QString> CMonitorModule::getConnectedModelNames() { return {}; }

void CMonitorModule::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager) {
  analytics_ = std::move(manager);
}

QSize CMonitorModule::getMinimumScreenAvailableSize() { return {}; }
