/*
 * Forwards the monitor module to the callback factory and, in registerEvents, fetches that
 * factory's callbacks and hands them to the entry as two lists for the display-change event.
 */
#include "events/CSystemEventManager.h"

#include "events/CSystemEventCallbackFactory.h"
#include "events/CSystemEventEntry.h"

CSystemEventManager::CSystemEventManager(
    std::shared_ptr<CSystemEventEntry> entry,
    std::shared_ptr<CSystemEventCallbackFactory> callbackFactory)
    : entry_(std::move(entry)), callbackFactory_(std::move(callbackFactory)) {}

CSystemEventManager::~CSystemEventManager() = default;

void CSystemEventManager::setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule) {
  callbackFactory_->setMonitorModule(std::move(monitorModule));
}

void CSystemEventManager::registerEvents() {
  const CHyperSystemEventHandler::Callbacks immediate = {callbackFactory_->getLoadingMaskOn()};
  // CWinDisplayChangeEventHandler runs a list from front to back, so order matters here: screen
  // change first, display change second.
  const CHyperSystemEventHandler::Callbacks delayed = {
      callbackFactory_->getScreenChangeCallBack(), callbackFactory_->getDisplayChangeCallback()};
  entry_->registerSystemEventAndCallBack(CSystemEventType::DisplayChange, immediate, delayed);
}
