// The configuration module's object graph.
#include "config/CConfigData.h"
#include "config/CConfigManager.h"
#include "config/CConfigModule.h"
#include "core/CModuleFactory.h"
#include "core/CQFileConnector.h"
#include "core/CQStandardPathsConnector.h"
#include "remote/CJsonObject.h"

std::shared_ptr<CConfigModule> CModuleRealFactory::createConfigModule() const {
  auto json = std::make_shared<CJsonObject>();
  auto paths = std::make_shared<CQStandardPathsConnector>();
  auto file = std::make_shared<CQFileConnector>();
  auto data = std::make_shared<CConfigData>();
  auto manager = std::make_shared<CConfigManager>(json, paths, file, data);
  return std::make_shared<CConfigModule>(manager, nullptr);
}
