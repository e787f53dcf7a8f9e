#pragma once
// One Tavimo program started as a user would, offscreen, with its own home
// and data folders, and its output collected (shared by the end-to-end tests).
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>

#include "platform/testing/testenv.h"

namespace tavimo_test {

inline QString tavimoPath() { return QString::fromStdString(platform::testing::binDir()) + "/Tavimo"; }

// One Tavimo process with its output collected.
class TavimoRun {
 public:
  explicit TavimoRun(const QString& home, const QStringList& extra = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", home);
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    environment.insert("XDG_CACHE_HOME", home + "/.cache");
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    for (const QString& assignment : extra) {  // may replace any of the above
      environment.insert(assignment.section('=', 0, 0), assignment.section('=', 1));
    }
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(tavimoPath(), {});
  }
  ~TavimoRun() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  bool waitForOutput(const QString& text, int timeoutMs = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!output_.contains(text)) {
      if (clock.elapsed() > timeoutMs) return false;
      if (process_.state() == QProcess::NotRunning) {
        output_ += QString::fromLocal8Bit(process_.readAll());
        return output_.contains(text);
      }
      process_.waitForReadyRead(100);
      output_ += QString::fromLocal8Bit(process_.readAll());
    }
    return true;
  }

  int waitForExit(int timeoutMs = 15000) {
    if (!process_.waitForFinished(timeoutMs)) return 1000;
    output_ += QString::fromLocal8Bit(process_.readAll());
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : 2000;
  }

  // Collects what the program has written so far (so that its pipe never fills).
  void drain() {
    process_.waitForReadyRead(0);
    output_ += QString::fromLocal8Bit(process_.readAll());
  }

  // Writes to the program's standard input.
  void send(const QByteArray& data) {
    process_.write(data);
    process_.waitForBytesWritten(1000);
  }

  bool running() const { return process_.state() != QProcess::NotRunning; }

  void signal(int number) { ::kill(static_cast<pid_t>(process_.processId()), number); }

  void crash() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
    process_.waitForFinished(5000);
  }

  const QString& output() const { return output_; }

 private:
  QProcess process_;
  QString output_;
};

}  // namespace tavimo_test
