// The system-status module's object graph.
#include "core/CModuleFactory.h"
#include "status/CSystemStatusManager.h"
#include "status/CSystemStatusModule.h"

// Once this returns, the module holds the only reference to the manager, so the two end together.
std::shared_ptr<CSystemStatusModule> CModuleRealFactory::createSystemStatusModule() const {
  auto manager = std::make_shared<CSystemStatusManager>(nullptr);
  return std::make_shared<CSystemStatusModule>(manager, nullptr);
}
