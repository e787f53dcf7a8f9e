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
  // Starts or restarts the timer with this interval.
  virtual void start(const int& intervalMs);
  virtual bool isActive();

 signals:
  void timeout();

 private:
  std::unique_ptr<CQTimerConnectorPrivate> d_;
};
