#include "applications/CApplicationManager.h"

#include <QDebug>
#include <QDir>
#include <QMetaObject>
#include <QThread>
#include <QUrl>

#include "analytics/CGoogleAnalyticsEnum.h"
#include "analytics/CGoogleAnalyticsManager.h"
#include "applications/CApplicationInfoEnum.h"
#include "applications/CApplicationInstallArgumentsFactory.h"
#include "applications/CApplicationInstallTask.h"
#include "applications/CApplicationManagerPrivate.h"
#include "applications/CDownloadManager.h"
#include "applications/CDownloadTask.h"
#include "applications/CHyperExecutableRunner.h"
#include "applications/CWindowsUninstaller.h"
#include "core/CQFileConnector.h"
#include "core/CQProcessConnector.h"
#include "core/CQTemporaryDirConnector.h"
#include "core/CThreadPoolManager.h"
#include "monitor/CMonitorModule.h"

bool CApplicationManagerPrivate::isValidIndex(int index, const char* where) const {
  if (index >= 0 && index < static_cast<int>(infos.size())) return true;
  if (where) qWarning() << "[" << where << "]" << "Index:" << index << " not valid";
  return false;
}

void CApplicationManagerPrivate::refresh(const std::shared_ptr<CApplicationInfo>& info) {
  if (!info) return;
  std::lock_guard<std::recursive_mutex> lock(refreshMutex);
  info->refreshInstallStatus();
}

void CApplicationManagerPrivate::postEvent(int type, const QString& name,
                                           const QString& version) {
  if (!analytics) return;
  analytics->postEvent(type, QVariantList{QVariant(name), QVariant(version)});
}

QSet<QString> CApplicationManagerPrivate::connectedModelNames() const {
  QSet<QString> lowered;
  if (!monitorModule) return lowered;
  const QSet<QString> names = monitorModule->getConnectedModelNames();
  for (const QString& name : names) lowered.insert(name.toLower());
  return lowered;
}

void CApplicationManagerPrivate::showList(std::vector<std::shared_ptr<CApplicationInfo>> list) {
  infos = std::move(list);
  for (const auto& info : infos) {
    // New records know nothing of what still runs for their application:
    // they wait like the records they replace.
    const QString name = info->getName();
    if (!name.isEmpty() && (queuedNames.contains(name) || downloadNames.key(name, -1) >= 0)) {
      info->setWaiting();
    }
    connect(info.get(), &CApplicationInfo::statusUpdated, this,
            [this](int kIndex) { emit q->applicationInfoChanged(kIndex); });
  }
  emit q->applicationListUpdated();
}

int CApplicationManagerPrivate::freeDownloadKey(int row) const {
  const auto taken = [this](int key) {
    return downloadNames.contains(key) || (downloadManager && downloadManager->hasTask(key));
  };
  if (!taken(row)) return row;
  // Past every row, so that it names no application of its own.
  int key = static_cast<int>(infos.size());
  while (taken(key)) ++key;
  return key;
}

int CApplicationManagerPrivate::rowOf(int index, const QString& name) const {
  if (name.isEmpty()) return index;
  const int count = static_cast<int>(infos.size());
  if (index >= 0 && index < count && infos[static_cast<size_t>(index)]->getName() == name) {
    return index;
  }
  for (int row = 0; row < count; ++row) {
    if (infos[static_cast<size_t>(row)]->getName() == name) return row;
  }
  return -1;
}

void CApplicationManagerPrivate::handleApplicationDownloadProgress(int index, double fraction) {
  // A download started before a reload shows on the row its application
  // holds now, never on whatever took its old row.
  const auto requested = downloadNames.constFind(index);
  const bool known = requested != downloadNames.constEnd();
  const int row = known ? rowOf(index, requested.value()) : index;
  if (known && row < 0) return;  // no longer in the catalogue: its end says so
  if (!isValidIndex(row, "CApplicationManagerPrivate::handleApplicationDownloadProgress")) {
    return;
  }
  if (fraction < 0.01) return;
  infos[static_cast<size_t>(row)]->setDownloadProgress(fraction);
}

