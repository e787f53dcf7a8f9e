#include "update/CSoftwareUpdateModule.h"

#include "update/CSoftwareUpdateManager.h"

CSoftwareUpdateModule::CSoftwareUpdateModule(std::shared_ptr<CSoftwareUpdateManager> manager,
                                             QObject* parent)
    : QObject(parent), manager_(std::move(manager)) {
  connect(manager_.get(), &CSoftwareUpdateManager::statusChanged, this,
          &CSoftwareUpdateModule::statusChanged);
  connect(manager_.get(), &CSoftwareUpdateManager::progressChanged, this,
          &CSoftwareUpdateModule::downloadProgressChanged);
}

CSoftwareUpdateModule::~CSoftwareUpdateModule() = default;

void CSoftwareUpdateModule::setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo) {
  manager_->setRemoteInfo(std::move(remoteInfo));
}
void CSoftwareUpdateModule::checkUpdate() { manager_->checkUpdate(); }
void CSoftwareUpdateModule::installUpdate() { manager_->installUpdate(); }
void CSoftwareUpdateModule::resetStatus() { manager_->resetStatus(); }
void CSoftwareUpdateModule::setGoogleAnalyticsManager(
    std::shared_ptr<CGoogleAnalyticsManager> manager) {
  manager_->setGoogleAnalyticsManager(std::move(manager));
}
void CSoftwareUpdateModule::cancel() { manager_->cancel(); }
int CSoftwareUpdateModule::status() const { return manager_->getStatus(); }
double CSoftwareUpdateModule::downloadProgress() const { return manager_->getProgress(); }
