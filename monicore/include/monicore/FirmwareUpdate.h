#pragma once
// Scaler and hub firmware of a monitor on the USB-hub path, bound to the
// dispatcher like every other set; its operations run on the caller's
// thread, outside the operation queue.

#include "monicore/DisplayFunctionBaseSet.h"

class FirmwareUpdate : public DisplayFunctionBaseSet {};

// The auxiliary-path variant; no operations of its own.
class FirmwareUpdateAUXPath : public DisplayFunctionBaseSet {};
