#pragma once
// "applicationInfo.json" <-> CApplicationBasicProperties. Stateless.

#include <memory>

#include "remote/CApplicationBasicProperties.h"

class CJsonObject;

class CApplicationDataHandler {
 public:
  virtual ~CApplicationDataHandler();

  // Fills the record from the object. False (logged) when "type" or
  // "isSupportAllMonitors" is missing or not convertible; the fields read
  // before the failure stay in the record. name and the model sets are
  // never touched.
  bool ParseApplicationBasicPropertiesFromJson(const std::shared_ptr<CJsonObject>& kJsonObject,
                                               CApplicationBasicProperties& kProperties);
  // Writes the cached form of the record: "latestVersion" and "downloadUrl"
  // empty, no "forceUpdateVersion". The object is not cleared first.
  void WriteApplicationBasicPropertiesToJson(const CApplicationBasicProperties& kProperties,
                                             const std::shared_ptr<CJsonObject>& kJsonObject);
};
