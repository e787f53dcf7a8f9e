/*
 * Stores the ordered list of application names as one JSON file directly in the data folder. Names
 * pass through listHandler_ into json_ and from there to an atomic replace; loading takes the
 * opposite way. json_ is a member and keeps its content between calls, so a load can see what an
 * earlier call left there.
 */
#include "local/CLocalApplicationListHandler.h"

#include <QDebug>

#include "core/CQDirConnector.h"
#include "core/CQFileConnector.h"
#include "core/CQStandardPathsConnector.h"
#include "local/AtomicFileWrite.h"
#include "remote/CApplicationListDataHandler.h"
#include "remote/CJsonObject.h"

namespace {
const QString kListFile = QStringLiteral("applicationList.json");
}

CLocalApplicationListHandler::CLocalApplicationListHandler(
    std::shared_ptr<CApplicationListDataHandler> kListHandler,
    std::shared_ptr<CQFileConnector> kFileConnector, std::shared_ptr<CQDirConnector> kDirConnector,
    std::shared_ptr<CJsonObject> kJsonObject,
    std::shared_ptr<CQStandardPathsConnector> kStandardPaths)
    : listHandler_(std::move(kListHandler)),
      file_(std::move(kFileConnector)),
      dir_(std::move(kDirConnector)),
      json_(std::move(kJsonObject)),
      paths_(std::move(kStandardPaths)) {}

CLocalApplicationListHandler::~CLocalApplicationListHandler() = default;

// Does not create the data folder itself; CLocalDataManager::saveApplicationList makes it before
// calling this, and without it the temporary file could not be created.
void CLocalApplicationListHandler::saveApplicationNameList(const QStringList& kNames) {
  const QString path = paths_->appLocalDataLocation() + "/" + kListFile;
  listHandler_->setApplicationNameListToJson(kNames, json_);
  QString error;
  if (!writeFileAtomically(path, json_->toJson(), &error)) {
    qWarning() << "[ CLocalApplicationListHandler::saveApplicationNameList ]"
               << "Cannot open application list file:" << path << error;
  }
}

QStringList CLocalApplicationListHandler::loadApplicationNameList() {
  const QString path = paths_->appLocalDataLocation() + "/" + kListFile;
  file_->setFileName(path);
  if (!file_->openReadOnly()) {
    qWarning() << "[ CLocalApplicationListHandler::loadApplicationNameList ]"
               << "Cannot open application list file:" << path;
    // With no names CLocalDataManager::loadApplicationList returns no records, even if record
    // folders are still on disk.
    return {};
  }
  const QByteArray content = file_->readAll();
  file_->close();
  json_->parseFromText(content);
  return listHandler_->getApplicationNameListFromJson(json_);
}
