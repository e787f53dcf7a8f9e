#pragma once
// One QTimer. Belongs to the thread that created it and is started and
// stopped from there.

#include <QObject>

#include <memory>

class CQTimerConnectorPrivate;

class CQTimerConnector : public QObject {
  Q_OBJECT

 public:
  explicit CQTimerConnector(QObject* parent = nullptr);
  ~CQTimerConnector() override;

  virtual void stop();
  virtual void setSingleShot(const bool& singleShot);
  // Qt::CoarseTimer (Qt's default) may fire up to 5 % early; Qt::PreciseTimer
  // never fires before its interval has passed.
  virtual void setTimerType(Qt::TimerType type);
  // Starts or restarts the timer with this interval.
  virtual void start(const int& intervalMs);
  virtual bool isActive();

 signals:
  void timeout();

 private:
  std::unique_ptr<CQTimerConnectorPrivate> d_;
};