void CApplicationManagerPrivate::handleApplicationDownloadFinished(
    int index, bool success, std::shared_ptr<CQFileConnector> file) {
  const QString requested = downloadNames.take(index);
  // The installer is run for the application it was downloaded for, at the
  // row that application holds now: a reload may have moved it or put
  // another application at its old row.
  const int row = rowOf(index, requested);
  const bool gone = !requested.isEmpty() && row < 0;
  if (gone) {
    qInfo() << "[ CApplicationManagerPrivate::handleApplicationDownloadFinished ]"
            << "No longer in the catalogue:" << requested;
  }
  if (gone ||
      !isValidIndex(row, "CApplicationManagerPrivate::handleApplicationDownloadFinished")) {
    if (!success && !requested.isEmpty()) {
      pendingDownloadNames.insert(requested);
      emit q->applicationDownloadFailed();
    }
    if (success && file && !file->remove()) {
      qWarning() << "[ CApplicationManagerPrivate::handleApplicationDownloadFinished ]"
                 << "Cannot remove file:" << file->fileName();
    }
    return;
  }
  const auto& info = infos[static_cast<size_t>(row)];
  if (!success) {
    pendingDownloadNames.insert(requested.isEmpty() ? info->getName() : requested);
    emit q->applicationDownloadFailed();
    refresh(info);
    return;
  }
  if (!argumentsFactory || !installQueue) {
    refresh(info);
    return;
  }
  info->setWaiting();
  const int status = info->getStatus();
  const QString installer = file ? file->fileName() : QString();
  const QStringList arguments = argumentsFactory->getInstallArguments(status, installer);
  const QString program = argumentsFactory->getInstallProgram(status, installer);
  auto task = std::make_shared<CApplicationInstallTask>(row, file, runner, program, arguments);
  connectInstallFinished(task.get(), info->getName());
  installQueue->startTask(task);
  postEvent(status != CApplicationInfoEnum::NotInstalled ? CGoogleAnalyticsEnum::ApplicationUpdate
                                                         : CGoogleAnalyticsEnum::ApplicationInstall,
            info->getDisplayName(), info->getLatestVersion());
}

void CApplicationManagerPrivate::handleApplicationInstallFinished(int index, int) {
  if (!isValidIndex(index, nullptr)) return;
  refresh(infos[static_cast<size_t>(index)]);
}

CApplicationManager::CApplicationManager(
    std::shared_ptr<CQProcessConnector> processConnector,
    std::shared_ptr<CApplicationInfoFactory> infoFactory,
    std::shared_ptr<CDownloadManager> downloadManager,
    std::shared_ptr<CThreadPoolManager> installQueue,
    std::shared_ptr<CApplicationInstallArgumentsFactory> argumentsFactory,
    std::shared_ptr<CHyperUninstallerFactory> uninstallerFactory,
    std::shared_ptr<CHyperExecutableRunner> runner)
    : QObject(nullptr), d(std::make_unique<CApplicationManagerPrivate>(this)) {
  d->processConnector = std::move(processConnector);
  d->infoFactory = std::move(infoFactory);
  d->downloadManager = std::move(downloadManager);
  d->installQueue = std::move(installQueue);
  d->argumentsFactory = std::move(argumentsFactory);
  d->uninstallerFactory = std::move(uninstallerFactory);
  d->runner = std::move(runner);
  if (d->downloadManager) {
    connect(d->downloadManager.get(), &CDownloadManager::taskProgress, d.get(),
            &CApplicationManagerPrivate::handleApplicationDownloadProgress);
    connect(d->downloadManager.get(), &CDownloadManager::taskFinished, d.get(),
            &CApplicationManagerPrivate::handleApplicationDownloadFinished);
  }
}

CApplicationManager::~CApplicationManager() = default;

void CApplicationManager::createApplicationInfos() {
  std::vector<CApplicationBasicProperties> catalogue;
  {
    std::lock_guard<std::mutex> lock(d->catalogueMutex);
    catalogue = d->catalogue;
  }
  std::vector<std::shared_ptr<CApplicationInfo>> infos;
  if (d->infoFactory) infos = d->infoFactory->create(catalogue);
  for (const auto& info : infos) d->refresh(info);

  QThread* mainThread = d->thread();
  if (QThread::currentThread() == mainThread) {
    d->showList(std::move(infos));
    return;
  }
  // Built here, shown there: the list model never sees a half-built list.
  for (const auto& info : infos) info->moveToThread(mainThread);
  CApplicationManagerPrivate* p = d.get();
  QMetaObject::invokeMethod(
      p, [p, infos]() mutable { p->showList(std::move(infos)); }, Qt::QueuedConnection);
}

