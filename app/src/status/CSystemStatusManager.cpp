/*
 * Keeps two sets of reason numbers, one per state, and reports a state as on while its set has an
 * entry. Callers pass a status type, which selects a function from a hash table; the monitor
 * module's sync signals reach the loading mask's set through setMonitorSync. Both ways of changing
 * a set do it under the mutex and emit statusChanged after releasing it. A directly connected
 * listener may therefore call getStatus at once, which would deadlock if the mutex were still
 * held.
 */
#include "status/CSystemStatusManager.h"

#include <QDebug>
#include <QHash>
#include <functional>
#include <mutex>
#include <set>

#include "monitor/CMonitorModule.h"
#include "status/CSystemStatusEnum.h"

// A QObject so that it can be the receiver of the monitor module's signals: the connections end
// with it, and the slots run on its own thread.
class CSystemStatusManagerPrivate : public QObject {
 public:
  explicit CSystemStatusManagerPrivate(CSystemStatusManager* owner) : q(owner) {
    // Both tables are filled here and only read later, so lookups need no lock. The functions in
    // them do not lock either: the caller must hold the mutex.
    setters = {
        {CSystemStatusEnum::ShowLoadingMask,
         [this](int reason, bool on) { change(loadingMaskReasons, reason, on); }},
        {CSystemStatusEnum::ShowNetworkDisconnect,
         [this](int reason, bool on) { change(networkDisconnectReasons, reason, on); }},
    };
    getters = {
        {CSystemStatusEnum::ShowLoadingMask, [this] { return !loadingMaskReasons.empty(); }},
        {CSystemStatusEnum::ShowNetworkDisconnect,
         [this] { return !networkDisconnectReasons.empty(); }},
    };
  }

  // A reason counts once, however often it is set. With MonitorSync (0) and ApplicationLoad (1)
  // both on, the set is {0, 1}; switching 0 off leaves {1} and the mask stays. Removing an absent
  // reason does nothing.
  static void change(std::set<int>& reasons, int reason, bool on) {
    if (on) {
      reasons.insert(reason);
    } else {
      reasons.erase(reason);
    }
  }

  void setMonitorSync(bool on) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      change(loadingMaskReasons, CSystemStatusEnum::MonitorSync, on);
    }
    emit q->statusChanged(CSystemStatusEnum::ShowLoadingMask);
  }

  CSystemStatusManager* q;
  std::set<int> loadingMaskReasons;
  std::set<int> networkDisconnectReasons;
  std::mutex mutex;  // guards both reason sets
  std::shared_ptr<CMonitorModule> monitorModule;
  QHash<int, std::function<void(int, bool)>> setters;
  QHash<int, std::function<bool()>> getters;
};

CSystemStatusManager::CSystemStatusManager(QObject* parent)
    : QObject(parent), d(std::make_unique<CSystemStatusManagerPrivate>(this)) {}

CSystemStatusManager::~CSystemStatusManager() = default;

bool CSystemStatusManager::getStatus(const int& statusType) {
  const auto getter = d->getters.constFind(statusType);
  if (getter == d->getters.constEnd()) {
    qWarning() << "[" << "CSystemStatusManager::getStatus" << "]" << "Invalid status type:"
               << statusType;
    return false;
  }
  std::lock_guard<std::mutex> lock(d->mutex);
  return getter.value()();
}

void CSystemStatusManager::setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule) {
  d->monitorModule = std::move(monitorModule);
}

void CSystemStatusManager::initialize() {
  if (!d->monitorModule) {
    qWarning() << "[" << "CSystemStatusManager::initialize" << "]" << "MonitorModule is null";
    return;
  }
  CSystemStatusManagerPrivate* priv = d.get();
  // Needs setMonitorModule first. Call it once: each further call would add another pair of
  // connections and repeat the signals.
  QObject::connect(d->monitorModule.get(), &CMonitorModule::monitorSyncStarted, priv,
                   [priv] { priv->setMonitorSync(true); });
  QObject::connect(d->monitorModule.get(), &CMonitorModule::monitorSyncEnded, priv,
                   [priv] { priv->setMonitorSync(false); });
}

void CSystemStatusManager::triggerStatus(const int& statusType, const int& reason,
                                         const bool& on) {
  const auto setter = d->setters.constFind(statusType);
  if (setter == d->setters.constEnd()) {
    qWarning() << "[" << "CSystemStatusManager::triggerStatus" << "]" << "Invalid status type:"
               << statusType;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    setter.value()(reason, on);
  }
  // Emitted even when the state stays the same, for example when a second reason is added, so
  // listeners should read getStatus again.
  emit statusChanged(statusType);
}
