#include "events/CWinDisplayChangeEventHandler.h"

#include <QCoreApplication>

#include "platform/windowmessage.h"

CWinDisplayChangeEventHandler::CWinDisplayChangeEventHandler(
    std::shared_ptr<CQTimerConnector> timer)
    : timer_(std::move(timer)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
  QObject::connect(
      timer_.get(), &CQTimerConnector::timeout, timer_.get(),
      [this] {
        // A copy: a callback may replace the list while it runs (the wait of
        // the re-discovery serves events, and with them this handler).
        const Callbacks callbacks = delayed_;
        for (const auto& callback : callbacks) callback();
      },
      Qt::DirectConnection);
  timer_->setSingleShot(true);
  // The settle time is a minimum: a coarse timer could end it 250 ms early.
  timer_->setTimerType(Qt::PreciseTimer);
}

CWinDisplayChangeEventHandler::~CWinDisplayChangeEventHandler() {
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
}

bool CWinDisplayChangeEventHandler::nativeEventFilter(const QByteArray& eventType, void* message,
                                                      qintptr*) {
  if (message == nullptr || eventType != platform::kNativeEventType) return false;
  const auto* windowMessage = static_cast<const platform::WindowMessage*>(message);
  if (windowMessage->message != platform::kDisplayChangeMessage) return false;
  const Callbacks callbacks = immediate_;
  for (const auto& callback : callbacks) callback();
  if (timer_->isActive()) timer_->stop();
  timer_->start(kSettleMs);
  return true;
}
