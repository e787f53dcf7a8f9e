#include "core/CQStandardPathsConnector.h"

#include <QStandardPaths>

QString CQStandardPathsConnector::appLocalDataLocation() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}
