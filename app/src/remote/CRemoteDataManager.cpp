/*
 * Runs a catalogue fetch across threads: the calling thread reads the names and starts one pool
 * task per name, the tasks report to d_ by signal, and the caller waits until the reports match
 * the names. Explore content is fetched on the calling thread between the start of the tasks and
 * the wait, and its videos are copied later on a pool of their own. The results stay in d_ until
 * the next run. setRemoteInfo and setLocalIconPathHash belong before fetchRemoteData, the getters
 * for records and icons after it.
 */
#include "remote/CRemoteDataManager.h"

#include <QDebug>
#include <QThread>

#include <chrono>

#include "core/CEventPumpingWait.h"
#include "core/CProgramQuit.h"
#include "core/CQThreadPoolConnector.h"
#include "core/CQTimerConnector.h"
#include "core/CThreadPoolManager.h"
#include "remote/CRemoteApplicationDataFetchTask.h"
#include "remote/CRemoteApplicationDataFetcher.h"
#include "remote/CRemoteApplicationDataFetcherFactory.h"
#include "remote/CRemoteApplicationListFetcher.h"
#include "remote/CRemoteDataManagerPrivate.h"
#include "remote/CRemoteExploreContentFetcher.h"
#include "remote/ExploreMediaStore.h"

namespace {
// 2147483 * 1000 = 2147483000 is below the int limit of 2147483647; one second more gives
// 2147484000, which is above it.
constexpr int kMaxResyncSeconds = 2147483;  // seconds whose milliseconds fit an int
}

void CRemoteDataManagerPrivate::handleStartResyncTimer() {
  if (resyncTimer) resyncTimer->start(resyncSeconds * 1000);
}

void CRemoteDataManagerPrivate::handleTaskFinished(int kIndex,
                                                   CApplicationBasicProperties kProperties) {
  // An index outside the records is not stored but still counted below, so the waiting fetch can
  // end.
  if (kIndex >= 0 && static_cast<size_t>(kIndex) < records.size()) {
    records[static_cast<size_t>(kIndex)] = std::move(kProperties);
  }
  {
    // The waiter holds this mutex from its test until it sleeps, so the count cannot rise unseen
    // in between and the wake-up is not lost.
    std::lock_guard<std::mutex> lock(waitMutex);
    finishedCount.fetch_add(1, std::memory_order_release);
  }
  waitCondition.notify_all();
}

void CRemoteDataManagerPrivate::startVideoCopies() {
  if (!exploreFetcher || !exploreFetcher->mediaStore()) return;
  for (const QString& link : exploreFetcher->videoLinksWithoutCopy()) {
    {
      // A link stays in copyingVideos from here until handleVideoCopied, which keeps a second
      // fetch from starting the same copy again. The mutex is needed because the two methods can
      // run on different threads.
      std::lock_guard<std::mutex> lock(copyingMutex);
      if (copyingVideos.contains(link)) continue;
      copyingVideos.insert(link);
    }
    auto task = std::make_shared<ExploreVideoCopyTask>(exploreFetcher->mediaStore(), link);
    connect(task.get(), &CHyperThreadTask::taskFinished, this,
            [this, link] { handleVideoCopied(link); });
    videoCopyOwner->startTask(task);
  }
}

void CRemoteDataManagerPrivate::handleVideoCopied(const QString& kUrl) {
  {
    std::lock_guard<std::mutex> lock(copyingMutex);
    copyingVideos.remove(kUrl);
  }
  // Success of the copy is not asked for: the link is released either way, and updateVideos tells
  // whether the list changed.
  if (exploreFetcher && exploreFetcher->updateVideos()) emit exploreVideosChanged();
}

