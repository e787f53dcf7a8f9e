/*
 * Downloads the list document, parses it and keeps its names. Each failure returns before names_
 * is assigned, so the names of the last good fetch survive. The server address comes from
 * setRemoteInfo, which has to be called before fetchData.
 */
#include "remote/CRemoteApplicationListFetcher.h"

#include <QDebug>
#include <QVariant>

#include "remote/CApplicationListDataHandler.h"
#include "remote/CJsonObject.h"
#include "remote/CRemoteDataFetcher.h"
#include "remote/CRemoteInfo.h"

CRemoteApplicationListFetcher::CRemoteApplicationListFetcher(
    std::shared_ptr<CRemoteDataFetcher> kDataFetcher, std::shared_ptr<CJsonObject> kJsonObject,
    std::shared_ptr<CApplicationListDataHandler> kListHandler)
    : dataFetcher_(std::move(kDataFetcher)),
      jsonObject_(std::move(kJsonObject)),
      listHandler_(std::move(kListHandler)) {}

CRemoteApplicationListFetcher::~CRemoteApplicationListFetcher() = default;

bool CRemoteApplicationListFetcher::fetchData() {
  if (!remoteInfo_) {
    qWarning() << "[ CRemoteApplicationListFetcher::fetchData ]"
               << "Fail to fetch application list";
    return false;
  }
  dataFetcher_->setUrl(remoteInfo_->getApplicationListUrl());
  if (!dataFetcher_->fetchData()) {
    qWarning() << "[ CRemoteApplicationListFetcher::fetchData ]"
               << "Fail to fetch application list";
    return false;
  }
  const QByteArray body = dataFetcher_->getData();
  if (!jsonObject_->parseFromText(body)) {
    qWarning() << "[ CRemoteApplicationListFetcher::fetchData ]"
               << "Fail to parse text:" << body;
    return false;
  }
  QVariant list;
  // Checked ahead of the handler, which returns an empty list for a missing array and for an empty
  // one alike. {"applicationList": []} passes as a real empty list, {"error": 1} does not.
  // contains goes first because it logs nothing for a missing key.
  if (!jsonObject_->contains({"applicationList"}) ||
      !jsonObject_->getValue({"applicationList"}, list, QVariant()) ||
      list.metaType().id() != QMetaType::QVariantList) {
    // An error document is not an empty catalogue: keep the cache.
    qWarning() << "[ CRemoteApplicationListFetcher::fetchData ]"
               << "No applicationList array in:" << body;
    return false;
  }
  // Names dropped by the handler do not fail the fetch, so the list may be shorter than the array
  // or even empty.
  names_ = listHandler_->getApplicationNameListFromJson(jsonObject_);
  return true;
}

QStringList CRemoteApplicationListFetcher::getApplicationNameList() { return names_; }

void CRemoteApplicationListFetcher::setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo) {
  remoteInfo_ = std::move(kRemoteInfo);
}
