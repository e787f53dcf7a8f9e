// The configuration module's object graph.
#include "config/CConfigModule.h"
#include "core/CModuleFactory.h"

std::shared_ptr<CConfigModule> CModuleRealFactory::createConfigModule() const {
  return std::make_shared<CConfigModule>(nullptr);
}
