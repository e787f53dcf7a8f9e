#pragma once
// Panoptel: lists the monitors attached to the desktop, decodes each one's
// registry EDID, identifies it by model name and serial number, orders the
// records like the desktop's monitors and completes them with the current
// display layout. Runs on the caller's thread; no threads, no locks, no log.
// Not copyable; use one object per thread.

#include <memory>
#include <string>
#include <vector>

#include "panoptel/displayinfo.h"
#include "panoptel/edidparser.h"
#include "panoptel/export.h"

class DisplayLayoutImp;

class PANOPTEL_EXPORT Panoptel {
 public:
  Panoptel();
  ~Panoptel();
  Panoptel(const Panoptel&) = delete;
  Panoptel& operator=(const Panoptel&) = delete;

  // Appends one record per desktop monitor (pass an empty vector) and returns
  // true; false, with the vector untouched, when no usable monitor device is
  // found. A failed layout query leaves positions, sizes and rates at their
  // defaults and still returns true.
  bool ObtainDisplayInfo(std::vector<DisplayInfoWin>& displays);

  // Topology of the last successful layout query; Topology::Other before any.
  Topology GetTopology() const;

 private:
  bool ObtainInfoByEnumDisplayDevices(std::vector<DisplayInfoWin>& displays);

  std::unique_ptr<DisplayLayoutImp> layout_;
};

// Decodes `text` as UTF-8 (invalid sequences become U+FFFD).
PANOPTEL_EXPORT std::wstring s2ws(const std::string& text);
