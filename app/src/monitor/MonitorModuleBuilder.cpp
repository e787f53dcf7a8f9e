// The monitor module's object graph.
#include "core/CModuleFactory.h"
#include "monitor/CMonitorModule.h"

std::shared_ptr<CMonitorModule> CModuleRealFactory::createMonitorModule() const {
  auto listModel = std::make_shared<CMonitorListModel>(nullptr);
  return std::make_shared<CMonitorModule>(listModel, nullptr);
}
