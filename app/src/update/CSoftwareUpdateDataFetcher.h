#pragma once
// Reads "softwareUpdateInfo.json" from the catalogue server: the latest
// version, the installer's address, the oldest version that may still run,
// and, when the document gives one, the installer's SHA-256. A missing value
// is an empty text. Runs on a pool thread; one thread at a time.

#include <QString>

#include <memory>

class CRemoteDataFetcher;
class CJsonObject;
class CRemoteInfo;

class CSoftwareUpdateDataFetcher {
 public:
  CSoftwareUpdateDataFetcher(std::shared_ptr<CRemoteDataFetcher> fetcher,
                             std::shared_ptr<CJsonObject> json);
  virtual ~CSoftwareUpdateDataFetcher();

  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo);
  // False (logged) when the document cannot be fetched or parsed.
  virtual bool fetchData();
  virtual QString getLatestVersion();
  virtual QString getInstallerFileUrl();
  virtual QString getForceUpdateVersion();
  virtual QString getInstallerSha256();

 private:
  std::shared_ptr<CRemoteDataFetcher> fetcher_;
  std::shared_ptr<CJsonObject> json_;
  std::shared_ptr<CRemoteInfo> remoteInfo_;
  QString latestVersion_;
  QString installerFileUrl_;
  QString forceUpdateVersion_;
  QString installerSha256_;
};
