/*
 * Wraps one fetcher run in a pool task and sends the stored record back by signal, with the index
 * that tells the receiver which slot it belongs to.
 */
#include "remote/CRemoteApplicationDataFetchTask.h"

#include <QDebug>

#include <exception>

#include "remote/CRemoteApplicationDataFetcher.h"

CRemoteApplicationDataFetchTask::CRemoteApplicationDataFetchTask(
    int kIndex, std::shared_ptr<CRemoteApplicationDataFetcher> kFetcher)
    : index_(kIndex), fetcher_(std::move(kFetcher)) {}

CRemoteApplicationDataFetchTask::~CRemoteApplicationDataFetchTask() = default;

void CRemoteApplicationDataFetchTask::runTask() {
  // The manager waits for every report: a fetch that throws (memory, say)
  // still reports, as a failed application.
  CApplicationBasicProperties record;
  try {
    if (fetcher_) {
      // The result is not looked at: a failed run shows in the stored record, which then has an
      // empty display name unless an earlier run succeeded.
      fetcher_->fetchData();
      record = fetcher_->getApplicationBasicProperties();
    }
  } catch (const std::exception& error) {
    record = CApplicationBasicProperties();
    qWarning() << "[ CRemoteApplicationDataFetchTask::runTask ]" << "Fetch failed:" << error.what();
  } catch (...) {
    record = CApplicationBasicProperties();
    qWarning() << "[ CRemoteApplicationDataFetchTask::runTask ]" << "Fetch failed";
  }
  // Placed after the try block so that each way through it ends here, a null fetcher included.
  emit finished(index_, record);
}

std::shared_ptr<CRemoteApplicationDataFetchTask> CRemoteApplicationDataFetchTaskFactory::create(
    int kIndex, std::shared_ptr<CRemoteApplicationDataFetcher> kFetcher) {
  return std::make_shared<CRemoteApplicationDataFetchTask>(kIndex, std::move(kFetcher));
}
