#include "config/CConfigModule.h"

#include <utility>

#include "config/CConfigManager.h"

CConfigModule::CConfigModule(std::shared_ptr<CConfigManager> manager, QObject* parent)
    : QObject(parent), manager_(std::move(manager)) {}

CConfigModule::~CConfigModule() = default;

void CConfigModule::setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo) {
  if (manager_) manager_->setRemoteInfo(std::move(remoteInfo));
}

void CConfigModule::initialize() {
  if (manager_) manager_->initialize();
}

QVariant CConfigModule::getValue(int kDataType) {
  return manager_ ? manager_->getValue(kDataType) : QVariant();
}

void CConfigModule::setValue(int kDataType, QVariant kData) {
  if (manager_) manager_->setValue(kDataType, kData);
}

void CConfigModule::setRemoteDataModule(std::shared_ptr<CRemoteDataModule> remoteDataModule) {
  if (manager_) manager_->setRemoteDataModule(std::move(remoteDataModule));
}

void CConfigModule::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager) {
  if (manager_) manager_->setGoogleAnalyticsManager(std::move(manager));
}
