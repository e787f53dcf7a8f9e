#pragma once
// Starts programs the way the shell does. Implementations are stateless and
// may be used from any thread. Held by shared pointers made for the concrete
// class, so the interface is never deleted through.

#include <QString>
#include <QStringList>

class CHyperExecutableRunner {
 public:
  // Starts the program, waits without a time limit and returns its exit code;
  // -1 when it cannot be started or its code cannot be read, and at once
  // when the program quits meanwhile (the started program runs on).
  virtual int run(const QString& program, const QStringList& arguments) = 0;
  // Starts the program and returns at once, keeping nothing of it. False
  // (and logged) when it could not be started.
  virtual bool runDetached(const QString& program, const QStringList& arguments) = 0;
  virtual bool isAvailable() { return true; }

 protected:
  ~CHyperExecutableRunner() = default;
};
