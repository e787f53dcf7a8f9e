#include "remote/CRemoteDataModule.h"

#include <utility>

CRemoteDataModule::CRemoteDataModule(QObject* parent) : QObject(parent) {}

CRemoteDataModule::~CRemoteDataModule() = default;

bool CRemoteDataModule::fetchRemoteData() { return false; }

QHash<QString, QByteArray> CRemoteDataModule::getNewIconData() { return {}; }

void CRemoteDataModule::setLocalIconPathHash(const QHash<QString, QString>&) {}

void CRemoteDataModule::setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo) {
  remoteInfo_ = std::move(remoteInfo);
}

void CRemoteDataModule::setResyncDataTime(int) {}

void CRemoteDataModule::startResyncTimer() {}

QVariantList CRemoteDataModule::explorePosts() const { return {}; }

QVariantList CRemoteDataModule::exploreVideos() const { return {}; }
