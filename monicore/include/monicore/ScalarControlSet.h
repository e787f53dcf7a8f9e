#pragma once
// Colour calibration and capability string of a monitor on the USB-hub path,
// bound to the dispatcher like every other set; its calibration operations
// run on the caller's thread, outside the operation queue.

#include "monicore/DisplayFunctionBaseSet.h"

class ScalarControlSet : public DisplayFunctionBaseSet {};
