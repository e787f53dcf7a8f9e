#pragma once
// The catalogue as QML sees it (Controller.applicationModule). Operations take
// a row index of the list model. Main thread only.

#include <QObject>
#include <QString>

#include <memory>

#include "applications/CApplicationListModel.h"

class CMonitorModule;
class CGoogleAnalyticsManager;

class CApplicationModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(CApplicationListModel* applicationListModel READ applicationListModel CONSTANT)

 public:
  explicit CApplicationModule(std::shared_ptr<CApplicationListModel> listModel,
                              QObject* parent = nullptr);
  ~CApplicationModule() override;

  // The model held by the module; the module keeps ownership.
  CApplicationListModel* applicationListModel() const;

  Q_INVOKABLE virtual void openApplicationByIndex(int kIndex);
  virtual void createApplicationInfos();
  Q_INVOKABLE virtual void downloadApplicationByIndex(int kIndex);
  Q_INVOKABLE virtual void uninstallApplicationByIndex(int kIndex);
  Q_INVOKABLE virtual int getApplicationSupportMonitorStatusByIndex(int kIndex,
                                                                   QString kModelName) const;
  virtual void setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule);
  Q_INVOKABLE virtual bool getIsApplicationSupportMonitorConnected(int kIndex) const;
  Q_INVOKABLE virtual void restartDownloadApplications();
  virtual void stopAllTasks();
  Q_INVOKABLE virtual int getApplicationForceUpdateStatus(int kIndex) const;
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);

 signals:
  void applicationDownloadFailed();

 private:
  std::shared_ptr<CApplicationListModel> listModel_;
  std::shared_ptr<CMonitorModule> monitorModule_;
  std::shared_ptr<CGoogleAnalyticsManager> analytics_;
};
