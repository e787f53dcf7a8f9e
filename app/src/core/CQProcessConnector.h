#pragma once
// Starts outside programs. Reports only what QProcess reports; logs nothing.
// One thread at a time.

#include <QString>
#include <QStringList>

class CQProcessConnector {
 public:
  virtual ~CQProcessConnector() = default;

  // Starts the program and does not wait; false when it could not start.
  virtual bool startDetached(const QString& program, const QStringList& arguments,
                             const QString& workingDirectory);
  // Runs the program and waits; its exit code, or -2 (cannot start) / -1 (crashed).
  virtual int execute(const QString& program, const QStringList& arguments);
  // Runs the program for at most `timeoutMs` and returns what it wrote to
  // standard output (UTF-8); a program still running then is ended.
  virtual QString runAndReadOutput(const QString& program, const QStringList& arguments,
                                   int timeoutMs);
};
