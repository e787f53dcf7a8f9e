#pragma once
// One catalogue application while the program runs: its record, whether and
// in which version it is installed, the install status and the item status
// that its row shows, the download progress and its list-model roles.
//
// Made on the thread that builds the catalogue (a pool thread) and used on
// the main thread afterwards. refreshInstallStatus uses services shared by
// every record, so callers run refreshes one at a time (CApplicationManager).
// Every change of install status, item status or progress emits
// statusUpdated with the record's index.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

#include "remote/CApplicationBasicProperties.h"

class CHyperApplicationDetector;
class CQFileConnector;
class CJsonObject;
class CApplicationSupportMonitorHandler;
class CApplicationInfoPrivate;

class CApplicationInfo : public QObject {
  Q_OBJECT

 public:
  CApplicationInfo(int index, const CApplicationBasicProperties& properties,
                   std::shared_ptr<CHyperApplicationDetector> detector,
                   std::shared_ptr<CQFileConnector> fileConnector,
                   std::shared_ptr<CJsonObject> jsonObject,
                   std::shared_ptr<CApplicationSupportMonitorHandler> supportMonitorHandler,
                   QObject* parent = nullptr);
  ~CApplicationInfo() override;

  virtual QString getDownloadUrl();
  // Install location followed directly by "exeFileName". "" (logged) when
  // "exeFileName" is not a relative name free of "..", or when the install
  // location is empty.
  virtual QString getExecutableFilePath();
  virtual int getStatus();
  virtual void refreshInstallStatus();
  // Invalid (and a warning) for a role outside the table.
  virtual QVariant getListModelRoleValue(int role);
  virtual void setWaiting();
  virtual void setDownloadProgress(const double& fraction);
  virtual int getSupportMonitorStatus(const QString& modelName);
  virtual QSet<QString>& getLatestSupportMonitors();
  virtual QSet<QString>& getCurrentInstalledSupportMonitors();
  virtual QString getDisplayName();
  virtual QString getCurrentVersion();
  virtual QString getLatestVersion();
  virtual bool getIsSupportAllMonitors();
  virtual QStringList getLaunchArguments();
  virtual QString getInstallLocation();
  virtual bool getIsForceUpdate();
  virtual QString getUninstallProductCode();

  // The item status (CApplicationInfoEnum::ItemStatus) and the progress.
  int getItemStatus() const;
  double getDownloadProgress() const;
  // The application's catalogue name (its display name when it has none):
  // what the retry set keeps across reloads.
  QString getName() const;
  // The installer's expected SHA-256 in hex, or "" when the catalogue gives none.
  QString getExpectedSha256() const;

  // Whether "exeFileName" may be appended to the install location.
  static bool isSafeRelativeName(const QString& name);

 signals:
  void statusUpdated(int kIndex);

 private:
  std::unique_ptr<CApplicationInfoPrivate> d;
};

// Builds one record per catalogue entry, in order, indexed by position. It
// does not detect anything: the manager refreshes the records.
class CApplicationInfoFactory {
 public:
  CApplicationInfoFactory(std::shared_ptr<CHyperApplicationDetector> detector,
                          std::shared_ptr<CQFileConnector> fileConnector,
                          std::shared_ptr<CJsonObject> jsonObject,
                          std::shared_ptr<CApplicationSupportMonitorHandler> supportMonitorHandler);
  virtual ~CApplicationInfoFactory();

  virtual std::vector<std::shared_ptr<CApplicationInfo>> create(
      const std::vector<CApplicationBasicProperties>& properties);

 private:
  std::shared_ptr<CHyperApplicationDetector> detector_;
  std::shared_ptr<CQFileConnector> fileConnector_;
  std::shared_ptr<CJsonObject> jsonObject_;
  std::shared_ptr<CApplicationSupportMonitorHandler> supportMonitorHandler_;
};
