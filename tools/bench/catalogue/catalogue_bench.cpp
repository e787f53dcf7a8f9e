// Fetches a generated catalogue of 30 applications from the sample server
// (TLS, verification on) the way the program does, and fetches the same
// documents with `curl --parallel` in one run, several rounds each; prints
// both medians and their ratio.
//
//   catalogue_bench [rounds]      (default 7)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "CatalogueServerProcess.h"
#include "core/CEventPumpingWait.h"
#include "core/CQThreadPoolConnector.h"
#include "core/CQTimerConnector.h"
#include "core/CThreadPoolManager.h"
#include "net/CurlTransfer.h"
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

// Goes to the server as the catalogue size and is checked against the fetched list after each
// round, so an incomplete fetch ends the run instead of passing as a fast one.
constexpr int kApplications = 30;

// Builds a new object graph on each call, so no round starts with a list an earlier manager
// already holds. The list fetcher and the explore fetcher share one data fetcher and one JSON
// object. The root URL is set before the manager is handed out, ready for fetchRemoteData.
std::shared_ptr<CRemoteDataManager> makeManager(const QString& root) {
  auto info = std::make_shared<CRemoteInfo>();
  info->setRootUrl(root);
  auto json = std::make_shared<CJsonObject>();
  auto fetcher = std::make_shared<CRemoteDataFetcher>();
  auto manager = std::make_shared<CRemoteDataManager>(
      std::make_shared<CRemoteApplicationListFetcher>(fetcher, json,
                                                      std::make_shared<CApplicationListDataHandler>()),
      std::make_shared<CRemoteApplicationDataFetcherFactory>(
          std::make_shared<CApplicationDataHandler>(),
          std::make_shared<CApplicationSupportMonitorHandler>()),
      std::make_shared<CRemoteExploreContentFetcher>(fetcher, json),
      std::make_shared<CQTimerConnector>(),
      std::make_shared<CThreadPoolManager>(std::make_shared<CQThreadPoolConnector>()),
      std::make_shared<CRemoteApplicationDataFetchTaskFactory>());
  manager->setRemoteInfo(info);
  return manager;
}

// Takes a copy because sorting reorders it. An even count gives the upper of the two middle
// values: six samples give index 3, the fourth smallest. An empty list gives 0.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  CurlGlobal curl;
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type >= QtWarningMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  // Text that is not a number reads as 0 and is raised to 1, as are negative counts, so both loops
  // run at least once.
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

  CatalogueServerProcess server;
  if (!server.start({"--generate", QString::number(kApplications)})) {
    std::fprintf(stderr, "the sample catalogue server did not start\n");
    return 1;
  }
  // Must come before the first fetch, which verifies the server's certificate; curl gets the same
  // CA through --cacert.
  server.trustCa();

  // The program's road, on a global-pool thread as the Controller runs it.
  std::vector<double> ours;
  double first = 0;
  QStringList urls;
  for (int round = 0; round < rounds; ++round) {
    auto manager = makeManager(server.url());
    // Marks where the request log stands before the fetch, so that mid(before) below picks out
    // only the paths this round asked for.
    const int before = static_cast<int>(server.requests().size());
    QElapsedTimer timer;
    timer.start();
    // The time covers the hand-over to the pool thread and back, but not the building of the
    // manager.
    const bool ok = CEventPumpingWait::run([&] { return manager->fetchRemoteData(); });
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!ok || manager->getApplicationBasicPropertiesList().size() != size_t(kApplications)) {
      std::fprintf(stderr, "fetch failed in round %d\n", round);
      return 1;
    }
    // The first round stays out of the median and supplies the URL list for curl. Seven rounds
    // therefore leave six samples in ours.
    if (round == 0) {
      first = ms;
      for (const QString& path : server.requestedPaths().mid(before)) urls << server.url() + path;
    } else {
      ours.push_back(ms);
    }
  }

  // The reference: the same documents with curl --parallel, one process per round.
  QTemporaryFile config;
  if (!config.open()) return 1;
  {
    // The inner block ends the stream, which empties its buffer into the file; the flush after it
    // then hands the file's own buffer to the system. Without both, curl could read a cut-off
    // list.
    QTextStream out(&config);
    for (const QString& url : urls) out << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
  }
  config.flush();
  std::vector<double> reference;
  for (int round = 0; round < rounds; ++round) {
    QProcess curlProcess;
    QElapsedTimer timer;
    timer.start();
    curlProcess.start("curl", {"--silent", "--show-error", "--fail", "--parallel",
                               "--parallel-max", "50", "--cacert", server.caFile(), "--config",
                               config.fileName()});
    // Also false when curl cannot be started. With --fail an HTTP error counts as a failure rather
    // than as a quick download.
    if (!curlProcess.waitForFinished(60000) || curlProcess.exitCode() != 0) {
      std::fprintf(stderr, "curl failed: %s\n", curlProcess.readAllStandardError().constData());
      return 1;
    }
    reference.push_back(timer.nsecsElapsed() / 1e6);
  }

  // A single round leaves ours empty, so the first round's time stands in.
  const double oursMs = median(ours.empty() ? std::vector<double>{first} : ours);
  const double refMs = median(reference);
  std::printf("documents per fetch: %lld (%d applications)\n", static_cast<long long>(urls.size()),
              kApplications);
  std::printf("Tavimo fetchRemoteData, first round:      %8.1f ms\n", first);
  std::printf("Tavimo fetchRemoteData, median of %2d:     %8.1f ms\n",
              static_cast<int>(ours.size()), oursMs);
  std::printf("curl --parallel same documents, median:   %8.1f ms\n", refMs);
  std::printf("ratio (Tavimo / curl --parallel):         %8.2f   (goal: under 1.5)\n",
              refMs > 0 ? oursMs / refMs : 0.0);
  // Later rounds reuse the connections of the first; each curl run starts
  // cold, as the program's hourly resync does. The first round is that case.
  std::printf("ratio, first (cold) round / curl:         %8.2f\n",
              refMs > 0 ? first / refMs : 0.0);
  return 0;
}
