// End to end: the application module as the program builds it, against the
// sample catalogue server (its documents and installers) on a copy of the
// sample desk, with the real installers, Purgent and the desk journal.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <algorithm>
#include <fstream>

#include "ApplicationsTestSupport.h"
#include "CatalogueServerProcess.h"
#include "applications/CApplicationInfo.h"
#include "applications/CApplicationInfoEnum.h"
#include "applications/CApplicationListModel.h"
#include "applications/CApplicationManager.h"
#include "applications/CApplicationModule.h"
#include "core/CModuleFactory.h"
#include "net/CurlTransfer.h"
#include "platform/desk.h"
#include "platform/registry.h"
#include "platform/testing/testenv.h"
#include "remote/CApplicationDataHandler.h"
#include "remote/CApplicationSupportMonitorHandler.h"
#include "remote/CJsonObject.h"

namespace {

using platform::Json;
using E = CApplicationInfoEnum;

// The order fixes the rows: fetchCatalogue() builds the records in this order and row() looks the
// name up here, so GameBoost is row 2 in both. A name added here needs its documents on the
// server.
const QStringList kApplications = {"DisplayTuner", "ColorSense", "GameBoost", "PanelPilot"};
const std::string kList =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// With exceptions switched off, a parse error yields a discarded JSON value instead of throwing.
Json sampleDesk() {
  std::ifstream in(TAVIMO_SOURCE_DIR "/platform/desks/sample.json");
  return Json::parse(in, nullptr, false);
}

// Journal lines of one facility and target (and call, unless empty).
std::vector<Json> journalOf(const std::string& facility, const std::string& target,
                            const std::string& call = "") {
  // The journal is read again at each call, so a result kept from earlier does not grow; ask again
  // after each action. Lines keep the order of the journal.
  std::vector<Json> lines;
  for (const auto& line : platform::readJournal()) {
    if (line["facility"] == facility && line["target"] == target &&
        (call.empty() || line["call"] == call)) {
      lines.push_back(line);
    }
  }
  return lines;
}

// Builds the module through the real factory and replaces only the monitor module. Tests drive it
// through the module's index calls and look at the results in the list model and in the journal.
class ApplicationsEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // If the server does not start, the test body is skipped but TearDown() still runs, with
    // module still null.
    ASSERT_TRUE(server.start());
    // Done before the module exists, so that the first transfer already finds the certificate
    // authority.
    server.trustCa();
    module = CModuleRealFactory::instance().createApplicationModule();
    manager = module->applicationManager();
    model = module->applicationListModel();
    // The connected models of every test here; SupportOfTheConnectedModels depends on them.
    monitors->names = {"KW27Q", "KW32U", "OfficeView 24"};
    module->setMonitorModule(monitors);
  }
  void TearDown() override {
    // Stopping first keeps the wait in module.reset() short. The pointer may be null, after a
    // failed SetUp() or when a test has released the module itself.
    if (module) module->stopAllTasks();
    // The fixture's own reference has to go first, or it would keep the manager alive after the
    // module.
    manager.reset();
    module.reset();  // the pools wait for what still runs
  }

  // The catalogue as the catalogue client would hand it over.
  std::vector<CApplicationBasicProperties> fetchCatalogue() {
    std::vector<CApplicationBasicProperties> records;
    for (const QString& name : kApplications) {
      CApplicationBasicProperties record;
      record.name = name;
      auto json = std::make_shared<CJsonObject>();
      EXPECT_TRUE(json->parseFromText(fetch("/official/windows/" + name + "/applicationInfo.json")));
      EXPECT_TRUE(CApplicationDataHandler().ParseApplicationBasicPropertiesFromJson(json, record));
      // The list of models is fetched only for an application that is limited to certain monitors;
      // for the others latestSupportMonitors stays as it was.
      if (!record.isSupportAllMonitors) {
        json->parseFromText(fetch("/official/windows/" + name + "/supportMonitor.json"));
        CApplicationSupportMonitorHandler().parseSupportMonitorsFromJson(json,
                                                                         record.latestSupportMonitors);
      }
      records.push_back(record);
    }
    return records;
  }
  // The path is appended directly to the server's URL, so it has to start with a slash.
  QByteArray fetch(const QString& path) {
    CurlTransferRequest request;
    request.url = (server.url() + path).toUtf8();
    return performCurlTransfer(request).body;
  }
  // Needs catalogue to be filled. The records are handed over first and turned into application
  // infos second; remote tells the module whether they came from the server or from the cache, and
  // a cached catalogue holds downloads back.
  void loadCatalogue(bool remote = true) {
    module->setApplicationBasicPropertiesList(catalogue, remote);
    module->createApplicationInfos();
    ASSERT_EQ(manager->getApplicationCount(), kApplications.size());
  }
  // Gives -1 for a name that is not in kApplications.
  int row(const QString& name) const { return kApplications.indexOf(name); }
  // Reads through the model and not from the record, so the tests see what a view would show.
  int itemStatus(const QString& name) {
    return model->data(model->index(row(name), 0), E::ItemStatusRole).toInt();
  }
  int status(const QString& name) {
    return model->data(model->index(row(name), 0), E::StatusRole).toInt();
  }
  QString currentVersion(const QString& name) {
    return model->data(model->index(row(name), 0), E::CurrentVersionRole).toString();
  }
  // Asks for the download and waits until the row has settled again.
  bool installAndWait(const QString& name) {
    // Open and Install both count as settled, and the row is in one of them before the request
    // too. The wait therefore relies on the request moving the row on before it returns. A true
    // result says only that the work has ended, not that it succeeded: callers check the item
    // status themselves.
    module->downloadApplicationByIndex(row(name));
    return waitFor([&] {
      const int item = itemStatus(name);
      return item == E::Open || item == E::Install;
    }, 30000);
  }
  // Faults are keyed by request path, for GameBoost "/installers/GameBoost/GameBoostSetup.exe", so
  // the catalogue documents are still served normally.
  void setServerFault(const QString& application, const QJsonObject& fault) {
    server.setFaults(QJsonObject{
        {"/installers/" + application + "/" + application + "Setup.exe", fault}});
  }

  // Members are destroyed in reverse order, so the desk and the server outlive whatever module is
  // left.
  CatalogueServerProcess server;
  platform::testing::ScopedDesk desk{sampleDesk()};
  std::shared_ptr<FakeMonitorModule> monitors = std::make_shared<FakeMonitorModule>();
  std::shared_ptr<CApplicationModule> module;
  std::shared_ptr<CApplicationManager> manager;
  // Obtained from the module and not owned here; do not use it once the module has been reset.
  CApplicationListModel* model = nullptr;
  std::vector<CApplicationBasicProperties> catalogue;
};

