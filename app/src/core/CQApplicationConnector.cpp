#include "core/CQApplicationConnector.h"

#include <QCoreApplication>

QString CQApplicationConnector::applicationVersion() {
  return QCoreApplication::applicationVersion();
}
