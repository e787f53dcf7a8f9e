#pragma once
// Installs the handling of system events: on a display change the loading
// mask goes on at once, and 5000 ms after the last change the monitors are
// discovered again and the user interface is told. Main thread only.

#include <memory>

class CMonitorModule;
class CSystemEventEntry;
class CSystemEventCallbackFactory;

class CSystemEventManager {
 public:
  CSystemEventManager(std::shared_ptr<CSystemEventEntry> entry,
                      std::shared_ptr<CSystemEventCallbackFactory> callbackFactory);
  virtual ~CSystemEventManager();

  virtual void setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule);
  virtual void registerEvents();

 private:
  std::shared_ptr<CSystemEventEntry> entry_;
  std::shared_ptr<CSystemEventCallbackFactory> callbackFactory_;
};
