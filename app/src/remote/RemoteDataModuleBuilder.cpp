// The remote-data module's object graph.
#include "core/CModuleFactory.h"
#include "remote/CRemoteDataModule.h"

std::shared_ptr<CRemoteDataModule> CModuleRealFactory::createRemoteDataModule() const {
  return std::make_shared<CRemoteDataModule>(nullptr);
}
