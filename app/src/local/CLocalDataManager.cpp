#include "local/CLocalDataManager.h"

CLocalDataManager::CLocalDataManager() = default;

CLocalDataManager::~CLocalDataManager() = default;

QHash<QString, QString> CLocalDataManager::loadLocalIconPathHash() { return {}; }

void CLocalDataManager::saveIconDataHash(const QHash<QString, QByteArray>&) {}
