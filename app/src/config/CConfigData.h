#pragma once
// The four settings of "config.json", each with its key, current value and
// default. A value's type never changes: a change must come with a value of
// the same variant type. Main thread only.

#include <QHash>
#include <QString>
#include <QVariant>

struct ConfigEntry {
  QString key;
  QVariant value;
  QVariant defaultValue;
};

class CConfigData {
 public:
  CConfigData();
  virtual ~CConfigData();

  // Empty for a type outside CConfigDataEnum (logged).
  QString getKeyString(int kType);
  // Invalid for a type outside CConfigDataEnum (logged).
  QVariant getValue(int kType);
  // True for a type outside CConfigDataEnum (logged).
  bool isValueEqualsDefault(int kType);
  // Refused (logged "Type not match") unless the variant type matches.
  void setValue(int kType, const QVariant& kValue);

 private:
  QHash<int, ConfigEntry> entries_;
};
