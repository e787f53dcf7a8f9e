#pragma once
// Installs the handling of system events (display changes). Main thread only.

#include <memory>

class CMonitorModule;

class CSystemEventManager {
 public:
  CSystemEventManager();
  virtual ~CSystemEventManager();

  virtual void setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule);
  virtual void registerEvents();

 private:
  std::shared_ptr<CMonitorModule> monitorModule_;
};
