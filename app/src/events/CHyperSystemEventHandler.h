#pragma once
// A handler of one system event: callbacks run at once when the event is
// seen (immediate) and after it has settled (delayed). Main thread only.

#include <functional>
#include <vector>

class CHyperSystemEventHandler {
 public:
  using Callbacks = std::vector<std::function<void()>>;

  virtual ~CHyperSystemEventHandler() = default;
  virtual void setImmediateCallbacks(const Callbacks& callbacks) { immediate_ = callbacks; }
  virtual void setDelayedCallbacks(const Callbacks& callbacks) { delayed_ = callbacks; }

 protected:
  Callbacks immediate_;
  Callbacks delayed_;
};
