#include "events/CDisplayChangeMessageSource.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>

#include "platform/desk.h"
#include "platform/windowmessage.h"

CDisplayChangeMessageSource::CDisplayChangeMessageSource(QObject* parent)
    : QObject(parent), counter_(platform::displayChangeCounter()) {
  connect(&timer_, &QTimer::timeout, this, &CDisplayChangeMessageSource::poll);
  timer_.start(kPollMs);
}

void CDisplayChangeMessageSource::poll() {
  const uint64_t counter = platform::displayChangeCounter();
  if (counter == counter_) return;
  counter_ = counter;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return;
  platform::WindowMessage message;
  message.message = platform::kDisplayChangeMessage;
  message.time = static_cast<uint32_t>(QDeadlineTimer::current().deadline());
  qintptr result = 0;
  dispatcher->filterNativeEvent(QByteArray(platform::kNativeEventType), &message, &result);
}
