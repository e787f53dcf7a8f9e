#pragma once
// The local copy of the catalogue in the application-local data folder: the
// list, each application's record and icon. Written after every successful
// fetch, read when the server cannot be reached. No operation reports
// failure: problems are warnings and the operation goes on with what it has.
// Called from the catalogue connection's pool thread and, before it starts,
// the main thread; one at a time.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

#include "remote/CApplicationBasicProperties.h"

class CLocalApplicationDataHandler;
class CLocalApplicationListHandler;
class CLocalIconDataHandler;
class CQDirConnector;
class CQStandardPathsConnector;

class CLocalDataManager {
 public:
  CLocalDataManager(std::shared_ptr<CLocalApplicationDataHandler> kDataHandler,
                    std::shared_ptr<CLocalApplicationListHandler> kListHandler,
                    std::shared_ptr<CLocalIconDataHandler> kIconHandler,
                    std::shared_ptr<CQDirConnector> kDirConnector,
                    std::shared_ptr<CQStandardPathsConnector> kStandardPaths);
  virtual ~CLocalDataManager();

  // Writes every record, then the list of their names.
  virtual void saveApplicationList(const std::vector<CApplicationBasicProperties>& kProperties);
  // One record per cached name, in order (name not set; a missing file gives
  // a record with empty texts).
  virtual std::vector<CApplicationBasicProperties> loadApplicationList();
  // Application name -> path of its cached icon file; empty when none.
  virtual QHash<QString, QString> loadLocalIconPathHash();
  // Stores the icons fetched from the server (application name -> bytes).
  virtual void saveIconDataHash(const QHash<QString, QByteArray>& kIconDataHash);
  virtual void applyLocalIconPaths(std::vector<CApplicationBasicProperties>& kProperties);

 private:
  std::shared_ptr<CLocalApplicationDataHandler> dataHandler_;
  std::shared_ptr<CLocalApplicationListHandler> listHandler_;
  std::shared_ptr<CLocalIconDataHandler> iconHandler_;
  std::shared_ptr<CQDirConnector> dir_;
  std::shared_ptr<CQStandardPathsConnector> paths_;
};
