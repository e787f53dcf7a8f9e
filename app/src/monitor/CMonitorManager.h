#pragma once
// Finds the maker's connected monitors through the monitor-control bridge and
// keeps the result of the last finished discovery run: at most four monitors
// and the set of their model names.
//
// Threads: catchMonitors runs on a pool thread, one run at a time (the monitor
// module serialises runs); the readers may be called from any thread at any
// time and see either the previous or the new result, never a partial one.
// monitorListChanged is emitted on the thread of the run.

#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QVariant>
#include <memory>

class CConnectMonicoreEntry;
class CMonitorFirmwareVersionConverter;
class CMonitorModelNameConverter;
class CGoogleAnalyticsManager;
class CMonitorManagerPrivate;

class CMonitorManager : public QObject {
  Q_OBJECT
 public:
  CMonitorManager(std::shared_ptr<CConnectMonicoreEntry> entry,
                  std::shared_ptr<CMonitorFirmwareVersionConverter> firmwareVersionConverter,
                  std::shared_ptr<CMonitorModelNameConverter> modelNameConverter);
  ~CMonitorManager() override;

  // One discovery run; blocks for up to 4 s of retry waits per kept monitor.
  // Never call it on the GUI thread.
  virtual void catchMonitors();
  // The role value of monitor `index`; an invalid QVariant (and a warning)
  // for an index outside the list.
  virtual QVariant getMonitorListModelRoleValueByIndex(int index, int role);
  virtual int getMonitorCount();
  // A copy of the model names of the discovered monitors.
  virtual QSet<QString> getConnectedModelNames();
  // The smallest available width and height over all screens (GUI thread);
  // an empty size without screens.
  virtual QSize getMinimumScreenAvailableSize();
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);
  // Drops the monitor-control library's entry (its worker threads and its
  // service registration) while the process is still whole; the next run
  // creates a new one. Call it only while no run is active. The results of
  // the last run stay readable.
  virtual void releaseMonitorControl();

 signals:
  void monitorListChanged();

 private:
  std::unique_ptr<CMonitorManagerPrivate> d;
};
