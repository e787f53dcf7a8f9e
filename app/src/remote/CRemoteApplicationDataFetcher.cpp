/*
 * Builds one application's record in a fixed order of downloads: the info document, the icon, then
 * the monitor list if the info document calls for it. One data fetcher serves all three, so each
 * body is copied out before the next request replaces it. The record grows in a local variable and
 * is stored at the end, while the icon bytes and their flag are set on the way and stay set if a
 * later step fails.
 */
#include "remote/CRemoteApplicationDataFetcher.h"

#include <QDebug>

#include "remote/CApplicationDataHandler.h"
#include "remote/CApplicationSupportMonitorHandler.h"
#include "remote/CJsonObject.h"
#include "remote/CRemoteDataFetcher.h"
#include "remote/CRemoteInfo.h"

// The steps share dataFetcher and jsonObject, so they cannot run side by side. Apart from
// remoteInfo, the parts are used without a null check and must be given to the constructor.
class CRemoteApplicationDataFetcherPrivate {
 public:
  bool fetchIcon(CApplicationBasicProperties& record);
  bool fetchMonitorSupportListData(CApplicationBasicProperties& record);

  QString name;
  std::shared_ptr<CRemoteDataFetcher> dataFetcher;
  std::shared_ptr<CJsonObject> jsonObject;
  std::shared_ptr<CRemoteInfo> remoteInfo;
  std::shared_ptr<CApplicationDataHandler> dataHandler;
  std::shared_ptr<CApplicationSupportMonitorHandler> supportHandler;
  CApplicationBasicProperties stored;
  QByteArray iconData;
  QString localIconPath;
  bool iconFetched = false;
};

bool CRemoteApplicationDataFetcherPrivate::fetchIcon(CApplicationBasicProperties& record) {
  // Emptied before the request, so the bytes of an earlier run do not outlive a failed download.
  iconData.clear();
  dataFetcher->setUrl(record.iconUrl);
  if (!dataFetcher->fetchData()) {
    qWarning() << "[ CRemoteApplicationDataFetcherPrivate::fetchIcon ]"
               << "Fail to fetch icon:" << record.iconUrl;
    return false;
  }
  iconData = dataFetcher->getData();
  iconFetched = true;
  return true;
}

// Parses into the same jsonObject that held the info document, so it has to run after that
// document has been read into the record.
bool CRemoteApplicationDataFetcherPrivate::fetchMonitorSupportListData(
    CApplicationBasicProperties& record) {
  const QString url = remoteInfo->getSupportMonitorUrl(name);
  dataFetcher->setUrl(url);
  if (!dataFetcher->fetchData()) {
    qWarning() << "[ CRemoteApplicationDataFetcherPrivate::fetchMonitorSupportListData ]"
               << "Fail to fetch:" << url;
    return false;
  }
  const QByteArray body = dataFetcher->getData();
  if (!jsonObject->parseFromText(body)) {
    qWarning() << "[ CRemoteApplicationDataFetcherPrivate::fetchMonitorSupportListData ]"
               << "Fail to parse json from:" << body;
    return false;
  }
  if (!supportHandler->parseSupportMonitorsFromJson(jsonObject, record.latestSupportMonitors)) {
    qWarning() << "[ CRemoteApplicationDataFetcherPrivate::fetchMonitorSupportListData ]"
               << "Fail to parse support monitor";
    return false;
  }
  return true;
}

CRemoteApplicationDataFetcher::CRemoteApplicationDataFetcher(
    const QString& kApplicationName, std::shared_ptr<CRemoteDataFetcher> kDataFetcher,
    std::shared_ptr<CJsonObject> kJsonObject, std::shared_ptr<CRemoteInfo> kRemoteInfo,
    std::shared_ptr<CApplicationDataHandler> kDataHandler,
    std::shared_ptr<CApplicationSupportMonitorHandler> kSupportHandler)
    : d_(std::make_unique<CRemoteApplicationDataFetcherPrivate>()) {
  d_->name = kApplicationName;
  d_->dataFetcher = std::move(kDataFetcher);
  d_->jsonObject = std::move(kJsonObject);
  d_->remoteInfo = std::move(kRemoteInfo);
  d_->dataHandler = std::move(kDataHandler);
  d_->supportHandler = std::move(kSupportHandler);
}

CRemoteApplicationDataFetcher::~CRemoteApplicationDataFetcher() = default;

bool CRemoteApplicationDataFetcher::fetchData() {
  CApplicationBasicProperties record;
  record.name = d_->name;
  // Reset before the first early return, so a run that fails ahead of the icon step reports no new
  // icon.
  d_->iconFetched = false;
  if (!d_->remoteInfo) return false;

  const QString url = d_->remoteInfo->getApplicationInfoUrl(d_->name);
  d_->dataFetcher->setUrl(url);
  if (!d_->dataFetcher->fetchData()) {
    qWarning() << "[ CRemoteApplicationDataFetcher::fetchData ]"
               << "Fail to fetch:" << url;
    return false;
  }
  const QByteArray body = d_->dataFetcher->getData();
  if (!d_->jsonObject->parseFromText(body)) {
    qWarning() << "[ CRemoteApplicationDataFetcher::fetchData ]"
               << "Fail to parse json from:" << body;
    return false;
  }
  if (!d_->dataHandler->ParseApplicationBasicPropertiesFromJson(d_->jsonObject, record)) {
    return false;
  }

  if (!d_->localIconPath.isEmpty()) {
    record.iconUrl = QStringLiteral("file:///") + d_->localIconPath;
  } else if (!d_->fetchIcon(record)) {
    // The application stays, shown without an icon: nothing is cached for
    // it (the error page is no icon), so the next connection asks again.
    record.iconUrl.clear();
  }

  // An application that supports all monitors needs no list, so the request is skipped and
  // latestSupportMonitors stays as it was in the new record.
  if (!record.isSupportAllMonitors && !d_->fetchMonitorSupportListData(record)) {
    return false;
  }
  // Reached only after the required steps have succeeded, so the stored record is never half
  // filled.
  d_->stored = record;
  return true;
}

CApplicationBasicProperties CRemoteApplicationDataFetcher::getApplicationBasicProperties() {
  return d_->stored;
}

QByteArray CRemoteApplicationDataFetcher::getIconData() { return d_->iconData; }

QString CRemoteApplicationDataFetcher::getApplicationName() { return d_->name; }

bool CRemoteApplicationDataFetcher::hasNewIcon() {
  // Both members are read at the time of the call, so a path set after the run also turns the
  // answer to false.
  return d_->localIconPath.isEmpty() && d_->iconFetched;
}

void CRemoteApplicationDataFetcher::setLocalIconPath(const QString& kPath) {
  d_->localIconPath = kPath;
}
