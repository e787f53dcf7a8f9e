// The local catalogue cache's object graph.
#include "core/CModuleFactory.h"
#include "core/CQDirConnector.h"
#include "core/CQFileConnector.h"
#include "core/CQStandardPathsConnector.h"
#include "local/CLocalApplicationDataHandler.h"
#include "local/CLocalApplicationListHandler.h"
#include "local/CLocalDataManager.h"
#include "local/CLocalIconDataHandler.h"
#include "remote/CApplicationDataHandler.h"
#include "remote/CApplicationListDataHandler.h"
#include "remote/CJsonObject.h"

// The directory and standard-paths connectors are shared by the handlers and the manager, while
// each of the three local handlers gets its own file connector and JSON object. Those two carry
// state: the file name set last and the content parsed or built last. With a shared JSON object,
// loading a record would overwrite the content that the list handler keeps between calls.
std::shared_ptr<CLocalDataManager> CModuleRealFactory::createLocalDataManager() const {
  auto dir = std::make_shared<CQDirConnector>();
  auto paths = std::make_shared<CQStandardPathsConnector>();
  auto dataHandler = std::make_shared<CApplicationDataHandler>();
  auto localDataHandler = std::make_shared<CLocalApplicationDataHandler>(
      dataHandler, std::make_shared<CQFileConnector>(), dir, std::make_shared<CJsonObject>(), paths);
  auto listHandler = std::make_shared<CApplicationListDataHandler>();
  auto localListHandler = std::make_shared<CLocalApplicationListHandler>(
      listHandler, std::make_shared<CQFileConnector>(), dir, std::make_shared<CJsonObject>(), paths);
  // Takes no data handler, unlike the other two, since it reads and writes its index through the
  // JSON object directly.
  auto iconHandler = std::make_shared<CLocalIconDataHandler>(
      std::make_shared<CQFileConnector>(), dir, std::make_shared<CJsonObject>(), paths);
  return std::make_shared<CLocalDataManager>(localDataHandler, localListHandler, iconHandler, dir,
                                             paths);
}