CRemoteDataManager::CRemoteDataManager(
    std::shared_ptr<CRemoteApplicationListFetcher> kListFetcher,
    std::shared_ptr<CRemoteApplicationDataFetcherFactory> kFetcherFactory,
    std::shared_ptr<CRemoteExploreContentFetcher> kExploreFetcher,
    std::shared_ptr<CQTimerConnector> kResyncTimer, std::shared_ptr<CThreadPoolManager> kTaskOwner,
    std::shared_ptr<CRemoteApplicationDataFetchTaskFactory> kTaskFactory)
    : d_(new CRemoteDataManagerPrivate(this)) {
  // The record crosses from a pool thread to the thread of d_ in a queued signal, for which Qt has
  // to know its type.
  qRegisterMetaType<CApplicationBasicProperties>("CApplicationBasicProperties");
  d_->listFetcher = std::move(kListFetcher);
  d_->fetcherFactory = std::move(kFetcherFactory);
  d_->exploreFetcher = std::move(kExploreFetcher);
  d_->resyncTimer = std::move(kResyncTimer);
  d_->taskOwner = std::move(kTaskOwner);
  d_->taskFactory = std::move(kTaskFactory);
  if (d_->resyncTimer) {
    connect(d_->resyncTimer.get(), &CQTimerConnector::timeout, this,
            &CRemoteDataManager::resyncDataTimeout);
  }
  // Queued, so a request from another thread starts the timer on the thread of d_; a Qt timer can
  // only be started from the thread it lives in.
  connect(d_, &CRemoteDataManagerPrivate::startResyncTimer, d_,
          &CRemoteDataManagerPrivate::handleStartResyncTimer, Qt::QueuedConnection);
  auto copyPool = std::make_shared<CQThreadPoolConnector>();
  // One thread makes the videos copy one after the other, without taking threads from the
  // application fetches.
  copyPool->setMaxThreadCount(1);
  d_->videoCopyOwner = std::make_shared<CThreadPoolManager>(copyPool);
  connect(d_, &CRemoteDataManagerPrivate::exploreVideosChanged, this,
          &CRemoteDataManager::exploreContentChanged);
}

CRemoteDataManager::~CRemoteDataManager() {
  // A copy under way gives up (within a second) instead of holding the end.
  d_->videoCopyOwner->stopAllTasks();
}

// Blocks until the tasks have reported or the program quits. A failed list leaves records and
// fetchers empty, while a quit during the wait can leave records partly filled, so they count only
// after true.
bool CRemoteDataManager::fetchRemoteData() {
  d_->finishedCount.store(0, std::memory_order_release);
  d_->records.clear();
  d_->fetchers.clear();

  if (!d_->listFetcher || !d_->listFetcher->fetchData()) {
    qWarning() << "[ CRemoteDataManager::fetchRemoteData ]"
               << "Fail to fetch application list";
    return false;
  }
  const QStringList names = d_->listFetcher->getApplicationNameList();
  // Sized in full before the first task starts: reports are stored by index, so the records keep
  // the order of the list whatever order they come in.
  d_->records.assign(static_cast<size_t>(names.size()), CApplicationBasicProperties());

  for (int i = 0; i < names.size(); ++i) {
    // A new fetcher starts with an empty stored record, so an application that fails now cannot
    // appear with data of an earlier run.
    std::shared_ptr<CRemoteApplicationDataFetcher> fetcher = d_->fetcherFactory->create(names[i]);
    d_->fetchers.push_back(fetcher);
    const auto cached = d_->localIconPaths.constFind(names[i]);
    // Has to come before startTask, since the running fetch chooses between the local icon and a
    // download.
    if (cached != d_->localIconPaths.constEnd()) fetcher->setLocalIconPath(cached.value());
    std::shared_ptr<CRemoteApplicationDataFetchTask> task = d_->taskFactory->create(i, fetcher);
    // Connected before the start, so that a quick task cannot report unheard.
    connect(task.get(), &CRemoteApplicationDataFetchTask::finished, d_,
            &CRemoteDataManagerPrivate::handleTaskFinished);
    d_->taskOwner->startTask(task);
  }

  // The catalogue does not wait for new videos: they are copied afterwards and
  // appear as their copies come.
  if (d_->exploreFetcher && d_->exploreFetcher->fetchData()) {
    emit exploreContentChanged();
    d_->startVideoCopies();
  }

  // An empty list gives 0, and the wait below is over at once.
  const int expected = static_cast<int>(d_->records.size());
  auto allReported = [this, expected] {
    return d_->finishedCount.load(std::memory_order_acquire) >= expected;
  };
  bool reported = true;
  if (QThread::currentThread() == d_->thread()) {
    // The reports arrive on this very thread: serve its events meanwhile.
    reported = CEventPumpingWait::waitUntil(allReported);
  } else {
    // The reports are handled on the main thread, which stops serving them
    // once the program quits: the quit ends this wait too.
    std::unique_lock<std::mutex> lock(d_->waitMutex);
    // The 100 ms limit lets the loop notice a quit, which does not signal waitCondition here; a
    // report ends the sleep sooner.
    while (!allReported() && !CProgramQuit::isQuitting()) {
      d_->waitCondition.wait_for(lock, std::chrono::milliseconds(100));
    }
    reported = allReported();
  }
  if (!reported) {
    qWarning() << "[ CRemoteDataManager::fetchRemoteData ]"
               << "Quit before every application was fetched";
    return false;
  }

  std::vector<CApplicationBasicProperties> kept;
  kept.reserve(d_->records.size());
  for (CApplicationBasicProperties& record : d_->records) {
    // An empty display name is taken as failure. With A, B and C listed and B failing, A and C
    // move together, so positions no longer match the list.
    if (!record.displayName.isEmpty()) kept.push_back(std::move(record));
  }
  d_->records = std::move(kept);
  if (d_->records.empty() && !names.isEmpty()) {
    // Not an empty catalogue: the server failed every application, so the
    // cache stands in (and is kept) as for any failed fetch.
    qWarning() << "[ CRemoteDataManager::fetchRemoteData ]"
               << "Every listed application failed:" << names.size();
    return false;
  }
  return true;
}

