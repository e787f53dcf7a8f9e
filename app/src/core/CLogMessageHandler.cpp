#include "core/CLogMessageHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTextStream>

#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace {

std::function<QDateTime()>& testClock() {
  static std::function<QDateTime()> current;
  return current;
}

std::mutex& clockMutex() {
  static std::mutex mutex;
  return mutex;
}

QDateTime now() {
  std::lock_guard<std::mutex> lock(clockMutex());
  return testClock() ? testClock()() : QDateTime::currentDateTime();
}

QString levelText(QtMsgType type) {
  static const QHash<int, QString> kLevels = {
      {QtDebugMsg, QStringLiteral("D:")},    {QtWarningMsg, QStringLiteral("W:")},
      {QtCriticalMsg, QStringLiteral("C:")}, {QtFatalMsg, QStringLiteral("F:")},
      {QtInfoMsg, QStringLiteral("I:")},
  };
  return kLevels.value(type);
}

// The temporary folder may be shared by all users (/tmp): a log folder that
// someone else made first, or a link planted under its name, would send
// this user's lines into a place of their choosing. Only a real folder of
// this user is written to; one made here is for this user alone.
bool isOwnFolder(const QString& folder) {
  const QFileInfo info(folder);
  return info.isDir() && !info.isSymLink() && info.ownerId() == static_cast<uint>(::getuid());
}

QString programBaseName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

}  // namespace

CLogMessageHandler& CLogMessageHandler::instance() {
  static CLogMessageHandler handler;
  return handler;
}

void CLogMessageHandler::install() { qInstallMessageHandler(&CLogMessageHandler::handleMessage); }

void CLogMessageHandler::uninstall() { qInstallMessageHandler(nullptr); }

void CLogMessageHandler::setClockForTesting(std::function<QDateTime()> replacement) {
  std::lock_guard<std::mutex> lock(clockMutex());
  testClock() = std::move(replacement);
}

QString CLogMessageHandler::logFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QLatin1Char('/') +
         programBaseName();
}

QString CLogMessageHandler::logFilePath(const QDateTime& when) {
  const QString name = QStringLiteral("%1").arg(when.date().toString(QStringLiteral("yyyy-MM-dd"))) +
                       programBaseName() + QStringLiteral("Log.txt");
  return logFolder() + QLatin1Char('/') + name;
}

QString CLogMessageHandler::formatLine(QtMsgType type, const QDateTime& when,
                                       const QString& message) {
  const QString prefix =
      QLatin1Char('[') + when.time().toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral("] ");
  return QStringLiteral("%1 %2 %3").arg(prefix, levelText(type), message);
}

void CLogMessageHandler::handleMessage(QtMsgType type, const QMessageLogContext&,
                                       const QString& message) {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);

  const QDateTime when = now();
  const QString line = formatLine(type, when, message);

  const QString folder = logFolder();
  QDir dir(folder);
  if (!dir.exists() && !QFileInfo(folder).isSymLink() && dir.mkdir(folder)) {
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QFile file(logFilePath(when));
  const bool open = isOwnFolder(folder) && file.open(QIODevice::WriteOnly | QIODevice::Append);

  const QByteArray local = line.toLocal8Bit();
  std::fwrite(local.constData(), 1, static_cast<size_t>(local.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);

  if (open) {
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    stream << line << "\r\n";
    stream.flush();
    file.flush();
    file.close();
  }
}
