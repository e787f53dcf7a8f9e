#pragma once
// One application's cached "applicationInfo.json" in D/<name>/, with D the
// application-local data folder. Failures are one warning each and a
// neutral result. One thread at a time (the connection job).

#include <QString>

#include <memory>

#include "remote/CApplicationBasicProperties.h"

class CApplicationDataHandler;
class CJsonObject;
class CQDirConnector;
class CQFileConnector;
class CQStandardPathsConnector;

class CLocalApplicationDataHandler {
 public:
  CLocalApplicationDataHandler(std::shared_ptr<CApplicationDataHandler> kDataHandler,
                               std::shared_ptr<CQFileConnector> kFileConnector,
                               std::shared_ptr<CQDirConnector> kDirConnector,
                               std::shared_ptr<CJsonObject> kJsonObject,
                               std::shared_ptr<CQStandardPathsConnector> kStandardPaths);
  virtual ~CLocalApplicationDataHandler();

  // The cached record (name and model sets empty); a new record when the file
  // is missing or does not parse.
  CApplicationBasicProperties loadApplicationBasicProperties(const QString& kApplicationName);
  // Writes the record's cached form (atomic replace).
  void saveApplicationBasicProperties(const CApplicationBasicProperties& kProperties);

 private:
  std::shared_ptr<CApplicationDataHandler> dataHandler_;
  std::shared_ptr<CQFileConnector> file_;
  std::shared_ptr<CQDirConnector> dir_;
  std::shared_ptr<CJsonObject> json_;
  std::shared_ptr<CQStandardPathsConnector> paths_;
};
