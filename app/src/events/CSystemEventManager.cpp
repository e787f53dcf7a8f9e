#include "events/CSystemEventManager.h"

#include <utility>

CSystemEventManager::CSystemEventManager() = default;

CSystemEventManager::~CSystemEventManager() = default;

void CSystemEventManager::setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule) {
  monitorModule_ = std::move(monitorModule);
}

void CSystemEventManager::registerEvents() {}
