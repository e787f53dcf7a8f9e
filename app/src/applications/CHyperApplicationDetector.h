#pragma once
// Tells whether a catalogue application is installed, and in which version,
// folder and under which product code. One detection, then its reads: the
// results describe the last detection that found the application and are
// meaningful only while isInstalled() is true. Not thread-safe: callers
// serialise detections (CApplicationManager does).

#include <QString>

class CHyperApplicationDetector {
 public:
  // Resets "installed", then looks for the Inno Setup entry of the code.
  virtual void detectByProductCode(const QString& kProductCode) = 0;
  virtual bool isInstalled() = 0;
  virtual QString getVersion() = 0;
  virtual QString getInstallLocation() = 0;
  // The code under which the entry was found (handed to the uninstaller).
  virtual QString getProductCode() = 0;
  // Looks for the InstallShield entry, then for related Windows Installer
  // products; does not reset "installed".
  virtual void detectByInstallShieldProductCode(const QString& kInstallShieldProductCode) = 0;
  virtual ~CHyperApplicationDetector() = default;
};