void CApplicationManager::openApplicationByIndex(int index) {
  if (!d->isValidIndex(index, "CApplicationManager::openApplicationByIndex")) return;
  const auto& info = d->infos[static_cast<size_t>(index)];
  if (info->getStatus() == CApplicationInfoEnum::NotInstalled) return;
  const QString program = info->getExecutableFilePath();
  const bool started =
      !program.isEmpty() && d->processConnector &&
      d->processConnector->startDetached(program, info->getLaunchArguments(),
                                         info->getInstallLocation());
  if (started) {
    d->postEvent(CGoogleAnalyticsEnum::ApplicationOpen, info->getDisplayName(),
                 info->getCurrentVersion());
    return;
  }
  qWarning() << "[ CApplicationManager::openApplicationByIndex ]" << "Cannot start" << program;
  d->refresh(info);
}

void CApplicationManager::refreshAllApplications() {
  for (size_t row = 0; row < d->infos.size(); ++row) {
    d->refresh(d->infos[row]);
    emit applicationInfoChanged(static_cast<int>(row));
  }
}

int CApplicationManager::getApplicationCount() { return static_cast<int>(d->infos.size()); }

QVariant CApplicationManager::getApplicationListModelRoleValueByIndex(int index, int role) {
  if (!d->isValidIndex(index, "CApplicationManager::getApplicationListModelRoleValueByIndex")) {
    return QVariant();
  }
  return d->infos[static_cast<size_t>(index)]->getListModelRoleValue(role);
}

QString CApplicationManager::downloadFileName(const QString& url) {
  const QString path = QUrl(url).path(QUrl::FullyDecoded);
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  const QString name = slash < 0 ? path : path.mid(slash + 1);
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return QString();
  for (const QChar c : name) {
    if (c.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(c)) return QString();
  }
  return name;
}

void CApplicationManager::downloadApplicationByIndex(
    int index, std::shared_ptr<CQTemporaryDirConnector> temporaryDir,
    std::shared_ptr<CQFileConnector> file) {
  if (!d->isValidIndex(index, "CApplicationManager::downloadApplicationByIndex")) return;
  const auto& info = d->infos[static_cast<size_t>(index)];
  const int itemStatus = info->getItemStatus();
  // Asked by application: a download started before a reload runs under the
  // row it was started at, which another application may hold now.
  const QString application = info->getName();
  const bool downloading = application.isEmpty()
                               ? d->downloadManager && d->downloadManager->hasTask(index)
                               : d->downloadNames.key(application, -1) >= 0;
  if (itemStatus == CApplicationInfoEnum::Wait || itemStatus == CApplicationInfoEnum::Progress ||
      downloading) {
    qInfo() << "[ CApplicationManager::downloadApplicationByIndex ]"
            << "Already waiting or downloading:" << info->getName();
    return;
  }
  if (!d->isRemoteAvailable) {
    d->pendingDownloadNames.insert(info->getName());
    emit applicationDownloadFailed();
    return;
  }
  if (!temporaryDir || !temporaryDir->isValid()) {
    qWarning() << "[ CApplicationManager::downloadApplicationByIndex ]"
               << "Cannot create temporary directory";
    return;
  }
  const QString url = info->getDownloadUrl();
  const QString name = downloadFileName(url);
  if (name.isEmpty()) {
    qWarning() << "[ CApplicationManager::downloadApplicationByIndex ]"
               << "Parsed file name is empty:" << url;
    return;
  }
  const QString path = temporaryDir->path() + QDir::separator() + name;
  if (!file) return;
  file->setFileName(path);
  if (!file->openWriteOnly()) {
    qWarning() << "[ CApplicationManager::downloadApplicationByIndex ]"
               << "Cannot open download file" << path;
    return;
  }
  // The folder outlives its connector: the installer runs from it later.
  temporaryDir->setAutoRemove(false);
  info->setWaiting();
  const int key = d->freeDownloadKey(index);
  d->downloadNames.insert(key, info->getName());
  auto task = std::make_shared<CDownloadTask>(url, file, key, info->getExpectedSha256());
  if (d->downloadManager) d->downloadManager->addTask(task);
}

