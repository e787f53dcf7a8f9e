#include "applications/CApplicationInstallArgumentsFactory.h"

#include <QDebug>
#include <QHash>

#include <functional>

#include "applications/CApplicationInfoEnum.h"

namespace {

const QHash<int, std::function<QStringList()>>& argumentTable() {
  static const QHash<int, std::function<QStringList()>> kTable = {
      {CApplicationInfoEnum::NotInstalled, [] { return QStringList(); }},
      {CApplicationInfoEnum::HasNewVersion, [] { return QStringList{QStringLiteral("/VERYSILENT")}; }},
      {CApplicationInfoEnum::UpdateToDate, [] { return QStringList{QStringLiteral("/VERYSILENT")}; }},
  };
  return kTable;
}

}  // namespace

CApplicationInstallArgumentsFactory::~CApplicationInstallArgumentsFactory() = default;

QStringList CApplicationInstallArgumentsFactory::getInstallArguments(const int& installStatus,
                                                                     const QString&) {
  const auto& table = argumentTable();
  const auto found = table.constFind(installStatus);
  if (found == table.constEnd()) {
    qWarning() << "[ CApplicationInstallArgumentsFactory::getInstallArguments ]"
               << "Invalid status:" << installStatus;
    return QStringList();
  }
  return found.value()();
}

QStringList CApplicationInstallArgumentsFactory::getSoftwareUpdateArguments(const QString&) {
  return QStringList{QStringLiteral("/SILENT")};
}

QString CApplicationInstallArgumentsFactory::getInstallProgram(const int&,
                                                               const QString& installerPath) {
  return installerPath;
}

QString CApplicationInstallArgumentsFactory::getSoftwareUpdateProgram(
    const QString& installerPath) {
  return installerPath;
}
