#pragma once
// Display records: one enumerated display of the computer. DisplayInfoBase is
// the platform-neutral part, DisplayInfoWin adds the Windows part and the
// apply operations. Records are plain values with public fields: they own
// their texts and their decoder, hold no handle or pointer, and every holder
// keeps its own copy. Not synchronised.

#include <cstdint>
#include <string>

#include "panoptel/edidparser.h"
#include "panoptel/export.h"

// Desktop topology as Panoptel reports it.
enum class Topology : int32_t {
  Other = 0,   // every other topology, and before any successful query
  Clone = 1,   // display-configuration topology id 2
  Extend = 2,  // display-configuration topology id 4
};

// Rotation of a display path, with the display-configuration rotation values.
// The display-settings orientation of a value is the value minus 1.
enum class DisplayRotationType : int32_t {
  Unknown = 0,  // the layout query has not run
  Identity = 1,
  Rotate90 = 2,
  Rotate180 = 3,
  Rotate270 = 4,
};

class PANOPTEL_EXPORT DisplayInfoBase {
 public:
  DisplayInfoBase();

  int32_t posX = 0;
  int32_t posY = 0;
  int32_t width = 0;
  int32_t height = 0;
  double refreshRate = 0.0;
  std::wstring modelName;
  std::wstring serialNumber;  // EDID serial text, else the BIOS serial number
  DisplayRotationType rotation = DisplayRotationType::Unknown;
  int32_t bitsPerPel = 0;
  bool isPrimary = false;
  EDIDParser edid;
  std::wstring uniqueId;  // modelName + "_" + serialNumber
  std::wstring deviceId;
  std::wstring deviceKey;
};

class PANOPTEL_EXPORT DisplayInfoWin : public DisplayInfoBase {
 public:
  DisplayInfoWin();

  int32_t instanceNo = -1;
  uint32_t stateFlags = 0;
  int32_t dpiStep = 0;
  int32_t outputTechnology = -1;
  int32_t scaling = 1;
  std::wstring adapterDeviceName;  // e.g. \\.\DISPLAY1

  // Each reads the adapter's stored display settings; returns true without a
  // change when they already hold the requested values, else changes them
  // (running configuration and stored settings) and sleeps `sleepTimeMs` on
  // the calling thread. False when the settings cannot be read or the change
  // is refused (then nothing changed and no wait). No log.
  bool ApplyResolution_Rotation(int32_t width, int32_t height, DisplayRotationType rotation,
                                int32_t sleepTimeMs) const;
  bool ApplyFrequency(double frequency, int32_t sleepTimeMs) const;
  bool Apply(DisplayRotationType rotation, int32_t width, int32_t height, double frequency,
             int32_t sleepTimeMs) const;
};
