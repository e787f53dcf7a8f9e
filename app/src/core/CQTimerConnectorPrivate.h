#pragma once

#include <QObject>
#include <QTimer>

class CQTimerConnector;

class CQTimerConnectorPrivate : public QObject {
  Q_OBJECT

 public:
  explicit CQTimerConnectorPrivate(CQTimerConnector* owner);

  QTimer timer;

 public slots:
  void handleTimeout();

 private:
  CQTimerConnector* owner_;
};
