// Installer download benchmark: one large installer from the local sample
// catalogue server, fetched by the program's download task (into memory,
// digest checked, then written) beside `curl -o` of the same file in the
// same run. Prints both throughputs, their ratio, and the peak memory of
// each (the task keeps the whole body in memory until the transfer ends).
//
//   download_bench [size in MB, default 200] [runs, default 3]

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "CatalogueServerProcess.h"
#include "applications/CDownloadTask.h"
#include "core/CQFileConnector.h"
#include "net/CurlTransfer.h"

extern char** environ;

namespace {

// "VmHWM" or "VmRSS" of this process, in KiB.
long statusKiB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field) + 1, nullptr, 10);
  }
  return -1;
}

bool writeInstaller(const QString& path, qint64 bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  std::mt19937_64 random(42);
  std::vector<quint64> block(1 << 17);  // 1 MiB
  for (qint64 written = 0; written < bytes;) {
    for (auto& word : block) word = random();
    const qint64 chunk = std::min<qint64>(bytes - written, block.size() * sizeof(quint64));
    if (file.write(reinterpret_cast<const char*>(block.data()), chunk) != chunk) return false;
    written += chunk;
  }
  return true;
}

struct Run {
  double seconds = 0;
  long peakKiB = 0;
  bool ok = false;
};

// curl's own peak memory: through GNU time when it is there (a plain
// posix_spawn child would report this process's memory from before its exec).
Run curlRun(const QString& url, const QString& ca, const QString& output, const QString& timeFile) {
  const bool timed = QFile::exists("/usr/bin/time");
  std::vector<std::string> args;
  if (timed) args = {"/usr/bin/time", "-f", "%M", "-o", timeFile.toStdString()};
  for (const std::string& a : {std::string("curl"), std::string("-s"), std::string("-f"),
                               std::string("--cacert"), ca.toStdString(), std::string("-o"),
                               output.toStdString(), url.toStdString()}) {
    args.push_back(a);
  }
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  QElapsedTimer clock;
  clock.start();
  pid_t pid = 0;
  Run run;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = clock.nsecsElapsed() / 1e9;
  run.peakKiB = usage.ru_maxrss;
  if (timed) {
    QFile f(timeFile);
    if (f.open(QIODevice::ReadOnly)) run.peakKiB = f.readAll().trimmed().split('\n').last().toLong();
  }
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

Run taskRun(const QString& url, const QString& digest, const QString& output) {
  auto file = std::make_shared<CQFileConnector>();
  file->setFileName(output);
  Run run;
  if (!file->openWriteOnly()) return run;
  CDownloadTask task(url, file, 0, digest);
  QObject::connect(&task, &CDownloadTask::finished, &task,
                   [&run](bool ok, std::shared_ptr<CQFileConnector>, int) { run.ok = ok; },
                   Qt::DirectConnection);
  QElapsedTimer clock;
  clock.start();
  task.run();
  run.seconds = clock.nsecsElapsed() / 1e9;
  run.peakKiB = statusKiB("VmHWM:");
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  CurlGlobal curl;
  const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const qint64 bytes = megabytes * 1000 * 1000;

  QTemporaryDir work;
  const QString installers = work.filePath("installers");
  QDir().mkpath(installers + "/Big");
  const QString source = installers + "/Big/BigSetup.exe";
  if (!writeInstaller(source, bytes)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
    return 1;
  }
  QString digest;
  {
    QFile f(source);
    f.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    digest = QString::fromLatin1(hash.result().toHex());
  }

  CatalogueServerProcess server;
  if (!server.start({"--installers", installers})) {
    std::fprintf(stderr, "the sample catalogue server did not start\n");
    return 1;
  }
  server.trustCa();
  const QString url = server.url() + "/installers/Big/BigSetup.exe";
  const long baseKiB = statusKiB("VmRSS:");

  std::vector<double> taskSeconds, plainSeconds, curlSeconds;
  long taskPeak = 0, curlPeak = 0;
  for (int i = 0; i < runs; ++i) {
    // The three take turns at going first: the run after a 200 MB file was
    // written (and dropped) pays for the memory the system reclaims, so a
    // fixed order would favour whichever comes last. Each output goes as
    // soon as its run has ended.
    Run c, t, p;
    for (int turn = 0; turn < 3; ++turn) {
      switch ((i + turn) % 3) {
        case 0:
          c = curlRun(url, server.caFile(), work.filePath("curl.out"), work.filePath("time.out"));
          QFile::remove(work.filePath("curl.out"));
          break;
        case 1:
          t = taskRun(url, digest, work.filePath("task.out"));
          QFile::remove(work.filePath("task.out"));
          break;
        default:
          p = taskRun(url, QString(), work.filePath("task.out"));
          QFile::remove(work.filePath("task.out"));
          break;
      }
    }
    if (!c.ok || !t.ok || !p.ok) {
      std::fprintf(stderr, "run %d failed (curl %d, task %d, task without digest %d)\n", i, c.ok,
                   t.ok, p.ok);
      return 1;
    }
    curlSeconds.push_back(c.seconds);
    taskSeconds.push_back(t.seconds);
    plainSeconds.push_back(p.seconds);
    curlPeak = std::max(curlPeak, c.peakKiB);
    taskPeak = std::max(taskPeak, t.peakKiB);
  }

  const double mb = static_cast<double>(bytes) / 1e6;
  const double taskRate = mb / median(taskSeconds);
  const double plainRate = mb / median(plainSeconds);
  const double curlRate = mb / median(curlSeconds);
  std::printf("installer download, %lld MB over TLS from 127.0.0.1, median of %d runs\n",
              megabytes, runs);
  std::printf("  download task (digest checked): %8.1f MB/s  (%.2f s)\n", taskRate,
              median(taskSeconds));
  std::printf("  download task (no digest)     : %8.1f MB/s  (%.2f s)\n", plainRate,
              median(plainSeconds));
  std::printf("  curl -o                       : %8.1f MB/s  (%.2f s)\n", curlRate,
              median(curlSeconds));
  std::printf("  throughput ratio task/curl: %.2f with the digest, %.2f without\n",
              taskRate / curlRate, plainRate / curlRate);
  std::printf("  peak memory: task process %ld MiB (%ld MiB before the first download), curl %ld MiB\n",
              taskPeak / 1024, baseKiB / 1024, curlPeak / 1024);
  std::printf("  peak memory ratio task/curl: %.1f (the body is held whole in memory)\n",
              curlPeak > 0 ? static_cast<double>(taskPeak) / static_cast<double>(curlPeak) : 0.0);
  const double overBodyMiB = (static_cast<double>(taskPeak) * 1024.0 - static_cast<double>(bytes)) /
                             (1024.0 * 1024.0);
  std::printf("  goal: ratio with the digest at least 0.80 (%.2f); peak at most the body + 64 MiB "
              "(body + %.0f MiB)\n",
              taskRate / curlRate, overBodyMiB);
  return 0;
}
