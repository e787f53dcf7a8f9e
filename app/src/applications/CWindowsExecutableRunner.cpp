#include "applications/CWindowsExecutableRunner.h"

#include <QDebug>

#include <string>

#include "platform/process.h"

QString CWindowsExecutableRunner::parameterText(const QStringList& arguments) {
  QString text;
  for (const QString& argument : arguments) {
    text += QString::fromStdString(platform::process::quoteArgument(argument.toStdString()));
    text += QLatin1Char(' ');
  }
  return text;
}

QString CWindowsExecutableRunner::commandLine(const QString& program,
                                              const QStringList& arguments) {
  // The program word cannot carry escaped quotes: it is quoted plainly.
  const bool quote = program.isEmpty() || program.contains(QLatin1Char(' ')) ||
                     program.contains(QLatin1Char('\t'));
  const QString first = quote ? QLatin1Char('"') + program + QLatin1Char('"') : program;
  return first + QLatin1Char(' ') + parameterText(arguments);
}

int CWindowsExecutableRunner::run(const QString& program, const QStringList& arguments) {
  std::string error;
  const auto pid =
      platform::process::start(commandLine(program, arguments).toStdString(), {}, &error);
  if (!pid) {
    qWarning() << "[ CWindowsExecutableRunner::run ]" << "Cannot start" << program
               << QString::fromStdString(error);
    return -1;
  }
  return platform::process::waitForExit(*pid).value_or(-1);
}

bool CWindowsExecutableRunner::runDetached(const QString& program, const QStringList& arguments) {
  platform::process::StartOptions options;
  options.detached = true;
  std::string error;
  if (!platform::process::start(commandLine(program, arguments).toStdString(), options, &error)) {
    qWarning() << "[ CWindowsExecutableRunner::runDetached ]" << "Cannot start" << program
               << QString::fromStdString(error);
    return false;
  }
  return true;
}
