// The system-event manager's object graph.
#include "core/CModuleFactory.h"
#include "events/CSystemEventManager.h"

std::shared_ptr<CSystemEventManager> CModuleRealFactory::createSystemEventManager() const {
  return std::make_shared<CSystemEventManager>();
}
