/*
 * Assembles fetchers that can run side by side, because the objects that a run changes are made
 * new for each of them.
 */
#include "remote/CRemoteApplicationDataFetcherFactory.h"

#include "remote/CJsonObject.h"
#include "remote/CRemoteApplicationDataFetcher.h"
#include "remote/CRemoteDataFetcher.h"

CRemoteApplicationDataFetcherFactory::CRemoteApplicationDataFetcherFactory(
    std::shared_ptr<CApplicationDataHandler> kDataHandler,
    std::shared_ptr<CApplicationSupportMonitorHandler> kSupportHandler)
    : dataHandler_(std::move(kDataHandler)), supportHandler_(std::move(kSupportHandler)) {}

CRemoteApplicationDataFetcherFactory::~CRemoteApplicationDataFetcherFactory() = default;

std::shared_ptr<CRemoteApplicationDataFetcher> CRemoteApplicationDataFetcherFactory::create(
    const QString& kApplicationName) {
  // remoteInfo_ is handed over as it stands now, so setRemoteInfo has to come first. A fetcher
  // made while it is null fails in fetchData, and one made earlier keeps the addresses it was
  // given.
  return std::make_shared<CRemoteApplicationDataFetcher>(
      kApplicationName, std::make_shared<CRemoteDataFetcher>(), std::make_shared<CJsonObject>(),
      remoteInfo_, dataHandler_, supportHandler_);
}

void CRemoteApplicationDataFetcherFactory::setRemoteInfo(
    std::shared_ptr<CRemoteInfo> kRemoteInfo) {
  remoteInfo_ = std::move(kRemoteInfo);
}
