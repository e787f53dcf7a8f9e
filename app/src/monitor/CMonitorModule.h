#pragma once
// The connected monitors as the rest of the program sees them
// (Controller.monitorModule). initialize and syncMonitors run on pool
// threads, one discovery at a time; the rest on the main thread.

#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

#include <memory>
#include <mutex>

#include "monitor/CMonitorListModel.h"

class CGoogleAnalyticsManager;

class CMonitorModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(CMonitorListModel* monitorListModel READ monitorListModel CONSTANT)

 public:
  explicit CMonitorModule(std::shared_ptr<CMonitorListModel> listModel,
                          QObject* parent = nullptr);
  ~CMonitorModule() override;

  CMonitorListModel* monitorListModel() const;

  // The first discovery at start.
  virtual void initialize();
  // One discovery run between monitorSyncStarted and monitorSyncEnded.
  virtual void syncMonitors();
  // EDID model names of the connected monitors, " Series" removed.
  virtual QSet<QString> getConnectedModelNames();
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);

  Q_INVOKABLE QSize getMinimumScreenAvailableSize();

 signals:
  void monitorSyncStarted();
  void monitorSyncEnded();
  void displayChanged();

 private:
  std::shared_ptr<CMonitorListModel> listModel_;
  std::shared_ptr<CGoogleAnalyticsManager> analytics_;
  std::mutex syncMutex_;
};
