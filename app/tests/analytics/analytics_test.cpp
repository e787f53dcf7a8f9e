#include <gtest/gtest.h>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <mutex>
#include <vector>

#include "CatalogueServerProcess.h"
#include "analytics/CGoogleAnalyticsEnum.h"
#include "analytics/CGoogleAnalyticsManager.h"
#include "analytics/CGoogleAnalyticsTask.h"
#include "core/CEventPumpingWait.h"
#include "core/CQApplicationConnector.h"
#include "core/CQDateTimeConnector.h"
#include "core/CQOperatingSystemVersionConnector.h"
#include "core/CQRandomGeneratorConnector.h"
#include "core/CQThreadPoolConnector.h"
#include "core/CThreadPoolManager.h"
#include "remote/CJsonObject.h"

namespace {

struct Posted {
  std::mutex mutex;
  std::vector<QByteArray> bodies;
  size_t size() {
    std::lock_guard<std::mutex> lock(mutex);
    return bodies.size();
  }
};

// Records the body instead of sending it.
class RecordingTask : public CGoogleAnalyticsTask {
 public:
  RecordingTask(const QByteArray& body, Posted* posted)
      : CGoogleAnalyticsTask(body, "https://127.0.0.1:9/mp/collect"), posted_(posted) {}
  void runTask() override {
    std::lock_guard<std::mutex> lock(posted_->mutex);
    posted_->bodies.push_back(body());
  }

 private:
  Posted* posted_;
};

class RecordingFactory : public CGoogleAnalyticsTaskFactory {
 public:
  explicit RecordingFactory(Posted* posted) : posted_(posted) {}
  std::shared_ptr<CGoogleAnalyticsTask> create(const QByteArray& body) override {
    return std::make_shared<RecordingTask>(body, posted_);
  }

 private:
  Posted* posted_;
};

class FixedVersion : public CQApplicationConnector {
 public:
  QString applicationVersion() override { return "1.4.2"; }
};

class FixedSystem : public CQOperatingSystemVersionConnector {
 public:
  QString currentVersion() override { return "Windows10"; }
};

// The manager as the composition root makes it, with `factory` for its tasks,
// which `owner` runs on a pool of one thread.
std::unique_ptr<CGoogleAnalyticsManager> makeAnalyticsManager(
    std::shared_ptr<CThreadPoolManager>* owner,
    std::shared_ptr<CGoogleAnalyticsTaskFactory> factory) {
  auto pool = std::make_shared<CQThreadPoolConnector>();
  pool->setMaxThreadCount(1);
  *owner = std::make_shared<CThreadPoolManager>(pool);
  return std::make_unique<CGoogleAnalyticsManager>(
      std::make_shared<CJsonObject>(), *owner, std::move(factory),
      std::make_shared<CQRandomGeneratorConnector>(), std::make_shared<CQDateTimeConnector>(),
      std::make_shared<FixedVersion>(), std::make_shared<FixedSystem>());
}

class Analytics : public ::testing::Test {
 protected:
  std::unique_ptr<CGoogleAnalyticsManager> makeManager() {
    return makeAnalyticsManager(&owner_, std::make_shared<RecordingFactory>(&posted_));
  }

  // Every body posted so far, parsed, once the tasks have reported.
  std::vector<QJsonObject> drain() {
    CEventPumpingWait::waitUntil([this] { return owner_->pendingTaskCount() == 0; });
    std::vector<QJsonObject> result;
    std::lock_guard<std::mutex> lock(posted_.mutex);
    for (const QByteArray& body : posted_.bodies) {
      result.push_back(QJsonDocument::fromJson(body).object());
    }
    return result;
  }

  static QJsonObject event(const QJsonObject& body) {
    return body.value("events").toArray().at(0).toObject();
  }

  Posted posted_;
  std::shared_ptr<CThreadPoolManager> owner_;
};

}  // namespace

