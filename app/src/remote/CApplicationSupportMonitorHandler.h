#pragma once
// "supportMonitor.json" -> the set of lower-cased model names. Stateless.

#include <QSet>
#include <QString>

#include <memory>

class CJsonObject;

class CApplicationSupportMonitorHandler {
 public:
  virtual ~CApplicationSupportMonitorHandler() = default;

  // Empties the set, then fills it from "supportMonitor". False (logged) when
  // the key is missing or not an array; an empty array gives true.
  virtual bool parseSupportMonitorsFromJson(const std::shared_ptr<CJsonObject>& kJsonObject,
                                            QSet<QString>& kSupportMonitors);
};
