#pragma once
// Reads "exploreContent.json": the news posts and videos, each passed to the
// user interface unchanged. fetchData runs on the manager's fetching thread;
// getPosts and getVideos may be called from the main thread meanwhile (a
// mutex guards the lists).

#include <QVariantList>

#include <memory>
#include <mutex>

class CJsonObject;
class CRemoteDataFetcher;
class CRemoteInfo;

class CRemoteExploreContentFetcher {
 public:
  CRemoteExploreContentFetcher(std::shared_ptr<CRemoteDataFetcher> kDataFetcher,
                               std::shared_ptr<CJsonObject> kJsonObject);
  virtual ~CRemoteExploreContentFetcher();

  // False (logged) when the document cannot be fetched or parsed, or lacks
  // "posts" or "videos" as arrays; posts read before a failure stay.
  virtual bool fetchData();
  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo);
  virtual QVariantList getPosts();
  virtual QVariantList getVideos();

 private:
  bool readPostsData();
  bool readVideosData();
  bool readList(const char* key, QVariantList& target, const char* prefix,
                const char* missingText);

  std::shared_ptr<CRemoteDataFetcher> dataFetcher_;
  std::shared_ptr<CJsonObject> jsonObject_;
  std::shared_ptr<CRemoteInfo> remoteInfo_;
  std::mutex mutex_;
  QVariantList posts_;
  QVariantList videos_;
};
