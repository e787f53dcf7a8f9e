#include "applications/CApplicationModule.h"

#include "applications/CApplicationManager.h"
#include "applications/CApplicationModulePrivate.h"
#include "core/CQFileConnector.h"
#include "core/CQTemporaryDirConnector.h"

void CApplicationModulePrivate::handleApplicationDownloadFailed() {
  emit q->applicationDownloadFailed();
}

CApplicationModule::CApplicationModule(std::shared_ptr<CApplicationManager> manager,
                                       std::shared_ptr<CApplicationListModel> listModel,
                                       QObject* parent)
    : QObject(parent),
      d(std::make_unique<CApplicationModulePrivate>(std::move(manager), std::move(listModel),
                                                    this)) {
  if (d->applicationManager) {
    connect(d->applicationManager.get(), &CApplicationManager::applicationDownloadFailed, d.get(),
            &CApplicationModulePrivate::handleApplicationDownloadFailed);
  }
}

CApplicationModule::~CApplicationModule() = default;

CApplicationListModel* CApplicationModule::applicationListModel() const {
  return d->listModel.get();
}

std::shared_ptr<CApplicationManager> CApplicationModule::applicationManager() const {
  return d->applicationManager;
}

void CApplicationModule::openApplicationByIndex(int kIndex) {
  if (d->applicationManager) d->applicationManager->openApplicationByIndex(kIndex);
}

void CApplicationModule::createApplicationInfos() {
  if (d->applicationManager) d->applicationManager->createApplicationInfos();
}

void CApplicationModule::downloadApplicationByIndex(int kIndex) {
  if (!d->applicationManager) return;
  d->applicationManager->downloadApplicationByIndex(kIndex,
                                                    std::make_shared<CQTemporaryDirConnector>(),
                                                    std::make_shared<CQFileConnector>());
}

void CApplicationModule::uninstallApplicationByIndex(int kIndex) {
  if (d->applicationManager) d->applicationManager->uninstallApplicationByIndex(kIndex);
}

int CApplicationModule::getApplicationSupportMonitorStatusByIndex(int kIndex,
                                                                  QString kModelName) const {
  return d->applicationManager
             ? d->applicationManager->getApplicationSupportMonitorByIndex(kIndex, kModelName)
             : 0;
}

void CApplicationModule::setApplicationBasicPropertiesList(
    const std::vector<CApplicationBasicProperties>& properties, const bool& isRemoteAvailable) {
  if (d->applicationManager) {
    d->applicationManager->setApplicationBasicPropertiesList(properties, isRemoteAvailable);
  }
}

void CApplicationModule::setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule) {
  if (d->applicationManager) d->applicationManager->setMonitorModule(std::move(monitorModule));
}

bool CApplicationModule::getIsApplicationSupportMonitorConnected(int kIndex) const {
  return d->applicationManager &&
         d->applicationManager->getIsApplicationSupportMonitorConnected(kIndex);
}

void CApplicationModule::restartDownloadApplications() {
  if (d->applicationManager) d->applicationManager->restartDownloadApplications();
}

void CApplicationModule::stopAllTasks() {
  if (d->applicationManager) d->applicationManager->stopAllTasks();
}

int CApplicationModule::getApplicationForceUpdateStatus(int kIndex) const {
  return d->applicationManager ? d->applicationManager->getApplicationForceUpdateStatus(kIndex)
                               : 0;
}

void CApplicationModule::setGoogleAnalyticsManager(
    std::shared_ptr<CGoogleAnalyticsManager> manager) {
  if (d->applicationManager) d->applicationManager->setGoogleAnalyticsManager(std::move(manager));
}
