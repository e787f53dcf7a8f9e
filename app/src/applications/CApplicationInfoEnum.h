#pragma once
// Enumerations shared by the catalogue records, the application manager and
// the QML pages (registered for QML as the uncreatable "ApplicationInfoEnum").

#include <QObject>

class CApplicationInfoEnum : public QObject {
  Q_OBJECT

 public:
  enum Status { NotInstalled = 0, HasNewVersion = 1, UpdateToDate = 2, NoLatest = 3 };
  Q_ENUM(Status)

  enum ListModelRoles {
    ControlKeyRole = 257,
    RoleStart = 258,
    DisplayNameRole = 258,
    DescriptionRole = 259,
    CurrentVersionRole = 260,
    LatestVersionRole = 261,
    StatusRole = 262,
    IconPathRole = 263,
    TypeRole = 264,
    ItemStatusRole = 265,
    DownloadProgressRole = 266,
    IsSupportAllMonitors = 267,
    RoleEnd = 268
  };
  Q_ENUM(ListModelRoles)

  enum Type { MonitorSeries = 1, Utilities = 2, Applications = 3 };
  Q_ENUM(Type)

  enum ItemStatus { Install = 0, Wait = 1, Progress = 2, Open = 3 };
  Q_ENUM(ItemStatus)

  enum SupportMonitorStatus { NotSupport = 0, CurrentInstalledSupport = 1, LatestSupport = 2 };
  Q_ENUM(SupportMonitorStatus)

  enum ForceUpdateStatus {
    NoNeedUpdate = 0,
    NeedUpdateBecauseOfNewMonitor = 1,
    NeedUpdateBecauseOfOldVersion = 2,
    NeedUpdateBecauseOfRemote = 3
  };
  Q_ENUM(ForceUpdateStatus)
};
