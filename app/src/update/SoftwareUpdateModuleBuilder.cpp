// The self-update module's object graph.
#include "applications/CApplicationInstallArgumentsFactory.h"
#include "applications/CDownloadManager.h"
#include "applications/CWindowsExecutableRunner.h"
#include "core/CModuleFactory.h"
#include "core/CQApplicationConnector.h"
#include "core/CQFileConnector.h"
#include "core/CQTemporaryDirConnector.h"
#include "core/CQThreadPoolConnector.h"
#include "core/CQTimerConnector.h"
#include "core/CThreadPoolManager.h"
#include "remote/CJsonObject.h"
#include "remote/CRemoteDataFetcher.h"
#include "update/CSoftwareUpdateDataFetcher.h"
#include "update/CSoftwareUpdateManager.h"
#include "update/CSoftwareUpdateModule.h"

std::shared_ptr<CSoftwareUpdateModule> CModuleRealFactory::createSoftwareUpdateModule() const {
  auto json = std::make_shared<CJsonObject>();
  auto dataFetcher = std::make_shared<CRemoteDataFetcher>();
  auto fetcher = std::make_shared<CSoftwareUpdateDataFetcher>(dataFetcher, json);
  auto runner = std::make_shared<CWindowsExecutableRunner>();
  auto application = std::make_shared<CQApplicationConnector>();
  auto downloadTimer = std::make_shared<CQTimerConnector>(nullptr);
  auto pool = std::make_shared<CQThreadPoolConnector>();
  auto taskOwner = std::make_shared<CThreadPoolManager>(pool);
  auto downloadManager = std::make_shared<CDownloadManager>(downloadTimer, taskOwner, nullptr);
  auto file = std::make_shared<CQFileConnector>();
  auto temporaryDir = std::make_shared<CQTemporaryDirConnector>();
  auto installTimer = std::make_shared<CQTimerConnector>(nullptr);
  auto installArguments = std::make_shared<CApplicationInstallArgumentsFactory>();
  auto manager = std::make_shared<CSoftwareUpdateManager>(fetcher, runner, application,
                                                          downloadManager, file, temporaryDir,
                                                          installTimer, installArguments);
  return std::make_shared<CSoftwareUpdateModule>(manager, nullptr);
}
