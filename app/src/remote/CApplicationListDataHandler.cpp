/*
 * Turns the "applicationList" array into names and back. The filter sits on the reading side:
 * scalarTexts gives the texts and isSafeApplicationName decides which stay, while writing stores
 * the names as given. A name the filter refuses can therefore be written, and drops out on the
 * next read.
 */
#include "remote/CApplicationListDataHandler.h"

#include <QDebug>
#include <QVariant>
#include <QVariantList>

#include "remote/CJsonObject.h"

bool isSafeApplicationName(const QString& kName) {
  // The whole name is compared, so "a..b" passes while ".." fails.
  if (kName.isEmpty() || kName == QLatin1String(".") || kName == QLatin1String("..")) {
    return false;
  }
  for (const QChar c : kName) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\')) return false;
    // The category test adds the control characters 0x80 to 0x9F, which the two numeric tests do
    // not reach.
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control) {
      return false;
    }
  }
  return true;
}

CApplicationListDataHandler::~CApplicationListDataHandler() = default;

QStringList CApplicationListDataHandler::getApplicationNameListFromJson(
    const std::shared_ptr<CJsonObject>& kJsonObject) {
  QStringList names;
  QVariant value;
  if (!kJsonObject || !kJsonObject->getValue({"applicationList"}, value, QVariant())) {
    qWarning() << "[ CApplicationListDataHandler::getApplicationNameListFromJson ]"
               << "Fail to get value from json";
    return names;
  }
  if (value.metaType().id() != QMetaType::QVariantList) {
    qWarning() << "[ CApplicationListDataHandler::getApplicationNameListFromJson ]"
               << "Fail to convert value to list";
    return names;
  }
  for (const QString& name : CJsonObject::scalarTexts(value.toList())) {
    if (!isSafeApplicationName(name)) {
      qWarning() << "[ CApplicationListDataHandler::getApplicationNameListFromJson ]"
                 << "Application name dropped, not a single path segment:" << name;
      continue;
    }
    names << name;
  }
  return names;
}

void CApplicationListDataHandler::setApplicationNameListToJson(
    const QStringList& kNames, const std::shared_ptr<CJsonObject>& kJsonObject) {
  if (!kJsonObject) return;
  // Clearing first leaves "applicationList" as the only member, whatever the object held before.
  kJsonObject->clear();
  kJsonObject->setValue({"applicationList"}, kNames);
}