// One long run on a single desk, because each stage starts from the state that the one before it
// left.
TEST_F(ApplicationsEndToEndTest, InstallOpenUpdateAndRemove) {
  catalogue = fetchCatalogue();
  loadCatalogue();
  // The sample desk starts with one application missing, one outdated and one current.
  EXPECT_EQ(itemStatus("GameBoost"), E::Install);
  EXPECT_EQ(status("DisplayTuner"), E::HasNewVersion);
  EXPECT_EQ(status("ColorSense"), E::UpdateToDate);

  // Install: downloaded with progress, the installer runs with no arguments.
  QList<double> progress;
  // dataChanged also comes for other changes, so only signals that find the row in the Progress
  // state are collected.
  QObject::connect(model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& index) {
    if (index.row() == row("GameBoost") &&
        model->data(index, E::ItemStatusRole).toInt() == E::Progress) {
      progress << model->data(index, E::DownloadProgressRole).toDouble();
    }
  });
  ASSERT_TRUE(installAndWait("GameBoost"));
  EXPECT_EQ(itemStatus("GameBoost"), E::Open);
  EXPECT_EQ(status("GameBoost"), E::UpdateToDate);
  EXPECT_EQ(currentVersion("GameBoost"), "1.4.0");
  ASSERT_FALSE(progress.isEmpty());
  // The full value must be reported while the row is still in Progress, before it moves on to the
  // installer.
  EXPECT_DOUBLE_EQ(progress.last(), 1.0);
  auto runs = journalOf("installer", "GameBoost", "run");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["detail"]["argv"], Json::array());
  EXPECT_EQ(module->getApplicationForceUpdateStatus(row("GameBoost")), E::NoNeedUpdate);

  // Open: the installed program starts from its install folder.
  module->openApplicationByIndex(row("GameBoost"));
  ASSERT_TRUE(waitFor([&] { return !journalOf("application", "GameBoost").empty(); }));
  // Kept for the removal stage below, which checks that this folder is gone.
  const QString location = manager->applicationAt(row("GameBoost"))->getInstallLocation();
  // Both sides are resolved to canonical paths, so symbolic links or a trailing slash do not make
  // the same folder look different.
  EXPECT_EQ(QDir(QString::fromStdString(
                     journalOf("application", "GameBoost")[0]["detail"]["cwd"].get<std::string>()))
                .canonicalPath(),
            QDir(location).canonicalPath());

  // Update: the installed DisplayTuner 1.9.0 gets 2.0.0 silently.
  ASSERT_TRUE(installAndWait("DisplayTuner"));
  runs = journalOf("installer", "DisplayTuner", "run");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["detail"]["argv"], Json::array({"/VERYSILENT"}));
  EXPECT_EQ(currentVersion("DisplayTuner"), "2.0.0");
  EXPECT_EQ(status("DisplayTuner"), E::UpdateToDate);
  // Each download had a folder of its own; the installers are gone after their run.
  const QString gameBoostSetup =
      QString::fromStdString(journalOf("installer", "GameBoost", "run")[0]["detail"]["program"].get<std::string>());
  const QString tunerSetup = QString::fromStdString(runs[0]["detail"]["program"].get<std::string>());
  EXPECT_NE(QFileInfo(gameBoostSetup).path(), QFileInfo(tunerSetup).path());
  EXPECT_EQ(QFileInfo(tunerSetup).fileName(), "DisplayTunerSetup.exe");
  EXPECT_FALSE(QFile::exists(gameBoostSetup));
  EXPECT_FALSE(QFile::exists(tunerSetup));

  // Remove: Purgent gets the code the entry was found under.
  module->uninstallApplicationByIndex(row("GameBoost"));
  // Checked without waiting: the row has to show Wait by the time the call returns.
  EXPECT_EQ(itemStatus("GameBoost"), E::Wait);
  ASSERT_TRUE(waitFor([&] { return itemStatus("GameBoost") == E::Install; }, 20000));
  auto removals = journalOf("uninstaller", "GameBoost");
  ASSERT_EQ(removals.size(), 1u);
  EXPECT_EQ(removals[0]["outcome"], "removed");
  EXPECT_FALSE(QDir(location).exists());

  module->uninstallApplicationByIndex(row("ColorSense"));
  ASSERT_TRUE(waitFor([&] { return itemStatus("ColorSense") == E::Install; }, 20000));
  // ColorSense was found under its InstallShield code, so the journal names that code as the
  // target, while the registry entry removed has the "InstallShield_" prefix.
  removals = journalOf("uninstaller", "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}");
  ASSERT_EQ(removals.size(), 1u);
  EXPECT_EQ(removals[0]["detail"]["entry"],
            "InstallShield_{3F2504E0-4F89-11D3-9A0C-0305E82C3301}");
}

