#include "core/CEventPumpingWait.h"

#include <QAbstractEventDispatcher>
#include <QDebug>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "core/CProgramQuit.h"

bool CEventPumpingWait::waitUntil(const std::function<bool()>& done) {
  if (done()) return true;
  if (CProgramQuit::isQuitting()) return false;
  // A loop of our own rather than bare processEvents: QCoreApplication::exit
  // ends every running loop of the main thread, this one included, so a
  // quit is honoured however deep the waits are nested. (It also gives a
  // pool thread an event dispatcher, so the wait blocks instead of spinning.)
  QEventLoop loop;
  auto check = [&loop, &done] {
    if (done() || CProgramQuit::isQuitting()) loop.quit();
  };
  QTimer step;
  step.setInterval(100);
  QObject::connect(&step, &QTimer::timeout, &loop, check);
  // After every batch of events, before the thread goes to sleep.
  if (QAbstractEventDispatcher* dispatcher =
          QAbstractEventDispatcher::instance(QThread::currentThread())) {
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, check);
  }
  step.start();
  loop.exec();
  if (done()) return true;
  if (!CProgramQuit::isQuitting()) {
    qInfo() << "[" << "CEventPumpingWait::waitUntil" << "]" << "Quit while waiting";
  }
  CProgramQuit::mark();
  return false;
}
