#pragma once
// Private part of CApplicationManager (a QObject for its slots).

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "applications/CApplicationInfo.h"
#include "remote/CApplicationBasicProperties.h"

class CApplicationManager;
class CQProcessConnector;
class CQFileConnector;
class CDownloadManager;
class CThreadPoolManager;
class CApplicationInstallArgumentsFactory;
class CHyperUninstallerFactory;
class CHyperExecutableRunner;
class CMonitorModule;
class CGoogleAnalyticsManager;

class CApplicationManagerPrivate : public QObject {
  Q_OBJECT

 public:
  explicit CApplicationManagerPrivate(CApplicationManager* owner) : q(owner) {}

  bool isValidIndex(int index, const char* where) const;
  void refresh(const std::shared_ptr<CApplicationInfo>& info);
  void postEvent(int type, const QString& name, const QString& version);
  QSet<QString> connectedModelNames() const;
  void showList(std::vector<std::shared_ptr<CApplicationInfo>> infos);
  // The row of the application `name` that a download or an install task
  // started at `index` was asked for: `index` while that row still holds
  // it (or when no name is known), else the row it moved to after a
  // reload; -1 when it is no longer in the catalogue.
  int rowOf(int index, const QString& name) const;
  // The key to store a new download of the application at `row` under: the
  // row itself, unless a download started before a reload (for another
  // application) still runs under it; then a key past every row, which
  // rowOf() resolves by the application's name.
  int freeDownloadKey(int row) const;
  // Connects a task's end to handleApplicationInstallFinished, at the row
  // the application `name` holds when the task ends; until then the
  // application counts as queued.
  template <typename Task>
  void connectInstallFinished(Task* task, const QString& name) {
    ++queuedNames[name];
    connect(task, &Task::installFinished, this, [this, name](int index, int result) {
      if (--queuedNames[name] <= 0) queuedNames.remove(name);
      const int row = rowOf(index, name);
      if (row >= 0) handleApplicationInstallFinished(row, result);
    });
  }

  std::vector<std::shared_ptr<CApplicationInfo>> infos;
  CApplicationManager* q;
  std::shared_ptr<CQProcessConnector> processConnector;
  std::shared_ptr<CApplicationInfoFactory> infoFactory;
  std::shared_ptr<CDownloadManager> downloadManager;
  std::shared_ptr<CThreadPoolManager> installQueue;
  std::shared_ptr<CApplicationInstallArgumentsFactory> argumentsFactory;
  std::vector<CApplicationBasicProperties> catalogue;  // guarded by catalogueMutex
  std::shared_ptr<CMonitorModule> monitorModule;
  QSet<QString> pendingDownloadNames;
  std::atomic<bool> isRemoteAvailable{false};
  std::shared_ptr<CHyperUninstallerFactory> uninstallerFactory;
  std::shared_ptr<CGoogleAnalyticsManager> analytics;
  std::shared_ptr<CHyperExecutableRunner> runner;

  // Which application each running download was asked for, by the key it
  // runs under (the row it was started at, see freeDownloadKey): rows may
  // change under it when the catalogue is reloaded.
  QHash<int, QString> downloadNames;
  // Applications whose installer or uninstaller waits or runs on the
  // install queue, with the number of such tasks.
  QHash<QString, int> queuedNames;
  std::mutex catalogueMutex;
  // Records share one detector: refreshes run one at a time. Recursive,
  // because a refresh emits signals whose slots may ask for another.
  std::recursive_mutex refreshMutex;

 public slots:
  void handleApplicationDownloadProgress(int index, double fraction);
  void handleApplicationDownloadFinished(int index, bool success,
                                         std::shared_ptr<CQFileConnector> file);
  void handleApplicationInstallFinished(int index, int result);
};
