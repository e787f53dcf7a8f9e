#pragma once
// Makes the display-change callbacks over the monitor module. Each callback
// uses the monitor module held when it runs (none: it does nothing).
// Main thread only.

#include <functional>
#include <memory>

class CMonitorModule;

class CSystemEventCallbackFactory {
 public:
  void setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule);

  // Puts the loading mask on (the module's monitorSyncStarted).
  std::function<void()> getLoadingMaskOn();
  // Discovers the monitors again on the global pool; returns when done,
  // serving events meanwhile.
  std::function<void()> getScreenChangeCallBack();
  // Tells the user interface (the module's displayChanged).
  std::function<void()> getDisplayChangeCallback();

 private:
  std::shared_ptr<CMonitorModule> monitorModule_;
};
