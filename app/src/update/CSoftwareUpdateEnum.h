#pragma once
// States of the self update (registered for QML as the uncreatable
// "SoftwareUpdateEnum").

#include <QObject>

class CSoftwareUpdateEnum : public QObject {
  Q_OBJECT

 public:
  enum Status {
    Check = 0,
    Checking = 1,
    IsLatestVersion = 2,
    InstallUpdate = 3,
    Downloading = 4,
    Installing = 5,
    ForceUpdate = 6
  };
  Q_ENUM(Status)
};
