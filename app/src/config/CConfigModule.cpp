#include "config/CConfigModule.h"

#include <utility>

CConfigModule::CConfigModule(QObject* parent) : QObject(parent) {}

CConfigModule::~CConfigModule() = default;

void CConfigModule::setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo) {
  remoteInfo_ = std::move(remoteInfo);
}

void CConfigModule::initialize() {}

QVariant CConfigModule::getValue(int) { return {}; }

void CConfigModule::setValue(int, QVariant) {}

void CConfigModule::setRemoteDataModule(std::shared_ptr<CRemoteDataModule> remoteDataModule) {
  remoteDataModule_ = std::move(remoteDataModule);
}

void CConfigModule::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager) {
  analytics_ = std::move(manager);
}
