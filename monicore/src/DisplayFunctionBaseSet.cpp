/*
 * Links the function sets to their Displayer's dispatcher: plain VCP traffic goes through Read and
 * Write, while USB-hub operations first ask USBHubTarget for a commander. The sets share the
 * dispatcher by raw pointer, so it must outlive their calls.
 */
#include "monicore/DisplayFunctionBaseSet.h"

#include "DisplayCommander.h"
#include "DisplayFunctioner.h"

DisplayFunctionBaseSet& DisplayFunctionBaseSet::operator=(const DisplayFunctionBaseSet& other) {
  displayFunctioner = other.displayFunctioner;
  return *this;
}

// Moving copies the pointer, so the source set stays bound as well.
DisplayFunctionBaseSet& DisplayFunctionBaseSet::operator=(DisplayFunctionBaseSet&& other) noexcept {
  displayFunctioner = other.displayFunctioner;
  return *this;
}

bool DisplayFunctionBaseSet::SetDisplayFunctioner(DisplayFunctioner* functioner) {
  displayFunctioner = functioner;
  return true;
}

bool DisplayFunctionBaseSet::HasCommander() const {
  return displayFunctioner && displayFunctioner->GetCurrentCommander();
}

bool DisplayFunctionBaseSet::Read(unsigned char code, int& current, int& maximum) const {
  return displayFunctioner && displayFunctioner->DispatchRead(code, current, maximum);
}

bool DisplayFunctionBaseSet::Write(unsigned char code, int value, unsigned char verifyCode) const {
  return displayFunctioner && displayFunctioner->DispatchWrite(code, value, verifyCode);
}

DisplayCommander* DisplayFunctionBaseSet::USBHubTarget(ErrorType& error, int* answer) const {
  if (!displayFunctioner) {
    *answer = -1;
    return nullptr;
  }
  DisplayCommander* commander = displayFunctioner->GetFirmwareCommander();
  // A firmware commander can exist while the video-port path is selected, so the path is tested
  // too. Only this refusal writes error.
  if (!commander || displayFunctioner->GetPath() == ControlCommandPathVideoPort) {
    error = ErrorTypeNotOnThisPath;
    *answer = 1;
    return nullptr;
  }
  if (!commander->usbHubClient) {
    *answer = 1;
    return nullptr;
  }
  return commander;
}
