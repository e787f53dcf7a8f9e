/*
 * Downloads the update document, parses it and keeps its values for the getters, which are empty
 * until fetchData has first succeeded. A failed fetch or parse returns before the values are
 * touched, so those of the last success remain. The fetcher and the JSON object are used unchecked
 * and must not be null.
 */
#include "update/CSoftwareUpdateDataFetcher.h"

#include <QDebug>

#include "remote/CJsonObject.h"
#include "remote/CRemoteDataFetcher.h"
#include "remote/CRemoteInfo.h"

CSoftwareUpdateDataFetcher::CSoftwareUpdateDataFetcher(std::shared_ptr<CRemoteDataFetcher> fetcher,
                                                       std::shared_ptr<CJsonObject> json)
    : fetcher_(std::move(fetcher)), json_(std::move(json)) {}

CSoftwareUpdateDataFetcher::~CSoftwareUpdateDataFetcher() = default;

void CSoftwareUpdateDataFetcher::setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo) {
  remoteInfo_ = std::move(remoteInfo);
}

bool CSoftwareUpdateDataFetcher::fetchData() {
  // Without server addresses the URL is empty; the fetch is still tried and its result decides.
  const QString url = remoteInfo_ ? remoteInfo_->getSoftwareUpdateInfoUrl() : QString();
  fetcher_->setUrl(url);
  if (!fetcher_->fetchData()) {
    qWarning() << "[" << "CSoftwareUpdateDataFetcher::fetchData" << "]" << "Fail to fetch:" << url;
    return false;
  }
  const QByteArray body = fetcher_->getData();
  if (!json_->parseFromText(body)) {
    qWarning() << "[" << "CSoftwareUpdateDataFetcher::fetchData" << "]"
               << "Fail to parse json from:" << QString::fromUtf8(body);
    return false;
  }
  latestVersion_ = json_->getString({QStringLiteral("latestVersion")});
  installerFileUrl_ = json_->getString({QStringLiteral("installerFileUrl")});
  forceUpdateVersion_ = json_->getString({QStringLiteral("forceUpdateVersion")});
  // The hash is optional. Setting it to empty when absent keeps an earlier document's hash from
  // being paired with a new installer.
  installerSha256_ = json_->contains({QStringLiteral("sha256")})
                         ? json_->getString({QStringLiteral("sha256")})
                         : QString();
  return true;
}

QString CSoftwareUpdateDataFetcher::getLatestVersion() { return latestVersion_; }
QString CSoftwareUpdateDataFetcher::getInstallerFileUrl() { return installerFileUrl_; }
QString CSoftwareUpdateDataFetcher::getForceUpdateVersion() { return forceUpdateVersion_; }
QString CSoftwareUpdateDataFetcher::getInstallerSha256() { return installerSha256_; }
