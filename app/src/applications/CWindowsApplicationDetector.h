#pragma once
// The detector over the machine's 32-bit uninstall list: "<code>_is1" (Inno
// Setup), "InstallShield_<code>" and, for a braced GUID upgrade code, the
// related Windows Installer products' "<product>.msq" entries. A key counts
// only when it holds a "DisplayVersion" value. The related-products query
// blocks for up to 10 s. One thread at a time (see CHyperApplicationDetector).

#include <QString>

#include <memory>

#include "applications/CHyperApplicationDetector.h"

class CQSettingConnector;
class CQProcessConnector;
class CWindowsApplicationDetectorPrivate;

class CWindowsApplicationDetector : public CHyperApplicationDetector {
 public:
  CWindowsApplicationDetector(std::shared_ptr<CQSettingConnector> settingConnector,
                              std::shared_ptr<CQProcessConnector> processConnector);
  ~CWindowsApplicationDetector() override;

  void detectByProductCode(const QString& kProductCode) override;
  bool isInstalled() override;
  QString getVersion() override;
  QString getInstallLocation() override;
  QString getProductCode() override;
  void detectByInstallShieldProductCode(const QString& kInstallShieldProductCode) override;

  // The machine-wide 32-bit uninstall list, by its full path.
  static QString uninstallListPath();
  // Whether the code is one braced GUID as a whole (8-4-4-4-12 hex digits).
  static bool isBracedGuid(const QString& kCode);

 private:
  std::unique_ptr<CWindowsApplicationDetectorPrivate> d;
};
