// The monitor module's object graph.
#include "core/CModuleFactory.h"
#include "monitor/CConnectMonicoreEntry.h"
#include "monitor/CMonitorFirmwareVersionConverter.h"
#include "monitor/CMonitorManager.h"
#include "monitor/CMonitorModelNameConverter.h"
#include "monitor/CMonitorModule.h"

// Builds the module from the bottom up: the manager is made from the entry and the two converters,
// then the list model and the module are both given that same manager. Each call creates a new,
// separate set of objects.
std::shared_ptr<CMonitorModule> CModuleRealFactory::createMonitorModule() const {
  auto firmwareVersionConverter = std::make_shared<CMonitorFirmwareVersionConverter>();
  auto entry = std::make_shared<CConnectMonicoreEntry>();
  auto modelNameConverter = std::make_shared<CMonitorModelNameConverter>();
  auto manager =
      std::make_shared<CMonitorManager>(entry, firmwareVersionConverter, modelNameConverter);
  auto listModel = std::make_shared<CMonitorListModel>(manager, nullptr);
  return std::make_shared<CMonitorModule>(manager, listModel, nullptr);
}
