/*
 * Combines three handlers into one local catalogue: records, the name list and icons. The name
 * list ties it together, since loading visits just the names in it and asks for one record each.
 * Icon calls are passed straight on; applyLocalIconPaths has an effect only after saveIconDataHash
 * has stored icons through the same object.
 */
#include "local/CLocalDataManager.h"

#include "core/CQDirConnector.h"
#include "core/CQStandardPathsConnector.h"
#include "local/CLocalApplicationDataHandler.h"
#include "local/CLocalApplicationListHandler.h"
#include "local/CLocalIconDataHandler.h"

CLocalDataManager::CLocalDataManager(std::shared_ptr<CLocalApplicationDataHandler> kDataHandler,
                                     std::shared_ptr<CLocalApplicationListHandler> kListHandler,
                                     std::shared_ptr<CLocalIconDataHandler> kIconHandler,
                                     std::shared_ptr<CQDirConnector> kDirConnector,
                                     std::shared_ptr<CQStandardPathsConnector> kStandardPaths)
    : dataHandler_(std::move(kDataHandler)),
      listHandler_(std::move(kListHandler)),
      iconHandler_(std::move(kIconHandler)),
      dir_(std::move(kDirConnector)),
      paths_(std::move(kStandardPaths)) {}

CLocalDataManager::~CLocalDataManager() = default;

void CLocalDataManager::saveApplicationList(
    const std::vector<CApplicationBasicProperties>& kProperties) {
  // Needed even for an empty catalogue: no record then creates a folder, but the list file is
  // still written here.
  dir_->mkpath(paths_->appLocalDataLocation());
  QStringList names;
  for (const CApplicationBasicProperties& record : kProperties) {
    dataHandler_->saveApplicationBasicProperties(record);
    names << record.name;
  }
  // Written last, so a crash in the loop leaves the previous list in place. For records A and B
  // the order is A's file, B's file, then the list A, B.
  listHandler_->saveApplicationNameList(names);
}

std::vector<CApplicationBasicProperties> CLocalDataManager::loadApplicationList() {
  std::vector<CApplicationBasicProperties> records;
  // Saving removes no folders, so an application that left the catalogue may still have files on
  // disk; it is not loaded because the list no longer names it.
  for (const QString& name : listHandler_->loadApplicationNameList()) {
    records.push_back(dataHandler_->loadApplicationBasicProperties(name));
  }
  return records;
}

QHash<QString, QString> CLocalDataManager::loadLocalIconPathHash() {
  return iconHandler_->loadLocalIconPathHash();
}

void CLocalDataManager::saveIconDataHash(const QHash<QString, QByteArray>& kIconDataHash) {
  iconHandler_->saveIconDataHash(kIconDataHash);
}

void CLocalDataManager::applyLocalIconPaths(std::vector<CApplicationBasicProperties>& kProperties) {
  iconHandler_->applyLocalIconPaths(kProperties);
}
