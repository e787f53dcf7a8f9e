#include "config/CConfigManager.h"

#include <QDebug>

#include "analytics/CGoogleAnalyticsEnum.h"
#include "analytics/CGoogleAnalyticsManager.h"
#include "config/CConfigData.h"
#include "config/CConfigDataEnum.h"
#include "core/CQFileConnector.h"
#include "core/CQStandardPathsConnector.h"
#include "local/AtomicFileWrite.h"
#include "remote/CJsonObject.h"
#include "remote/CRemoteDataModule.h"
#include "remote/CRemoteInfo.h"

namespace {
constexpr qint64 kDefaultResyncSeconds = 3600;
constexpr qint64 kMaxResyncSeconds = 2147483;  // its milliseconds still fit an int
}  // namespace

class CConfigManagerPrivate {
 public:
  QString path() const { return paths->appLocalDataLocation() + "/" + "config.json"; }
  void loadConfig();
  void saveConfig();

  std::shared_ptr<CRemoteInfo> remoteInfo;
  std::shared_ptr<CJsonObject> json;
  std::shared_ptr<CQStandardPathsConnector> paths;
  std::shared_ptr<CQFileConnector> file;
  std::shared_ptr<CConfigData> data;
  std::shared_ptr<CRemoteDataModule> remoteDataModule;
  std::shared_ptr<CGoogleAnalyticsManager> analytics;
};

void CConfigManagerPrivate::loadConfig() {
  const QString configPath = path();
  if (!file->exists(configPath)) {
    qWarning() << "[ CConfigManagerPrivate::loadConfig ]"
               << "Config file does not exists:" << configPath;
    return;
  }
  file->setFileName(configPath);
  if (!file->openReadOnly()) {
    qWarning() << "[ CConfigManagerPrivate::loadConfig ]"
               << "Cannot open config file";
    return;
  }
  const QByteArray content = file->readAll();
  file->close();
  json->clear();
  json->parseFromText(content);
  for (int type = CConfigDataEnum::TypeStart; type < CConfigDataEnum::TypeEnd; ++type) {
    const QString key = data->getKeyString(type);
    if (!json->contains({key})) continue;
    QVariant value;
    json->getValue({key}, value, QVariant());
    data->setValue(type, value);
  }
}

void CConfigManagerPrivate::saveConfig() {
  json->clear();
  for (int type = CConfigDataEnum::TypeStart; type < CConfigDataEnum::TypeEnd; ++type) {
    if (!data->isValueEqualsDefault(type)) json->setValue({data->getKeyString(type)}, data->getValue(type));
  }
  if (!writeFileAtomically(path(), json->toJson())) {
    qWarning() << "[ CConfigManagerPrivate::saveConfig ]"
               << "Cannot open config file";
  }
}

CConfigManager::CConfigManager(std::shared_ptr<CJsonObject> kJsonObject,
                               std::shared_ptr<CQStandardPathsConnector> kStandardPaths,
                               std::shared_ptr<CQFileConnector> kFileConnector,
                               std::shared_ptr<CConfigData> kConfigData)
    : d_(std::make_unique<CConfigManagerPrivate>()) {
  d_->json = std::move(kJsonObject);
  d_->paths = std::move(kStandardPaths);
  d_->file = std::move(kFileConnector);
  d_->data = std::move(kConfigData);
}

CConfigManager::~CConfigManager() = default;

void CConfigManager::setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo) {
  d_->remoteInfo = std::move(kRemoteInfo);
}

void CConfigManager::initialize() {
  d_->loadConfig();
  if (d_->data->getValue(CConfigDataEnum::IsTestMode).toBool()) {
    if (d_->remoteInfo) d_->remoteInfo->setTestMode(true);
    qInfo() << "[ CConfigManager::initialize ]"
            << "Test mode on";
  }
  const QString root = d_->data->getValue(CConfigDataEnum::ReplaceDefaultRootUrl).toString();
  if (!root.isEmpty() && d_->remoteInfo) d_->remoteInfo->setRootUrl(root);

  qint64 resync = d_->data->getValue(CConfigDataEnum::ReplaceResyncDataTime).toLongLong();
  if (resync < 1 || resync > kMaxResyncSeconds) {
    // 0 would make a 0 ms repeating resync; more would overflow its interval.
    qWarning() << "[ CConfigManager::initialize ]"
               << "replaceResyncDataTime out of range, using" << kDefaultResyncSeconds << ":"
               << resync;
    resync = kDefaultResyncSeconds;
  }
  if (d_->remoteDataModule) d_->remoteDataModule->setResyncDataTime(static_cast<int>(resync));

  if (d_->analytics) {
    if (!d_->data->getValue(CConfigDataEnum::SkipTutorialPage).toBool()) {
      d_->analytics->postEvent(CGoogleAnalyticsEnum::TavimoInstall, QVariantList());
    }
    d_->analytics->postEvent(CGoogleAnalyticsEnum::TavimoUse, QVariantList());
  }
}

QVariant CConfigManager::getValue(int kType) { return d_->data->getValue(kType); }

void CConfigManager::setValue(int kType, const QVariant& kValue) {
  d_->data->setValue(kType, kValue);
  d_->saveConfig();
}

void CConfigManager::setRemoteDataModule(std::shared_ptr<CRemoteDataModule> kModule) {
  d_->remoteDataModule = std::move(kModule);
}

void CConfigManager::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> kManager) {
  d_->analytics = std::move(kManager);
}
