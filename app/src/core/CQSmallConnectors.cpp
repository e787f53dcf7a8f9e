// The connectors without state of their own.
#include <QDate>
#include <QDateTime>
#include <QOperatingSystemVersion>
#include <QRandomGenerator64>
#include <QSysInfo>

#include "core/CQDateTimeConnector.h"
#include "core/CQOperatingSystemVersionConnector.h"
#include "core/CQRandomGeneratorConnector.h"

QString CQOperatingSystemVersionConnector::currentVersion() {
  const QOperatingSystemVersion current = QOperatingSystemVersion::current();
  if (current.type() != QOperatingSystemVersion::Unknown) {
    return current.name() + QString::number(current.majorVersion());
  }
  // Qt names only the Windows, Apple and Android systems; elsewhere take the
  // product name and the first number of its version the same way.
  QString name = QSysInfo::productType();
  if (!name.isEmpty()) {
    name[0] = name.at(0).toUpper();
  }
  return name + QSysInfo::productVersion().section(QLatin1Char('.'), 0, 0);
}

quint32 CQRandomGeneratorConnector::generate() {
  return static_cast<quint32>(QRandomGenerator64::global()->generate());
}

QString CQDateTimeConnector::currentDate() {
  return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

qint32 CQDateTimeConnector::currentSecsSinceEpoch() {
  return static_cast<qint32>(QDateTime::currentSecsSinceEpoch());
}
