// The local catalogue cache's object graph.
#include "core/CModuleFactory.h"
#include "local/CLocalDataManager.h"

std::shared_ptr<CLocalDataManager> CModuleRealFactory::createLocalDataManager() const {
  return std::make_shared<CLocalDataManager>();
}
