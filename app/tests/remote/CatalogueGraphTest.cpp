// The catalogue's three modules as the composition root builds them, driven
// the way the Controller's connection does, against the sample server: the
// configuration picks the test channel and the server, the catalogue lands in
// the cache, and the cache stands in once the server is gone.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

#include "CatalogueServerProcess.h"
#include "config/CConfigModule.h"
#include "core/CEventPumpingWait.h"
#include "core/CModuleFactory.h"
#include "local/CLocalDataManager.h"
#include "remote/CRemoteDataModule.h"
#include "remote/CRemoteInfo.h"

namespace {

// The outcome of one connection: fetched tells whether the records came from the server (true) or
// from the local cache (false).
struct Connection {
  bool fetched = false;
  std::vector<CApplicationBasicProperties> records;
};

// The Controller's connection steps, on a global-pool thread.
Connection connect(CRemoteDataModule& remote, CLocalDataManager& local) {
  // The lambda captures by reference, which works because run hands back the lambda's result and
  // so returns only after it has finished.
  return CEventPumpingWait::run([&] {
    Connection c;
    if (remote.fetchRemoteData()) {
      c.records = remote.getApplicationBasicPropertiesList();
      // The order matters: the new icons are stored first, then the records are pointed at the
      // local icon files, and only then is the list saved, so that the cache holds local paths
      // instead of server addresses.
      local.saveIconDataHash(remote.getNewIconData());
      local.applyLocalIconPaths(c.records);
      local.saveApplicationList(c.records);
      c.fetched = true;
    } else {
      // A failed fetch only reads the cache and writes nothing, so the last good list survives any
      // number of failures.
      c.records = local.loadApplicationList();
    }
    return c;
  });
}

QStringList displayNames(const Connection& c) {
  QStringList names;
  for (const auto& r : c.records) names << r.displayName;
  return names;
}

TEST(CatalogueGraphTest, TestChannelFromConfigurationThenCacheWhenServerStops) {
  CatalogueServerProcess server;
  ASSERT_TRUE(server.start());
  server.trustCa();
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  ASSERT_TRUE(QDir().mkpath(data));
  // The configuration has to be on disk before initialize() runs below.
  QFile config(data + "/config.json");
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(QString(R"({"isTestMode": true, "replaceDefaultRootUrl": "%1"})")
                   .arg(server.url())
                   .toUtf8());
  // Closing flushes the text, so the configuration module reads the complete document.
  config.close();

  const CModuleRealFactory& factory = CModuleRealFactory::instance();
  std::shared_ptr<CRemoteDataModule> remote = factory.createRemoteDataModule();
  std::shared_ptr<CLocalDataManager> local = factory.createLocalDataManager();
  std::shared_ptr<CConfigModule> configuration = factory.createConfigModule();
  // One CRemoteInfo is shared by both modules: the channel and root that the configuration puts
  // there are the ones the remote module builds its addresses from.
  auto info = std::make_shared<CRemoteInfo>();
  remote->setRemoteInfo(info);
  configuration->setRemoteInfo(info);
  configuration->setRemoteDataModule(remote);
  // Must come after the three setters and before the first fetch, since an address keeps the
  // channel it was first built with.
  configuration->initialize();
  remote->setLocalIconPathHash(local->loadLocalIconPathHash());

  const Connection online = connect(*remote, *local);
  ASSERT_TRUE(online.fetched);
  // The test channel offers five applications, against four on the official channel in the next
  // test. The comparison covers the order as well.
  EXPECT_EQ(displayNames(online), (QStringList{"Display Tuner", "ColorSense", "GameBoost",
                                                "PanelPilot", "BetaLab"}));
  // Shows that isTestMode really reached the request path, not just that some list was delivered.
  EXPECT_TRUE(server.requestedPaths().contains("/test/windows/applicationList.json"));
  EXPECT_EQ(remote->explorePosts().size(), 2);
  for (const auto& r : online.records) {
    EXPECT_TRUE(r.iconUrl.startsWith("file:///")) << r.name.toStdString();
    // Each icon is stored in a folder named after the application, below the data directory.
    EXPECT_TRUE(QFile::exists(data + "/" + r.name + "/app.ico")) << r.name.toStdString();
  }
  EXPECT_TRUE(QFile::exists(data + "/iconPath.json"));

  server.stop();
  const Connection offline = connect(*remote, *local);
  EXPECT_FALSE(offline.fetched);
  // The cache gives back the same applications in the same order.
  EXPECT_EQ(displayNames(offline), displayNames(online));
  for (const auto& r : offline.records) {
    // The cached form leaves the download address empty, so offline records cannot offer a
    // download.
    EXPECT_TRUE(r.downloadUrl.isEmpty());
    EXPECT_TRUE(r.iconUrl.startsWith("file:///"));
  }
}

TEST(CatalogueGraphTest, ServerErrorAnswersNeverWipeTheCache) {
  CatalogueServerProcess server;
  ASSERT_TRUE(server.start());
  server.trustCa();
  const CModuleRealFactory& factory = CModuleRealFactory::instance();
  std::shared_ptr<CRemoteDataModule> remote = factory.createRemoteDataModule();
  std::shared_ptr<CLocalDataManager> local = factory.createLocalDataManager();
  auto info = std::make_shared<CRemoteInfo>();
  // The root is set directly here, without a configuration, so the channel stays the official one
  // and the fault paths below start with "/official".
  info->setRootUrl(server.url());
  remote->setRemoteInfo(info);
  // One good fetch must fill the cache first; otherwise there would be nothing for the faults to
  // destroy.
  ASSERT_TRUE(connect(*remote, *local).fetched);

  const QString list = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                       "/applicationList.json";
  QFile before(list);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  // The exact bytes are kept, so that even a rewrite with different content or formatting would be
  // noticed.
  const QByteArray saved = before.readAll();
  before.close();

  const QString listPath = "/official/windows/applicationList.json";
  // The asterisk covers the folder of every application, so the list itself arrives but none of
  // its entries can be read.
  const QString everyInfo = "/official/windows/*/applicationInfo.json";
  for (const QJsonObject& faults :
       {QJsonObject{{listPath, QJsonObject{{"status", 404}}}},
        QJsonObject{{listPath, QJsonObject{{"status", 503}}}},
        QJsonObject{{listPath, QJsonObject{{"html", true}}}},
        QJsonObject{{listPath, QJsonObject{{"endless", true}}}},
        // The list is fine, every application answers an error.
        QJsonObject{{everyInfo, QJsonObject{{"status", 500}}}},
        QJsonObject{{everyInfo, QJsonObject{{"html", true}}}}}) {
    server.setFaults(faults);
    const Connection c = connect(*remote, *local);
    // The loop has no case names, so a failure prints the fault that caused it.
    EXPECT_FALSE(c.fetched) << QJsonDocument(faults).toJson().toStdString();
    // All four official applications come back from the cache, also when only the per-application
    // documents failed.
    EXPECT_EQ(c.records.size(), 4u);
    for (const auto& r : c.records) EXPECT_FALSE(r.displayName.isEmpty());
    // Opened afresh in each round, so the comparison sees what the connection left on disk.
    QFile after(list);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), saved);
  }
}

}  // namespace
