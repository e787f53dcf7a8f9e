// The analytics manager's object graph.
#include "analytics/CGoogleAnalyticsManager.h"
#include "core/CModuleFactory.h"

std::shared_ptr<CGoogleAnalyticsManager> CModuleRealFactory::createGoogleAnalyticsManager() const {
  return std::make_shared<CGoogleAnalyticsManager>();
}
