#include "applications/CApplicationInstallTask.h"

#include <QDebug>

#include "applications/CHyperExecutableRunner.h"
#include "applications/CWindowsUninstaller.h"
#include "core/CProgramQuit.h"
#include "core/CQFileConnector.h"

CApplicationInstallTask::CApplicationInstallTask(int index, std::shared_ptr<CQFileConnector> file,
                                                 std::shared_ptr<CHyperExecutableRunner> runner,
                                                 QString program, QStringList arguments)
    : CHyperThreadTask(nullptr),
      index_(index),
      file_(std::move(file)),
      runner_(std::move(runner)),
      program_(std::move(program)),
      arguments_(std::move(arguments)) {}

CApplicationInstallTask::~CApplicationInstallTask() = default;

void CApplicationInstallTask::runTask() {
  const int result = runner_ ? runner_->run(program_, arguments_) : -1;
  // At a quit the installer may still run from its file: it stays.
  if (removeAfterRun_ && file_ && !CProgramQuit::isQuitting() && !file_->remove()) {
    qWarning() << "[ CApplicationInstallTask::runTask ]"
               << "Cannot remove file:" << file_->fileName();
  }
  emit installFinished(index_, result);
}

CApplicationUninstallTask::CApplicationUninstallTask(
    int index, std::shared_ptr<CHyperUninstaller> uninstaller)
    : CHyperThreadTask(nullptr), index_(index), uninstaller_(std::move(uninstaller)) {}

CApplicationUninstallTask::~CApplicationUninstallTask() = default;

void CApplicationUninstallTask::runTask() {
  const int result = uninstaller_ ? uninstaller_->uninstall() : -1;
  emit installFinished(index_, result);
}
