#pragma once
// Shortens an EDID model name to the name under which the catalogue knows the
// monitor: every " Series" (any letter case) is removed, nothing else changes.
// Stateless; any thread.

#include <QString>

class CMonitorModelNameConverter {
 public:
  virtual ~CMonitorModelNameConverter() = default;
  virtual QString convert(const QString& modelName);
};
