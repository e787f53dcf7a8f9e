#pragma once
// Termination signals as a normal quit. SIGTERM, SIGINT and SIGHUP (a
// service manager, Ctrl+C, a closed terminal) ask the application to quit
// as its window's close button does, so the quit's clean-up runs (services
// released, temporary folders removed) and the program ends with 0. The
// signal handler only writes the signal's number into a pipe; the main
// thread reads it through a socket notifier. A second signal, when the first
// one's quit has not ended the program, ends it at once the default way.
//
// Main thread; one object at a time, made after the application object and
// destroyed before it (the default handlers are back afterwards).

#include <QObject>

#include <memory>

class QSocketNotifier;

class CTerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit CTerminationSignals(QObject* parent = nullptr);
  ~CTerminationSignals() override;

  // Whether the handlers are in place (false when the pipe could not be made:
  // the signals then keep their default action).
  bool isInstalled() const { return notifier_ != nullptr; }

  // A closed standard output or log pipe must not end the program: writes
  // to it fail with EPIPE instead. Process-wide; call first thing in main.
  static void ignoreBrokenPipe();

 private:
  void serve();

  std::unique_ptr<QSocketNotifier> notifier_;
};
