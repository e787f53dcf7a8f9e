#include "applications/CWindowsExecutableRunner.h"

#include <QDebug>

#include <chrono>
#include <string>

#include "core/CProgramQuit.h"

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
  // No time limit, but a quit does not wait: the program runs on by itself.
  constexpr int kStepMs = 200;
  for (;;) {
    const auto asked = std::chrono::steady_clock::now();
    if (const auto code = platform::process::waitForExit(*pid, kStepMs)) return *code;
    if (CProgramQuit::isQuitting()) {
      qInfo() << "[ CWindowsExecutableRunner::run ]" << "Quit while" << program << "runs";
      return -1;
    }
    // An answer long before the step is up: its exit code cannot be read.
    if (std::chrono::steady_clock::now() - asked < std::chrono::milliseconds(kStepMs / 2)) {
      return -1;
    }
  }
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
