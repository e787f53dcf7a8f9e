#include "config/CConfigData.h"

#include <QDebug>

#include "config/CConfigDataEnum.h"

CConfigData::CConfigData() {
  entries_.insert(CConfigDataEnum::IsTestMode,
                  ConfigEntry{QStringLiteral("isTestMode"), QVariant(false), QVariant(false)});
  entries_.insert(CConfigDataEnum::ReplaceDefaultRootUrl,
                  ConfigEntry{QStringLiteral("replaceDefaultRootUrl"), QVariant(QString()),
                              QVariant(QString())});
  entries_.insert(CConfigDataEnum::SkipTutorialPage,
                  ConfigEntry{QStringLiteral("skipTutorialPage"), QVariant(false), QVariant(false)});
  entries_.insert(CConfigDataEnum::ReplaceResyncDataTime,
                  ConfigEntry{QStringLiteral("replaceResyncDataTime"), QVariant(qint64(3600)),
                              QVariant(qint64(3600))});
}

CConfigData::~CConfigData() = default;

QString CConfigData::getKeyString(int kType) {
  const auto it = entries_.constFind(kType);
  if (it == entries_.constEnd()) {
    qWarning() << "[ CConfigData::getKeyString ]"
               << "Invalid data type:" << kType;
    return QString();
  }
  return it->key;
}

QVariant CConfigData::getValue(int kType) {
  const auto it = entries_.constFind(kType);
  if (it == entries_.constEnd()) {
    qWarning() << "[ CConfigData::getValue ]"
               << "Invalid data type:" << kType;
    return QVariant();
  }
  return it->value;
}

bool CConfigData::isValueEqualsDefault(int kType) {
  const auto it = entries_.constFind(kType);
  if (it == entries_.constEnd()) {
    qWarning() << "[ CConfigData::isValueEqualsDefault ]"
               << "Invalid data type:" << kType;
    return true;
  }
  return it->value == it->defaultValue;
}

void CConfigData::setValue(int kType, const QVariant& kValue) {
  const auto it = entries_.find(kType);
  if (it == entries_.end()) {
    qWarning() << "[ CConfigData::setValue ]"
               << "Invalid data type:" << kType;
    return;
  }
  if (kValue.metaType() != it->value.metaType()) {
    qWarning() << "[ CConfigData::setValue ]"
               << "Type not match";
    return;
  }
  it->value = kValue;
}
