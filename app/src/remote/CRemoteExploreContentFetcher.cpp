/*
 * Fetches the explore document, parses it and keeps its posts and videos as variant lists for the
 * user interface. The videos are held twice, as the server listed them and filtered to those with
 * a local copy. fetchData fills both, and updateVideos later derives the filtered list again
 * without a new fetch. The mutex guards these lists but is not held during download or parsing, so
 * the getters never wait for the network.
 */
#include "remote/CRemoteExploreContentFetcher.h"

#include <QDebug>

#include "remote/CJsonObject.h"
#include "remote/CRemoteDataFetcher.h"
#include "remote/CRemoteInfo.h"
#include "remote/ExploreMediaStore.h"

CRemoteExploreContentFetcher::CRemoteExploreContentFetcher(
    std::shared_ptr<CRemoteDataFetcher> kDataFetcher, std::shared_ptr<CJsonObject> kJsonObject,
    std::shared_ptr<ExploreMediaStore> kMediaStore)
    : dataFetcher_(std::move(kDataFetcher)),
      jsonObject_(std::move(kJsonObject)),
      mediaStore_(std::move(kMediaStore)) {}

CRemoteExploreContentFetcher::~CRemoteExploreContentFetcher() = default;

bool CRemoteExploreContentFetcher::fetchData() {
  // The address is set before each fetch because the builder gives the same data fetcher to the
  // application list fetcher as well.
  if (remoteInfo_) dataFetcher_->setUrl(remoteInfo_->getExploreContentUrl());
  if (!remoteInfo_ || !dataFetcher_->fetchData()) {
    qWarning() << "[ CRemoteExploreContentFetcher::fetchData ]"
               << "Fail to fetch explore content";
    return false;
  }
  const QByteArray body = dataFetcher_->getData();
  if (!jsonObject_->parseFromText(body)) {
    qWarning() << "[ CRemoteExploreContentFetcher::fetchData ]"
               << "Fail to parse text:" << body;
    return false;
  }
  if (!readPostsData()) {
    qWarning() << "[ CRemoteExploreContentFetcher::fetchData ]"
               << "Fail to read post data";
    return false;
  }
  if (!readVideosData()) {
    qWarning() << "[ CRemoteExploreContentFetcher::fetchData ]"
               << "Fail to read video data";
    return false;
  }
  return true;
}

bool CRemoteExploreContentFetcher::readList(const char* key, QVariantList& target,
                                            const char* prefix, const char* missingText) {
  QVariant value;
  if (!jsonObject_->getValue({QString::fromLatin1(key)}, value, QVariant())) {
    qWarning() << prefix << missingText;
    return false;
  }
  // toList on a value of another type can give an empty list without an error, so the type is
  // checked first. An empty list passes and counts as a successful read.
  if (value.metaType().id() != QMetaType::QVariantList) {
    qWarning() << prefix << "Fail to convert value to QVariantList";
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  target = value.toList();
  return true;
}

bool CRemoteExploreContentFetcher::readPostsData() {
  return readList("posts", posts_, "[ CRemoteExploreContentFetcherPrivate::readPostsData ]",
                  "Fail to get posts value");
}

bool CRemoteExploreContentFetcher::readVideosData() {
  // Read into a local list first: when the read fails, serverVideos_ and videos_ both keep their
  // previous content. On success both change under one lock, so no reader sees a filtered list
  // that belongs to another document.
  QVariantList videos;
  if (!readList("videos", videos, "[ CRemoteExploreContentFetcherPrivate::readVideosData ]",
                "Fail to get video value")) {
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  serverVideos_ = videos;
  videos_ = withLocalVideos();
  return true;
}

// The caller holds mutex_, and this must not lock it again, since std::mutex is not recursive. The
// server's order and the other fields of each entry are kept: with videos A, B, C and copies of A
// and C only, the result is A, C.
QVariantList CRemoteExploreContentFetcher::withLocalVideos() const {
  QVariantList result;
  if (!mediaStore_) return result;
  for (const QVariant& entry : serverVideos_) {
    QVariantMap video = entry.toMap();
    const QString local = mediaStore_->copiedUrlFor(video.value(QStringLiteral("link")).toString());
    if (local.isEmpty()) continue;
    video.insert(QStringLiteral("link"), local);
    result.append(video);
  }
  return result;
}

QStringList CRemoteExploreContentFetcher::videoLinksWithoutCopy() {
  QStringList links;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!mediaStore_) return links;
  for (const QVariant& entry : serverVideos_) {
    const QString link = entry.toMap().value(QStringLiteral("link")).toString();
    // A link listed twice is returned once: A, B, A with a copy of B only gives just A.
    if (mediaStore_->copiedUrlFor(link).isEmpty() && !links.contains(link)) links.append(link);
  }
  return links;
}

bool CRemoteExploreContentFetcher::updateVideos() {
  std::lock_guard<std::mutex> lock(mutex_);
  QVariantList videos = withLocalVideos();
  // Whole lists are compared, so a copy that has disappeared from the disk counts as a change too,
  // not just a new one.
  if (videos == videos_) return false;
  videos_ = std::move(videos);
  return true;
}

void CRemoteExploreContentFetcher::setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo) {
  remoteInfo_ = std::move(kRemoteInfo);
}

QVariantList CRemoteExploreContentFetcher::getPosts() {
  std::lock_guard<std::mutex> lock(mutex_);
  return posts_;
}

QVariantList CRemoteExploreContentFetcher::getVideos() {
  std::lock_guard<std::mutex> lock(mutex_);
  return videos_;
}
