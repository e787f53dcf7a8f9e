#pragma once
// Status types and loading-mask reasons of the system status.

#include <QObject>

class CSystemStatusEnum : public QObject {
  Q_OBJECT
 public:
  enum StatusType { ShowLoadingMask = 0, ShowNetworkDisconnect = 1 };
  Q_ENUM(StatusType)
  enum LoadingMaskEventType { MonitorSync = 0, ApplicationLoad = 1 };
  Q_ENUM(LoadingMaskEventType)
};
