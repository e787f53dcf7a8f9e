#pragma once
// Private part of CDownloadManager (a QObject for its slots).

#include <QHash>
#include <QObject>

#include <memory>

#include "applications/CDownloadTask.h"

class CDownloadManager;
class CQTimerConnector;
class CThreadPoolManager;

class CDownloadManagerPrivate : public QObject {
  Q_OBJECT

 public:
  CDownloadManagerPrivate(CDownloadManager* owner, std::shared_ptr<CQTimerConnector> timer,
                          std::shared_ptr<CThreadPoolManager> taskRunner);

  QHash<int, std::shared_ptr<CDownloadTask>> tasks;
  CDownloadManager* q;
  std::shared_ptr<CQTimerConnector> timer;
  std::shared_ptr<CThreadPoolManager> taskRunner;

 public slots:
  void handleTaskFinished(bool kSuccess, std::shared_ptr<CQFileConnector> pFile, int kIndex);
  void updateProgress();
};
