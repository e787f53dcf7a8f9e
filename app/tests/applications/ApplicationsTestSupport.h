/*
 * Replaces the detector, the runner, the monitor module and the analytics manager with in-memory
 * versions that override the virtual methods of the real classes. A test fills the public tables
 * and fields first, runs the code under test, then reads back the recorded calls. The runner
 * guards its call list with a mutex, so it can be called from worker threads; the other fakes hold
 * no lock and belong to one thread. Records from makeProperties use their name as product code, so
 * an innoEntries entry under that name makes the application count as installed.
 */
#pragma once
// Fakes and helpers shared by the application catalogue tests.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "EventWait.h"
#include "analytics/CGoogleAnalyticsManager.h"
#include "applications/CHyperApplicationDetector.h"
#include "applications/CHyperExecutableRunner.h"
#include "monitor/CMonitorModule.h"
#include "remote/CApplicationBasicProperties.h"

// A detector that answers from a table keyed by the code asked for.
class FakeDetector : public CHyperApplicationDetector {
 public:
  struct Entry {
    QString version;
    QString location;
  };
  QHash<QString, Entry> innoEntries;          // product code -> entry
  QHash<QString, Entry> installShieldEntries;  // InstallShield code -> entry
  QStringList calls;

  // Starts a new detection by clearing the installed flag only. After a miss the version, location
  // and code getters still answer with the previous find.
  void detectByProductCode(const QString& code) override {
    calls << "inno:" + code;
    installed_ = false;
    take(innoEntries, code);
  }
  // Does not clear the installed flag, so a miss here leaves an earlier find by product code
  // standing.
  void detectByInstallShieldProductCode(const QString& code) override {
    calls << "installShield:" + code;
    take(installShieldEntries, code);
  }
  bool isInstalled() override { return installed_; }
  QString getVersion() override { return version_; }
  QString getInstallLocation() override { return location_; }
  QString getProductCode() override { return code_; }

 private:
  void take(const QHash<QString, Entry>& table, const QString& code) {
    const auto found = table.constFind(code);
    if (found == table.constEnd()) return;
    installed_ = true;
    version_ = found->version;
    location_ = found->location;
    code_ = code;
  }
  bool installed_ = false;
  QString version_;
  QString location_;
  QString code_;
};

// A runner that records what it was asked to run and answers a set code.
class FakeRunner : public CHyperExecutableRunner {
 public:
  struct Call {
    QString program;
    QStringList arguments;
  };
  // The answer is read under the lock, but exitCode itself is set without it: set it before
  // anything can run.
  int run(const QString& program, const QStringList& arguments) override {
    QMutexLocker lock(&mutex);
    calls.push_back({program, arguments});
    return exitCode;
  }
  // Goes through run(), so detached starts land in the same call list; the exit code is dropped.
  bool runDetached(const QString& program, const QStringList& arguments) override {
    run(program, arguments);
    return true;
  }
  // Leaves an empty list behind, so the next call returns only what ran since this one.
  std::vector<Call> takeCalls() {
    QMutexLocker lock(&mutex);
    return std::exchange(calls, {});
  }
  size_t callCount() {
    QMutexLocker lock(&mutex);
    return calls.size();
  }
  int exitCode = 0;

 private:
  QMutex mutex;
  std::vector<Call> calls;
};

// The connected model names, as the monitor module would give them.
class FakeMonitorModule : public CMonitorModule {
 public:
  FakeMonitorModule() : CMonitorModule(nullptr, nullptr) {}
  QSet<QString> getConnectedModelNames() override { return names; }
  QSet<QString> names;
};

class FakeAnalytics : public CGoogleAnalyticsManager {
 public:
  struct Event {
    int type;
    QVariantList arguments;
  };
  void postEvent(const int& type, const QVariantList& arguments) override {
    events.push_back({type, arguments});
  }
  std::vector<Event> events;
};

// makeProperties("App") gives App.exe, product code App and latest version 2.0.0, open to all
// monitors.
inline CApplicationBasicProperties makeProperties(const QString& name,
                                                  const QString& latestVersion = "2.0.0") {
  CApplicationBasicProperties p;
  p.name = name;
  p.displayName = name + " display";
  p.description = name + " description";
  p.iconUrl = "https://example.invalid/" + name + ".ico";
  p.exeFileName = name + ".exe";
  p.downloadUrl = "https://127.0.0.1:1/installers/" + name + "/" + name + "Setup.exe";
  p.type = 2;
  p.latestVersion = latestVersion;
  p.isSupportAllMonitors = true;
  p.productCode = name;
  return p;
}
