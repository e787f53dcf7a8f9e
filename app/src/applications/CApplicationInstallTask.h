#pragma once
// The tasks of the install queue (a pool of one thread): running a
// downloaded installer, then deleting it, and running an uninstaller. Each
// ends with installFinished (emitted on the pool thread) carrying the exit
// code, -1 when the program could not be started.

#include <QString>
#include <QStringList>

#include <memory>

#include "core/CHyperThreadTask.h"

class CQFileConnector;
class CHyperExecutableRunner;
class CHyperUninstaller;

class CApplicationInstallTask : public CHyperThreadTask {
  Q_OBJECT

 public:
  // `file` names the downloaded installer (closed); it is removed after the run.
  CApplicationInstallTask(int index, std::shared_ptr<CQFileConnector> file,
                          std::shared_ptr<CHyperExecutableRunner> runner, QString program,
                          QStringList arguments);
  ~CApplicationInstallTask() override;

  void runTask() override;

 signals:
  void installFinished(int kApplicationIndex, int kResult);

 private:
  int index_;
  std::shared_ptr<CQFileConnector> file_;
  std::shared_ptr<CHyperExecutableRunner> runner_;
  QString program_;
  QStringList arguments_;
  bool removeAfterRun_ = true;
};

class CApplicationUninstallTask : public CHyperThreadTask {
  Q_OBJECT

 public:
  CApplicationUninstallTask(int index, std::shared_ptr<CHyperUninstaller> uninstaller);
  ~CApplicationUninstallTask() override;

  void runTask() override;

 signals:
  void installFinished(int kApplicationIndex, int kResult);

 private:
  int index_;
  std::shared_ptr<CHyperUninstaller> uninstaller_;
};
