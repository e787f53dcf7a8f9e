// The remote-data module's object graph.
#include "core/CModuleFactory.h"
#include "core/CQStandardPathsConnector.h"
#include "core/CQThreadPoolConnector.h"
#include "core/CQTimerConnector.h"
#include "core/CThreadPoolManager.h"
#include "remote/CApplicationDataHandler.h"
#include "remote/CApplicationListDataHandler.h"
#include "remote/CApplicationSupportMonitorHandler.h"
#include "remote/CJsonObject.h"
#include "remote/CRemoteApplicationDataFetchTask.h"
#include "remote/CRemoteApplicationDataFetcherFactory.h"
#include "remote/CRemoteApplicationListFetcher.h"
#include "remote/CRemoteDataFetcher.h"
#include "remote/CRemoteDataManager.h"
#include "remote/CRemoteDataModule.h"
#include "remote/CRemoteExploreContentFetcher.h"
#include "remote/ExploreMediaStore.h"

// Builds the graph from the leaves up and returns only the module; everything else stays alive
// through the shared pointers handed along. Call it on the main thread, because the manager's
// private object and timer belong to the thread that makes them.
std::shared_ptr<CRemoteDataModule> CModuleRealFactory::createRemoteDataModule() const {
  auto jsonObject = std::make_shared<CJsonObject>();
  auto dataHandler = std::make_shared<CApplicationDataHandler>();
  auto listHandler = std::make_shared<CApplicationListDataHandler>();
  auto supportHandler = std::make_shared<CApplicationSupportMonitorHandler>();
  auto dataFetcher = std::make_shared<CRemoteDataFetcher>();
  // This fetcher and the explore fetcher below share one data fetcher and one JSON object, whose
  // address and parsed document change with each use. The two must therefore run one after the
  // other, never at the same time.
  auto listFetcher =
      std::make_shared<CRemoteApplicationListFetcher>(dataFetcher, jsonObject, listHandler);
  // The factory is not given that shared pair, so the application fetches that run in parallel do
  // not go through it.
  auto fetcherFactory =
      std::make_shared<CRemoteApplicationDataFetcherFactory>(dataHandler, supportHandler);
  // The explore videos are played from copies beside the local catalogue cache.
  auto mediaStore = std::make_shared<ExploreMediaStore>(
      CQStandardPathsConnector().appLocalDataLocation() + "/explore-media");
  auto exploreFetcher =
      std::make_shared<CRemoteExploreContentFetcher>(dataFetcher, jsonObject, mediaStore);
  auto timer = std::make_shared<CQTimerConnector>();
  auto pool = std::make_shared<CQThreadPoolConnector>();
  auto taskOwner = std::make_shared<CThreadPoolManager>(pool);
  auto taskFactory = std::make_shared<CRemoteApplicationDataFetchTaskFactory>();
  auto manager = std::make_shared<CRemoteDataManager>(listFetcher, fetcherFactory, exploreFetcher,
                                                      timer, taskOwner, taskFactory);
  // Made without a QObject parent because the shared pointer owns it; a parent would delete it a
  // second time.
  return std::make_shared<CRemoteDataModule>(manager, nullptr);
}
