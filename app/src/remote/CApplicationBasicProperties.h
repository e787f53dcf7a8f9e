#pragma once
// One catalogue application: its name from "applicationList.json", the
// fields of its "applicationInfo.json" and the models of its
// "supportMonitor.json". A plain value; registered as a metatype because it
// travels in queued signals.

#include <QMetaType>
#include <QSet>
#include <QString>

struct CApplicationBasicProperties {
  QString displayName;  // empty: the record could not be fetched
  QString description;
  QString iconUrl;      // server address, or "file:///" + cached icon path
  QString programFilePath;
  QString exeFileName;
  QString downloadUrl;
  int type = 0;         // CApplicationInfoEnum::Type
  QString latestVersion;
  bool isSupportAllMonitors = false;
  QSet<QString> currentInstalledSupportMonitors;  // lower-cased
  QSet<QString> latestSupportMonitors;            // lower-cased
  QString name;         // folder name on the server and in the cache
  QString installShieldProductCode;
  QString productCode;
  QString forceUpdateVersion;  // optional
  QString sha256;  // optional: SHA-256 of the installer (hex); a download must match it
};

Q_DECLARE_METATYPE(CApplicationBasicProperties)
