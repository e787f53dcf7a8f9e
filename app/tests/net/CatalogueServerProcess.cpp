/*
 * Runs the Python catalogue server as a child process and exchanges files with it in a state
 * directory of its own. start() waits for server.json, which supplies the URL and the CA; faults
 * go out through faults.json, and requests are read back from requests.log. trustCa() needs a
 * successful start() first, because it exports the CA found there. The destructor stops the child
 * before it restores the environment and deletes the directory.
 */
#include "CatalogueServerProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

#ifndef CATALOGUE_SERVER_SCRIPT
#error "CATALOGUE_SERVER_SCRIPT must name tools/catalogue_server.py"
#endif

namespace {
// Together with the process id this gives each object its own directory, even within one test
// program.
int g_counter = 0;

bool waitExit(int pid, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    // ECHILD means there is no such child left to wait for, so it counts as exited.
    if (r == pid || (r < 0 && errno == ECHILD)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}
}  // namespace

CatalogueServerProcess::CatalogueServerProcess() {
  const QString base = QDir::tempPath();
  stateDir_ = QStringLiteral("%1/catalogue-server-%2-%3")
                  .arg(base)
                  .arg(static_cast<int>(::getpid()))
                  .arg(++g_counter);
}

CatalogueServerProcess::~CatalogueServerProcess() {
  stop();
  if (setCa_) {
    // A variable that was unset before is removed again, not left behind as an empty one.
    if (hadCa_) {
      qputenv("TAVIMO_EXTRA_CA", previousCa_);
    } else {
      qunsetenv("TAVIMO_EXTRA_CA");
    }
  }
  QDir(stateDir_).removeRecursively();
}

bool CatalogueServerProcess::start(const QStringList& extraArguments) {
  QDir().mkpath(stateDir_);
  // A file left from an earlier start would be taken for the new server being ready.
  QFile::remove(stateDir_ + "/server.json");
  // --exit-with: a test process killed by its time-out leaves no server behind.
  std::vector<QByteArray> args = {"python3", CATALOGUE_SERVER_SCRIPT, "--state-dir",
                                  stateDir_.toLocal8Bit(), "--exit-with",
                                  QByteArray::number(static_cast<int>(::getpid()))};
  for (const QString& a : extraArguments) args.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  // The pointers refer to the buffers in args, so args must not change until the spawn is done.
  for (QByteArray& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const QByteArray out = (stateDir_ + "/server.out").toLocal8Bit();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_APPEND,
                                   0600);
  // Actions run in order: output is already redirected here, so errors go to the same file.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  pid_ = pid;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    QFile ready(stateDir_ + "/server.json");
    if (ready.open(QIODevice::ReadOnly)) {
      const QJsonObject info = QJsonDocument::fromJson(ready.readAll()).object();
      // A file that is still being written does not parse and gives an empty object, so the loop
      // tries again.
      if (!info.isEmpty()) {
        url_ = info.value("url").toString();
        ca_ = info.value("ca").toString();
        return true;
      }
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid has reaped the child, so its id may be reused and stop() must not signal it.
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  stop();
  return false;
}

void CatalogueServerProcess::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (!waitExit(pid_, 5000)) {
    kill(pid_, SIGKILL);
    waitExit(pid_, 5000);
  }
  pid_ = -1;
}

void CatalogueServerProcess::setFaults(const QJsonObject& faults) {
  const QString path = stateDir_ + "/faults.json";
  // Renaming a finished file over the old one means a reader sees either the old faults or the new
  // ones, not half of them.
  QFile file(path + ".tmp");
  if (file.open(QIODevice::WriteOnly)) {
    file.write(QJsonDocument(faults).toJson());
    file.close();
    ::rename(QFile::encodeName(path + ".tmp").constData(), QFile::encodeName(path).constData());
  }
}

std::vector<QJsonObject> CatalogueServerProcess::requests() const {
  std::vector<QJsonObject> result;
  QFile file(stateDir_ + "/requests.log");
  if (!file.open(QIODevice::ReadOnly)) return result;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.trimmed().isEmpty()) continue;
    result.push_back(QJsonDocument::fromJson(line).object());
  }
  return result;
}

QStringList CatalogueServerProcess::requestedPaths() const {
  QStringList paths;
  for (const QJsonObject& r : requests()) paths << r.value("path").toString();
  return paths;
}

void CatalogueServerProcess::trustCa() {
  // Only the first call saves the old value; a later one would save our own.
  if (!setCa_) {
    hadCa_ = qEnvironmentVariableIsSet("TAVIMO_EXTRA_CA");
    previousCa_ = qgetenv("TAVIMO_EXTRA_CA");
    setCa_ = true;
  }
  qputenv("TAVIMO_EXTRA_CA", ca_.toLocal8Bit());
}
