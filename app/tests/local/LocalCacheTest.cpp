// The local catalogue cache: what is written after a fetch, what a fallback
// load gives, and the cache used end to end when the server is gone.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include "CatalogueServerProcess.h"
#include "LogCapture.h"
#include "core/CEventPumpingWait.h"
#include "core/CQDirConnector.h"
#include "core/CQFileConnector.h"
#include "core/CQStandardPathsConnector.h"
#include "core/CQThreadPoolConnector.h"
#include "core/CQTimerConnector.h"
#include "core/CThreadPoolManager.h"
#include "local/CLocalApplicationDataHandler.h"
#include "local/CLocalApplicationListHandler.h"
#include "local/CLocalDataManager.h"
#include "local/CLocalIconDataHandler.h"
#include "remote/CApplicationDataHandler.h"
#include "remote/CApplicationListDataHandler.h"
#include "remote/CApplicationSupportMonitorHandler.h"
#include "remote/CJsonObject.h"
#include "remote/CRemoteApplicationDataFetchTask.h"
#include "remote/CRemoteApplicationDataFetcherFactory.h"
#include "remote/CRemoteApplicationListFetcher.h"
#include "remote/CRemoteDataFetcher.h"
#include "remote/CRemoteDataManager.h"
#include "remote/CRemoteExploreContentFetcher.h"
#include "remote/CRemoteInfo.h"

namespace {

// Puts the cache root wherever a test wants it. The folder is not checked here, which lets a test
// pass a root that cannot be created.
class FolderPaths : public CQStandardPathsConnector {
 public:
  explicit FolderPaths(QString folder) : folder_(std::move(folder)) {}
  QString appLocalDataLocation() override { return folder_; }

