#pragma once
// Single instance: a second start finds the first through the local socket
// "MonitorControlTavimo" and asks it to "raise" its window. Only a server
// of the same user counts. Main thread only.

#include <QObject>

#include <memory>

class CAppRunningHandlerPrivate;

class CAppRunningHandler : public QObject {
  Q_OBJECT

 public:
  explicit CAppRunningHandler(QObject* parent = nullptr);
  ~CAppRunningHandler() override;

  static const char* serverName();
  // Where the server listens: serverName() in the user's runtime folder.
  static QString serverPath();

  // True when another instance answers within 1000 ms.
  bool isApplicationRunning();
  // Writes "raise" to the running instance (waits up to 30000 ms); false
  // when it could not be written.
  bool sendRaiseRequest();
  // Listens for later starts, for as long as this object lives. A name left
  // behind by an instance that crashed is taken over; only this user can
  // connect. Not listening is not reported.
  void startLocalServer();

 signals:
  void receiveRaiseMainWindowRequest();

 private:
  friend class CAppRunningHandlerPrivate;
  std::shared_ptr<CAppRunningHandlerPrivate> d_;
};
