#pragma once
// The usage events the program reports.

#include <QObject>

class CGoogleAnalyticsEnum : public QObject {
  Q_OBJECT

 public:
  enum EventType {
    ApplicationOpen = 0,
    ApplicationInstall = 1,
    ApplicationDelete = 2,
    ApplicationUpdate = 3,
    TavimoUse = 4,
    TavimoUpdate = 5,
    TavimoInstall = 6,
    MonitorConnected = 7
  };
  Q_ENUM(EventType)
};
