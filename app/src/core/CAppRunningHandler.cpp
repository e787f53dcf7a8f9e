#include "core/CAppRunningHandler.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

#include "core/CAppRunningHandlerPrivate.h"

namespace {
const char kServerName[] = "MonitorControlTavimo";
const char kRaiseRequest[] = "raise";

// Whether the process at the other end of a connected local socket runs as
// this user.
bool peerIsThisUser(const QLocalSocket& socket) {
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                 &credentials, &size) != 0) {
    return false;
  }
  return credentials.uid == getuid();
}
}  // namespace

QString CAppRunningHandler::serverPath() {
  // The user's own runtime folder (mode 0700), not the shared temporary
  // folder, where another user could take the name first.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(QString::fromLatin1(kServerName));
}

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
  const QString path = CAppRunningHandler::serverPath();
  QLocalServer::removeServer(path);
  server.setSocketOptions(QLocalServer::UserAccessOption);
  server.listen(path);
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
  d_->socket.connectToServer(serverPath(), QIODevice::ReadWrite);
  if (!d_->socket.waitForConnected(1000)) return false;
  if (!peerIsThisUser(d_->socket)) {
    qWarning() << "[" << "CAppRunningHandler::isApplicationRunning" << "]"
               << "Local server of another user ignored";
    d_->socket.abort();
    return false;
  }
  return true;
}

bool CAppRunningHandler::sendRaiseRequest() {
  d_->socket.write(QByteArray(kRaiseRequest));
  return d_->socket.waitForBytesWritten(30000);
}

void CAppRunningHandler::startLocalServer() { d_->startLocalServer(); }
