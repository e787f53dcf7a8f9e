// "config.json": loading, the type rules, what is applied at start and what
// is written.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include "LogCapture.h"
#include "analytics/CGoogleAnalyticsEnum.h"
#include "analytics/CGoogleAnalyticsManager.h"
#include "config/CConfigData.h"
#include "config/CConfigDataEnum.h"
#include "config/CConfigManager.h"
#include "config/CConfigModule.h"
#include "core/CQFileConnector.h"
#include "core/CQStandardPathsConnector.h"
#include "remote/CJsonObject.h"
#include "remote/CRemoteDataModule.h"
#include "remote/CRemoteInfo.h"

namespace {

// Stands in for the platform's path lookup, so the config file is read from and written to the
// folder given here and never the user's real data folder.
class FolderPaths : public CQStandardPathsConnector {
 public:
  explicit FolderPaths(QString folder) : folder_(std::move(folder)) {}
  QString appLocalDataLocation() override { return folder_; }

 private:
  QString folder_;
};

// Records only the event types, in the order posted, and drops the arguments. The base method is
// not called, so the tests can compare the whole sequence and nothing is passed on.
class RecordingAnalytics : public CGoogleAnalyticsManager {
 public:
  void postEvent(const int& kType, const QVariantList&) override { events.push_back(kType); }
  std::vector<int> events;
};

// Keeps each period it is given instead of acting on it. A test comparing the whole vector
// therefore checks the number of calls as well as the value.
class RecordingRemoteData : public CRemoteDataModule {
 public:
  RecordingRemoteData() : CRemoteDataModule(nullptr) {}
  void setResyncDataTime(int kSeconds) override { resync.push_back(kSeconds); }
  std::vector<int> resync;
};

// The tests put a file in the temporary folder, or leave it out, then call initialize() and look
// at what reached the recorders, the log and the file. GoogleTest builds a new fixture for each
// test, so each starts with an empty folder and empty recorders.
class ConfigTest : public ::testing::Test {
 protected:
  QString path() const { return folder_.path() + "/config.json"; }
  // Opening with WriteOnly truncates, so a second call in the same test replaces the earlier
  // content. The QFile closes on return, which flushes the bytes before initialize() reads them. A
  // failed ASSERT leaves only this helper, not the calling test.
  void writeConfig(const QByteArray& content) {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing or
  // unparsable file also yields an empty object, so an empty result proves something only together
  // with the successful open.
  QJsonObject readConfig() {
    QFile file(path());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
  }
  // Builds a new manager and module on each call, while info_, remote_ and analytics_ carry over.
  // A test that initializes twice must clear what they recorded. An empty folder argument selects
  // the temporary folder.
  void initialize(const QString& folder = {}) {
    auto manager = std::make_shared<CConfigManager>(
        std::make_shared<CJsonObject>(),
        std::make_shared<FolderPaths>(folder.isEmpty() ? folder_.path() : folder),
        std::make_shared<CQFileConnector>(), std::make_shared<CConfigData>());
    module_ = std::make_shared<CConfigModule>(manager);
    // The collaborators are handed over before initialize(), because the tests expect the start
    // events, the root and the resync period to have reached them by the time it returns.
    module_->setRemoteInfo(info_);
    module_->setRemoteDataModule(remote_);
    module_->setGoogleAnalyticsManager(analytics_);
    module_->initialize();
  }

  // Declared first and so destroyed last: the directory is removed only after the fixture has let
  // go of the module that uses it.
  QTemporaryDir folder_;
  std::shared_ptr<CRemoteInfo> info_ = std::make_shared<CRemoteInfo>();
  std::shared_ptr<RecordingRemoteData> remote_ = std::make_shared<RecordingRemoteData>();
  std::shared_ptr<RecordingAnalytics> analytics_ = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<CConfigModule> module_;
};

TEST_F(ConfigTest, NoFileGivesDefaultsAndStartEventsAndWritesNothing) {
  // The capture has to exist before initialize(), since the expected line is logged during start.
  LogCapture log;
  initialize();
  EXPECT_TRUE(log.has("Config file does not exists:"));
  EXPECT_EQ(analytics_->events,
            (std::vector<int>{CGoogleAnalyticsEnum::TavimoInstall, CGoogleAnalyticsEnum::TavimoUse}));
  EXPECT_EQ(remote_->resync, std::vector<int>{3600});
  EXPECT_TRUE(info_->getApplicationListUrl().contains("/official/"));
  EXPECT_FALSE(QFile::exists(path()));
  EXPECT_EQ(module_->getValue(CConfigDataEnum::ReplaceResyncDataTime), QVariant(qint64(3600)));
}

TEST_F(ConfigTest, TestModeRootAndResyncAreApplied) {
  writeConfig(R"({"isTestMode": true, "replaceResyncDataTime": 600,
                  "replaceDefaultRootUrl": "https://127.0.0.1:8443", "skipTutorialPage": true})");
  LogCapture log;
  initialize();
  EXPECT_TRUE(log.has("Test mode on"));
  EXPECT_EQ(info_->getApplicationListUrl(), "https://127.0.0.1:8443/test/windows/applicationList.json");
  EXPECT_EQ(remote_->resync, std::vector<int>{600});
  // With a config file present only the use event is posted; the install event belongs to a start
  // without one.
  EXPECT_EQ(analytics_->events, std::vector<int>{CGoogleAnalyticsEnum::TavimoUse});
}

// One row of the type check. The name becomes the test's suffix, so it must be unique and
// alphanumeric. The document holds a single member, and type must be the key of that same member,
// or the test would compare a value that was never touched.
struct MismatchCase {
  const char* name;
  const char* document;
  int type;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MismatchCase. Failures then show the case name instead of raw bytes.
void PrintTo(const MismatchCase& c, std::ostream* os) { *os << c.name; }

class ConfigMismatchTest : public ConfigTest, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(ConfigMismatchTest, ValueOfAnotherTypeKeepsTheDefault) {
  writeConfig(GetParam().document);
  LogCapture log;
  initialize();
  EXPECT_EQ(log.count({"W:", "[ CConfigData::setValue ] Type not match"}), 1)
      << log.lines().join('\n').toStdString();
  // The expected value comes from a fresh CConfigData, so the test still holds if a default
  // changes.
  CConfigData defaults;
  EXPECT_EQ(module_->getValue(GetParam().type), defaults.getValue(GetParam().type));
}

// No conversion is accepted, however close: 600.5 is not rounded, "600" is not parsed, 1 is not
// taken as true, and null counts as a mismatch rather than as an absent member.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigMismatchTest,
    ::testing::Values(
        MismatchCase{"resyncFraction", R"({"replaceResyncDataTime": 600.5})",
                     CConfigDataEnum::ReplaceResyncDataTime},
        MismatchCase{"resyncString", R"({"replaceResyncDataTime": "600"})",
                     CConfigDataEnum::ReplaceResyncDataTime},
        MismatchCase{"resyncBool", R"({"replaceResyncDataTime": true})",
                     CConfigDataEnum::ReplaceResyncDataTime},
        MismatchCase{"testModeString", R"({"isTestMode": "true"})", CConfigDataEnum::IsTestMode},
        MismatchCase{"testModeNumber", R"({"isTestMode": 1})", CConfigDataEnum::IsTestMode},
        MismatchCase{"rootNumber", R"({"replaceDefaultRootUrl": 5})",
                     CConfigDataEnum::ReplaceDefaultRootUrl},
        MismatchCase{"rootNull", R"({"replaceDefaultRootUrl": null})",
                     CConfigDataEnum::ReplaceDefaultRootUrl},
        MismatchCase{"tutorialObject", R"({"skipTutorialPage": {}})",
                     CConfigDataEnum::SkipTutorialPage}),
    [](const ::testing::TestParamInfo<MismatchCase>& info) { return std::string(info.param.name); });

TEST_F(ConfigTest, ResyncPeriodOutOfRangeKeeps3600) {
  // The values cover zero, a negative, the first number above the limit and the largest signed
  // 64-bit integer. 2147484 times 1000 no longer fits a signed 32-bit int, whereas 2147483 times
  // 1000 is 2147483000 and does, so the accepted value below pins the other side of the bound.
  for (const char* value : {"0", "-5", "2147484", "9223372036854775807"}) {
    writeConfig(QByteArray(R"({"replaceResyncDataTime": )") + value + "}");
    // The recorder outlives each initialize(), so without this the second round would compare
    // against two entries.
    remote_->resync.clear();
    LogCapture log;
    initialize();
    EXPECT_EQ(remote_->resync, std::vector<int>{3600}) << value;
    EXPECT_TRUE(log.has("replaceResyncDataTime out of range")) << value;
  }
  writeConfig(R"({"replaceResyncDataTime": 2147483})");
  remote_->resync.clear();
  initialize();
  EXPECT_EQ(remote_->resync, std::vector<int>{2147483});
}

TEST_F(ConfigTest, OnlyNonDefaultValuesAreWritten) {
  initialize();
  module_->setValue(CConfigDataEnum::SkipTutorialPage, true);
  // Whole objects are compared, so a default value written alongside would fail the test.
  EXPECT_EQ(readConfig(), (QJsonObject{{"skipTutorialPage", true}}));
  module_->setValue(CConfigDataEnum::ReplaceDefaultRootUrl, QStringLiteral("https://host"));
  EXPECT_EQ(readConfig(),
            (QJsonObject{{"skipTutorialPage", true}, {"replaceDefaultRootUrl", "https://host"}}));
  module_->setValue(CConfigDataEnum::SkipTutorialPage, false);
  // Setting a value back to its default removes its member; the file itself remains and holds an
  // empty object.
  module_->setValue(CConfigDataEnum::ReplaceDefaultRootUrl, QString());
  EXPECT_EQ(readConfig(), QJsonObject());
}

TEST_F(ConfigTest, RefusedValueStillSavesTheFile) {
  initialize();
  // Started after initialize(), so the match can only come from setValue().
  LogCapture log;
  module_->setValue(CConfigDataEnum::ReplaceResyncDataTime, 600);  // an int, not a 64-bit integer
  EXPECT_TRUE(log.has("Type not match"));
  EXPECT_TRUE(QFile::exists(path()));
  EXPECT_EQ(readConfig(), QJsonObject());
  module_->setValue(CConfigDataEnum::ReplaceResyncDataTime, QVariant(qint64(600)));
  EXPECT_EQ(readConfig(), (QJsonObject{{"replaceResyncDataTime", 600}}));
}

TEST_F(ConfigTest, ExtraMembersAreIgnoredAndDroppedAtNextSave) {
  writeConfig(R"({"isTestMode": true, "theme": "dark"})");
  initialize();
  module_->setValue(CConfigDataEnum::SkipTutorialPage, true);
  // The loaded isTestMode survives the save although only another value was set; "theme" was not
  // kept on loading and disappears.
  EXPECT_EQ(readConfig(), (QJsonObject{{"isTestMode", true}, {"skipTutorialPage", true}}));
}

TEST_F(ConfigTest, BrokenFileGivesDefaults) {
  writeConfig(R"({"isTestMode": tru)");
  LogCapture log;
  initialize();
  EXPECT_TRUE(log.has("Failed to parse JSON:"));
  EXPECT_EQ(module_->getValue(CConfigDataEnum::IsTestMode), QVariant(false));
}

TEST_F(ConfigTest, UnknownTypeIsUndefined) {
  initialize();
  LogCapture log;
  EXPECT_FALSE(module_->getValue(7).isValid());
  EXPECT_TRUE(log.has("Invalid data type: 7"));
  module_->setValue(-1, true);
  EXPECT_TRUE(log.has("Invalid data type: -1"));
}

TEST_F(ConfigTest, MissingFolderMakesSaveFailWithWarning) {
  initialize(folder_.path() + "/not-yet");
  LogCapture log;
  module_->setValue(CConfigDataEnum::SkipTutorialPage, true);
  EXPECT_TRUE(log.has("[ CConfigManagerPrivate::saveConfig ] Cannot open config file"));
  // Saving does not create the folder on its own; it only logs the failure.
  EXPECT_FALSE(QDir(folder_.path() + "/not-yet").exists());
}

TEST_F(ConfigTest, SaveReplacesTheFileWhole) {
  // The first content is much longer than what the save leaves. Bytes remaining from it after the
  // shorter text would make the file unparsable and the comparison below fail.
  writeConfig(R"({"isTestMode": true, "replaceDefaultRootUrl": "https://a-rather-long-root.example"})");
  initialize();
  module_->setValue(CConfigDataEnum::ReplaceDefaultRootUrl, QString());
  EXPECT_EQ(readConfig(), (QJsonObject{{"isTestMode", true}}));
  EXPECT_TRUE(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden).contains("config.json"));
  // Hidden files are listed too, so a temporary file left behind by the save would raise the count
  // above one.
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The file is replaced by a new one, not truncated and rewritten in place: a
// hard link taken before the save keeps the previous content.
TEST_F(ConfigTest, SaveReplacesTheFileInsteadOfRewritingIt) {
  writeConfig(R"({"isTestMode": true})");
  initialize();
  // The link has to be taken between loading and saving. Both names then refer to the same file,
  // so a rewrite in place would show skipTutorialPage under the old name as well.
  ASSERT_EQ(::link(QFile::encodeName(path()).constData(),
                   QFile::encodeName(path() + ".old").constData()),
            0);
  module_->setValue(CConfigDataEnum::SkipTutorialPage, true);
  EXPECT_EQ(readConfig(), (QJsonObject{{"isTestMode", true}, {"skipTutorialPage", true}}));
  QFile old(path() + ".old");
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(QJsonDocument::fromJson(old.readAll()).object(), (QJsonObject{{"isTestMode", true}}));
}

}  // namespace
