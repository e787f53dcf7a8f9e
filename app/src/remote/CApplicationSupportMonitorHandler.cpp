/*
 * Reads the "supportMonitor" array into a set of model names, with CJsonObject::scalarTexts
 * leaving out elements that are not scalars.
 */
#include "remote/CApplicationSupportMonitorHandler.h"

#include <QDebug>
#include <QVariant>
#include <QVariantList>

#include "remote/CJsonObject.h"

bool CApplicationSupportMonitorHandler::parseSupportMonitorsFromJson(
    const std::shared_ptr<CJsonObject>& kJsonObject, QSet<QString>& kSupportMonitors) {
  // Cleared before the checks, so a failed parse leaves an empty set and not the models of an
  // earlier document.
  kSupportMonitors.clear();
  QVariant value;
  if (!kJsonObject || !kJsonObject->getValue({"supportMonitor"}, value, QVariant())) {
    qWarning() << "[ CApplicationSupportMonitorHandler::parseSupportMonitorsFromJson ]"
               << "Fail to get support monitor in json";
    return false;
  }
  if (value.metaType().id() != QMetaType::QVariantList) {
    qWarning() << "[ CApplicationSupportMonitorHandler::parseSupportMonitorsFromJson ]"
               << "Fail to convert value to list";
    return false;
  }
  for (const QString& model : CJsonObject::scalarTexts(value.toList())) {
    // "AB1" and "ab1" become one entry, so a lookup has to use lower case too.
    kSupportMonitors.insert(model.toLower());
  }
  return true;
}