std::vector<CApplicationBasicProperties> CRemoteDataManager::getApplicationBasicPropertiesList() {
  return d_->records;
}

// Reads the fetchers of the last run, which the next fetchRemoteData drops. An application whose
// icon came but whose monitor list failed is included too.
QHash<QString, QByteArray> CRemoteDataManager::getNewIconData() {
  QHash<QString, QByteArray> icons;
  for (const auto& fetcher : d_->fetchers) {
    if (fetcher->hasNewIcon()) icons.insert(fetcher->getApplicationName(), fetcher->getIconData());
  }
  return icons;
}

void CRemoteDataManager::setLocalIconPathHash(const QHash<QString, QString>& kIconPathHash) {
  d_->localIconPaths = kIconPathHash;
}

void CRemoteDataManager::setRemoteInfo(std::shared_ptr<CRemoteInfo> kRemoteInfo) {
  if (d_->listFetcher) d_->listFetcher->setRemoteInfo(kRemoteInfo);
  if (d_->fetcherFactory) d_->fetcherFactory->setRemoteInfo(kRemoteInfo);
  if (d_->exploreFetcher) d_->exploreFetcher->setRemoteInfo(kRemoteInfo);
}

QVariantList CRemoteDataManager::getExplorePosts() {
  return d_->exploreFetcher ? d_->exploreFetcher->getPosts() : QVariantList();
}

QVariantList CRemoteDataManager::getExploreVideos() {
  return d_->exploreFetcher ? d_->exploreFetcher->getVideos() : QVariantList();
}

void CRemoteDataManager::setResyncDataTime(int kSeconds) {
  if (kSeconds < 1 || kSeconds > kMaxResyncSeconds) {
    // 0 would make a 0 ms repeating timer; more would overflow the interval.
    qWarning() << "[ CRemoteDataManager::setResyncDataTime ]"
               << "Resync time out of range, kept:" << kSeconds << d_->resyncSeconds;
    return;
  }
  // Used at the next start of the timer; one already running keeps its interval.
  d_->resyncSeconds = kSeconds;
}

// Emitting, not calling, lets the queued connection from the constructor carry the request to the
// right thread.
void CRemoteDataManager::startResyncTimer() { emit d_->startResyncTimer(); }