void CApplicationManager::uninstallApplicationByIndex(int index) {
  if (!d->isValidIndex(index, "CApplicationManager::uninstallApplicationByIndex")) return;
  const auto& info = d->infos[static_cast<size_t>(index)];
  if (!d->uninstallerFactory || !d->installQueue) return;
  info->setWaiting();
  d->uninstallerFactory->setProperty(QStringLiteral("productCode"),
                                     info->getUninstallProductCode());
  auto task = std::make_shared<CApplicationUninstallTask>(index, d->uninstallerFactory->create());
  d->connectInstallFinished(task.get(), info->getName());
  d->installQueue->startTask(task);
  d->postEvent(CGoogleAnalyticsEnum::ApplicationDelete, info->getDisplayName(),
               info->getCurrentVersion());
}

int CApplicationManager::getApplicationSupportMonitorByIndex(const int& index,
                                                             const QString& modelName) {
  if (!d->isValidIndex(index, "CApplicationManager::getApplicationSupportMonitorByIndex")) {
    return CApplicationInfoEnum::NotSupport;
  }
  return d->infos[static_cast<size_t>(index)]->getSupportMonitorStatus(modelName);
}

void CApplicationManager::setApplicationBasicPropertiesList(
    const std::vector<CApplicationBasicProperties>& properties, const bool& isRemoteAvailable) {
  std::lock_guard<std::mutex> lock(d->catalogueMutex);
  d->catalogue = properties;
  d->isRemoteAvailable = isRemoteAvailable;
}

void CApplicationManager::setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule) {
  d->monitorModule = std::move(monitorModule);
}

bool CApplicationManager::getIsApplicationSupportMonitorConnected(int index) {
  if (!d->isValidIndex(index, "CApplicationManager::getIsApplicationSupportMonitorConnected")) {
    return false;
  }
  const auto& info = d->infos[static_cast<size_t>(index)];
  const QSet<QString> connected = d->connectedModelNames();
  if (info->getIsSupportAllMonitors() && !connected.isEmpty()) return true;
  const QSet<QString>& latest = info->getLatestSupportMonitors();
  for (const QString& model : connected) {
    if (latest.contains(model)) return true;
  }
  return false;
}

void CApplicationManager::restartDownloadApplications() {
  const QSet<QString> names = d->pendingDownloadNames;
  d->pendingDownloadNames.clear();
  for (const QString& name : names) {
    int row = -1;
    for (size_t i = 0; i < d->infos.size(); ++i) {
      if (d->infos[i]->getName() == name) {
        row = static_cast<int>(i);
        break;
      }
    }
    if (row < 0) {
      qInfo() << "[ CApplicationManager::restartDownloadApplications ]"
              << "No longer in the catalogue:" << name;
      continue;
    }
    downloadApplicationByIndex(row, std::make_shared<CQTemporaryDirConnector>(),
                               std::make_shared<CQFileConnector>());
  }
}

void CApplicationManager::stopAllTasks() {
  if (d->downloadManager) d->downloadManager->stopAllTasks();
}

int CApplicationManager::getApplicationForceUpdateStatus(const int& index) {
  if (!d->isValidIndex(index, "CApplicationManager::getApplicationForceUpdateStatus")) {
    return CApplicationInfoEnum::NoNeedUpdate;
  }
  const auto& info = d->infos[static_cast<size_t>(index)];
  if (info->getIsForceUpdate()) return CApplicationInfoEnum::NeedUpdateBecauseOfRemote;
  if (info->getIsSupportAllMonitors()) return CApplicationInfoEnum::NoNeedUpdate;
  const QSet<QString>& installed = info->getCurrentInstalledSupportMonitors();
  if (installed.isEmpty()) return CApplicationInfoEnum::NeedUpdateBecauseOfOldVersion;
  const QSet<QString>& latest = info->getLatestSupportMonitors();
  for (const QString& model : d->connectedModelNames()) {
    if (latest.contains(model) && !installed.contains(model)) {
      return CApplicationInfoEnum::NeedUpdateBecauseOfNewMonitor;
    }
  }
  return CApplicationInfoEnum::NoNeedUpdate;
}

void CApplicationManager::setGoogleAnalyticsManager(
    std::shared_ptr<CGoogleAnalyticsManager> manager) {
  d->analytics = std::move(manager);
}

QSet<QString> CApplicationManager::pendingDownloadNames() const {
  return d->pendingDownloadNames;
}

std::shared_ptr<CApplicationInfo> CApplicationManager::applicationAt(int index) const {
  if (!d->isValidIndex(index, nullptr)) return nullptr;
  return d->infos[static_cast<size_t>(index)];
}
