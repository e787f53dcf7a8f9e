#include "applications/CWindowsApplicationDetector.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>

#include "core/CQProcessConnector.h"
#include "core/CQSettingConnector.h"
#include "platform/installerquery.h"

namespace {

const int kNativeFormat = 1;
const int kRelatedProductsTimeoutMs = 10000;
const QString kDisplayVersion = QStringLiteral("DisplayVersion");

}  // namespace

class CWindowsApplicationDetectorPrivate {
 public:
  CWindowsApplicationDetectorPrivate(std::shared_ptr<CQSettingConnector> settings,
                                     std::shared_ptr<CQProcessConnector> process)
      : settingConnector(std::move(settings)), processConnector(std::move(process)) {}

  bool hasUninstallEntry(const QString& keyPath);
  void loadFromRegistry(const QString& keyPath);
  bool detectRelatedProducts(const QString& upgradeCode);

  std::shared_ptr<CQSettingConnector> settingConnector;
  // Where Windows runs PowerShell with the installer object; this platform
  // answers the same query through platform::installer, so it stays unused.
  std::shared_ptr<CQProcessConnector> processConnector;
  bool installed = false;
  QString version;
  QString installLocation;
  QString productCode;
};

bool CWindowsApplicationDetectorPrivate::hasUninstallEntry(const QString& keyPath) {
  settingConnector->open(keyPath, kNativeFormat);
  return settingConnector->childKeys().contains(kDisplayVersion);
}

void CWindowsApplicationDetectorPrivate::loadFromRegistry(const QString& keyPath) {
  settingConnector->open(keyPath, kNativeFormat);
  version = settingConnector->value(kDisplayVersion, QString()).toString();
  QString folder = settingConnector->value(QStringLiteral("InstallLocation"), QString()).toString();
  if (folder.isEmpty()) {
    folder = settingConnector->value(QStringLiteral("InstallPath"), QString()).toString();
  }
  if (folder.isEmpty()) {
    qWarning() << "[ CWindowsApplicationDetectorPrivate::loadFromRegistry ]"
               << "Install localtion is empty" << keyPath;
  }
  installLocation = folder;
  installed = true;
}

bool CWindowsApplicationDetectorPrivate::detectRelatedProducts(const QString& upgradeCode) {
  if (!CWindowsApplicationDetector::isBracedGuid(upgradeCode)) return false;
  // The code goes to the query as data; it never becomes part of a command.
  const QString output = QString::fromStdString(platform::installer::relatedProducts(
      upgradeCode.toStdString(), kRelatedProductsTimeoutMs));
  const QStringList parts = output.split(QStringLiteral("\r\n"), Qt::KeepEmptyParts);
  for (const QString& part : parts) {
    const QString key =
        CWindowsApplicationDetector::uninstallListPath() + QLatin1Char('\\') + part + ".msq";
    if (hasUninstallEntry(key)) {
      productCode = part;
      loadFromRegistry(key);
      return true;
    }
  }
  return false;
}

CWindowsApplicationDetector::CWindowsApplicationDetector(
    std::shared_ptr<CQSettingConnector> settingConnector,
    std::shared_ptr<CQProcessConnector> processConnector)
    : d(std::make_unique<CWindowsApplicationDetectorPrivate>(std::move(settingConnector),
                                                             std::move(processConnector))) {}

CWindowsApplicationDetector::~CWindowsApplicationDetector() = default;

QString CWindowsApplicationDetector::uninstallListPath() {
  return QStringLiteral(
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
}

bool CWindowsApplicationDetector::isBracedGuid(const QString& kCode) {
  static const QRegularExpression kGuid(QRegularExpression::anchoredPattern(QStringLiteral(
      "\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}")));
  return kGuid.match(kCode).hasMatch();
}

void CWindowsApplicationDetector::detectByProductCode(const QString& kProductCode) {
  d->installed = false;
  const QString key = uninstallListPath() + QLatin1Char('\\') + kProductCode + "_is1";
  if (d->hasUninstallEntry(key)) {
    d->productCode = kProductCode;
    d->loadFromRegistry(key);
  }
}

bool CWindowsApplicationDetector::isInstalled() { return d->installed; }
QString CWindowsApplicationDetector::getVersion() { return d->version; }
QString CWindowsApplicationDetector::getInstallLocation() { return d->installLocation; }
QString CWindowsApplicationDetector::getProductCode() { return d->productCode; }

void CWindowsApplicationDetector::detectByInstallShieldProductCode(
    const QString& kInstallShieldProductCode) {
  const QString key =
      uninstallListPath() + QStringLiteral("\\InstallShield_") + kInstallShieldProductCode;
  if (d->hasUninstallEntry(key)) {
    d->productCode = kInstallShieldProductCode;
    d->loadFromRegistry(key);
    return;
  }
  d->detectRelatedProducts(kInstallShieldProductCode);
}
