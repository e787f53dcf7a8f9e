#pragma once
// Every operation of the application catalogue, by row index: builds the
// records from the catalogue, answers the list model, downloads an
// installer and has it run, starts an installed application, removes one
// through the uninstaller, keeps failed downloads for a retry (by
// application name, so a retry after a reload installs what was asked for;
// a download or installer that was running across a reload likewise ends
// at the row its application holds then, or runs nothing when it is gone),
// tells which applications support the connected monitors and posts the
// analytics events. An index outside the list is logged and ignored.
//
// Main thread, except setApplicationBasicPropertiesList and
// createApplicationInfos, which the catalogue connection calls from a pool
// thread: the new records are built and detected there and become visible on
// the main thread (applicationListUpdated). Results of downloads, installers
// and uninstallers arrive on the main thread.

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

#include "remote/CApplicationBasicProperties.h"

class CQProcessConnector;
class CQTemporaryDirConnector;
class CQFileConnector;
class CApplicationInfoFactory;
class CApplicationInfo;
class CDownloadManager;
class CThreadPoolManager;
class CApplicationInstallArgumentsFactory;
class CHyperUninstallerFactory;
class CHyperExecutableRunner;
class CMonitorModule;
class CGoogleAnalyticsManager;
class CApplicationManagerPrivate;

class CApplicationManager : public QObject {
  Q_OBJECT

 public:
  CApplicationManager(std::shared_ptr<CQProcessConnector> processConnector,
                      std::shared_ptr<CApplicationInfoFactory> infoFactory,
                      std::shared_ptr<CDownloadManager> downloadManager,
                      std::shared_ptr<CThreadPoolManager> installQueue,
                      std::shared_ptr<CApplicationInstallArgumentsFactory> argumentsFactory,
                      std::shared_ptr<CHyperUninstallerFactory> uninstallerFactory,
                      std::shared_ptr<CHyperExecutableRunner> runner);
  ~CApplicationManager() override;

  virtual void createApplicationInfos();
  virtual void openApplicationByIndex(int index);
  virtual void refreshAllApplications();
  virtual int getApplicationCount();
  virtual QVariant getApplicationListModelRoleValueByIndex(int index, int role);
  // Ignored while the application already waits or downloads (also at the
  // row it held before a reload).
  virtual void downloadApplicationByIndex(int index,
                                          std::shared_ptr<CQTemporaryDirConnector> temporaryDir,
                                          std::shared_ptr<CQFileConnector> file);
  virtual void uninstallApplicationByIndex(int index);
  virtual int getApplicationSupportMonitorByIndex(const int& index, const QString& modelName);
  virtual void setApplicationBasicPropertiesList(
      const std::vector<CApplicationBasicProperties>& properties, const bool& isRemoteAvailable);
  virtual void setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule);
  virtual bool getIsApplicationSupportMonitorConnected(int index);
  virtual void restartDownloadApplications();
  virtual void stopAllTasks();
  virtual int getApplicationForceUpdateStatus(const int& index);
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);

  // Names of the applications whose download is to be tried again.
  QSet<QString> pendingDownloadNames() const;
  // The record of a row, or nullptr. Main thread.
  std::shared_ptr<CApplicationInfo> applicationAt(int index) const;
  // The file name a download of `url` is stored under: the last path segment
  // without query or fragment; "" when it is empty, "." or "..", or holds a
  // character that a Windows file name cannot hold.
  static QString downloadFileName(const QString& url);

 signals:
  void applicationInfoChanged(int kIndex);
  void applicationDownloadFailed();
  void applicationListUpdated();

 private:
  friend class CApplicationManagerPrivate;
  std::unique_ptr<CApplicationManagerPrivate> d;
};
