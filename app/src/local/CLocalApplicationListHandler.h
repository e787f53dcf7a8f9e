#pragma once
// The cached "applicationList.json" in the application-local data folder.
// One thread at a time.

#include <QStringList>

#include <memory>

class CApplicationListDataHandler;
class CJsonObject;
class CQDirConnector;
class CQFileConnector;
class CQStandardPathsConnector;

class CLocalApplicationListHandler {
 public:
  CLocalApplicationListHandler(std::shared_ptr<CApplicationListDataHandler> kListHandler,
                               std::shared_ptr<CQFileConnector> kFileConnector,
                               std::shared_ptr<CQDirConnector> kDirConnector,
                               std::shared_ptr<CJsonObject> kJsonObject,
                               std::shared_ptr<CQStandardPathsConnector> kStandardPaths);
  virtual ~CLocalApplicationListHandler();

  // Atomic replace; a warning when the file cannot be written.
  virtual void saveApplicationNameList(const QStringList& kNames);
  // The cached names in order; none (warning) when the file cannot be read.
  // Content that does not parse leaves the last list read or saved.
  virtual QStringList loadApplicationNameList();

 private:
  std::shared_ptr<CApplicationListDataHandler> listHandler_;
  std::shared_ptr<CQFileConnector> file_;
  std::shared_ptr<CQDirConnector> dir_;
  std::shared_ptr<CJsonObject> json_;
  std::shared_ptr<CQStandardPathsConnector> paths_;
};
