#pragma once
// The cached icons: D/<name>/app.ico and D/iconPath.json (name -> {"iconPath"}).
// Entries of earlier runs are kept; an icon that cannot be written is not
// recorded, so it is fetched again next time. One thread at a time.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

#include "remote/CApplicationBasicProperties.h"

class CJsonObject;
class CQDirConnector;
class CQFileConnector;
class CQStandardPathsConnector;
class CLocalIconDataHandlerPrivate;

class CLocalIconDataHandler {
 public:
  CLocalIconDataHandler(std::shared_ptr<CQFileConnector> kFileConnector,
                        std::shared_ptr<CQDirConnector> kDirConnector,
                        std::shared_ptr<CJsonObject> kJsonObject,
                        std::shared_ptr<CQStandardPathsConnector> kStandardPaths);
  virtual ~CLocalIconDataHandler();

  // Name -> icon file path from "iconPath.json"; empty (silently) without it.
  virtual QHash<QString, QString> loadLocalIconPathHash();
  // Writes each icon and records it in "iconPath.json" (atomic replace).
  virtual void saveIconDataHash(const QHash<QString, QByteArray>& kIconDataHash);
  // Records whose icon was saved since start get "file:///" + its path.
  virtual void applyLocalIconPaths(std::vector<CApplicationBasicProperties>& kProperties);

 private:
  std::unique_ptr<CLocalIconDataHandlerPrivate> d_;
};
