#pragma once
// The loading mask and the network-disconnect hint as QML sees them
// (Controller.systemStatusModule). triggerStatus may be called from any
// thread; the change signals always reach QML on the main thread.

#include <QObject>
#include <memory>

class CMonitorModule;
class CSystemStatusManager;
class CSystemStatusModulePrivate;

class CSystemStatusModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool showLoadingMask READ showLoadingMask NOTIFY showLodaingMaskChanged)
  Q_PROPERTY(bool showNetworkDisconnect READ showNetworkDisconnect NOTIFY
                 showNetworkDisconnectChanged)

 public:
  explicit CSystemStatusModule(std::shared_ptr<CSystemStatusManager> manager,
                               QObject* parent = nullptr);
  ~CSystemStatusModule() override;

  virtual void setMonitorModule(std::shared_ptr<CMonitorModule> monitorModule);
  virtual void initialize();
  // Adds (on) or removes a reason of a status type (CSystemStatusEnum).
  virtual void triggerStatus(int kStatusType, int kReason, bool kOn);

  bool showLoadingMask() const;
  bool showNetworkDisconnect() const;

 signals:
  void showLodaingMaskChanged();
  void showNetworkDisconnectChanged();

 private:
  friend class CSystemStatusModulePrivate;
  std::unique_ptr<CSystemStatusModulePrivate> d;
};
