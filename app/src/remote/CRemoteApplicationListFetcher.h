#pragma once
// Reads "applicationList.json" into the list of application names. Runs on
// the thread of the remote data manager's fetch.

#include <QStringList>

#include <memory>

class CApplicationListDataHandler;
class CJsonObject;
class CRemoteDataFetcher;
class CRemoteInfo;

class CRemoteApplicationListFetcher {
 public:
  CRemoteApplicationListFetcher(std::shared_ptr<CRemoteDataFetcher> kDataFetcher,
                                std::shared_ptr<CJsonObject> kJsonObject,
                                std::shared_ptr<CApplicationListDataHandler> kListHandler);
  virtual ~CRemoteApplicationListFetcher();

  // False (logged) when the list cannot be fetched or parsed, or when the
  // document holds no "applicationList" array: the catalogue then falls back
  // to the cache instead of showing an empty list.
  virtual bool fetchData();
  // The names of the last successful fetch.
  virtual QStringList getApplicationNameList();
  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo);

 private:
  std::shared_ptr<CRemoteDataFetcher> dataFetcher_;
  std::shared_ptr<CJsonObject> jsonObject_;
  std::shared_ptr<CApplicationListDataHandler> listHandler_;
  std::shared_ptr<CRemoteInfo> remoteInfo_;
  QStringList names_;
};