// Tells a failed installer from a failed download: the row returns to Install in both cases, but
// only a failed download sends the signal and enters the retry set.
TEST_F(ApplicationsEndToEndTest, InstallerThatFailsLeavesTheRowToInstall) {
  // The exit code has to be on the desk before the installer starts.
  ASSERT_TRUE(platform::editDesk([](Json& d) {
    d["sampleInstallers"]["GameBoost"] = {{"exitCode", 5}};
    return true;
  }));
  catalogue = fetchCatalogue();
  loadCatalogue();
  QSignalSpy failed(module.get(), &CApplicationModule::applicationDownloadFailed);
  ASSERT_TRUE(installAndWait("GameBoost"));
  const auto runs = journalOf("installer", "GameBoost", "run");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["detail"]["exitCode"], 5);
  EXPECT_EQ(itemStatus("GameBoost"), E::Install);
  EXPECT_EQ(failed.count(), 0);  // the download itself went well
  // A retry would fetch the same installer again, so the name is not kept as pending.
  EXPECT_TRUE(manager->pendingDownloadNames().isEmpty());
}

// The install queue runs one installer at a time, in the order of the downloads.
TEST_F(ApplicationsEndToEndTest, InstallersNeverRunAtTheSameTime) {
  // At 400 ms each, two installers started together would overlap clearly and give the order run,
  // run, done, done.
  ASSERT_TRUE(platform::editDesk([](Json& d) {
    d["sampleInstallers"]["GameBoost"] = {{"durationMs", 400}};
    d["sampleInstallers"]["PanelPilot"] = {{"durationMs", 400}};
    return true;
  }));
  catalogue = fetchCatalogue();
  loadCatalogue();
  module->downloadApplicationByIndex(row("GameBoost"));
  module->downloadApplicationByIndex(row("PanelPilot"));
  ASSERT_TRUE(waitFor([&] {
    return itemStatus("GameBoost") == E::Open && itemStatus("PanelPilot") == E::Open;
  }, 30000));
  std::vector<std::pair<int64_t, std::string>> events;  // (time, "run"/"done")
  for (const std::string application : {"GameBoost", "PanelPilot"}) {
    for (const auto& line : journalOf("installer", application)) {
      events.emplace_back(line["t"].get<int64_t>(), line["call"].get<std::string>());
    }
  }
  // Pairs sort by time and then by text. As "done" comes before "run", an installer that starts in
  // the same tick in which the other ended still counts as running after it.
  std::sort(events.begin(), events.end());
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].second, "run");
  EXPECT_EQ(events[1].second, "done");
  EXPECT_EQ(events[2].second, "run");
  EXPECT_EQ(events[3].second, "done");
}

