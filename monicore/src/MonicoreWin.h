#pragma once
// The platform work behind MonicoreEntry: the two clients, their record
// lists and commander arrays, and the display enumerator. `lock` guards the
// USB-hub client, the commander arrays and the display enumerator. Used by
// the entry's one thread; the clients are also called by Displayer workers.

#include <memory>
#include <mutex>
#include <vector>

#include "DisplayCommander.h"
#include "monicore/MonicoreEntry.h"
#include "ostrelink/Ostrelink.h"
#include "panoptel/panoptel.h"
#include "pirrelink/Pirrelink.h"

class Monicore {
 public:
  virtual ~Monicore();
};

class MonicoreWin : public Monicore {
 public:
  MonicoreWin();
  ~MonicoreWin() override;
  MonicoreWin(const MonicoreWin&) = delete;
  MonicoreWin& operator=(const MonicoreWin&) = delete;

  // Lists the monitors of the chosen paths and the displays; makes the
  // commander arrays. False for an unknown mode or a failed enumeration.
  bool Discover(MonicoreInit mode);
  // Deletes the chosen paths' commander arrays (and, for the video port, the
  // display enumerator); the USB-hub client survives. Always true.
  bool Release(MonicoreInit mode);

  std::vector<DisplayInfoWin> display_info_vec;
  std::unique_ptr<Panoptel> displayEnumerator;
  std::vector<Pirrelink::DisplayEDIDInfo> p_lpo_display_info_video_port;
  std::vector<Ostrelink::DisplayEDIDInfo> p_lpo_display_info_rtd_scalar_rts_hub;
  Pirrelink monicore_client_listener_video_port_;
  std::unique_ptr<Ostrelink> monicore_client_listener_rtd_scalar_rts_hub_;
  std::unique_ptr<DisplayVideoPortCommander[]> videoPortCommanders;
  std::unique_ptr<DisplayUSBHubCommander[]> usbHubCommanders;
  int32_t usbHubDeviceCount = 0;
  int32_t videoPortDeviceCount = 0;
  std::mutex lock;
  // Lengths of the two commander arrays (bookkeeping for checks and tests).
  int32_t videoPortCommanderCount = 0;
  int32_t usbHubCommanderCount = 0;
};
