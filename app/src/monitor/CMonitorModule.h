#pragma once
// The connected monitors as the rest of the program sees them
// (Controller.monitorModule). initialize and syncMonitors run on pool threads,
// never on the GUI thread, one discovery at a time (a second caller waits);
// their sync signals are emitted on the calling thread. The rest: main thread.
// When the application quits, the module waits for a running discovery and
// then releases the monitor-control library (see CMonitorManager).

#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <memory>

#include "monitor/CMonitorListModel.h"

class CGoogleAnalyticsManager;
class CMonitorManager;
class CMonitorModulePrivate;

class CMonitorModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(CMonitorListModel* monitorListModel READ monitorListModel CONSTANT)

 public:
  CMonitorModule(std::shared_ptr<CMonitorManager> manager,
                 std::shared_ptr<CMonitorListModel> listModel, QObject* parent = nullptr);
  ~CMonitorModule() override;

  // The model held by the module; the module keeps ownership.
  CMonitorListModel* monitorListModel() const;

  // The first discovery at start.
  virtual void initialize();
  // One discovery run between monitorSyncStarted and monitorSyncEnded.
  virtual void syncMonitors();
  // Model names of the connected monitors (" Series" removed), a copy.
  virtual QSet<QString> getConnectedModelNames();
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);

  // The smallest available screen area; an empty size without screens.
  Q_INVOKABLE QSize getMinimumScreenAvailableSize();

 signals:
  void monitorSyncStarted();
  void monitorSyncEnded();
  void displayChanged();

 private:
  std::unique_ptr<CMonitorModulePrivate> d;
};
