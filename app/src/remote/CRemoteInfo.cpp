/*
 * Builds the addresses of the catalogue documents from two cached bases, one with the platform
 * part and one without it for the explore document. An empty base means "not built yet" and is
 * filled from the default root on first use; setRootUrl fills both at once, so the default root is
 * then no longer used.
 */
#include "remote/CRemoteInfo.h"

#include <QUrl>

namespace {
const QString kOfficial = QStringLiteral("/official");
const QString kTest = QStringLiteral("/test");
const QString kWindows = QStringLiteral("/windows");
const QString kExplore = QStringLiteral("explore");
const QString kSlash = QStringLiteral("/");

// Encodes the slash too, so a name cannot add path levels: "a/b" becomes "a%2Fb" and "My App"
// becomes "My%20App".
QString segment(const QString& name) { return QString::fromLatin1(QUrl::toPercentEncoding(name)); }
}  // namespace

const char* const CRemoteInfo::kDefaultRootUrl = "https://catalogue.tavimo.example";

CRemoteInfo::CRemoteInfo() = default;

CRemoteInfo::~CRemoteInfo() = default;

QString CRemoteInfo::channel() const { return isTestMode_ ? kTest : kOfficial; }

const QString& CRemoteInfo::platformBase() {
  if (platformBase_.isEmpty()) {
    platformBase_ = QString::fromLatin1(kDefaultRootUrl) + channel() + kWindows;
  }
  return platformBase_;
}

const QString& CRemoteInfo::exploreBase() {
  if (exploreBase_.isEmpty()) exploreBase_ = QString::fromLatin1(kDefaultRootUrl) + channel();
  return exploreBase_;
}

QString CRemoteInfo::getApplicationListUrl() {
  return platformBase() + kSlash + QStringLiteral("applicationList.json");
}

QString CRemoteInfo::getApplicationInfoUrl(const QString& kApplicationName) {
  return platformBase() + kSlash + segment(kApplicationName) + kSlash +
         QStringLiteral("applicationInfo.json");
}

QString CRemoteInfo::getSupportMonitorUrl(const QString& kApplicationName) {
  return platformBase() + kSlash + segment(kApplicationName) + kSlash +
         QStringLiteral("supportMonitor.json");
}

QString CRemoteInfo::getSoftwareUpdateInfoUrl() {
  return platformBase() + kSlash + QStringLiteral("softwareUpdateInfo.json");
}

QString CRemoteInfo::getExploreContentUrl() {
  return exploreBase() + kSlash + kExplore + kSlash + QStringLiteral("exploreContent.json");
}

void CRemoteInfo::setTestMode(bool kIsTestMode) { isTestMode_ = kIsTestMode; }

void CRemoteInfo::setRootUrl(const QString& kRootUrl) {
  platformBase_ = kRootUrl + channel();
  // The explore base is copied before the platform part is appended. With root R on the official
  // channel it is R/official, while the platform base ends as R/official/windows.
  exploreBase_ = platformBase_;
  platformBase_ += kWindows;
}
