/*
 * Passes calls on to the status manager and turns its single statusChanged signal into a separate
 * change signal for each QML property. The properties keep no copy: each read asks the manager, so
 * a signal that arrives late still leads QML to the current state. Without a manager the calls do
 * nothing and both properties read false.
 */
#include "status/CSystemStatusModule.h"

#include <QHash>
#include <functional>
#include <utility>

#include "status/CSystemStatusEnum.h"
#include "status/CSystemStatusManager.h"

class CSystemStatusModulePrivate : public QObject {
 public:
  CSystemStatusModulePrivate(CSystemStatusModule* module, std::shared_ptr<CSystemStatusManager> m)
      : q(module), manager(std::move(m)) {
    notifiers = {
        {CSystemStatusEnum::ShowLoadingMask, [this] { emit q->showLodaingMaskChanged(); }},
        {CSystemStatusEnum::ShowNetworkDisconnect,
         [this] { emit q->showNetworkDisconnectChanged(); }},
    };
  }

  // Runs on the main thread: the private lives there, and a change made on a
  // pool thread arrives queued.
  void handleStatusChanged(int statusType) {
    const auto notifier = notifiers.constFind(statusType);
    // A status type without an entry has no property here and is ignored.
    if (notifier != notifiers.constEnd()) notifier.value()();
  }

  CSystemStatusModule* q;
  std::shared_ptr<CSystemStatusManager> manager;
  QHash<int, std::function<void()>> notifiers;
};

CSystemStatusModule::CSystemStatusModule(std::shared_ptr<CSystemStatusManager> manager,
                                         QObject* parent)
    : QObject(parent), d(std::make_unique<CSystemStatusModulePrivate>(this, std::move(manager))) {
  if (d->manager) {
    // The private object is the receiver, so the connection ends with this module even if the
    // shared manager lives on.
    connect(d->manager.get(), &CSystemStatusManager::statusChanged, d.get(),
            &CSystemStatusModulePrivate::handleStatusChanged, Qt::AutoConnection);
  }
}

CSystemStatusModule::~CSystemStatusModule() = default;

void CSystemStatusModule::setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule) {
  // Has to come before initialize(), which connects to the monitor module set at that moment.
  if (d->manager) d->manager->setMonitorModule(std::move(monitorModule));
}

void CSystemStatusModule::initialize() {
  if (d->manager) d->manager->initialize();
}

void CSystemStatusModule::triggerStatus(int kStatusType, int kReason, bool kOn) {
  if (d->manager) d->manager->triggerStatus(kStatusType, kReason, kOn);
}

bool CSystemStatusModule::showLoadingMask() const {
  // After triggerStatus(0, 1, true) this is true until triggerStatus(0, 1, false), and longer if
  // MonitorSync (0) is held too.
  return d->manager && d->manager->getStatus(CSystemStatusEnum::ShowLoadingMask);
}

bool CSystemStatusModule::showNetworkDisconnect() const {
  return d->manager && d->manager->getStatus(CSystemStatusEnum::ShowNetworkDisconnect);
}
