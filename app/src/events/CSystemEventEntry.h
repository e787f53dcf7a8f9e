#pragma once
// Installs the handler of a system event with its callbacks and keeps it for
// the life of the process. Main thread only.

#include <memory>
#include <unordered_map>

#include "events/CHyperSystemEventHandler.h"
#include "events/CSystemEventType.h"

class CSystemEventEntry {
 public:
  // An event type without a handler logs a warning and installs nothing.
  void registerSystemEventAndCallBack(const CSystemEventType& type,
                                      const CHyperSystemEventHandler::Callbacks& immediate,
                                      const CHyperSystemEventHandler::Callbacks& delayed);

  // The handler registered for `type`; empty when none.
  std::shared_ptr<CHyperSystemEventHandler> handler(CSystemEventType type) const;

 private:
  struct TypeHash {
    size_t operator()(CSystemEventType type) const { return static_cast<size_t>(type); }
  };
  std::unordered_map<CSystemEventType, std::shared_ptr<CHyperSystemEventHandler>, TypeHash>
      handlers_;
};
