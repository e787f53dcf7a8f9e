#pragma once
// Makes one application fetcher per name, each with its own data fetcher and
// JSON object, sharing the handlers and the server addresses.

#include <QString>

#include <memory>

class CApplicationDataHandler;
class CApplicationSupportMonitorHandler;
class CRemoteApplicationDataFetcher;
class CRemoteInfo;

class CRemoteApplicationDataFetcherFactory {
 public:
  CRemoteApplicationDataFetcherFactory(
      std::shared_ptr<CApplicationDataHandler> kDataHandler,
      std::shared_ptr<CApplicationSupportMonitorHandler> kSupportHandler);
  virtual ~CRemoteApplicationDataFetcherFactory();

  virtual std::shared_ptr<CRemoteApplicationDataFetcher> create(const QString& kApplicationName);
  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo);

 private:
  std::shared_ptr<CRemoteInfo> remoteInfo_;
  std::shared_ptr<CApplicationDataHandler> dataHandler_;
  std::shared_ptr<CApplicationSupportMonitorHandler> supportHandler_;
};
