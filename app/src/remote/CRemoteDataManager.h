#pragma once
// The catalogue server as a list of records: reads the application list,
// fetches every application in parallel on its own pool, waits for all of
// them, drops the ones that failed, and reads the explore content. Owns the
// resync timer that makes the Controller reconnect. New explore videos are
// copied afterwards, one at a time on a pool of their own; each copy that
// lengthens the video list emits exploreContentChanged again (main thread).
//
// Made on the main thread (its private object and timer live there).
// fetchRemoteData runs on the caller's thread, as a rule a global-pool
// thread under the Controller's connection mutex; it must never overlap
// itself. The task reports are handled on the main thread, which has to keep
// serving events meanwhile.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

#include "remote/CApplicationBasicProperties.h"

class CQTimerConnector;
class CRemoteApplicationDataFetcherFactory;
class CRemoteApplicationDataFetchTaskFactory;
class CRemoteApplicationListFetcher;
class CRemoteExploreContentFetcher;
class CRemoteInfo;
class CThreadPoolManager;
class CRemoteDataManagerPrivate;

class CRemoteDataManager : public QObject {
  Q_OBJECT

 public:
  CRemoteDataManager(std::shared_ptr<CRemoteApplicationListFetcher> kListFetcher,
                     std::shared_ptr<CRemoteApplicationDataFetcherFactory> kFetcherFactory,
                     std::shared_ptr<CRemoteExploreContentFetcher> kExploreFetcher,
                     std::shared_ptr<CQTimerConnector> kResyncTimer,
                     std::shared_ptr<CThreadPoolManager> kTaskOwner,
                     std::shared_ptr<CRemoteApplicationDataFetchTaskFactory> kTaskFactory);
  ~CRemoteDataManager() override;

  // False (logged) when the application list cannot be fetched (then nothing
  // else is fetched) or when every listed application failed. True
  // otherwise, with the fetched records in list order (none for an empty
  // list).
  virtual bool fetchRemoteData();
  virtual std::vector<CApplicationBasicProperties> getApplicationBasicPropertiesList();
  // Application name -> icon bytes fetched by the last fetch.
  virtual QHash<QString, QByteArray> getNewIconData();
  virtual void setLocalIconPathHash(const QHash<QString, QString>& kIconPathHash);
  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo);
  virtual QVariantList getExplorePosts();
  virtual QVariantList getExploreVideos();
  // Seconds; values outside 1..2147483 are refused with a warning.
  virtual void setResyncDataTime(int kSeconds);
  // Starts or restarts the repeating resync timer (any thread: the start is
  // queued to the main thread).
  virtual void startResyncTimer();

 signals:
  void exploreContentChanged();
  void resyncDataTimeout();

 private:
  CRemoteDataManagerPrivate* d_;  // a QObject child of this manager
};
