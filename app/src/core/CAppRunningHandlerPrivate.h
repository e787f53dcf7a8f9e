#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>

class CAppRunningHandler;

class CAppRunningHandlerPrivate : public QObject {
  Q_OBJECT

 public:
  explicit CAppRunningHandlerPrivate(CAppRunningHandler* owner);
  ~CAppRunningHandlerPrivate() override;

  void startLocalServer();

  QLocalSocket socket;
  QLocalServer server;

 public slots:
  void handleNewConnection();

 private:
  CAppRunningHandler* owner_;
};
