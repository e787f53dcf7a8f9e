#pragma once
// The program's own update as the Controller and QML see it
// (Controller.softwareUpdateModule): forwards to its manager. Main thread only.

#include <QObject>

#include <memory>

class CRemoteInfo;
class CGoogleAnalyticsManager;
class CSoftwareUpdateManager;

class CSoftwareUpdateModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(int status READ status NOTIFY statusChanged)
  Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY downloadProgressChanged)

 public:
  explicit CSoftwareUpdateModule(std::shared_ptr<CSoftwareUpdateManager> manager,
                                 QObject* parent = nullptr);
  ~CSoftwareUpdateModule() override;

  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo);
  // Returns when the check has ended (it serves events meanwhile).
  Q_INVOKABLE virtual void checkUpdate();
  Q_INVOKABLE virtual void installUpdate();
  Q_INVOKABLE virtual void resetStatus();
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);
  // Asks a running download to stop; does not wait.
  virtual void cancel();

  int status() const;               // a CSoftwareUpdateEnum::Status
  double downloadProgress() const;  // 0 to 1

 signals:
  void statusChanged();
  void downloadProgressChanged();

 private:
  std::shared_ptr<CSoftwareUpdateManager> manager_;
};
