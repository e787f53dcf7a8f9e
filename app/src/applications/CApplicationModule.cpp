#include "applications/CApplicationModule.h"

#include <utility>

CApplicationModule::CApplicationModule(std::shared_ptr<CApplicationListModel> listModel,
                                       QObject* parent)
    : QObject(parent), listModel_(std::move(listModel)) {}

CApplicationModule::~CApplicationModule() = default;

CApplicationListModel* CApplicationModule::applicationListModel() const {
  return listModel_.get();
}

void CApplicationModule::openApplicationByIndex(int) {}
void CApplicationModule::createApplicationInfos() {}
void CApplicationModule::downloadApplicationByIndex(int) {}
void CApplicationModule::uninstallApplicationByIndex(int) {}
int CApplicationModule::getApplicationSupportMonitorStatusByIndex(int, QString) const { return 0; }
void CApplicationModule::setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule) {
  monitorModule_ = std::move(monitorModule);
}
bool CApplicationModule::getIsApplicationSupportMonitorConnected(int) const { return false; }
void CApplicationModule::restartDownloadApplications() {}
void CApplicationModule::stopAllTasks() {}
int CApplicationModule::getApplicationForceUpdateStatus(int) const { return 0; }
void CApplicationModule::setGoogleAnalyticsManager(
    std::shared_ptr<CGoogleAnalyticsManager> manager) {
  analytics_ = std::move(manager);
}
