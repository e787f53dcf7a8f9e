#pragma once
// One Tavimo program started as a user would, offscreen, with its own home
// and data folders, and its output collected (shared by the end-to-end tests).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>

#include "platform/testing/testenv.h"

namespace tavimo_test {

inline QString tavimoPath() { return QString::fromStdString(platform::testing::binDir()) + "/Tavimo"; }

// Writes the configuration of a Tavimo run in `home`: the catalogue server at
// `url`, past the tutorial. False when it cannot be written.
inline bool configureCatalogue(const QString& home, const QString& url) {
  const QString data = home + "/.local/share/Tavimo";
  QFile config(data + "/config.json");
  return QDir().mkpath(data) && config.open(QIODevice::WriteOnly) &&
         config.write(QJsonDocument(QJsonObject{{"replaceDefaultRootUrl", url},
                                                {"skipTutorialPage", true}})
                          .toJson()) > 0;
}

// One Tavimo process with its output collected.
class TavimoRun {
 public:
  // `program`: another copy of the program (the built one by default).
  explicit TavimoRun(const QString& home, const QStringList& extra = {},
                     const QString& program = tavimoPath()) {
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
    process_.start(program, {});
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

  // The exit code; 1000 when it did not end in time, 2000 when a signal
  // ended it.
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

  bool running() const { return process_.state() != QProcess::NotRunning; }
  qint64 processId() const { return process_.processId(); }

  // Closes the reading end of the program's output pipe, as `Tavimo | head -1`
  // does once it has its line.
  void closeOutput() {
    output_ += QString::fromLocal8Bit(process_.readAll());
    process_.closeReadChannel(QProcess::StandardOutput);
  }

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
