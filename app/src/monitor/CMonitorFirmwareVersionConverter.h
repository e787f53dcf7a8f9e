#pragma once
// Turns the raw value of the firmware-level VCP feature (0xC9) into the version
// text the program shows: "-" for models that show no version or for a raw 0,
// else a prefix letter and at least three digits ("M015", "V015").
// Stateless (reads the constant product table only); any thread.

#include <QString>
#include <QStringList>

class CMonitorFirmwareVersionConverter {
 public:
  virtual ~CMonitorFirmwareVersionConverter() = default;
  // raw: current value of VCP 0xC9; modelName: the name after the
  // model-name converter.
  virtual QString convert(int raw, const QString& modelName);
};

// The maker's product data the converter works from, in one place.
struct CMonitorFirmwareProductData {
  QStringList unversionedModels;  // no firmware version shown
  QStringList vPrefixModels;      // version text begins with "V"
  QString decimalCodedModel;      // firmware byte holds two decimal digits
};
const CMonitorFirmwareProductData& monitorFirmwareProductData();
