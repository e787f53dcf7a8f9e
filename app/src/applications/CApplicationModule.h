#pragma once
// The catalogue as QML sees it (Controller.applicationModule): forwards row
// operations to the application manager and passes its download failure
// on. Main thread only.

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include "applications/CApplicationListModel.h"
#include "remote/CApplicationBasicProperties.h"

class CApplicationManager;
class CMonitorModule;
class CGoogleAnalyticsManager;
class CApplicationModulePrivate;

class CApplicationModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(CApplicationListModel* applicationListModel READ applicationListModel CONSTANT)

 public:
  CApplicationModule(std::shared_ptr<CApplicationManager> manager,
                     std::shared_ptr<CApplicationListModel> listModel, QObject* parent = nullptr);
  ~CApplicationModule() override;

  // The model held by the module; the module keeps ownership.
  CApplicationListModel* applicationListModel() const;

  Q_INVOKABLE virtual void openApplicationByIndex(int kIndex);
  virtual void createApplicationInfos();
  // Each request gets a temporary folder and a file of its own.
  Q_INVOKABLE virtual void downloadApplicationByIndex(int kIndex);
  Q_INVOKABLE virtual void uninstallApplicationByIndex(int kIndex);
  Q_INVOKABLE virtual int getApplicationSupportMonitorStatusByIndex(int kIndex,
                                                                   QString kModelName) const;
  // Pool thread allowed (the catalogue connection), as createApplicationInfos.
  virtual void setApplicationBasicPropertiesList(
      const std::vector<CApplicationBasicProperties>& properties, const bool& isRemoteAvailable);
  virtual void setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule);
  Q_INVOKABLE virtual bool getIsApplicationSupportMonitorConnected(int kIndex) const;
  Q_INVOKABLE virtual void restartDownloadApplications();
  virtual void stopAllTasks();
  Q_INVOKABLE virtual int getApplicationForceUpdateStatus(int kIndex) const;
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);

  // The manager behind the module (for the composition root's tests).
  std::shared_ptr<CApplicationManager> applicationManager() const;

 signals:
  void applicationDownloadFailed();

 private:
  friend class CApplicationModulePrivate;
  std::unique_ptr<CApplicationModulePrivate> d;
};