 private:
  QString folder_;
};

// The cache graph as the composition root builds it, over a folder of the test.
std::shared_ptr<CLocalDataManager> makeCache(const QString& folder) {
  // The manager and its three handlers share one directory connector and one path connector, so
  // they agree on the root; each handler gets its own file connector.
  auto dir = std::make_shared<CQDirConnector>();
  auto paths = std::make_shared<FolderPaths>(folder);
  return std::make_shared<CLocalDataManager>(
      std::make_shared<CLocalApplicationDataHandler>(
          std::make_shared<CApplicationDataHandler>(), std::make_shared<CQFileConnector>(), dir,
          std::make_shared<CJsonObject>(), paths),
      std::make_shared<CLocalApplicationListHandler>(
          std::make_shared<CApplicationListDataHandler>(), std::make_shared<CQFileConnector>(), dir,
          std::make_shared<CJsonObject>(), paths),
      std::make_shared<CLocalIconDataHandler>(std::make_shared<CQFileConnector>(), dir,
                                              std::make_shared<CJsonObject>(), paths),
      dir, paths);
}

// Gives an empty object for a missing file, for broken JSON and for a root that is not an object.
// A check that a key is absent therefore also passes when the file was never written.
QJsonObject readJson(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

// Version, forced version, download address and supported monitors are all filled in, so finding
// them empty or absent after a save or load shows that the cache dropped them.
CApplicationBasicProperties record(const QString& name, const QString& iconUrl) {
  CApplicationBasicProperties r;
  r.name = name;
  r.displayName = name + " display";
  r.iconUrl = iconUrl;
  r.downloadUrl = "https://server/installers/" + name + "/Setup.exe";
  r.latestVersion = "2.0.0";
  r.forceUpdateVersion = "1.0.0";
  r.type = 2;
  r.latestSupportMonitors = {"kw27q"};
  return r;
}

class LocalCacheTest : public ::testing::Test {
 protected:
  QString file(const QString& relative) const { return folder_.path() + "/" + relative; }
  // Must stay above cache_, whose initialiser reads this folder's path. GoogleTest builds a new
  // fixture for each test, so every test starts with an empty folder that is removed afterwards.
  QTemporaryDir folder_;
  std::shared_ptr<CLocalDataManager> cache_ = makeCache(folder_.path());
};

TEST_F(LocalCacheTest, FetchWithOneCachedIconWritesOnlyTheOther) {
  // An earlier run cached A's icon.
  QDir().mkpath(file("A"));
  QFile old(file("A/app.ico"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old icon");
  old.close();
  QFile index(file("iconPath.json"));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  index.write(QJsonDocument(QJsonObject{{"A", QJsonObject{{"iconPath", file("A/app.ico")}}}}).toJson());
  index.close();

  EXPECT_EQ(cache_->loadLocalIconPathHash(), (QHash<QString, QString>{{"A", file("A/app.ico")}}));
  std::vector<CApplicationBasicProperties> records = {
      record("A", "file:///" + file("A/app.ico")), record("B", "https://server/B/icon.ico")};
  // The order matters: icons are written and indexed first, then the records are pointed at the
  // indexed files, and only then saved, so the stored records carry local addresses. Applying the
  // paths before saving the icons would leave B with its server address.
  cache_->saveIconDataHash({{"B", QByteArray("new icon")}});
  cache_->applyLocalIconPaths(records);
  cache_->saveApplicationList(records);

  QFile a(file("A/app.ico"));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  // A was not among the icons passed to the save, so its bytes must be untouched while B gets a
  // new file.
  EXPECT_EQ(a.readAll(), "old icon");
  QFile b(file("B/app.ico"));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(b.readAll(), "new icon");
  const QJsonObject icons = readJson(file("iconPath.json"));
  // Saving only B must add to the index and keep A's entry. QJsonObject returns its keys sorted,
  // so the expected order does not depend on which was written first.
  EXPECT_EQ(icons.keys(), (QStringList{"A", "B"}));
  EXPECT_EQ(icons.value("B").toObject().value("iconPath").toString(), file("B/app.ico"));
  EXPECT_EQ(records[0].iconUrl, "file:///" + file("A/app.ico"));
  EXPECT_EQ(records[1].iconUrl, "file:///" + file("B/app.ico"));
}

TEST_F(LocalCacheTest, CachedRecordsCarryNoDownloadNorVersion) {
  cache_->saveApplicationList({record("A", "x"), record("B", "y")});
  // The list file holds names only, in the order saved; the details of each application are in
  // applicationInfo.json inside the folder of that name.
  EXPECT_EQ(readJson(file("applicationList.json")).value("applicationList").toVariant().toStringList(),
            (QStringList{"A", "B"}));
  for (const QString& name : QStringList{"A", "B"}) {
    const QJsonObject info = readJson(file(name + "/applicationInfo.json"));
    EXPECT_EQ(info.value("displayName").toString(), name + " display");
    // toString("") gives the same result for an empty value and for a missing key, so the presence
    // of both keys is checked separately below.
    EXPECT_EQ(info.value("latestVersion").toString(""), "");
    EXPECT_EQ(info.value("downloadUrl").toString(""), "");
    EXPECT_TRUE(info.contains("latestVersion") && info.contains("downloadUrl"));
    // Unlike the two emptied fields, this key is left out altogether.
    EXPECT_FALSE(info.contains("forceUpdateVersion"));
  }
  // Looks for files left over from the atomic replace, hidden ones included. Only the top folder
  // is listed, not the application folders.
  EXPECT_TRUE(QDir(folder_.path()).entryList({"*.tmp", ".*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(LocalCacheTest, FallbackLoadKeepsOrderAndGivesEmptyRecordForMissingFolder) {
  cache_->saveApplicationList({record("C", "x"), record("A", "y")});
  QFile list(file("applicationList.json"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  // The list is rewritten by hand to name an application that has no folder. The order C, Gone, A
  // is not alphabetical, so a loader that sorted the names would fail the order check at the end.
  list.write(R"({"applicationList": ["C", "Gone", "A"]})");
  list.close();
  LogCapture log;
  const auto records = cache_->loadApplicationList();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].displayName, "C display");
  // A missing folder costs only its own details: the entry keeps its place and its name, and the
  // load goes on to A.
  EXPECT_TRUE(records[1].displayName.isEmpty());
  EXPECT_EQ(records[2].displayName, "A display");
  QStringList names;
  for (const auto& r : records) {
    names << r.name;  // the folder name, which downloads and installs are keyed by
    // The saved records did list a supported monitor, so an empty value here shows that this field
    // does not come back from the cache.
    EXPECT_TRUE(r.latestSupportMonitors.isEmpty());
  }
  EXPECT_EQ(names, (QStringList{"C", "Gone", "A"}));
  EXPECT_TRUE(log.has("Cannot open application info file:"));
}

TEST_F(LocalCacheTest, MissingCacheGivesEmptyCatalogueAndSilentIconTable) {
  LogCapture log;
  // The icon table is loaded first, while the log is still empty. The list load below does write a
  // line, so swapping the two would break the silence check.
  EXPECT_TRUE(cache_->loadLocalIconPathHash().isEmpty());
  EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
  EXPECT_TRUE(cache_->loadApplicationList().empty());
  EXPECT_TRUE(log.has("Cannot open application list file:"));
}

TEST_F(LocalCacheTest, BrokenListFileFallsBackToNothing) {
  QFile list(file("applicationList.json"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  // The text ends inside the array, so the file opens but does not parse. The name A, although
  // readable, must not turn up as a partial result.
  list.write(R"({"applicationList": ["A", )");
  list.close();
  EXPECT_TRUE(cache_->loadApplicationList().empty());
}

TEST_F(LocalCacheTest, UnwritableIconIsNotRecorded) {
  QDir().mkpath(file("B/app.ico"));  // a folder where the icon file should go
  LogCapture log;
  cache_->saveIconDataHash({{"B", QByteArray("icon")}});
  // The save reports the failure in the log and still returns, so one bad icon does not end the
  // run.
  EXPECT_TRUE(log.has("Cannot open icon file:"));
  EXPECT_FALSE(readJson(file("iconPath.json")).contains("B"));
  std::vector<CApplicationBasicProperties> records = {record("B", "https://server/B/icon.ico")};
  cache_->applyLocalIconPaths(records);
  // With no local path on record for B, the record keeps its server address instead of pointing at
  // a file that does not exist.
  EXPECT_EQ(records[0].iconUrl, "https://server/B/icon.ico");
}

TEST_F(LocalCacheTest, FailedWriteKeepsThePreviousFile) {
  cache_->saveApplicationList({record("A", "x")});
  // Read inside a lambda so that the file is closed again before the next save, and the bytes can
  // be held as a constant.
  const QByteArray before = [&] {
    QFile f(file("applicationList.json"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // The temporary file of the atomic replace cannot be made beside it.
  auto broken = makeCache(file("applicationList.json/sub"));
  LogCapture log;
  // This root lies below a regular file, so no folder can be made there, and the write fails
  // before any existing data is touched.
  broken->saveApplicationList({record("B", "y")});
  EXPECT_TRUE(log.has("Cannot open application list file:"));
  QFile after(file("applicationList.json"));
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
}

// Each cache file is replaced by a new file, never truncated and rewritten in
// place: a hard link taken before a save still holds the old bytes after it
// (an interrupted save therefore leaves the previous file whole).
TEST_F(LocalCacheTest, SavesReplaceFilesInsteadOfRewritingThem) {
  // Both saves are needed to create the four files: the first writes the list and A's details, the
  // second the icon index and the icon itself.
  cache_->saveApplicationList({record("A", "x")});
  cache_->saveIconDataHash({{"A", QByteArray("old icon")}});
  const QStringList files = {"applicationList.json", "A/applicationInfo.json", "iconPath.json",
                             "A/app.ico"};
  auto read = [](const QString& path) {
    QFile f(path);
    // A failed open reads as empty bytes. That cannot hide a missing file, because the hard link
    // made next fails when its source does not exist.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  QHash<QString, QByteArray> before;
  for (const QString& name : files) {
    before.insert(name, read(file(name)));
    // A hard link is a second name for the same data. Writing in place would show through both
    // names, while a replace gives only the original name new data.
    ASSERT_EQ(::link(QFile::encodeName(file(name)).constData(),
                     QFile::encodeName(file(name) + ".old").constData()),
              0)
        << name.toStdString();
  }

  // The second round changes all four files: A's details get the address y, the list and the index
  // gain B, and A's icon has other bytes. Without a real difference in each, the inequality check
  // below would fail.
  cache_->saveApplicationList({record("A", "y"), record("B", "z")});
  cache_->saveIconDataHash({{"A", QByteArray("new icon")}, {"B", QByteArray("b icon")}});

  for (const QString& name : files) {
    EXPECT_EQ(read(file(name) + ".old"), before.value(name)) << name.toStdString();
    EXPECT_NE(read(file(name)), before.value(name)) << name.toStdString();
  }
}

TEST_F(LocalCacheTest, UnsafeNamesNeverLeaveTheCacheFolder) {
  LogCapture log;
  // The name is also used as a folder name, so ../escaped would resolve to a folder beside the
  // cache root.
  cache_->saveApplicationList({record("../escaped", "x")});
  cache_->saveIconDataHash({{"../escaped", QByteArray("icon")}});
  EXPECT_FALSE(QFile::exists(folder_.path() + "/../escaped"));
  // Two saves were tried with the bad name, so at least two warnings are expected, each a line
  // holding both texts.
  EXPECT_GE(log.count({"W:", "not a single path segment"}), 2);
}

// End to end: fetch from the sample server into the cache, then rebuild the
// catalogue from the cache once the server is gone.
TEST(LocalCacheEndToEndTest, CacheWrittenThenUsedWhenServerStops) {
  CatalogueServerProcess server;
  ASSERT_TRUE(server.start());
  server.trustCa();
  QTemporaryDir folder;
  auto cache = makeCache(folder.path());

  // Builds a complete new manager for each connection, so nothing is carried over in memory and
  // only the cache folder links one run to the next.
  auto makeRemote = [&] {
    auto info = std::make_shared<CRemoteInfo>();
    info->setRootUrl(server.url());
    auto json = std::make_shared<CJsonObject>();
    auto fetcher = std::make_shared<CRemoteDataFetcher>();
    auto manager = std::make_shared<CRemoteDataManager>(
        std::make_shared<CRemoteApplicationListFetcher>(
            fetcher, json, std::make_shared<CApplicationListDataHandler>()),
        std::make_shared<CRemoteApplicationDataFetcherFactory>(
            std::make_shared<CApplicationDataHandler>(),
            std::make_shared<CApplicationSupportMonitorHandler>()),
        std::make_shared<CRemoteExploreContentFetcher>(fetcher, json),
        std::make_shared<CQTimerConnector>(),
        std::make_shared<CThreadPoolManager>(std::make_shared<CQThreadPoolConnector>()),
        std::make_shared<CRemoteApplicationDataFetchTaskFactory>());
    manager->setRemoteInfo(info);
    return manager;
  };
  // What the Controller's connection does on success.
  auto connect = [&](const std::shared_ptr<CRemoteDataManager>& remote) {
    // Has to precede the fetch, which uses this table to decide which icons it can leave out.
    remote->setLocalIconPathHash(cache->loadLocalIconPathHash());
    const bool ok = CEventPumpingWait::run([&] { return remote->fetchRemoteData(); });
    // A failed fetch returns before any save, so the cache keeps what the last good connection
    // wrote.
    if (!ok) return false;
    // The records are copied because the icon paths are changed in them before they are saved.
    std::vector<CApplicationBasicProperties> records = remote->getApplicationBasicPropertiesList();
    cache->saveIconDataHash(remote->getNewIconData());
    cache->applyLocalIconPaths(records);
    cache->saveApplicationList(records);
    return true;
  };

  ASSERT_TRUE(connect(makeRemote()));
  const QStringList names = {"DisplayTuner", "ColorSense", "GameBoost", "PanelPilot"};
  EXPECT_EQ(readJson(folder.filePath("iconPath.json")).keys().size(), 4);
  for (const QString& name : names) {
    EXPECT_TRUE(QFile::exists(folder.filePath(name + "/app.ico"))) << name.toStdString();
    const QJsonObject info = readJson(folder.filePath(name + "/applicationInfo.json"));
    EXPECT_TRUE(info.value("iconUrl").toString().startsWith("file:///")) << name.toStdString();
  }

  // A second connection reuses the cached icons: no icon is requested again.
  const int before = server.requestedPaths().size();
  ASSERT_TRUE(connect(makeRemote()));
  const QStringList second = server.requestedPaths().mid(before);
  for (const QString& path : second) EXPECT_FALSE(path.endsWith(".ico")) << path.toStdString();

  server.stop();
  auto remote = makeRemote();
  // The first fetch without a server has to fail; the catalogue is then read from the folder
  // alone, with nothing from this manager.
  EXPECT_FALSE(CEventPumpingWait::run([&] { return remote->fetchRemoteData(); }));
  const auto records = cache->loadApplicationList();
  ASSERT_EQ(records.size(), 4u);
  // Position 1 is the second name in the list above, so this also checks that the catalogue order
  // survived the round trip.
  EXPECT_EQ(records[1].displayName, "ColorSense");
  // The product code comes back while the download address and version do not.
  EXPECT_EQ(records[1].installShieldProductCode, "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}");
  EXPECT_TRUE(records[1].downloadUrl.isEmpty());
  EXPECT_TRUE(records[1].latestVersion.isEmpty());
  EXPECT_EQ(records[1].iconUrl, "file:///" + folder.filePath("ColorSense/app.ico"));
}

}  // namespace
