#pragma once
// The self update: checks the offered versions against the program's own,
// downloads the installer into a temporary folder kept after the program
// ends, starts it detached with the silent-install argument and quits.
// Status: a CSoftwareUpdateEnum::Status. Main thread only; the document is
// fetched on the global pool while events are served (callers may be
// re-entered meanwhile).

#include <QObject>

#include <memory>

class CSoftwareUpdateDataFetcher;
class CWindowsExecutableRunner;
class CQApplicationConnector;
class CDownloadManager;
class CQFileConnector;
class CQTemporaryDirConnector;
class CQTimerConnector;
class CApplicationInstallArgumentsFactory;
class CRemoteInfo;
class CGoogleAnalyticsManager;
class CSoftwareUpdateManagerPrivate;

class CSoftwareUpdateManager : public QObject {
  Q_OBJECT

 public:
  static constexpr int kInstallDelayMs = 500;

  CSoftwareUpdateManager(std::shared_ptr<CSoftwareUpdateDataFetcher> fetcher,
                         std::shared_ptr<CWindowsExecutableRunner> runner,
                         std::shared_ptr<CQApplicationConnector> application,
                         std::shared_ptr<CDownloadManager> downloadManager,
                         std::shared_ptr<CQFileConnector> file,
                         std::shared_ptr<CQTemporaryDirConnector> temporaryDir,
                         std::shared_ptr<CQTimerConnector> timer,
                         std::shared_ptr<CApplicationInstallArgumentsFactory> installArguments,
                         QObject* parent = nullptr);
  ~CSoftwareUpdateManager() override;

  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo);
  // Returns when the check has ended; at once while a check, a download or
  // the installer's start is under way. A forced update stays forced unless
  // a successful check decides otherwise.
  virtual void checkUpdate();
  virtual int getStatus();
  // Only while an update is offered or forced; otherwise a warning.
  virtual void installUpdate();
  // IsLatestVersion back to Check; nothing in any other status.
  virtual void resetStatus();
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);
  // Asks a running download to stop; it then ends as a failure. Called as
  // the program quits: the temporary folder goes with it unless the
  // installer has started from it.
  virtual void cancel();
  virtual double getProgress();

 signals:
  void statusChanged();
  void progressChanged();

 private:
  friend class CSoftwareUpdateManagerPrivate;
  std::unique_ptr<CSoftwareUpdateManagerPrivate> d_;
};
