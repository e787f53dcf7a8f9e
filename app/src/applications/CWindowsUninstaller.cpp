#include "applications/CWindowsUninstaller.h"

#include <QStringList>

#include "applications/CHyperExecutableRunner.h"
#include "platform/process.h"

CWindowsUninstaller::CWindowsUninstaller(const QString& productCode,
                                         std::shared_ptr<CHyperExecutableRunner> runner)
    : productCode_(productCode), runner_(std::move(runner)) {}

QString CWindowsUninstaller::uninstallerProgram() {
  return QString::fromStdString(platform::process::executableDirectory()) +
         QStringLiteral("/Purgent.exe");
}

int CWindowsUninstaller::uninstall() {
  if (!runner_) return -1;
  return runner_->run(uninstallerProgram(), QStringList{productCode_});
}

CWindowsUninstallerFactory::CWindowsUninstallerFactory(
    std::shared_ptr<CHyperExecutableRunner> runner)
    : runner_(std::move(runner)) {
  setters_.insert(QStringLiteral("productCode"),
                  [this](const QVariant& value) { productCode_ = value.toString(); });
}

std::shared_ptr<CHyperUninstaller> CWindowsUninstallerFactory::create() {
  return std::make_shared<CWindowsUninstaller>(productCode_, runner_);
}

void CWindowsUninstallerFactory::setProperty(const QString& name, const QVariant& value) {
  const auto found = setters_.constFind(name);
  if (found != setters_.constEnd()) found.value()(value);
}
