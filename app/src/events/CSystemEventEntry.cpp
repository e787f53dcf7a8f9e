#include "events/CSystemEventEntry.h"

#include <QDebug>

#include <functional>
#include <map>

#include "core/CQTimerConnector.h"
#include "events/CWinDisplayChangeEventHandler.h"

void CSystemEventEntry::registerSystemEventAndCallBack(
    const CSystemEventType& type, const CHyperSystemEventHandler::Callbacks& immediate,
    const CHyperSystemEventHandler::Callbacks& delayed) {
  using Registration = std::function<void()>;
  const std::map<CSystemEventType, Registration> registrations = {
      {CSystemEventType::DisplayChange,
       [&] {
         auto timer = std::make_shared<CQTimerConnector>(nullptr);
         auto handler = std::make_shared<CWinDisplayChangeEventHandler>(timer);
         handlers_[type] = handler;
         handler->setImmediateCallbacks(immediate);
         handler->setDelayedCallbacks(delayed);
         qInfo() << "["
                 << "CSystemEventEntry::registerSystemEventAndCallBack::<lambda_1>::operator ()"
                 << "]" << "Register DisplayChangeEventHandler and set callback function";
       }},
  };
  const auto found = registrations.find(type);
  if (found == registrations.end()) {
    qWarning() << "[" << "CSystemEventEntry::registerSystemEventAndCallBack" << "]"
               << "No System Event in CSystemEventEntry, can not register event";
    return;
  }
  found->second();
}

std::shared_ptr<CHyperSystemEventHandler> CSystemEventEntry::handler(CSystemEventType type) const {
  const auto found = handlers_.find(type);
  return found == handlers_.end() ? nullptr : found->second;
}
