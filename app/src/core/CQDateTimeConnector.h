#pragma once
// The clock. Any thread.

#include <QString>
#include <QtGlobal>

class CQDateTimeConnector {
 public:
  // Today's local date as "yyyy-MM-dd".
  QString currentDate();
  // Whole seconds since 1970-01-01 UTC, cut to 32 bits.
  qint32 currentSecsSinceEpoch();
};
