/*
 * Runs the monitor discovery and holds its result for readers on other threads. A run makes sure
 * the library entry exists, initialises it, walks the displays and reads the maker's own into
 * local containers. Only a run that was not cut short by a quit swaps these into the shared state,
 * under the mutex, and then emits the change signal. Readers take the same mutex briefly and leave
 * with a copy or a shared pointer, so slow monitor exchanges do not block them.
 */
#include "monitor/CMonitorManager.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <cmath>
#include <mutex>
#include <vector>

#include "analytics/CGoogleAnalyticsEnum.h"
#include "analytics/CGoogleAnalyticsManager.h"
#include "core/CProgramQuit.h"
#include "monitor/CConnectMonicoreEntry.h"
#include "monitor/CMonitorFirmwareVersionConverter.h"
#include "monitor/CMonitorInfo.h"
#include "monitor/CMonitorModelNameConverter.h"
#include "platform/desk.h"

namespace {

const QString kMakerVendorCode = QStringLiteral("KWZ");
const QString kUnknownFrequency = QStringLiteral(" - ");
// Counts kept monitors, not displays: other makers' screens do not use up the limit.
constexpr int kMaxMonitors = 4;
// A failed try is followed by a wait, the last one included, so each value can cost 2 s; frequency
// and firmware together give the 4 s per monitor.
constexpr int kReadTries = 2;
constexpr int64_t kRetryWaitMs = 1000;
constexpr uint8_t kFirmwareLevelVcp = 0xC9;

// "144", "59.94", "1310.73": at most two decimals, no trailing zeros.
QString frequencyText(float rate) {
  if (rate == 0.0f) return kUnknownFrequency;
  // 59.9401 becomes 5994.01, rounds to 5994 and prints as "59.94"; 60 prints as "60.00".
  QString text = QString::number(std::round(static_cast<double>(rate) * 100.0) / 100.0, 'f', 2);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  // The point stops the loop above, so "60.00" shrinks to "60." and then "60", and the zero of the
  // whole number survives.
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text;
}

}  // namespace

class CMonitorManagerPrivate : public QObject {
 public:
  CMonitorManagerPrivate(std::shared_ptr<CConnectMonicoreEntry> e,
                         std::shared_ptr<CMonitorFirmwareVersionConverter> fw,
                         std::shared_ptr<CMonitorModelNameConverter> mn)
      : entry(std::move(e)), firmwareVersionConverter(std::move(fw)),
        modelNameConverter(std::move(mn)) {}

  float getMonitorFrequency(int index);
  int getFirmwareVersionRawValue(int index);
  std::shared_ptr<CMonitorInfo> monitorAt(int index);

  std::shared_ptr<CConnectMonicoreEntry> entry;
  std::vector<std::shared_ptr<CMonitorInfo>> monitors;
  // Two monitors of the same model give one name here but two entries in monitors.
  QSet<QString> connectedModelNames;
  std::shared_ptr<CMonitorFirmwareVersionConverter> firmwareVersionConverter;
  std::shared_ptr<CMonitorModelNameConverter> modelNameConverter;
  std::shared_ptr<CGoogleAnalyticsManager> analyticsManager;
  // True until the connected models have been reported once. Only catchMonitors uses it, and its
  // runs are serialised, so the mutex does not cover it.
  bool reportConnected = true;
  std::mutex mutex;  // guards monitors, connectedModelNames and analyticsManager
};

float CMonitorManagerPrivate::getMonitorFrequency(int index) {
  float rate = 0.0f;
  for (int attempt = 0; attempt < kReadTries; ++attempt) {
    rate = entry->getVerticalFrequency(index);
    // Zero means no answer; the bridge also returns it for a failed read.
    if (rate != 0.0f) break;
    qWarning() << "[" << "CMonitorManagerPrivate::getMonitorFrequency" << "]"
               << "Get frequency zero";
    platform::sleepFor(kRetryWaitMs);
  }
  return rate;
}

int CMonitorManagerPrivate::getFirmwareVersionRawValue(int index) {
  int current = 0;
  int maximum = 0;
  for (int attempt = 0; attempt < kReadTries; ++attempt) {
    const bool ok = entry->getVCP(index, kFirmwareLevelVcp, &current, &maximum);
    // A successful read of 0 is retried too, but without a warning. If 0 remains, the converter
    // shows "-".
    if (ok && current != 0) break;
    if (!ok) {
      qWarning() << "[" << "CMonitorManagerPrivate::getFirmwareVersionRawValue" << "]"
                 << "Fail to get firmware version value";
    }
    platform::sleepFor(kRetryWaitMs);
  }
  return current;
}

// Returns a shared pointer, so a monitor stays alive for its reader even when a new run replaces
// the list meanwhile.
std::shared_ptr<CMonitorInfo> CMonitorManagerPrivate::monitorAt(int index) {
  std::lock_guard<std::mutex> lock(mutex);
  if (index < 0 || index >= static_cast<int>(monitors.size())) return nullptr;
  return monitors[static_cast<size_t>(index)];
}

CMonitorManager::CMonitorManager(
    std::shared_ptr<CConnectMonicoreEntry> entry,
    std::shared_ptr<CMonitorFirmwareVersionConverter> firmwareVersionConverter,
    std::shared_ptr<CMonitorModelNameConverter> modelNameConverter)
    : d(std::make_unique<CMonitorManagerPrivate>(std::move(entry),
                                                 std::move(firmwareVersionConverter),
                                                 std::move(modelNameConverter))) {}

CMonitorManager::~CMonitorManager() = default;

