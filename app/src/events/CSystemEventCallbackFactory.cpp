#include "events/CSystemEventCallbackFactory.h"

#include "core/CEventPumpingWait.h"
#include "monitor/CMonitorModule.h"

void CSystemEventCallbackFactory::setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule) {
  monitorModule_ = std::move(monitorModule);
}

std::function<void()> CSystemEventCallbackFactory::getLoadingMaskOn() {
  return [this] {
    if (monitorModule_) emit monitorModule_->monitorSyncStarted();
  };
}

std::function<void()> CSystemEventCallbackFactory::getScreenChangeCallBack() {
  return [this] {
    std::shared_ptr<CMonitorModule> monitors = monitorModule_;
    if (!monitors) return;
    CEventPumpingWait::run([monitors] { monitors->syncMonitors(); });
  };
}

std::function<void()> CSystemEventCallbackFactory::getDisplayChangeCallback() {
  return [this] {
    if (monitorModule_) emit monitorModule_->displayChanged();
  };
}
