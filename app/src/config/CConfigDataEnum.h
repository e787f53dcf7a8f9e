#pragma once
// The configuration entries of "config.json" (registered for QML as the
// uncreatable "ConfigDataEnum").

#include <QObject>

class CConfigDataEnum : public QObject {
  Q_OBJECT

 public:
  enum DataType {
    TypeStart = 0,
    IsTestMode = 0,
    ReplaceDefaultRootUrl = 1,
    SkipTutorialPage = 2,
    ReplaceResyncDataTime = 3,
    TypeEnd = 4
  };
  Q_ENUM(DataType)
};
