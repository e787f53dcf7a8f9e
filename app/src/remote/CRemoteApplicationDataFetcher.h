#pragma once
// Builds one application's record from its "applicationInfo.json", its icon
// and its "supportMonitor.json". An icon that cannot be fetched leaves the
// application without one (an empty icon address, nothing to cache); any
// other failing step fails the application, and the stored record then stays the last successful one (a new record, with an
// empty display name, when none succeeded). Each fetcher runs on one pool
// thread at a time with its own data fetcher and JSON object.

#include <QByteArray>
#include <QString>

#include <memory>

#include "remote/CApplicationBasicProperties.h"

class CApplicationDataHandler;
class CApplicationSupportMonitorHandler;
class CJsonObject;
class CRemoteDataFetcher;
class CRemoteInfo;
class CRemoteApplicationDataFetcherPrivate;

class CRemoteApplicationDataFetcher {
 public:
  CRemoteApplicationDataFetcher(const QString& kApplicationName,
                                std::shared_ptr<CRemoteDataFetcher> kDataFetcher,
                                std::shared_ptr<CJsonObject> kJsonObject,
                                std::shared_ptr<CRemoteInfo> kRemoteInfo,
                                std::shared_ptr<CApplicationDataHandler> kDataHandler,
                                std::shared_ptr<CApplicationSupportMonitorHandler> kSupportHandler);
  virtual ~CRemoteApplicationDataFetcher();

  virtual bool fetchData();
  virtual CApplicationBasicProperties getApplicationBasicProperties();
  virtual QByteArray getIconData();
  virtual QString getApplicationName();
  // True when no local icon path was set and the last run fetched the icon.
  virtual bool hasNewIcon();
  virtual void setLocalIconPath(const QString& kPath);

 private:
  std::unique_ptr<CRemoteApplicationDataFetcherPrivate> d_;
};
