// Tavimo itself against the sample catalogue server: the configuration points
// it at the server, the catalogue lands in the cache over verified TLS, and
// with the server gone the next start falls back on that cache.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include "../core/TavimoRun.h"
#include "CatalogueServerProcess.h"
#include "platform/testing/testenv.h"

namespace {

using tavimo_test::tavimoPath;

// A run whose extra trusted CA is `ca` ("" for none).
class TavimoRun : public tavimo_test::TavimoRun {
 public:
  // An empty `ca` still sets the variable, to an empty value.
  TavimoRun(const QString& home, const QString& ca)
      : tavimo_test::TavimoRun(home, {"TAVIMO_EXTRA_CA=" + ca}) {}
};

// Services the libraries started for this test (same RPC folder) end with it.
void stopServicesOfThisTest() { platform::testing::endServicesOfThisTest(); }

// Looks every 50 ms and returns as soon as the file exists; false means that the time ran out.
bool waitForFile(const QString& path, int timeoutMs = 30000) {
  QElapsedTimer clock;
  clock.start();
  while (!QFile::exists(path)) {
    if (clock.elapsed() > timeoutMs) return false;
    QThread::msleep(50);
  }
  return true;
}

class TavimoCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running and reports the test as skipped, not
    // failed; TearDown still runs.
    if (!QFile::exists(tavimoPath())) GTEST_SKIP() << "Tavimo is not built";
  }
  void TearDown() override { stopServicesOfThisTest(); }
  // Points the program's configuration at `server`, past the tutorial.
  void configureFor(const CatalogueServerProcess& server) {
    ASSERT_TRUE(tavimo_test::configureCatalogue(home, server.url()));
  }
  // The order of these members matters: `home` is initialised from `home_`, and `data_` from
  // `home`.
  platform::testing::TempDir home_;
  const QString home = QString::fromStdString(home_.path());
  const QString data_ = home + "/.local/share/Tavimo";
};

TEST_F(TavimoCatalogue, FetchesIntoTheCacheThenFallsBackOnIt) {
  CatalogueServerProcess server;
  ASSERT_TRUE(server.start());
  configureFor(server);
  const QString& data = data_;

  {
    // The block limits the run's lifetime: it is destroyed before the services are stopped and the
    // cache is examined.
    TavimoRun online(home, server.caFile());
    ASSERT_TRUE(waitForFile(data + "/applicationList.json")) << online.output().toStdString();
    // The program must also get as far as its first frame, not only write the cache.
    ASSERT_TRUE(online.waitForOutput("First frame shown")) << online.output().toStdString();
  }
  stopServicesOfThisTest();
  const QStringList requested = server.requestedPaths();
  for (const QString& name :
       QStringList{"DisplayTuner", "ColorSense", "GameBoost", "PanelPilot"}) {
    EXPECT_TRUE(requested.contains("/official/windows/" + name + "/applicationInfo.json"))
        << name.toStdString();
    EXPECT_TRUE(QFile::exists(data + "/" + name + "/app.ico")) << name.toStdString();
  }
  EXPECT_TRUE(requested.contains("/official/explore/exploreContent.json"));
  QFile list(data + "/applicationList.json");
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  // Kept as raw bytes for the comparison after the offline run.
  const QByteArray cached = list.readAll();
  list.close();
  EXPECT_EQ(QJsonDocument::fromJson(cached).object().value("applicationList").toArray().size(), 4);

  server.stop();
  {
    // Same home folder, so this run finds the cache written by the first one.
    TavimoRun offline(home, server.caFile());
    EXPECT_TRUE(offline.waitForOutput("Fail to fetch application list"))
        << offline.output().toStdString();
  }
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  // Byte for byte the same: a failed fetch must not rewrite the cached list, not even with equal
  // content.
  EXPECT_EQ(list.readAll(), cached);
}

// Bodies without end: each transfer stops at its cap, the program runs on,
// and every connection finishes (the catalogue, or the cache in its place).
TEST_F(TavimoCatalogue, BodiesWithoutEndAreCutAtTheirCap) {
  CatalogueServerProcess server;
  ASSERT_TRUE(server.start());
  configureFor(server);
  const QString& data = data_;
  const QJsonObject endless{{"endless", true}};
  // The two faults have different effects: without its information document ColorSense is dropped,
  // while GameBoost loses only its icon and stays listed.
  server.setFaults(QJsonObject{{"/official/windows/ColorSense/applicationInfo.json", endless},
                               {"/official/windows/GameBoost/icon.ico", endless}});
  // Reads the file anew on each call. If it cannot be opened the result is an empty array, which
  // fails the comparisons below.
  auto cachedNames = [&] {
    QFile list(data + "/applicationList.json");
    if (!list.open(QIODevice::ReadOnly)) return QJsonArray();
    return QJsonDocument::fromJson(list.readAll()).object().value("applicationList").toArray();
  };
  {
    TavimoRun run(home, server.caFile());
    ASSERT_TRUE(waitForFile(data + "/applicationList.json")) << run.output().toStdString();
    ASSERT_TRUE(run.waitForOutput("First frame shown")) << run.output().toStdString();
    // One message for each of the two endless bodies, so neither transfer is tried again in this
    // run.
    EXPECT_EQ(run.output().count("Body over its limit"), 2) << run.output().toStdString();
    EXPECT_EQ(cachedNames(), (QJsonArray{"DisplayTuner", "GameBoost", "PanelPilot"}));
    EXPECT_FALSE(QFile::exists(data + "/GameBoost/app.ico"));
  }
  stopServicesOfThisTest();

  // Now the list itself never ends, so the second run gets no catalogue from the server and has
  // only the cache to go by.
  server.setFaults(QJsonObject{{"/official/windows/applicationList.json", endless}});
  {
    TavimoRun run(home, server.caFile());
    EXPECT_TRUE(run.waitForOutput("Fail to fetch application list")) << run.output().toStdString();
    EXPECT_TRUE(run.waitForOutput("First frame shown")) << run.output().toStdString();
    // Still the three names of the first run: the cut-off list has not replaced them.
    EXPECT_EQ(cachedNames(), (QJsonArray{"DisplayTuner", "GameBoost", "PanelPilot"}));
  }
}

TEST_F(TavimoCatalogue, ServerWithoutTrustedCaIsNotUsed) {
  CatalogueServerProcess server;
  ASSERT_TRUE(server.start());
  const QString home = QString::fromStdString(home_.path());
  const QString data = home + "/.local/share/Tavimo";
  // Creates the data folder by hand, since the program has not run in this home yet and the
  // configuration must be there before it starts.
  ASSERT_TRUE(QDir().mkpath(data));
  QFile config(data + "/config.json");
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(QJsonDocument(QJsonObject{{"replaceDefaultRootUrl", server.url()}}).toJson());
  config.close();
  // The one thing withheld is the CA: the address is right and the server is running, so the
  // failure comes from verification.
  TavimoRun run(home, QString());
  EXPECT_TRUE(run.waitForOutput("Fail to fetch application list")) << run.output().toStdString();
  EXPECT_FALSE(QFile::exists(data + "/applicationList.json"));
  // The connection ends during the TLS handshake, before an HTTP request is sent, so the server
  // has no path to record.
  EXPECT_TRUE(server.requestedPaths().isEmpty());
}

}  // namespace
