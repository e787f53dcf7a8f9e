#include "core/CEventPumpingWait.h"

#include <QEventLoop>
#include <QTimer>

void CEventPumpingWait::waitUntil(const std::function<bool()>& done) {
  if (done()) return;
  // A QEventLoop makes sure this thread has an event dispatcher (a pool
  // thread has none until asked), so the wait below blocks instead of spinning.
  QEventLoop loop;
  QTimer step;
  step.setInterval(100);
  step.start();
  while (!done()) {
    loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}
