/*
 * Defines the record constructors, which leave members at their declared defaults.
 */
#include "panoptel/displayinfo.h"

DisplayInfoBase::DisplayInfoBase() = default;
DisplayInfoWin::DisplayInfoWin() = default;
