#include "core/CQProcessConnector.h"

#include <QProcess>

bool CQProcessConnector::startDetached(const QString& program, const QStringList& arguments,
                                       const QString& workingDirectory) {
  return QProcess::startDetached(program, arguments, workingDirectory);
}

int CQProcessConnector::execute(const QString& program, const QStringList& arguments) {
  return QProcess::execute(program, arguments);
}

QString CQProcessConnector::runAndReadOutput(const QString& program, const QStringList& arguments,
                                             int timeoutMs) {
  QProcess process;
  process.start(program, arguments, QIODevice::ReadWrite);
  process.waitForFinished(timeoutMs);
  return QString::fromUtf8(process.readAllStandardOutput());
  // The destructor ends a program that is still running.
}
