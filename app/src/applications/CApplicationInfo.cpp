#include "applications/CApplicationInfo.h"

#include <QDebug>
#include <QRegularExpression>
#include <QVersionNumber>

#include <atomic>
#include <functional>

#include "applications/CApplicationInfoEnum.h"
#include "applications/CHyperApplicationDetector.h"
#include "core/CQFileConnector.h"
#include "remote/CApplicationSupportMonitorHandler.h"
#include "remote/CJsonObject.h"

class CApplicationInfoPrivate {
 public:
  void loadLocalSupportMonitor();

  int status = CApplicationInfoEnum::NotInstalled;
  QString currentVersion;
  QString latestVersion;
  int index = 0;
  CApplicationBasicProperties properties;
  std::atomic<int> itemStatus{CApplicationInfoEnum::Install};
  std::atomic<double> downloadProgress{0.0};
  std::shared_ptr<CHyperApplicationDetector> detector;
  QString installLocation;
  QString uninstallProductCode;
  std::shared_ptr<CQFileConnector> fileConnector;
  std::shared_ptr<CJsonObject> jsonObject;
  std::shared_ptr<CApplicationSupportMonitorHandler> supportMonitorHandler;
  QString forceUpdateVersion;
  QHash<int, std::function<QVariant()>> roles;
};

void CApplicationInfoPrivate::loadLocalSupportMonitor() {
  const QString path = installLocation + "/" + "supportMonitor.json";
  if (!fileConnector || !jsonObject || !supportMonitorHandler) return;
  fileConnector->setFileName(path);
  if (!fileConnector->openReadOnly()) {
    qWarning() << "[ CApplicationInfoPrivate::loadLocalSupportMonitor ]"
               << "Cannot open support monitor file:" << path;
    return;
  }
  const QByteArray text = fileConnector->readAll();
  const bool parsed = jsonObject->parseFromText(text);
  fileConnector->close();
  if (!parsed) return;
  // The handler empties the set it fills: fill a copy, so a failure keeps
  // what an earlier detection stored.
  QSet<QString> models;
  if (!supportMonitorHandler->parseSupportMonitorsFromJson(jsonObject, models)) {
    qWarning() << "[ CApplicationInfoPrivate::loadLocalSupportMonitor ]"
               << "Fail to parse support monitor";
    return;
  }
  properties.currentInstalledSupportMonitors = models;
}

CApplicationInfo::CApplicationInfo(
    int index, const CApplicationBasicProperties& properties,
    std::shared_ptr<CHyperApplicationDetector> detector,
    std::shared_ptr<CQFileConnector> fileConnector, std::shared_ptr<CJsonObject> jsonObject,
    std::shared_ptr<CApplicationSupportMonitorHandler> supportMonitorHandler, QObject* parent)
    : QObject(parent), d(std::make_unique<CApplicationInfoPrivate>()) {
  d->latestVersion = properties.latestVersion;
  d->index = index;
  d->properties = properties;
  d->detector = std::move(detector);
  d->fileConnector = std::move(fileConnector);
  d->jsonObject = std::move(jsonObject);
  d->supportMonitorHandler = std::move(supportMonitorHandler);
  d->forceUpdateVersion = properties.forceUpdateVersion;

  CApplicationInfoPrivate* p = d.get();
  d->roles = {
      {CApplicationInfoEnum::DisplayNameRole, [p] { return QVariant(p->properties.displayName); }},
      {CApplicationInfoEnum::DescriptionRole, [p] { return QVariant(p->properties.description); }},
      {CApplicationInfoEnum::CurrentVersionRole, [p] { return QVariant(p->currentVersion); }},
      {CApplicationInfoEnum::LatestVersionRole, [p] { return QVariant(p->latestVersion); }},
      {CApplicationInfoEnum::StatusRole, [p] { return QVariant(p->status); }},
      {CApplicationInfoEnum::IconPathRole, [p] { return QVariant(p->properties.iconUrl); }},
      {CApplicationInfoEnum::TypeRole, [p] { return QVariant(p->properties.type); }},
      {CApplicationInfoEnum::ItemStatusRole, [p] { return QVariant(p->itemStatus.load()); }},
      {CApplicationInfoEnum::DownloadProgressRole,
       [p] { return QVariant(p->downloadProgress.load()); }},
      {CApplicationInfoEnum::IsSupportAllMonitors,
       [p] { return QVariant(p->properties.isSupportAllMonitors); }},
  };
}

CApplicationInfo::~CApplicationInfo() = default;

QString CApplicationInfo::getDownloadUrl() { return d->properties.downloadUrl; }

bool CApplicationInfo::isSafeRelativeName(const QString& name) {
  if (name.isEmpty()) return false;
  if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))) return false;
  if (name.contains(QLatin1Char(':'))) return false;  // a drive or a stream
  for (const QChar c : name) {
    if (c.unicode() < 0x20) return false;
  }
  static const QRegularExpression kSeparators(QStringLiteral("[/\\\\]"));
  for (const QString& part : name.split(kSeparators)) {
    if (part == QLatin1String("..")) return false;
  }
  return true;
}

QString CApplicationInfo::getExecutableFilePath() {
  if (!isSafeRelativeName(d->properties.exeFileName)) {
    qWarning() << "[ CApplicationInfo::getExecutableFilePath ]"
               << "Refused executable file name:" << d->properties.exeFileName;
    return QString();
  }
  // Without a folder the name alone would be looked up on the search path
  // and could start some other program of that name.
  if (d->installLocation.isEmpty()) {
    qWarning() << "[ CApplicationInfo::getExecutableFilePath ]"
               << "Install location is empty:" << d->properties.exeFileName;
    return QString();
  }
  return d->installLocation + d->properties.exeFileName;
}

