#include "update/CSoftwareUpdateManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>

#include "analytics/CGoogleAnalyticsEnum.h"
#include "analytics/CGoogleAnalyticsManager.h"
#include "applications/CApplicationInstallArgumentsFactory.h"
#include "applications/CDownloadManager.h"
#include "applications/CDownloadTask.h"
#include "applications/CWindowsExecutableRunner.h"
#include "core/CEventPumpingWait.h"
#include "core/CQApplicationConnector.h"
#include "core/CQFileConnector.h"
#include "core/CQTemporaryDirConnector.h"
#include "core/CQTimerConnector.h"
#include "update/CSoftwareUpdateDataFetcher.h"
#include "update/CSoftwareUpdateEnum.h"
#include "update/CSoftwareVersion.h"

class CSoftwareUpdateManagerPrivate {
 public:
  void setStatus(int value) {
    status = value;
    emit owner->statusChanged();
  }

  void handleProgress(int index, double progress) {
    if (index != 0) return;
    downloadProgress = progress;
    emit owner->progressChanged();
  }

  void handleFinished(int index, bool success) {
    if (index != 0) return;
    if (!success) {
      temporaryDir->setAutoRemove(true);  // no installer will run from it
      setStatus(CSoftwareUpdateEnum::InstallUpdate);
      return;
    }
    if (analytics) analytics->postEvent(CGoogleAnalyticsEnum::TavimoUpdate, {});
    setStatus(CSoftwareUpdateEnum::Installing);
    timer->start(CSoftwareUpdateManager::kInstallDelayMs);
  }

  void handleTimeout() {
    const QString path = file->fileName();
    const QString program = installArguments->getSoftwareUpdateProgram(path);
    const QStringList arguments = installArguments->getSoftwareUpdateArguments(path);
    if (!runner->runDetached(program, arguments)) {
      // Quitting now would leave the user without the program and without
      // the update (a forced update would do so at every start): stay, and
      // offer the update again.
      qWarning() << "[" << "CSoftwareUpdateManager::handleTimeout" << "]"
                 << "Installer did not start, staying:" << program;
      temporaryDir->setAutoRemove(true);
      setStatus(CSoftwareUpdateEnum::InstallUpdate);
      return;
    }
    installerStarted = true;
    QCoreApplication::quit();
  }

  CSoftwareUpdateManager* owner = nullptr;
  std::shared_ptr<CSoftwareUpdateDataFetcher> fetcher;
  std::shared_ptr<CWindowsExecutableRunner> runner;
  std::shared_ptr<CQApplicationConnector> application;
  std::shared_ptr<CDownloadManager> downloadManager;
  std::shared_ptr<CQFileConnector> file;
  std::shared_ptr<CQTemporaryDirConnector> temporaryDir;
  std::shared_ptr<CQTimerConnector> timer;
  std::shared_ptr<CApplicationInstallArgumentsFactory> installArguments;
  std::shared_ptr<CGoogleAnalyticsManager> analytics;
  int status = CSoftwareUpdateEnum::Check;
  double downloadProgress = 0.0;
  bool checking = false;  // a check is waiting for the document
  // The installer runs from the temporary folder, which then outlives us.
  bool installerStarted = false;
};

CSoftwareUpdateManager::CSoftwareUpdateManager(
    std::shared_ptr<CSoftwareUpdateDataFetcher> fetcher,
    std::shared_ptr<CWindowsExecutableRunner> runner,
    std::shared_ptr<CQApplicationConnector> application,
    std::shared_ptr<CDownloadManager> downloadManager, std::shared_ptr<CQFileConnector> file,
    std::shared_ptr<CQTemporaryDirConnector> temporaryDir, std::shared_ptr<CQTimerConnector> timer,
    std::shared_ptr<CApplicationInstallArgumentsFactory> installArguments, QObject* parent)
    : QObject(parent), d_(std::make_unique<CSoftwareUpdateManagerPrivate>()) {
  d_->owner = this;
  d_->fetcher = std::move(fetcher);
  d_->runner = std::move(runner);
  d_->application = std::move(application);
  d_->downloadManager = std::move(downloadManager);
  d_->file = std::move(file);
  d_->temporaryDir = std::move(temporaryDir);
  d_->timer = std::move(timer);
  d_->installArguments = std::move(installArguments);
  CSoftwareUpdateManagerPrivate* d = d_.get();
  connect(d_->downloadManager.get(), &CDownloadManager::taskProgress, this,
          [d](int index, double progress) { d->handleProgress(index, progress); });
  connect(d_->downloadManager.get(), &CDownloadManager::taskFinished, this,
          [d](int index, bool success, std::shared_ptr<CQFileConnector>) {
            d->handleFinished(index, success);
          });
  connect(d_->timer.get(), &CQTimerConnector::timeout, this, [d] { d->handleTimeout(); });
  d_->timer->setSingleShot(true);
}

CSoftwareUpdateManager::~CSoftwareUpdateManager() = default;