TEST_F(Analytics, ApplicationEventCarriesNameVersionDateAndSystem) {
  auto manager = makeManager();
  manager->postEvent(CGoogleAnalyticsEnum::ApplicationInstall,
                     {QString::fromUtf8("Farbwähler"), "2.0.0"});
  const auto bodies = drain();
  ASSERT_EQ(bodies.size(), 1u);
  const QJsonObject e = event(bodies[0]);
  EXPECT_EQ(e.value("name").toString(), "app_set_up");
  const QJsonObject params = e.value("params").toObject();
  EXPECT_EQ(params.value("app_name").toString(), QString::fromUtf8("Farbwähler"));
  EXPECT_EQ(params.value("app_version").toString(), "2.0.0");
  EXPECT_EQ(params.value("date").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
  EXPECT_EQ(params.value("OS_version").toString(), "Windows10");
  EXPECT_EQ(params.size(), 4);
  // The body is UTF-8 text.
  std::lock_guard<std::mutex> lock(posted_.mutex);
  EXPECT_TRUE(posted_.bodies[0].contains(QString::fromUtf8("Farbwähler").toUtf8()));
}

struct NameCase {
  int type;
  const char* name;
};

class AnalyticsNames : public Analytics, public ::testing::WithParamInterface<NameCase> {};

TEST_P(AnalyticsNames, EachTypeHasItsEventName) {
  auto manager = makeManager();
  manager->postEvent(GetParam().type, {"A", "1.0", QStringList{"KW27Q"}});
  const auto bodies = drain();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(event(bodies[0]).value("name").toString().toStdString(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Types, AnalyticsNames,
    ::testing::Values(NameCase{0, "app_open"}, NameCase{1, "app_set_up"},
                      NameCase{2, "app_delete"}, NameCase{3, "app_renew"},
                      NameCase{4, "tavimo_use_version"}, NameCase{5, "tavimo_update_version"},
                      NameCase{6, "tavimo_install_version"},
                      NameCase{7, "tavimo_connected_monitor"}),
    [](const auto& info) { return "Type" + std::to_string(info.param.type); });

TEST_F(Analytics, ProgramEventsIgnoreArgumentsAndCarryTheProgramsVersion) {
  auto manager = makeManager();
  manager->postEvent(CGoogleAnalyticsEnum::TavimoUse, {"ignored", "9.9"});
  const auto bodies = drain();
  ASSERT_EQ(bodies.size(), 1u);
  const QJsonObject params = event(bodies[0]).value("params").toObject();
  EXPECT_EQ(params.value("app_version").toString(), "1.4.2");
  EXPECT_FALSE(params.contains("app_name"));
}

TEST_F(Analytics, MonitorModelsAreJoinedWithUnderscores) {
  auto manager = makeManager();
  manager->postEvent(CGoogleAnalyticsEnum::MonitorConnected, {QStringList{"A", "B"}});
  manager->postEvent(CGoogleAnalyticsEnum::MonitorConnected, {QStringList{}});
  manager->postEvent(CGoogleAnalyticsEnum::MonitorConnected, {});  // nothing posted
  const auto bodies = drain();
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(event(bodies[0]).value("params").toObject().value("monitor_model").toString(), "A_B");
  EXPECT_EQ(event(bodies[1]).value("params").toObject().value("monitor_model").toString(), "");
}

// The collector drops an event with a value over 100 characters: values are
// cut, never inside a character.
struct CutCase {
  const char* name;
  QString value;
  QString sent;
};

class AnalyticsLongValues : public Analytics, public ::testing::WithParamInterface<CutCase> {};

TEST_P(AnalyticsLongValues, ValuesAreCutToAHundredCharacters) {
  auto manager = makeManager();
  manager->postEvent(CGoogleAnalyticsEnum::ApplicationOpen, {GetParam().value, GetParam().value});
  manager->postEvent(CGoogleAnalyticsEnum::MonitorConnected, {QStringList{GetParam().value}});
  const auto bodies = drain();
  ASSERT_EQ(bodies.size(), 2u);
  const QJsonObject application = event(bodies[0]).value("params").toObject();
  EXPECT_EQ(application.value("app_name").toString(), GetParam().sent);
  EXPECT_EQ(application.value("app_version").toString(), GetParam().sent);
  EXPECT_EQ(event(bodies[1]).value("params").toObject().value("monitor_model").toString(),
            GetParam().sent);
  EXPECT_LE(GetParam().sent.toUcs4().size(), 100);
}

const QString kGrin = QString::fromUtf8("\xF0\x9F\x98\x80");     // one character, a surrogate pair
const QString kAccent = QString::fromUtf8("e\xCC\x81");          // e and a combining acute
const QString kUmlaut = QString::fromUtf8("\xC3\xA4");            // two bytes in UTF-8

INSTANTIATE_TEST_SUITE_P(
    Table, AnalyticsLongValues,
    ::testing::Values(CutCase{"Exactly100", QString(100, 'a'), QString(100, 'a')},
                      CutCase{"Ascii101", QString(101, 'a'), QString(100, 'a')},
                      CutCase{"PairAsTheHundredth", QString(99, 'a') + kGrin,
                              QString(99, 'a') + kGrin},
                      CutCase{"PairAfterTheHundredth", QString(99, 'a') + kGrin + kGrin,
                              QString(99, 'a') + kGrin},
                      CutCase{"AllPairs", kGrin.repeated(120), kGrin.repeated(100)},
                      CutCase{"LetterKeepsItsAccent", QString(99, 'a') + kAccent,
                              QString(99, 'a')},
                      CutCase{"TwoByteLetters", kUmlaut.repeated(150), kUmlaut.repeated(100)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Analytics, TooFewArgumentsOrAnUnknownTypePostNothing) {
  auto manager = makeManager();
  manager->postEvent(CGoogleAnalyticsEnum::ApplicationOpen, {"only a name"});
  manager->postEvent(9, {});
  manager->postEvent(-1, {});
  EXPECT_TRUE(drain().empty());
}

TEST_F(Analytics, OneClientIdPerRunMadeOfRandomNumberAndTime) {
  auto manager = makeManager();
  manager->postEvent(CGoogleAnalyticsEnum::TavimoInstall, {});
  manager->postEvent(CGoogleAnalyticsEnum::TavimoUse, {});
  const auto bodies = drain();
  ASSERT_EQ(bodies.size(), 2u);
  const QString id = bodies[0].value("client_id").toString();
  EXPECT_EQ(bodies[1].value("client_id").toString(), id);
  const QStringList parts = id.split('.');
  ASSERT_EQ(parts.size(), 2);
  bool numeric = false;
  parts[0].toUInt(&numeric);
  EXPECT_TRUE(numeric);
  EXPECT_NEAR(parts[1].toLongLong(), QDateTime::currentSecsSinceEpoch(), 5);
  // A new run (a new manager) makes a new one.
  auto next = makeManager();
  next->postEvent(CGoogleAnalyticsEnum::TavimoUse, {});
  const auto more = drain();
  ASSERT_EQ(more.size(), 3u);
  EXPECT_NE(more[2].value("client_id").toString(), id);
}

TEST(AnalyticsAddress, CollectAddressFromSettingsOrDefaults) {
  // Read once per process; the test environment points it at a local port.
  const QByteArray url = analyticsCollectUrl();
  EXPECT_TRUE(url.startsWith("https://127.0.0.1:9/mp/collect?measurement_id=G-"))
      << url.toStdString();
  EXPECT_TRUE(url.contains("&api_secret=Qm7tVw2LxRb9-Kd4NpYs0e")) << url.toStdString();
}

namespace {

// Real tasks, sent to `listener` instead of the collect address's host (a
// local server that logs every request); path and query stay the collect
// address's own.
class ListenerFactory : public CGoogleAnalyticsTaskFactory {
 public:
  explicit ListenerFactory(QString listener) : listener_(std::move(listener)) {}
  std::shared_ptr<CGoogleAnalyticsTask> create(const QByteArray& body) override {
    const QByteArray collect = CGoogleAnalyticsTaskFactory::create(body)->collectUrl();
    const QByteArray retargeted = listener_.toUtf8() + collect.mid(collect.indexOf("/mp/collect"));
    return std::make_shared<CGoogleAnalyticsTask>(body, retargeted);
  }

 private:
  QString listener_;
};

}  // namespace

TEST(AnalyticsAddress, RealTaskPostsAndReportsEvenWhenNobodyListens) {
  CatalogueServerProcess listener;
  ASSERT_TRUE(listener.start());
  listener.trustCa();
  std::shared_ptr<CThreadPoolManager> owner;
  auto manager = makeAnalyticsManager(&owner, std::make_shared<ListenerFactory>(listener.url()));
  const QString name = QString::fromUtf8("Farbw\xC3\xA4hler \xE2\x9C\x93");
  manager->postEvent(CGoogleAnalyticsEnum::ApplicationOpen, {name, "2.0.0"});
  // And one to the configured address, where nobody listens: it reports all
  // the same.
  owner->startTask(CGoogleAnalyticsTaskFactory().create("{}"));
  ASSERT_TRUE(CEventPumpingWait::waitUntil([&] { return owner->pendingTaskCount() == 0; }));

  const std::vector<QJsonObject> requests = listener.requests();
  ASSERT_EQ(requests.size(), 1u);
  const QJsonObject& post = requests[0];
  EXPECT_EQ(post.value("method").toString(), "POST");
  EXPECT_EQ(post.value("path").toString(), "/mp/collect");
  EXPECT_EQ(post.value("query").toString(),
            "measurement_id=G-R5N2HB7ZQM&api_secret=Qm7tVw2LxRb9-Kd4NpYs0e");
  EXPECT_EQ(post.value("contentType").toString(), "application/json");
  const QByteArray body = QByteArray::fromBase64(post.value("body").toString().toLatin1());
  EXPECT_TRUE(body.contains(name.toUtf8())) << body.toStdString();  // UTF-8, not escaped
  const QJsonObject sent = QJsonDocument::fromJson(body).object();
  const QJsonObject event = sent.value("events").toArray().at(0).toObject();
  EXPECT_EQ(event.value("name").toString(), "app_open");
  EXPECT_EQ(event.value("params").toObject().value("app_name").toString(), name);
  EXPECT_FALSE(sent.value("client_id").toString().isEmpty());
}