// One connected model that is supported is enough for a yes; the others may be unsupported.
TEST_F(ApplicationsEndToEndTest, SupportOfTheConnectedModels) {
  catalogue = fetchCatalogue();
  loadCatalogue();
  EXPECT_TRUE(module->getIsApplicationSupportMonitorConnected(row("DisplayTuner")));
  EXPECT_TRUE(module->getIsApplicationSupportMonitorConnected(row("ColorSense")));
  EXPECT_TRUE(module->getIsApplicationSupportMonitorConnected(row("GameBoost")));
  // Supports none of the connected models: the page asks before installing.
  EXPECT_FALSE(module->getIsApplicationSupportMonitorConnected(row("PanelPilot")));
  // KW49W is not connected but is on PanelPilot's list, so the status of a single model can be
  // LatestSupport while the question about the connected ones gets a no.
  EXPECT_EQ(module->getApplicationSupportMonitorStatusByIndex(row("PanelPilot"), "KW49W"),
            E::LatestSupport);
}

// The name becomes part of the test name; fault is the JSON text handed to the server.
struct FaultCase {
  const char* name;
  const char* fault;
};

class ApplicationsFaultTest : public ApplicationsEndToEndTest,
                              public ::testing::WithParamInterface<FaultCase> {};

// A bad answer never reaches the installer: the application waits in the
// retry set, the lost-connection popup is asked for, and a retry installs it.
TEST_P(ApplicationsFaultTest, InstallerIsNotRunAndTheRetryInstallsIt) {
  catalogue = fetchCatalogue();
  loadCatalogue();
  // Set after the catalogue was fetched, and only for the installer's path, so nothing but the
  // download goes wrong.
  setServerFault("GameBoost", QJsonDocument::fromJson(QByteArray(GetParam().fault)).object());
  QSignalSpy failed(module.get(), &CApplicationModule::applicationDownloadFailed);
  ASSERT_TRUE(installAndWait("GameBoost"));
  // One failed download asks for the popup once.
  EXPECT_EQ(failed.count(), 1);
  EXPECT_EQ(itemStatus("GameBoost"), E::Install);
  EXPECT_TRUE(journalOf("installer", "GameBoost", "run").empty());
  EXPECT_EQ(manager->pendingDownloadNames(), QSet<QString>{"GameBoost"});

  // An empty object lifts the fault, so the retry receives the whole installer.
  server.setFaults(QJsonObject{});
  module->restartDownloadApplications();
  ASSERT_TRUE(waitFor([&] { return itemStatus("GameBoost") == E::Open; }, 30000));
  // The journal covers both attempts, so a count of one proves that the run belongs to the retry.
  EXPECT_EQ(journalOf("installer", "GameBoost", "run").size(), 1u);
}