int CApplicationInfo::getStatus() { return d->status; }

void CApplicationInfo::refreshInstallStatus() {
  if (!d->detector) return;
  d->detector->detectByProductCode(d->properties.productCode);
  if (!d->properties.installShieldProductCode.isEmpty() && !d->detector->isInstalled()) {
    d->detector->detectByInstallShieldProductCode(d->properties.installShieldProductCode);
  }
  if (d->detector->isInstalled()) {
    d->itemStatus = CApplicationInfoEnum::Open;
    d->currentVersion = d->detector->getVersion();
    d->installLocation = d->detector->getInstallLocation();
    d->uninstallProductCode = d->detector->getProductCode();
    if (!d->properties.isSupportAllMonitors) d->loadLocalSupportMonitor();
    const QVersionNumber current = QVersionNumber::fromString(d->currentVersion);
    const QVersionNumber latest = QVersionNumber::fromString(d->latestVersion);
    if (current < latest) {
      d->status = CApplicationInfoEnum::HasNewVersion;
    } else if (d->latestVersion.isEmpty()) {
      d->status = CApplicationInfoEnum::NoLatest;
    } else {
      d->status = CApplicationInfoEnum::UpdateToDate;
    }
  } else {
    d->status = CApplicationInfoEnum::NotInstalled;
    d->itemStatus = CApplicationInfoEnum::Install;
  }
  emit statusUpdated(d->index);
}

QVariant CApplicationInfo::getListModelRoleValue(int role) {
  const auto found = d->roles.constFind(role);
  if (found == d->roles.constEnd()) {
    qWarning() << "[ CApplicationInfo::getListModelRoleValue ]"
               << "Role:" << role << " not found in hash";
    return QVariant();
  }
  return found.value()();
}

void CApplicationInfo::setWaiting() {
  d->itemStatus = CApplicationInfoEnum::Wait;
  emit statusUpdated(d->index);
}

void CApplicationInfo::setDownloadProgress(const double& fraction) {
  d->itemStatus = CApplicationInfoEnum::Progress;
  d->downloadProgress = fraction;
  emit statusUpdated(d->index);
}

int CApplicationInfo::getSupportMonitorStatus(const QString& modelName) {
  const QString model = modelName.toLower();
  if (d->properties.currentInstalledSupportMonitors.contains(model)) {
    return CApplicationInfoEnum::CurrentInstalledSupport;
  }
  if (d->properties.latestSupportMonitors.contains(model)) {
    return CApplicationInfoEnum::LatestSupport;
  }
  return CApplicationInfoEnum::NotSupport;
}

QSet<QString>& CApplicationInfo::getLatestSupportMonitors() {
  return d->properties.latestSupportMonitors;
}

QSet<QString>& CApplicationInfo::getCurrentInstalledSupportMonitors() {
  return d->properties.currentInstalledSupportMonitors;
}

QString CApplicationInfo::getDisplayName() { return d->properties.displayName; }
QString CApplicationInfo::getCurrentVersion() { return d->currentVersion; }
QString CApplicationInfo::getLatestVersion() { return d->latestVersion; }
bool CApplicationInfo::getIsSupportAllMonitors() { return d->properties.isSupportAllMonitors; }
QStringList CApplicationInfo::getLaunchArguments() { return QStringList(); }
QString CApplicationInfo::getInstallLocation() { return d->installLocation; }

bool CApplicationInfo::getIsForceUpdate() {
  if (d->forceUpdateVersion.isEmpty()) return false;
  return QVersionNumber::fromString(d->currentVersion) <
         QVersionNumber::fromString(d->forceUpdateVersion);
}

QString CApplicationInfo::getUninstallProductCode() { return d->uninstallProductCode; }

int CApplicationInfo::getItemStatus() const { return d->itemStatus.load(); }
double CApplicationInfo::getDownloadProgress() const { return d->downloadProgress.load(); }

QString CApplicationInfo::getName() const {
  return d->properties.name.isEmpty() ? d->properties.displayName : d->properties.name;
}

QString CApplicationInfo::getExpectedSha256() const { return d->properties.sha256; }

CApplicationInfoFactory::CApplicationInfoFactory(
    std::shared_ptr<CHyperApplicationDetector> detector,
    std::shared_ptr<CQFileConnector> fileConnector, std::shared_ptr<CJsonObject> jsonObject,
    std::shared_ptr<CApplicationSupportMonitorHandler> supportMonitorHandler)
    : detector_(std::move(detector)),
      fileConnector_(std::move(fileConnector)),
      jsonObject_(std::move(jsonObject)),
      supportMonitorHandler_(std::move(supportMonitorHandler)) {}

CApplicationInfoFactory::~CApplicationInfoFactory() = default;

std::vector<std::shared_ptr<CApplicationInfo>> CApplicationInfoFactory::create(
    const std::vector<CApplicationBasicProperties>& properties) {
  std::vector<std::shared_ptr<CApplicationInfo>> infos;
  infos.reserve(properties.size());
  for (size_t i = 0; i < properties.size(); ++i) {
    infos.push_back(std::make_shared<CApplicationInfo>(static_cast<int>(i), properties[i],
                                                       detector_, fileConnector_, jsonObject_,
                                                       supportMonitorHandler_, nullptr));
  }
  return infos;
}
