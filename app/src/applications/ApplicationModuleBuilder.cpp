// The application module's object graph.
#include "applications/CApplicationModule.h"
#include "core/CModuleFactory.h"

std::shared_ptr<CApplicationModule> CModuleRealFactory::createApplicationModule() const {
  auto listModel = std::make_shared<CApplicationListModel>(nullptr);
  return std::make_shared<CApplicationModule>(listModel, nullptr);
}