// GoogleTest finds this overload through the namespace of FaultCase and prints the name in place
// of the raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
// GoogleTest accepts only letters, digits and underscores in these names, so the cases must be
// named without spaces or dashes.
std::string faultName(const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Answers, ApplicationsFaultTest,
    ::testing::Values(FaultCase{"NotFound", R"({"status": 404})"},
                      FaultCase{"Truncated", R"({"truncate": 300})"},
                      // Without a length the cut goes unnoticed by the transfer:
                      // only the catalogue's digest catches it.
                      FaultCase{"TruncatedWithoutLength", R"({"truncate": 300, "noContentLength": true})"}),
    faultName);

// The server sends the intact installer here, so the comparison with the catalogue's digest is the
// only thing that can stop it.
TEST_F(ApplicationsEndToEndTest, DigestThatDoesNotMatchIsRefused) {
  catalogue = fetchCatalogue();
  // Must be changed before loadCatalogue() hands the records to the module.
  catalogue[static_cast<size_t>(row("GameBoost"))].sha256 = QString(64, QLatin1Char('0'));
  loadCatalogue();
  ASSERT_TRUE(installAndWait("GameBoost"));
  EXPECT_EQ(itemStatus("GameBoost"), E::Install);
  EXPECT_TRUE(journalOf("installer", "GameBoost", "run").empty());
}

TEST_F(ApplicationsEndToEndTest, DownloadWhileTheCatalogueCameFromTheCacheWaitsForARetry) {
  catalogue = fetchCatalogue();
  loadCatalogue(/*remote=*/false);
  QSignalSpy failed(module.get(), &CApplicationModule::applicationDownloadFailed);
  module->downloadApplicationByIndex(row("GameBoost"));
  // No wait is needed: the request is turned down within the call, and the server sees no request
  // for an installer.
  EXPECT_EQ(failed.count(), 1);
  EXPECT_EQ(itemStatus("GameBoost"), E::Install);
  EXPECT_TRUE(server.requestedPaths().filter("/installers/").isEmpty());
  // The connection is back: the catalogue comes from the server again.
  loadCatalogue(/*remote=*/true);
  // The rebuilt catalogue has new records, so this works only because the pending name outlives
  // the rebuild.
  module->restartDownloadApplications();
  ASSERT_TRUE(waitFor([&] { return itemStatus("GameBoost") == E::Open; }, 30000));
}

// Quitting must not have to wait until a stalled server answers.
TEST_F(ApplicationsEndToEndTest, QuittingDuringADownloadStopsItAtOnce) {
  catalogue = fetchCatalogue();
  loadCatalogue();
  setServerFault("GameBoost", QJsonObject{{"stall", 25}});
  module->downloadApplicationByIndex(row("GameBoost"));
  // Waits until the request has reached the server, so that the stop hits a transfer under way and
  // not one still queued.
  ASSERT_TRUE(waitFor([&] { return !server.requestedPaths().filter("/installers/").isEmpty(); }));
  QElapsedTimer clock;
  clock.start();
  module->stopAllTasks();
  ASSERT_TRUE(waitFor([&] { return itemStatus("GameBoost") == E::Install; }, 10000));
  // Released here and not in TearDown(), so that the time the pools need to finish is part of the
  // measurement.
  manager.reset();
  module.reset();
  // Covers the stop, the settling of the row and the release together; this is stricter than the
  // 10 seconds that the wait alone would allow.
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_TRUE(journalOf("installer", "GameBoost", "run").empty());
}

TEST_F(ApplicationsEndToEndTest, ModelResetsWhenTheCatalogueIsRebuilt) {
  catalogue = fetchCatalogue();
  // The spy is in place before the first load, so the two loads must give exactly two resets, and
  // the rows must be replaced, not appended.
  QSignalSpy reset(model, &QAbstractItemModel::modelReset);
  loadCatalogue();
  loadCatalogue();
  EXPECT_EQ(reset.count(), 2);
  EXPECT_EQ(model->rowCount(), kApplications.size());
}

}  // namespace
