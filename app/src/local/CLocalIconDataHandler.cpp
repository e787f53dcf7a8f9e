/*
 * Caches icon files, one folder per application, together with a JSON index from name to icon
 * path. Saving reads the old index into json, writes each icon, adds its entry and then replaces
 * the index as a whole. Two views of the result exist: the index on disk, which
 * loadLocalIconPathHash reads, and savedIcons in memory, which applyLocalIconPaths uses. The file
 * connector and the JSON object are shared by loading and saving, so calls must not overlap.
 */
#include "local/CLocalIconDataHandler.h"

#include <QDebug>

#include "core/CQDirConnector.h"
#include "core/CQFileConnector.h"
#include "core/CQStandardPathsConnector.h"
#include "local/AtomicFileWrite.h"
#include "remote/CApplicationListDataHandler.h"
#include "remote/CJsonObject.h"

namespace {
const QString kIconIndexFile = QStringLiteral("iconPath.json");
const QString kIconFile = QStringLiteral("app.ico");
}  // namespace

// Holds the connectors and the two saving steps behind d_, so the header needs only a forward
// declaration. The steps take the JSON object as a parameter; saveIconDataHash passes the member
// json.
class CLocalIconDataHandlerPrivate {
 public:
  void loadOldIconData(const QString& path, const std::shared_ptr<CJsonObject>& json);
  void saveApplicationIconData(const QString& name, const QByteArray& bytes,
                               const std::shared_ptr<CJsonObject>& json);

  std::shared_ptr<CQFileConnector> file;
  std::shared_ptr<CQDirConnector> dir;
  std::shared_ptr<CJsonObject> json;
  std::shared_ptr<CQStandardPathsConnector> paths;
  // Application name to icon path, filled only by successful writes of this object. Entries read
  // from the index are not added.
  QHash<QString, QString> savedIcons;
};

void CLocalIconDataHandlerPrivate::loadOldIconData(const QString& path,
                                                   const std::shared_ptr<CJsonObject>& target) {
  // No warning here, because an index does not exist until the first save has written one.
  if (!file->exists(path)) return;
  file->setFileName(path);
  if (!file->openReadOnly()) {
    qWarning() << "[ CLocalIconDataHandlerPrivate::loadOldIconData ]"
               << "Cannot open icon data file:" << path;
    return;
  }
  const QByteArray content = file->readAll();
  file->close();
  target->parseFromText(content);
}

void CLocalIconDataHandlerPrivate::saveApplicationIconData(
    const QString& name, const QByteArray& bytes, const std::shared_ptr<CJsonObject>& target) {
  const QString folder = paths->appLocalDataLocation() + "/" + name;
  const QString path = folder + "/" + kIconFile;
  // Checked before mkpath, so a refused name creates no folder and gets no entry in the index or
  // in savedIcons.
  if (!isSafeApplicationName(name)) {
    qWarning() << "[ CLocalIconDataHandlerPrivate::saveApplicationIconData ]"
               << "Application name dropped, not a single path segment:" << name;
    return;
  }
  dir->mkpath(folder);
  QString error;
  if (!writeFileAtomically(path, bytes, &error)) {
    qWarning() << "[ CLocalIconDataHandlerPrivate::saveApplicationIconData ]"
               << "Cannot open icon file:" << path << error;
    // Leaving here skips both records below. If an earlier run stored this icon, its index entry
    // stays and still fits, because a failed atomic write leaves the old file untouched.
    return;
  }
  // The key is a path of two levels: for "Foo" the index gets an object "Foo" whose "iconPath" is
  // the data folder plus "/Foo/app.ico".
  target->setValue({name, QStringLiteral("iconPath")}, path);
  savedIcons.insert(name, path);
}

CLocalIconDataHandler::CLocalIconDataHandler(
    std::shared_ptr<CQFileConnector> kFileConnector, std::shared_ptr<CQDirConnector> kDirConnector,
    std::shared_ptr<CJsonObject> kJsonObject,
    std::shared_ptr<CQStandardPathsConnector> kStandardPaths)
    : d_(std::make_unique<CLocalIconDataHandlerPrivate>()) {
  d_->file = std::move(kFileConnector);
  d_->dir = std::move(kDirConnector);
  d_->json = std::move(kJsonObject);
  d_->paths = std::move(kStandardPaths);
}

CLocalIconDataHandler::~CLocalIconDataHandler() = default;

QHash<QString, QString> CLocalIconDataHandler::loadLocalIconPathHash() {
  QHash<QString, QString> table;
  const QString path = d_->paths->appLocalDataLocation() + "/" + kIconIndexFile;
  if (!d_->file->exists(path)) return table;
  d_->file->setFileName(path);
  if (!d_->file->openReadOnly()) {
    qWarning() << "[ CLocalIconDataHandler::loadLocalIconPathHash ]"
               << "Cannot open icon data file:" << path;
    return table;
  }
  const QByteArray content = d_->file->readAll();
  d_->file->close();
  // The JSON object may still hold content of an earlier call; clearing it makes an unreadable
  // index give an empty table instead of those entries.
  if (!d_->json->parseFromText(content)) d_->json->clear();
  for (const QString& key : d_->json->getKeys()) {
    // The path is returned as stored; whether the icon file still exists is not checked here.
    table.insert(key, d_->json->getString({key, QStringLiteral("iconPath")}));
  }
  return table;
}

void CLocalIconDataHandler::saveIconDataHash(const QHash<QString, QByteArray>& kIconDataHash) {
  const QString path = d_->paths->appLocalDataLocation() + "/" + kIconIndexFile;
  // Has to come before the loop: the index is rewritten whole below, so entries for applications
  // not in this call survive only if they are loaded first.
  d_->loadOldIconData(path, d_->json);
  for (auto it = kIconDataHash.constBegin(); it != kIconDataHash.constEnd(); ++it) {
    d_->saveApplicationIconData(it.key(), it.value(), d_->json);
  }
  // The loop creates the data folder only along with an icon's folder, so with no icons, or none
  // with an accepted name, it could still be missing.
  d_->dir->mkpath(d_->paths->appLocalDataLocation());
  QString error;
  if (!writeFileAtomically(path, d_->json->toJson(), &error)) {
    qWarning() << "[ CLocalIconDataHandler::saveIconDataHash ]"
               << "Cannot open icon data file:" << path << error;
  }
}

void CLocalIconDataHandler::applyLocalIconPaths(
    std::vector<CApplicationBasicProperties>& kProperties) {
  for (CApplicationBasicProperties& record : kProperties) {
    // Records without an icon saved by this object keep the iconUrl they came with.
    const auto saved = d_->savedIcons.constFind(record.name);
    if (saved != d_->savedIcons.constEnd()) {
      record.iconUrl = QStringLiteral("file:///") + saved.value();
    }
  }
}
