// The self-update module's object graph.
#include "core/CModuleFactory.h"
#include "update/CSoftwareUpdateModule.h"

std::shared_ptr<CSoftwareUpdateModule> CModuleRealFactory::createSoftwareUpdateModule() const {
  return std::make_shared<CSoftwareUpdateModule>(nullptr);
}
