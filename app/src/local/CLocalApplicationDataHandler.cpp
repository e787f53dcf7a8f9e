/*
 * Keeps one application's record as JSON text in a folder named after the application. Loading
 * goes from the file's bytes through json_ to the record, saving from the record through json_ to
 * an atomic file replace; dataHandler_ does the mapping between JSON and fields. Both directions
 * work on the same json_ object, so calls must not overlap. Both check the name before they touch
 * the disk.
 */
#include "local/CLocalApplicationDataHandler.h"

#include <QDebug>

#include "core/CQDirConnector.h"
#include "core/CQFileConnector.h"
#include "core/CQStandardPathsConnector.h"
#include "local/AtomicFileWrite.h"
#include "remote/CApplicationDataHandler.h"
#include "remote/CApplicationListDataHandler.h"
#include "remote/CJsonObject.h"

namespace {
const QString kInfoFile = QStringLiteral("applicationInfo.json");
}

CLocalApplicationDataHandler::CLocalApplicationDataHandler(
    std::shared_ptr<CApplicationDataHandler> kDataHandler,
    std::shared_ptr<CQFileConnector> kFileConnector, std::shared_ptr<CQDirConnector> kDirConnector,
    std::shared_ptr<CJsonObject> kJsonObject,
    std::shared_ptr<CQStandardPathsConnector> kStandardPaths)
    : dataHandler_(std::move(kDataHandler)),
      file_(std::move(kFileConnector)),
      dir_(std::move(kDirConnector)),
      json_(std::move(kJsonObject)),
      paths_(std::move(kStandardPaths)) {}

CLocalApplicationDataHandler::~CLocalApplicationDataHandler() = default;

CApplicationBasicProperties CLocalApplicationDataHandler::loadApplicationBasicProperties(
    const QString& kApplicationName) {
  // The folder name is the application's name, also for a record that
  // cannot be read: pending downloads and install ends are keyed by it.
  CApplicationBasicProperties record;
  record.name = kApplicationName;
  const QString path = paths_->appLocalDataLocation() + "/" + kApplicationName + "/" + kInfoFile;
  // The name becomes a folder in the path, so one that is not a single segment, such as "a/b", is
  // refused before the file is opened. The caller still gets a record, with only the name filled
  // in here.
  if (!isSafeApplicationName(kApplicationName)) {
    qWarning() << "[ CLocalApplicationDataHandler::loadApplicationBasicProperties ]"
               << "Cannot open application info file:" << path;
    return record;
  }
  file_->setFileName(path);
  if (!file_->openReadOnly()) {
    qWarning() << "[ CLocalApplicationDataHandler::loadApplicationBasicProperties ]"
               << "Cannot open application info file:" << path;
    return record;
  }
  const QByteArray content = file_->readAll();
  // Closed before parsing: the whole text is in memory by now, and the next load points this same
  // connector at another application's file.
  file_->close();
  if (json_->parseFromText(content)) {
    // The fields read before a failure stay, as the catalogue still lists the
    // application.
    dataHandler_->ParseApplicationBasicPropertiesFromJson(json_, record);
  }
  return record;
}

void CLocalApplicationDataHandler::saveApplicationBasicProperties(
    const CApplicationBasicProperties& kProperties) {
  const QString folder = paths_->appLocalDataLocation() + "/" + kProperties.name;
  const QString path = folder + "/" + kInfoFile;
  if (!isSafeApplicationName(kProperties.name)) {
    qWarning() << "[ CLocalApplicationDataHandler::saveApplicationBasicProperties ]"
               << "Application name dropped, not a single path segment:" << kProperties.name;
    return;
  }
  // The atomic write puts its temporary file in this folder, so the folder has to exist first; an
  // application saved for the first time may have none.
  dir_->mkpath(folder);
  dataHandler_->WriteApplicationBasicPropertiesToJson(kProperties, json_);
  QString error;
  if (!writeFileAtomically(path, json_->toJson(), &error)) {
    qWarning() << "[ CLocalApplicationDataHandler::saveApplicationBasicProperties ]"
               << "Cannot open application info file:" << path << error;
  }
}