void CSoftwareUpdateManager::setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo) {
  d_->fetcher->setRemoteInfo(std::move(remoteInfo));
}

void CSoftwareUpdateManager::checkUpdate() {
  // The hourly resync and "Try Again" call this at any time: a running check,
  // download or installer start is left alone.
  const int before = d_->status;
  if (d_->checking || before == CSoftwareUpdateEnum::Checking ||
      before == CSoftwareUpdateEnum::Downloading || before == CSoftwareUpdateEnum::Installing) {
    qInfo() << "[" << "CSoftwareUpdateManager::checkUpdate" << "]" << "Busy, status:" << before;
    return;
  }
  // A forced update stays forced while the document is fetched again: its
  // page cannot be dismissed, so it never shows the plain check states.
  const bool forced = before == CSoftwareUpdateEnum::ForceUpdate;
  if (!forced) d_->setStatus(CSoftwareUpdateEnum::Checking);
  std::shared_ptr<CSoftwareUpdateDataFetcher> fetcher = d_->fetcher;
  d_->checking = true;
  const bool fetched = CEventPumpingWait::run([fetcher] { return fetcher->fetchData(); });
  d_->checking = false;
  if (d_->status == CSoftwareUpdateEnum::Downloading ||
      d_->status == CSoftwareUpdateEnum::Installing) {
    return;  // the forced update was started meanwhile
  }
  if (!fetched) {
    qWarning() << "[" << "CSoftwareUpdateManager::checkUpdate" << "]"
               << "Fetch software update data failed";
    if (!forced) d_->setStatus(CSoftwareUpdateEnum::Check);
    return;
  }
  const QString latestText = fetcher->getLatestVersion();
  const QString currentText = d_->application->applicationVersion();
  const QString forceText = fetcher->getForceUpdateVersion();
  qInfo() << "[" << "CSoftwareUpdateManager::checkUpdate" << "]" << "latest:" << latestText
          << " current:" << currentText;
  qInfo() << "[" << "CSoftwareUpdateManager::checkUpdate" << "]"
          << "forceUpdateVersion:" << forceText;
  const CSoftwareVersion latest(latestText);
  const CSoftwareVersion current(currentText);
  const CSoftwareVersion force(forceText);
  int status = CSoftwareUpdateEnum::IsLatestVersion;
  if (current < force) {
    status = CSoftwareUpdateEnum::ForceUpdate;
  } else if (latest > current) {
    status = CSoftwareUpdateEnum::InstallUpdate;
  }
  if (forced && status == CSoftwareUpdateEnum::ForceUpdate) return;  // unchanged
  d_->setStatus(status);
}

int CSoftwareUpdateManager::getStatus() { return d_->status; }

void CSoftwareUpdateManager::installUpdate() {
  if (d_->status != CSoftwareUpdateEnum::InstallUpdate &&
      d_->status != CSoftwareUpdateEnum::ForceUpdate) {
    qWarning() << "[" << "CSoftwareUpdateManager::installUpdate" << "]"
               << "Invalid status:" << d_->status;
    return;
  }
  d_->temporaryDir->setAutoRemove(false);
  if (!d_->temporaryDir->isValid()) {
    qWarning() << "[" << "CSoftwareUpdateManager::installUpdate" << "]"
               << "Cannot create temporary directory";
    return;
  }
  d_->setStatus(CSoftwareUpdateEnum::Downloading);
  const QString url = d_->fetcher->getInstallerFileUrl();
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("/([^/]+)$")).match(url);
  QString name = match.hasMatch() ? match.captured(1) : QString();
  if (name == QLatin1String(".") || name == QLatin1String("..")) {
    name.clear();  // never a name that leaves the folder
  }
  d_->file->setFileName(d_->temporaryDir->path() + QLatin1Char('/') + name);
  if (name.isEmpty() || !d_->file->openWriteOnly()) {
    qWarning() << "[" << "CSoftwareUpdateManager::installUpdate" << "]"
               << "Cannot open temporary download file";
    d_->setStatus(CSoftwareUpdateEnum::InstallUpdate);
    return;
  }
  d_->downloadProgress = 0.0;
  emit progressChanged();
  d_->downloadManager->addTask(
      std::make_shared<CDownloadTask>(url, d_->file, 0, d_->fetcher->getInstallerSha256()));
}

void CSoftwareUpdateManager::resetStatus() {
  if (d_->status == CSoftwareUpdateEnum::IsLatestVersion) {
    d_->setStatus(CSoftwareUpdateEnum::Check);
  }
}

void CSoftwareUpdateManager::setGoogleAnalyticsManager(
    std::shared_ptr<CGoogleAnalyticsManager> manager) {
  d_->analytics = std::move(manager);
}

void CSoftwareUpdateManager::cancel() {
  d_->downloadManager->stopAllTasks();
  // The program is quitting: unless the installer has started, nothing will
  // run from the folder, so it goes with the program.
  if (!d_->installerStarted) d_->temporaryDir->setAutoRemove(true);
}

double CSoftwareUpdateManager::getProgress() { return d_->downloadProgress; }
