#include "update/CSoftwareUpdateModule.h"

#include <utility>

#include "update/CSoftwareUpdateEnum.h"

CSoftwareUpdateModule::CSoftwareUpdateModule(QObject* parent) : QObject(parent) {}

CSoftwareUpdateModule::~CSoftwareUpdateModule() = default;

void CSoftwareUpdateModule::setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo) {
  remoteInfo_ = std::move(remoteInfo);
}

void CSoftwareUpdateModule::checkUpdate() {}

void CSoftwareUpdateModule::installUpdate() {}

void CSoftwareUpdateModule::resetStatus() {}

void CSoftwareUpdateModule::setGoogleAnalyticsManager(
    std::shared_ptr<CGoogleAnalyticsManager> manager) {
  analytics_ = std::move(manager);
}

void CSoftwareUpdateModule::cancel() {}

int CSoftwareUpdateModule::status() const { return CSoftwareUpdateEnum::Check; }

double CSoftwareUpdateModule::downloadProgress() const { return 0.0; }
