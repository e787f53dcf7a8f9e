#include "remote/CRemoteApplicationDataFetchTask.h"

#include "remote/CRemoteApplicationDataFetcher.h"

CRemoteApplicationDataFetchTask::CRemoteApplicationDataFetchTask(
    int kIndex, std::shared_ptr<CRemoteApplicationDataFetcher> kFetcher)
    : index_(kIndex), fetcher_(std::move(kFetcher)) {}

CRemoteApplicationDataFetchTask::~CRemoteApplicationDataFetchTask() = default;

void CRemoteApplicationDataFetchTask::runTask() {
  if (fetcher_) fetcher_->fetchData();
  emit finished(index_, fetcher_ ? fetcher_->getApplicationBasicProperties()
                                 : CApplicationBasicProperties());
}

std::shared_ptr<CRemoteApplicationDataFetchTask> CRemoteApplicationDataFetchTaskFactory::create(
    int kIndex, std::shared_ptr<CRemoteApplicationDataFetcher> kFetcher) {
  return std::make_shared<CRemoteApplicationDataFetchTask>(kIndex, std::move(kFetcher));
}
