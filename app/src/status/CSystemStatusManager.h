#pragma once
// Keeps, for each global state (loading mask, network disconnect), the set of
// reasons that currently hold it; a state is on while its set is not empty.
//
// Threads: getStatus and triggerStatus may be called from any thread (the sets
// are guarded by a mutex); statusChanged is emitted on the caller's thread,
// after the mutex is released. initialize and setMonitorModule: main thread.

#include <QObject>
#include <memory>

class CMonitorModule;
class CSystemStatusManagerPrivate;

class CSystemStatusManager : public QObject {
  Q_OBJECT
 public:
  explicit CSystemStatusManager(QObject* parent = nullptr);
  ~CSystemStatusManager() override;

  // Whether any reason holds the state; false (and a warning) for an unknown
  // status type.
  virtual bool getStatus(const int& statusType);
  virtual void setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule);
  // Makes the loading mask follow the monitor module's discovery runs.
  virtual void initialize();
  // Adds (on) or removes (off) a reason and emits statusChanged; an unknown
  // status type is logged and changes nothing.
  virtual void triggerStatus(const int& statusType, const int& reason, const bool& on);

 signals:
  void statusChanged(int kStatusType);

 private:
  friend class CSystemStatusManagerPrivate;
  std::unique_ptr<CSystemStatusManagerPrivate> d;
};