void CMonitorManager::catchMonitors() {
  std::vector<std::shared_ptr<CMonitorInfo>> monitors;
  QSet<QString> names;
  QStringList reportNames;
  CConnectMonicoreEntry& entry = *d->entry;

  // The entry is kept between runs; it is missing on the first run and after
  // releaseMonitorControl.
  if (entry.isEntryNull()) entry.createEntry();

  if (!entry.init()) {
    qWarning() << "[" << "CMonitorManager::catchMonitors" << "]" << "Fail to init Monicore";
    {
      std::lock_guard<std::mutex> lock(d->mutex);
      // Both local containers are still empty here, so a failed init clears the earlier result.
      d->monitors.swap(monitors);
      d->connectedModelNames.swap(names);
    }
    emit monitorListChanged();
    return;
  }

  // Must precede the count, which is the size of the display list this call produces.
  entry.obtainControlHandler();
  const int count = entry.getDisplayCount();
  // A quit does not wait for every monitor's answers: the run ends after the
  // exchange under way, and its partial result is not reported.
  bool quit = false;
  for (int index = 0; index < count; ++index) {
    if ((quit = CProgramQuit::isQuitting())) break;
    // Loads the data that the getters without an index read, so it must come before the vendor
    // check.
    entry.loadDisplayInfo(index);
    if (!entry.getVendorCode().contains(kMakerVendorCode, Qt::CaseSensitive)) continue;

    CMonitorBasicProperties properties;
    properties.modelName = d->modelNameConverter->convert(entry.getModelName());
    properties.serialNumber = entry.getSerialNumber();
    properties.resolutionX = entry.getWidth();
    properties.resolutionY = entry.getHeight();
    const float rate = d->getMonitorFrequency(index);
    properties.verticalFrequency = frequencyText(rate);
    properties.positionX = entry.getPositionX();
    properties.positionY = entry.getPositionY();
    // Checked again because the frequency read may have waited, and the firmware read may wait as
    // long.
    if ((quit = CProgramQuit::isQuitting())) break;
    const int raw = d->getFirmwareVersionRawValue(index);
    // Needs the converted name, since the decimal-coded model is matched by equality: raw 0x2500
    // on "KW25QD" gives "M025", while "KW25QD Series" would give "M037".
    properties.firmwareVersion = d->firmwareVersionConverter->convert(raw, properties.modelName);

    qInfo() << "[" << "CMonitorManager::catchMonitors" << "]" << "Monitor index: " << index
            << "/ SN:" << properties.serialNumber << "/ Model Name:" << properties.modelName;
    qInfo() << "[" << "CMonitorManager::catchMonitors" << "]" << "resolutionX:"
            << properties.resolutionX << " Y:" << properties.resolutionY
            << " vertical frequency:" << rate << " firmware version:"
            << properties.firmwareVersion;

    monitors.push_back(std::make_shared<CMonitorInfo>(properties, nullptr));
    names.insert(properties.modelName);
    if (d->reportConnected) reportNames.append(properties.modelName);
    if (static_cast<int>(monitors.size()) == kMaxMonitors) break;
  }

  if (quit) {
    qInfo() << "[" << "CMonitorManager::catchMonitors" << "]" << "Quit during the discovery";
    // The previous result stays in place and no change signal is sent.
    return;
  }

  std::shared_ptr<CGoogleAnalyticsManager> analytics;
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    // The pointer is copied under the lock so that the event is posted without holding it.
    analytics = d->analyticsManager;
  }
  // Without an analytics manager the flag stays set, so a later run can still report.
  if (d->reportConnected && analytics) {
    // The event has one argument, the whole list of names, which may be empty.
    analytics->postEvent(CGoogleAnalyticsEnum::MonitorConnected,
                         QVariantList{QVariant(reportNames)});
    d->reportConnected = false;
  }

  {
    std::lock_guard<std::mutex> lock(d->mutex);
    d->monitors.swap(monitors);
    d->connectedModelNames.swap(names);
  }
  // Emitted after unlocking: a directly connected slot that calls getMonitorCount would otherwise
  // block on the same non-recursive mutex.
  emit monitorListChanged();
  // The previous result's monitors are released here, outside the lock.
}

QVariant CMonitorManager::getMonitorListModelRoleValueByIndex(int index, int role) {
  // The list may have shrunk since the caller asked for the count, so a stale index is an expected
  // case.
  const std::shared_ptr<CMonitorInfo> monitor = d->monitorAt(index);
  if (!monitor) {
    qWarning() << "[" << "CMonitorManager::getMonitorListModelRoleValueByIndex" << "]"
               << "Index:" << index << " is not valid";
    return QVariant();
  }
  return monitor->getListModelRoleValue(role);
}

int CMonitorManager::getMonitorCount() {
  std::lock_guard<std::mutex> lock(d->mutex);
  return static_cast<int>(d->monitors.size());
}

QSet<QString> CMonitorManager::getConnectedModelNames() {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->connectedModelNames;
}

QSize CMonitorManager::getMinimumScreenAvailableSize() {
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return QSize();
  QSize size = primary->availableSize();
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (const QScreen* screen : screens) {
    const QSize available = screen->availableSize();
    // Width and height shrink independently: 1920x1040 and 1080x1880 give 1080x1040, which fits
    // both screens but equals neither.
    size.setWidth(qMin(size.width(), available.width()));
    size.setHeight(qMin(size.height(), available.height()));
  }
  return size;
}

void CMonitorManager::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager) {
  std::lock_guard<std::mutex> lock(d->mutex);
  d->analyticsManager = std::move(manager);
}

void CMonitorManager::releaseMonitorControl() {
  if (d->entry && !d->entry->isEntryNull()) d->entry->releaseEntry();
}
