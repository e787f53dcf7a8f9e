#pragma once
// The installer's command line by the application's install status: none
// for a first install, "/VERYSILENT" for an update or a reinstall; the
// program's own update installer gets "/SILENT". Stateless; any thread.

#include <QString>
#include <QStringList>

class CApplicationInstallArgumentsFactory {
 public:
  virtual ~CApplicationInstallArgumentsFactory();

  // A status outside the table gives no arguments and a warning.
  virtual QStringList getInstallArguments(const int& installStatus, const QString& installerPath);
  virtual QStringList getSoftwareUpdateArguments(const QString& installerPath);
  virtual QString getInstallProgram(const int& installStatus, const QString& installerPath);
  virtual QString getSoftwareUpdateProgram(const QString& installerPath);
};
