/*
 * Deletes every " Series" from a copy: "KW32U series Pro" becomes "KW32U Pro".
 */
#include "monitor/CMonitorModelNameConverter.h"

namespace {
const QString kSeriesText = QStringLiteral(" Series");
}

QString CMonitorModelNameConverter::convert(const QString& modelName) {
  QString name = modelName;
  name.remove(kSeriesText, Qt::CaseInsensitive);
  return name;
}
