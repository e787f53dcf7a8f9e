// The system-event manager's object graph.
#include "core/CModuleFactory.h"
#include "events/CSystemEventCallbackFactory.h"
#include "events/CSystemEventEntry.h"
#include "events/CSystemEventManager.h"

// The returned manager keeps the entry and the callback factory alive. Neither a monitor module
// nor any event is set up yet: setMonitorModule and registerEvents remain to be called.
std::shared_ptr<CSystemEventManager> CModuleRealFactory::createSystemEventManager() const {
  auto entry = std::make_shared<CSystemEventEntry>();
  auto callbackFactory = std::make_shared<CSystemEventCallbackFactory>();
  return std::make_shared<CSystemEventManager>(entry, callbackFactory);
}
