// The catalogue record: install status by versions, item status, roles,
// supported models and forced updates.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

#include "ApplicationsTestSupport.h"
#include "LogCapture.h"
#include "applications/CApplicationInfo.h"
#include "applications/CApplicationInfoEnum.h"
#include "core/CQFileConnector.h"
#include "platform/testing/testenv.h"
#include "remote/CApplicationSupportMonitorHandler.h"
#include "remote/CJsonObject.h"

namespace {

// A file connector that counts the files it is asked to open.
class CountingFileConnector : public CQFileConnector {
 public:
  // Notes the name and still passes it on, so the real file is opened and read as usual.
  void setFileName(const QString& name) override {
    names << name;
    CQFileConnector::setFileName(name);
  }
  QStringList names;
};

// The detector and the file connector are shared between the test and the records it makes, so a
// test can change the detector's table after make() and see the effect at the next refresh.
class ApplicationInfoTest : public ::testing::Test {
 protected:
  // The index is the number the record sends with statusUpdated; the JSON object and the monitor
  // handler are new for each record.
  std::shared_ptr<CApplicationInfo> make(const CApplicationBasicProperties& p, int index = 0) {
    return std::make_shared<CApplicationInfo>(index, p, detector, file,
                                              std::make_shared<CJsonObject>(),
                                              std::make_shared<CApplicationSupportMonitorHandler>());
  }
  // Only fills the fake's table. A record learns of it when refreshInstallStatus() runs, and a
  // second call with the same code replaces the entry.
  void install(const QString& code, const QString& version, const QString& location = "/opt/x/") {
    detector->innoEntries.insert(code, {version, location});
  }

