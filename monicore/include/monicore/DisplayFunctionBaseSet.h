#pragma once
// Base of every function set of a Displayer: a pointer to the Displayer's
// dispatcher (not owned), null until bound. A set bound to nothing, or to a
// dispatcher without a current commander, answers false and leaves its
// outputs untouched.

#include "monicore/ErrorType.h"

class DisplayCommander;
class DisplayFunctioner;

class DisplayFunctionBaseSet {
 public:
  DisplayFunctionBaseSet() = default;
  DisplayFunctionBaseSet(const DisplayFunctionBaseSet& other) = default;
  DisplayFunctionBaseSet& operator=(const DisplayFunctionBaseSet& other);
  DisplayFunctionBaseSet& operator=(DisplayFunctionBaseSet&& other) noexcept;

  // Stores the dispatcher; always true.
  bool SetDisplayFunctioner(DisplayFunctioner* functioner);
  DisplayFunctioner* GetDisplayFunctioner() const { return displayFunctioner; }

 protected:
  // True when bound to a dispatcher that has a current commander.
  bool HasCommander() const;
  // One VCP read or write through the dispatcher (queue or direct).
  bool Read(unsigned char code, int& current, int& maximum) const;
  bool Write(unsigned char code, int value, unsigned char verifyCode) const;

  // The guard of the USB-hub operations (scaler controls, firmware): the
  // dispatcher's firmware commander when it has a USB-hub client; else null
  // with *answer -1 (no dispatcher), 1 and ErrorType 1 (no firmware
  // commander, or the video-port path in use) or 1 (no client).
  DisplayCommander* USBHubTarget(ErrorType& error, int* answer) const;

  DisplayFunctioner* displayFunctioner = nullptr;
};
