/*
 * Copies an application record between a JSON object and CApplicationBasicProperties, one key per
 * field. Parsing needs a usable type and isSupportAllMonitors and reports failure through its
 * return value, while writing returns nothing. The two directions are not symmetric: writing
 * blanks some fields and omits others. Neither touches the name or the monitor sets.
 */
#include "remote/CApplicationDataHandler.h"

#include <QDebug>
#include <QVariant>

#include "remote/CJsonObject.h"

namespace {

// Lists what to reject, so strings, numbers and booleans pass; a missing key arrives as an invalid
// QVariant, which is UnknownType.
bool isScalar(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QVariantHash:
    case QMetaType::Nullptr:
    case QMetaType::UnknownType:
      return false;
    default:
      return true;
  }
}

}  // namespace

CApplicationDataHandler::~CApplicationDataHandler() = default;

// False can come after the strings above the failed check were already overwritten, so kProperties
// is then only partly filled.
bool CApplicationDataHandler::ParseApplicationBasicPropertiesFromJson(
    const std::shared_ptr<CJsonObject>& kJsonObject, CApplicationBasicProperties& kProperties) {
  if (!kJsonObject) return false;
  CJsonObject& json = *kJsonObject;
  kProperties.displayName = json.getString({"displayName"});
  kProperties.description = json.getString({"description"});
  kProperties.programFilePath = json.getString({"programFilePath"});
  kProperties.exeFileName = json.getString({"exeFileName"});
  kProperties.latestVersion = json.getString({"latestVersion"});
  kProperties.iconUrl = json.getString({"iconUrl"});
  kProperties.downloadUrl = json.getString({"downloadUrl"});
  kProperties.installShieldProductCode = json.getString({"installShieldProductCode"});
  kProperties.productCode = json.getString({"productCode"});

  QVariant type;
  json.getValue({"type"}, type, QVariant());
  // canConvert judges the stored type, not its content: the string "2" gives 2, and "abc" passes
  // too and gives 0.
  if (!isScalar(type) || !type.canConvert<int>()) {
    qWarning() << "[ CApplicationDataHandler::ParseApplicationBasicPropertiesFromJson ]"
               << "Fail to convert type value to int";
    return false;
  }
  kProperties.type = type.toInt();

  QVariant supportAll;
  json.getValue({"isSupportAllMonitors"}, supportAll, QVariant());
  if (!isScalar(supportAll) || !supportAll.canConvert<bool>()) {
    qWarning() << "[ CApplicationDataHandler::ParseApplicationBasicPropertiesFromJson ]"
               << "Fail to convert isSupportAllMonitors value to boolean";
    return false;
  }
  kProperties.isSupportAllMonitors = supportAll.toBool();

  // An absent optional key leaves the caller's value in place, so a reused struct keeps its
  // earlier one.
  if (json.contains({"forceUpdateVersion"})) {
    kProperties.forceUpdateVersion = json.getString({"forceUpdateVersion"});
  }
  if (json.contains({"sha256"})) {
    kProperties.sha256 = json.getString({"sha256"});
  }
  return true;
}

void CApplicationDataHandler::WriteApplicationBasicPropertiesToJson(
    const CApplicationBasicProperties& kProperties,
    const std::shared_ptr<CJsonObject>& kJsonObject) {
  if (!kJsonObject) return;
  CJsonObject& json = *kJsonObject;
  json.setValue({"displayName"}, kProperties.displayName);
  json.setValue({"description"}, kProperties.description);
  json.setValue({"programFilePath"}, kProperties.programFilePath);
  json.setValue({"exeFileName"}, kProperties.exeFileName);
  json.setValue({"iconUrl"}, kProperties.iconUrl);
  // Both keys are written empty whatever kProperties holds, so parsing this object again yields no
  // version or download address.
  json.setValue({"latestVersion"}, QString());
  json.setValue({"downloadUrl"}, QString());
  json.setValue({"type"}, kProperties.type);
  json.setValue({"isSupportAllMonitors"}, kProperties.isSupportAllMonitors);
  json.setValue({"installShieldProductCode"}, kProperties.installShieldProductCode);
  json.setValue({"productCode"}, kProperties.productCode);
}