  std::shared_ptr<FakeDetector> detector = std::make_shared<FakeDetector>();
  std::shared_ptr<CountingFileConnector> file = std::make_shared<CountingFileConnector>();
};

// One row of the version rule: what is installed, what the catalogue offers, and the two states
// that must follow.
struct VersionCase {
  const char* installed;  // nullptr: not installed
  const char* latest;
  int status;
  int itemStatus;
};

class InstallStatusTest : public ApplicationInfoTest,
                          public ::testing::WithParamInterface<VersionCase> {};

// A null installed version skips install(), so nothing is found; an empty string is an installed
// application without a usable version. The two must give different states.
TEST_P(InstallStatusTest, FollowsTheVersionRule) {
  const VersionCase c = GetParam();
  if (c.installed) install("App", c.installed);
  // An index other than the default 0 shows that the signal carries the record's own index.
  auto info = make(makeProperties("App", c.latest), 4);
  QSignalSpy updated(info.get(), &CApplicationInfo::statusUpdated);
  info->refreshInstallStatus();
  EXPECT_EQ(info->getStatus(), c.status);
  EXPECT_EQ(info->getItemStatus(), c.itemStatus);
  // One refresh sends one signal, although it sets both the status and the item status.
  ASSERT_EQ(updated.count(), 1);
  EXPECT_EQ(updated.at(0).at(0).toInt(), 4);
}

// Parts compare as numbers: 1.2 is older than 1.10 because 2 is less than 10, where a text
// comparison would say the opposite. With equal leading parts the longer version is the newer one,
// so 1.2 has an update to 1.2.0 but 1.2.0 has none to 1.2. An installed version that is empty or
// has no number, such as beta, ranks below 1.0. An empty latest version gives NoLatest, and the
// application can still be opened.
INSTANTIATE_TEST_SUITE_P(
    Versions, InstallStatusTest,
    ::testing::Values(
        VersionCase{nullptr, "2.0.0", CApplicationInfoEnum::NotInstalled, CApplicationInfoEnum::Install},
        VersionCase{"1.9.0", "2.0.0", CApplicationInfoEnum::HasNewVersion, CApplicationInfoEnum::Open},
        VersionCase{"2.0.0", "2.0.0", CApplicationInfoEnum::UpdateToDate, CApplicationInfoEnum::Open},
        VersionCase{"2.1.0", "2.0.0", CApplicationInfoEnum::UpdateToDate, CApplicationInfoEnum::Open},
        VersionCase{"1.2", "1.10", CApplicationInfoEnum::HasNewVersion, CApplicationInfoEnum::Open},
        VersionCase{"1.2.0", "1.2", CApplicationInfoEnum::UpdateToDate, CApplicationInfoEnum::Open},
        VersionCase{"1.2", "1.2.0", CApplicationInfoEnum::HasNewVersion, CApplicationInfoEnum::Open},
        VersionCase{"1.0", "", CApplicationInfoEnum::NoLatest, CApplicationInfoEnum::Open},
        VersionCase{"", "1.0", CApplicationInfoEnum::HasNewVersion, CApplicationInfoEnum::Open},
        VersionCase{"beta", "1.0", CApplicationInfoEnum::HasNewVersion, CApplicationInfoEnum::Open}));

// The order of the two lookups matters because the code that found the entry is later the one used
// for uninstalling.
TEST_F(ApplicationInfoTest, InstallShieldCodeIsAskedOnlyWhenTheProductCodeFindsNothing) {
  auto p = makeProperties("Colour");
  p.installShieldProductCode = "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}";
  detector->installShieldEntries.insert(p.installShieldProductCode, {"3.1.0", "/opt/c/"});
  auto info = make(p);
  info->refreshInstallStatus();
  EXPECT_EQ(detector->calls, QStringList({"inno:Colour", "installShield:" + p.installShieldProductCode}));
  EXPECT_EQ(info->getItemStatus(), CApplicationInfoEnum::Open);
  EXPECT_EQ(info->getUninstallProductCode(), p.installShieldProductCode);
  EXPECT_EQ(info->getCurrentVersion(), "3.1.0");

  // Now both codes have an entry. The product code wins even with the lower version, 3.0.0 against
  // 3.1.0, and the second lookup is not made at all.
  install("Colour", "3.0.0");
  detector->calls.clear();
  info->refreshInstallStatus();
  EXPECT_EQ(detector->calls, QStringList({"inno:Colour"}));
  EXPECT_EQ(info->getUninstallProductCode(), "Colour");
}

// Only the two states follow the removal; version and location stay at their last found values.
// Code that needs to know whether the application is there must ask for the status, not test these
// for being empty.
TEST_F(ApplicationInfoTest, RemovedApplicationKeepsWhatTheLastDetectionFound) {
  install("App", "1.0", "/opt/app/");
  auto info = make(makeProperties("App"));
  info->refreshInstallStatus();
  detector->innoEntries.clear();
  info->refreshInstallStatus();
  EXPECT_EQ(info->getStatus(), CApplicationInfoEnum::NotInstalled);
  EXPECT_EQ(info->getItemStatus(), CApplicationInfoEnum::Install);
  EXPECT_EQ(info->getCurrentVersion(), "1.0");
  EXPECT_EQ(info->getInstallLocation(), "/opt/app/");
}

// The two strings are simply joined, "/opt/app/" and "App.exe", so the install location has to
// bring its own trailing slash.
TEST_F(ApplicationInfoTest, ExecutablePathIsLocationAndNameWithoutSeparator) {
  install("App", "1.0", "/opt/app/");
  auto info = make(makeProperties("App"));
  info->refreshInstallStatus();
  EXPECT_EQ(info->getExecutableFilePath(), "/opt/app/App.exe");
  EXPECT_TRUE(info->getLaunchArguments().isEmpty());
}

// The executable name comes from the catalogue, so a name that could lead out of the install
// folder gives an empty path and a log line. The list covers rooted names, parent steps at the
// start and in the middle, a drive letter, an empty name and a control character.
TEST_F(ApplicationInfoTest, UnsafeExecutableNamesAreRefused) {
  install("App", "1.0", "/opt/app/");
  for (const QString name : {"/bin/sh", "\\Windows\\evil.exe", "..\\up.exe", "bin/../../up",
                             "C:\\x.exe", "", "a\nb"}) {
    auto p = makeProperties("App");
    p.exeFileName = name;
    auto info = make(p);
    info->refreshInstallStatus();
    // Created anew for each name, so every refusal has to write its own line; one from an earlier
    // name cannot satisfy the check.
    LogCapture log;
    EXPECT_EQ(info->getExecutableFilePath(), QString()) << name.toStdString();
    EXPECT_TRUE(log.has("Refused executable file name:")) << name.toStdString();
  }
  auto p = makeProperties("App");
  // A subfolder below the install folder is allowed, and its backslash is passed through
  // unchanged.
  p.exeFileName = "bin\\App.exe";
  auto nested = make(p);
  nested->refreshInstallStatus();
  EXPECT_EQ(nested->getExecutableFilePath(), "/opt/app/bin\\App.exe");
}

// The roles are given as plain numbers, so renumbering the enum breaks this test even when the
// code still compiles.
TEST_F(ApplicationInfoTest, RolesAnswerTheCurrentValues) {
  install("App", "1.9.0");
  auto p = makeProperties("App");
  p.type = 3;
  auto info = make(p);
  info->refreshInstallStatus();
  // Moves the item status from Open to Progress, which is why role 265 expects Progress, while
  // role 262 keeps HasNewVersion from comparing 1.9.0 with 2.0.0.
  info->setDownloadProgress(0.25);
  const std::vector<std::pair<int, QVariant>> expected = {
      {258, QString("App display")}, {259, QString("App description")},
      {260, QString("1.9.0")},       {261, QString("2.0.0")},
      {262, CApplicationInfoEnum::HasNewVersion},
      {263, QString("https://example.invalid/App.ico")},
      {264, 3},                      {265, CApplicationInfoEnum::Progress},
      {266, 0.25},                   {267, true}};
  for (const auto& [role, value] : expected) {
    EXPECT_EQ(info->getListModelRoleValue(role), value) << role;
  }
}

// 257 and 270 lie on either side of the tested roles 258 to 267. Both give an invalid QVariant,
// and the count matches only the line that names role 270.
TEST_F(ApplicationInfoTest, RoleOutsideTheTableIsInvalidWithOneWarning) {
  auto info = make(makeProperties("App"));
  LogCapture log;
  EXPECT_FALSE(info->getListModelRoleValue(270).isValid());
  EXPECT_FALSE(info->getListModelRoleValue(257).isValid());
  EXPECT_EQ(log.count({"CApplicationInfo::getListModelRoleValue", "Role: 270", "not found in hash"}), 1);
}

// Setting progress also changes the item status, yet it sends one signal, so the two calls add up
// to two.
TEST_F(ApplicationInfoTest, WaitingAndProgressEmitOnceEach) {
  auto info = make(makeProperties("App"), 2);
  QSignalSpy updated(info.get(), &CApplicationInfo::statusUpdated);
  info->setWaiting();
  EXPECT_EQ(info->getItemStatus(), CApplicationInfoEnum::Wait);
  info->setDownloadProgress(0.5);
  EXPECT_EQ(info->getItemStatus(), CApplicationInfoEnum::Progress);
  EXPECT_DOUBLE_EQ(info->getDownloadProgress(), 0.5);
  EXPECT_EQ(updated.count(), 2);
}

// One row of the forced update rule; the latest version stays at the 2.0.0 of makeProperties.
struct ForceCase {
  const char* forceVersion;
  const char* installed;
  bool forced;
};

class ForceUpdateTest : public ApplicationInfoTest,
                        public ::testing::WithParamInterface<ForceCase> {};

// The installed version is compared with forceUpdateVersion, not with the latest version.
TEST_P(ForceUpdateTest, ForcesBelowTheForceUpdateVersion) {
  const ForceCase c = GetParam();
  install("App", c.installed);
  auto p = makeProperties("App");
  p.forceUpdateVersion = c.forceVersion;
  auto info = make(p);
  info->refreshInstallStatus();
  EXPECT_EQ(info->getIsForceUpdate(), c.forced);
}

// An empty force version forces nothing, however old the installed one is. The limit itself is not
// forced: 2.0 against 2.0 gives false, 1.9.9 gives true. 1.4.0 has an update to 2.0.0 but is above
// the limit of 1.2.0, so the user may put it off.
INSTANTIATE_TEST_SUITE_P(Versions, ForceUpdateTest,
                         ::testing::Values(ForceCase{"", "0.1", false},
                                           ForceCase{"2.0", "1.9.9", true},
                                           ForceCase{"2.0", "2.0", false},
                                           ForceCase{"1.2.0", "1.4.0", false},
                                           ForceCase{"1.2.0", "1.1", true}));

// Gives the fake entry a real temporary folder as install location, so that the record reads an
// actual supportMonitor.json from disk.
class SupportFileTest : public ApplicationInfoTest {
 protected:
  void SetUp() override {
    // The slash is needed because install locations are joined to file names without a separator.
    location = QString::fromStdString(dir.path()) + "/";
    install("App", "1.0", location);
  }
  // A failed ASSERT_TRUE leaves only this helper; the test that called it goes on, already marked
  // as failed.
  void writeSupportFile(const std::string& content) {
    ASSERT_TRUE(platform::testing::writeFile(dir.file("supportMonitor.json"), content));
  }
  platform::testing::TempDir dir;
  QString location;
};

// Model names are stored in lower case with their spaces kept, and asked for in any case: "KW32U"
// finds "kw32u". That model is in both the installed and the latest list, and the installed one
// wins; kw27q is only in the latest list and KW49W in neither.
TEST_F(SupportFileTest, InstalledModelsComeFromTheInstalledSupportFile) {
  writeSupportFile(R"({"supportMonitor": ["KW32U", "Model-B 27"]})");
  auto p = makeProperties("App");
  p.isSupportAllMonitors = false;
  p.latestSupportMonitors = {"kw27q", "kw32u"};
  auto info = make(p);
  info->refreshInstallStatus();
  EXPECT_EQ(info->getCurrentInstalledSupportMonitors(), QSet<QString>({"kw32u", "model-b 27"}));
  EXPECT_EQ(info->getSupportMonitorStatus("KW32U"), CApplicationInfoEnum::CurrentInstalledSupport);
  EXPECT_EQ(info->getSupportMonitorStatus("kw27q"), CApplicationInfoEnum::LatestSupport);
  EXPECT_EQ(info->getSupportMonitorStatus("KW49W"), CApplicationInfoEnum::NotSupport);
}

// A support file that cannot be used must not wipe out what an earlier refresh read, nor change
// the state of the application.
TEST_F(SupportFileTest, MissingOrMalformedFileKeepsTheSet) {
  writeSupportFile(R"({"supportMonitor": ["KW32U"]})");
  auto p = makeProperties("App");
  p.isSupportAllMonitors = false;
  auto info = make(p);
  info->refreshInstallStatus();
  // Fatal on purpose: if the first read failed, the checks below would have no earlier set to
  // compare with.
  ASSERT_EQ(info->getCurrentInstalledSupportMonitors(), QSet<QString>({"kw32u"}));

  // Three different failures: text that is no JSON, JSON without the key, and the key with a
  // number in place of a list.
  for (const std::string broken : {"{not json", R"({"other": 1})", R"({"supportMonitor": 5})"}) {
    writeSupportFile(broken);
    info->refreshInstallStatus();
    EXPECT_EQ(info->getCurrentInstalledSupportMonitors(), QSet<QString>({"kw32u"})) << broken;
    EXPECT_EQ(info->getItemStatus(), CApplicationInfoEnum::Open);
  }
  // From here on the file is missing rather than malformed, which is the case that also gets a log
  // line.
  std::remove(dir.file("supportMonitor.json").c_str());
  LogCapture log;
  info->refreshInstallStatus();
  EXPECT_TRUE(log.has("Cannot open support monitor file:"));
  EXPECT_EQ(info->getCurrentInstalledSupportMonitors(), QSet<QString>({"kw32u"}));
}

// makeProperties sets isSupportAllMonitors. The empty name list shows that the connector was not
// even asked to open the file, though a readable one is there.
TEST_F(SupportFileTest, AnApplicationForAllMonitorsNeverReadsTheFile) {
  writeSupportFile(R"({"supportMonitor": ["KW32U"]})");
  auto info = make(makeProperties("App"));
  info->refreshInstallStatus();
  EXPECT_TRUE(file->names.isEmpty());
  EXPECT_TRUE(info->getCurrentInstalledSupportMonitors().isEmpty());
}

// The position in the list becomes the index of the record, so the second entry reports 1 in its
// signal. An empty catalogue gives an empty list.
TEST(ApplicationInfoFactoryTest, OneRecordPerEntryIndexedByPosition) {
  auto detector = std::make_shared<FakeDetector>();
  CApplicationInfoFactory factory(detector, std::make_shared<CQFileConnector>(),
                                  std::make_shared<CJsonObject>(),
                                  std::make_shared<CApplicationSupportMonitorHandler>());
  const auto infos = factory.create({makeProperties("A"), makeProperties("B")});
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[1]->getName(), "B");
  QSignalSpy updated(infos[1].get(), &CApplicationInfo::statusUpdated);
  infos[1]->setWaiting();
  EXPECT_EQ(updated.at(0).at(0).toInt(), 1);
  EXPECT_TRUE(detector->calls.isEmpty());  // the factory detects nothing
  EXPECT_TRUE(factory.create({}).empty());
}

}  // namespace
