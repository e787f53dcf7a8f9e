#pragma once
// Reads "exploreContent.json": the news posts and videos, passed to the user
// interface as the server wrote them, except that each video's "link" is
// replaced by the local copy the media store made of it; a video without one
// is left out until its copy is there (the manager has the missing ones
// copied in the background and calls updateVideos as each copy ends).
// fetchData runs on the manager's fetching thread; the other operations may
// be called from the main thread meanwhile (a mutex guards the lists).

#include <QStringList>
#include <QVariantList>

#include <memory>
#include <mutex>

class CJsonObject;
class CRemoteDataFetcher;
class CRemoteInfo;
class ExploreMediaStore;

class CRemoteExploreContentFetcher {
 public:
  // Without a media store no video is kept: a link is never handed to the
  // player as the server wrote it.
  CRemoteExploreContentFetcher(std::shared_ptr<CRemoteDataFetcher> kDataFetcher,
                               std::shared_ptr<CJsonObject> kJsonObject,
                               std::shared_ptr<ExploreMediaStore> kMediaStore = nullptr);
  virtual ~CRemoteExploreContentFetcher();

  // False (logged) when the document cannot be fetched or parsed, or lacks
  // "posts" or "videos" as arrays; posts read before a failure stay.
  virtual bool fetchData();
  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo);
  virtual QVariantList getPosts();
  virtual QVariantList getVideos();

  // The links of the last document's videos that have no local copy yet, in
  // its order.
  QStringList videoLinksWithoutCopy();
  // Lists the videos whose copies are there now; true when that changed the
  // list.
  bool updateVideos();
  // Where the copies are made; null without one.
  std::shared_ptr<ExploreMediaStore> mediaStore() const { return mediaStore_; }

 private:
  bool readPostsData();
  bool readVideosData();
  bool readList(const char* key, QVariantList& target, const char* prefix,
                const char* missingText);
  // The videos of serverVideos_ that have a local copy. Under mutex_.
  QVariantList withLocalVideos() const;

  std::shared_ptr<CRemoteDataFetcher> dataFetcher_;
  std::shared_ptr<CJsonObject> jsonObject_;
  std::shared_ptr<CRemoteInfo> remoteInfo_;
  std::shared_ptr<ExploreMediaStore> mediaStore_;
  std::mutex mutex_;
  QVariantList posts_;
  QVariantList serverVideos_;  // as the document lists them
  QVariantList videos_;        // those with a copy, linked to it
};
