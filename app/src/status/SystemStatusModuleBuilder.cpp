// The system-status module's object graph.
#include "core/CModuleFactory.h"
#include "status/CSystemStatusModule.h"

std::shared_ptr<CSystemStatusModule> CModuleRealFactory::createSystemStatusModule() const {
  return std::make_shared<CSystemStatusModule>(nullptr);
}
