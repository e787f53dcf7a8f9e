#pragma once
// The one object through which QML reaches the program (the singleton
// "Controller" of the QML module "Controller" 1.0). It holds the nine modules
// and the server addresses, wires the modules to each other and drives the
// start-up work. Main thread only; the catalogue connection runs on a pool
// thread and never overlaps another.

#include <QObject>

#include <memory>

#include "applications/CApplicationModule.h"
#include "config/CConfigModule.h"
#include "monitor/CMonitorModule.h"
#include "remote/CRemoteDataModule.h"
#include "status/CSystemStatusModule.h"
#include "update/CSoftwareUpdateModule.h"

class CSystemEventManager;
class CLocalDataManager;
class CRemoteInfo;
class CGoogleAnalyticsManager;
class ControllerPrivate;

class Controller : public QObject {
  Q_OBJECT
  Q_PROPERTY(CApplicationModule* applicationModule READ applicationModule CONSTANT)
  Q_PROPERTY(CMonitorModule* monitorModule READ monitorModule CONSTANT)
  Q_PROPERTY(CRemoteDataModule* remoteDataModule READ remoteDataModule CONSTANT)
  Q_PROPERTY(CSoftwareUpdateModule* softwareUpdateModule READ softwareUpdateModule CONSTANT)
  Q_PROPERTY(CConfigModule* configModule READ configModule CONSTANT)
  Q_PROPERTY(CSystemStatusModule* systemStatusModule READ systemStatusModule CONSTANT)

 public:
  // Made on first use, without a parent; lives until the process ends.
  static Controller* instance();
  ~Controller() override;

  // System status on, cached icons to the remote data, the self-update
  // check, then the catalogue connection and the first monitor discovery on
  // the global pool; returns when both have ended (events are served meanwhile).
  Q_INVOKABLE virtual void initialize();
  virtual void setApplicationModule(std::shared_ptr<CApplicationModule> module);
  virtual void setMonitorModule(std::shared_ptr<CMonitorModule> module);
  virtual void setSystemEventManager(std::shared_ptr<CSystemEventManager> manager);
  virtual void setRemoteDataModule(std::shared_ptr<CRemoteDataModule> module);
  virtual void setLocalDataManager(std::shared_ptr<CLocalDataManager> manager);
  virtual void setSoftwareUpdateModule(std::shared_ptr<CSoftwareUpdateModule> module);
  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo);
  virtual void setConfigModule(std::shared_ptr<CConfigModule> module);
  virtual void setSystemStatusModule(std::shared_ptr<CSystemStatusModule> module);
  // The self-update check, then one catalogue connection; returns when done.
  Q_INVOKABLE virtual void restartConnectRemote();
  // Wires the modules to each other and reads the configuration.
  virtual void setupModules();
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);

  // The objects are owned by the program, never by the QML engine.
  CApplicationModule* applicationModule() const;
  CMonitorModule* monitorModule() const;
  CRemoteDataModule* remoteDataModule() const;
  CSoftwareUpdateModule* softwareUpdateModule() const;
  CConfigModule* configModule() const;
  CSystemStatusModule* systemStatusModule() const;

 public slots:
  // Asks running downloads to stop and aborts every transfer; marks the
  // program as quitting (CProgramQuit). Does not wait.
  virtual void cleanupBeforeQuit();

 protected:
  Controller();

 private:
  std::unique_ptr<ControllerPrivate> d_;
};
