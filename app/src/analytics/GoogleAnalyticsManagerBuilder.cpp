// The analytics manager's object graph.
#include "analytics/CGoogleAnalyticsManager.h"
#include "analytics/CGoogleAnalyticsTask.h"
#include "core/CModuleFactory.h"
#include "core/CQApplicationConnector.h"
#include "core/CQDateTimeConnector.h"
#include "core/CQOperatingSystemVersionConnector.h"
#include "core/CQRandomGeneratorConnector.h"
#include "core/CQThreadPoolConnector.h"
#include "core/CThreadPoolManager.h"
#include "remote/CJsonObject.h"

std::shared_ptr<CGoogleAnalyticsManager> CModuleRealFactory::createGoogleAnalyticsManager() const {
  auto json = std::make_shared<CJsonObject>();
  auto pool = std::make_shared<CQThreadPoolConnector>();
  pool->setMaxThreadCount(1);
  auto taskOwner = std::make_shared<CThreadPoolManager>(pool);
  auto taskFactory = std::make_shared<CGoogleAnalyticsTaskFactory>();
  auto random = std::make_shared<CQRandomGeneratorConnector>();
  auto dateTime = std::make_shared<CQDateTimeConnector>();
  auto application = std::make_shared<CQApplicationConnector>();
  auto operatingSystem = std::make_shared<CQOperatingSystemVersionConnector>();
  return std::make_shared<CGoogleAnalyticsManager>(json, taskOwner, taskFactory, random, dateTime,
                                                   application, operatingSystem);
}
