// The application module's object graph.
#include "applications/CApplicationInfo.h"
#include "applications/CApplicationInstallArgumentsFactory.h"
#include "applications/CApplicationListModel.h"
#include "applications/CApplicationManager.h"
#include "applications/CApplicationModule.h"
#include "applications/CDownloadManager.h"
#include "applications/CWindowsApplicationDetector.h"
#include "applications/CWindowsExecutableRunner.h"
#include "applications/CWindowsUninstaller.h"
#include "core/CModuleFactory.h"
#include "core/CQFileConnector.h"
#include "core/CQProcessConnector.h"
#include "core/CQSettingConnector.h"
#include "core/CQThreadPoolConnector.h"
#include "core/CQTimerConnector.h"
#include "core/CThreadPoolManager.h"
#include "remote/CApplicationSupportMonitorHandler.h"
#include "remote/CJsonObject.h"

std::shared_ptr<CApplicationModule> CModuleRealFactory::createApplicationModule() const {
  auto fileConnector = std::make_shared<CQFileConnector>();
  auto processConnector = std::make_shared<CQProcessConnector>();
  auto settingConnector = std::make_shared<CQSettingConnector>(nullptr);
  auto detector = std::make_shared<CWindowsApplicationDetector>(settingConnector, processConnector);
  auto jsonObject = std::make_shared<CJsonObject>();
  auto supportMonitorHandler = std::make_shared<CApplicationSupportMonitorHandler>();
  auto infoFactory = std::make_shared<CApplicationInfoFactory>(detector, fileConnector, jsonObject,
                                                               supportMonitorHandler);
  auto timer = std::make_shared<CQTimerConnector>();
  auto downloadPool = std::make_shared<CQThreadPoolConnector>();
  auto downloadTasks = std::make_shared<CThreadPoolManager>(downloadPool);
  auto downloadManager = std::make_shared<CDownloadManager>(timer, downloadTasks, nullptr);
  auto installPool = std::make_shared<CQThreadPoolConnector>();
  installPool->setMaxThreadCount(1);
  auto installQueue = std::make_shared<CThreadPoolManager>(installPool);
  auto argumentsFactory = std::make_shared<CApplicationInstallArgumentsFactory>();
  auto runner = std::make_shared<CWindowsExecutableRunner>();
  auto uninstallerFactory = std::make_shared<CWindowsUninstallerFactory>(runner);
  auto manager = std::make_shared<CApplicationManager>(processConnector, infoFactory,
                                                       downloadManager, installQueue,
                                                       argumentsFactory, uninstallerFactory, runner);
  auto listModel = std::make_shared<CApplicationListModel>(manager, nullptr);
  return std::make_shared<CApplicationModule>(manager, listModel, nullptr);
}
