#pragma once
// Private part of CRemoteDataManager: lives on the main thread, where the
// fetch tasks' reports arrive as queued calls.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "remote/CApplicationBasicProperties.h"

class CQTimerConnector;
class CRemoteApplicationDataFetcher;
class CRemoteApplicationDataFetcherFactory;
class CRemoteApplicationDataFetchTaskFactory;
class CRemoteApplicationListFetcher;
class CRemoteExploreContentFetcher;
class CThreadPoolManager;

class CRemoteDataManagerPrivate : public QObject {
  Q_OBJECT

 public:
  explicit CRemoteDataManagerPrivate(QObject* parent) : QObject(parent) {}

  // Starts a copy of every video of the last explore document that has none
  // and is not being copied. Any thread.
  void startVideoCopies();

  std::shared_ptr<CRemoteApplicationListFetcher> listFetcher;
  std::shared_ptr<CRemoteApplicationDataFetcherFactory> fetcherFactory;
  std::vector<CApplicationBasicProperties> records;
  std::vector<std::shared_ptr<CRemoteApplicationDataFetcher>> fetchers;
  QHash<QString, QString> localIconPaths;
  std::shared_ptr<CRemoteExploreContentFetcher> exploreFetcher;
  std::shared_ptr<CQTimerConnector> resyncTimer;
  int resyncSeconds = 3600;
  std::shared_ptr<CThreadPoolManager> taskOwner;
  std::shared_ptr<CRemoteApplicationDataFetchTaskFactory> taskFactory;
  std::atomic<int> finishedCount{0};

  // The explore videos' copies: one at a time on a pool of their own, so that
  // a slow one never takes a thread from the application fetches. A link is
  // in copyingVideos from its task's start until its report.
  std::shared_ptr<CThreadPoolManager> videoCopyOwner;
  std::mutex copyingMutex;
  QSet<QString> copyingVideos;

  // Wakes a fetch that waits on another thread than this object's.
  std::mutex waitMutex;
  std::condition_variable waitCondition;

 signals:
  void startResyncTimer();
  void exploreVideosChanged();

 public slots:
  void handleStartResyncTimer();
  void handleTaskFinished(int kIndex, CApplicationBasicProperties kProperties);
  void handleVideoCopied(const QString& kUrl);
};
