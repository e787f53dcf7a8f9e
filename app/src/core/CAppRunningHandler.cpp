#include "core/CAppRunningHandler.h"

#include <QDebug>

#include "core/CAppRunningHandlerPrivate.h"

namespace {
const char kServerName[] = "MonitorControlTavimo";
const char kRaiseRequest[] = "raise";
}  // namespace

CAppRunningHandlerPrivate::CAppRunningHandlerPrivate(CAppRunningHandler* owner) : owner_(owner) {}

CAppRunningHandlerPrivate::~CAppRunningHandlerPrivate() {
  server.close();
  socket.abort();
}

void CAppRunningHandlerPrivate::startLocalServer() {
  qInfo() << "[" << "CAppRunningHandlerPrivate::startLocalServer" << "]" << "Start local server";
  // Nobody answered on the name (isApplicationRunning came first), so a
  // socket file still there was left by an instance that ended without
  // closing it; listen would fail on it for good.
  QLocalServer::removeServer(QString::fromLatin1(kServerName));
  server.setSocketOptions(QLocalServer::UserAccessOption);
  server.listen(QString::fromLatin1(kServerName));
  connect(&server, &QLocalServer::newConnection, this,
          &CAppRunningHandlerPrivate::handleNewConnection);
}

void CAppRunningHandlerPrivate::handleNewConnection() {
  QLocalSocket* connection = server.nextPendingConnection();
  if (connection == nullptr) return;
  connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
  if (connection->bytesAvailable() == 0) {
    connection->waitForReadyRead(1000);
  }
  const QString request = QString::fromUtf8(connection->readAll());
  if (connection->state() == QLocalSocket::UnconnectedState) {
    connection->deleteLater();
  }
  if (request == QLatin1String(kRaiseRequest)) {
    emit owner_->receiveRaiseMainWindowRequest();
  }
}

CAppRunningHandler::CAppRunningHandler(QObject* parent)
    : QObject(parent), d_(std::make_shared<CAppRunningHandlerPrivate>(this)) {}

CAppRunningHandler::~CAppRunningHandler() = default;

const char* CAppRunningHandler::serverName() { return kServerName; }

bool CAppRunningHandler::isApplicationRunning() {
  d_->socket.connectToServer(QString::fromLatin1(kServerName), QIODevice::ReadWrite);
  return d_->socket.waitForConnected(1000);
}

bool CAppRunningHandler::sendRaiseRequest() {
  d_->socket.write(QByteArray(kRaiseRequest));
  return d_->socket.waitForBytesWritten(30000);
}

void CAppRunningHandler::startLocalServer() { d_->startLocalServer(); }
