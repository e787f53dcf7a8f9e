#pragma once
// Catches the display-change window message in the main thread's native
// event stream and consumes it: the immediate callbacks run with every
// message; the delayed ones once 5000 ms have passed without another (never
// sooner: the timer is a precise one).
// Installed as a native event filter for its whole life. Main thread only.

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <memory>

#include "core/CQTimerConnector.h"
#include "events/CHyperSystemEventHandler.h"

class CWinDisplayChangeEventHandler : public CHyperSystemEventHandler,
                                      public QAbstractNativeEventFilter {
 public:
  static constexpr int kSettleMs = 5000;

  explicit CWinDisplayChangeEventHandler(std::shared_ptr<CQTimerConnector> timer);
  ~CWinDisplayChangeEventHandler() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::shared_ptr<CQTimerConnector> timer_;
};
