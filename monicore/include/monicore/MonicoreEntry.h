#pragma once
// The entry of the monitor-control library. Construct one, optionally set up
// the runtime log, Init with a mode, then ObtainControlHandler, which builds
// one Displayer per display. The entry owns its Displayers and commanders:
// Displayer pointers stay valid until the next Init, Destroy or
// ObtainControlHandler, or the entry's destruction. Used by one thread at a
// time; not copyable.

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "monicore/Displayer.h"
#include "panoptel/displayinfo.h"

// The command paths Init and Destroy work on; any other value selects none.
enum MonicoreInit : int32_t {
  MonicoreInitVideoPort = 0,
  MonicoreInitUSBHub = 1,
  MonicoreInitBoth = 2,
};

class MonicoreInitResult {
 public:
  MonicoreInitResult() = default;
  MonicoreInitResult(const MonicoreInitResult& other) = default;
  MonicoreInitResult& operator=(const MonicoreInitResult& other) = default;
  ~MonicoreInitResult();

  bool success = false;
  // One entry per record: model name, one blank, serial number.
  std::vector<std::wstring> videoPortMonitors;
  std::vector<std::wstring> usbHubMonitors;
};

class MonicoreWin;

class MonicoreEntry {
 public:
  // Constructs the video-port client; discovers nothing yet.
  MonicoreEntry();
  // Deletes the Displayers (joining their workers), then the implementation.
  ~MonicoreEntry();
  MonicoreEntry(const MonicoreEntry&) = delete;
  MonicoreEntry& operator=(const MonicoreEntry&) = delete;

  // Drops the Displayers, releases and rediscovers the chosen paths and the
  // displays. success is false for an unknown mode or a failed enumeration.
  MonicoreInitResult Init(MonicoreInit mode);
  // Drops the Displayers and releases the chosen paths; always true.
  bool Destroy(MonicoreInit mode);
  // The runtime log's file (the caller opens it; the log shares ownership).
  void SetFileStream(std::shared_ptr<std::wofstream> stream);
  void EnableRuntimeLog(bool enable);
  // Matches every display with the monitors of the paths and builds one
  // Displayer per display; always true.
  bool ObtainControlHandler();
  // Null when absent.
  Displayer* GetDisplayerByModelName_SN(std::wstring uniqueId);
  Displayer* GetDisplayerByDeviceID(std::wstring deviceId);
  // Topology::Other without a display enumerator.
  Topology GetTopology();

  std::vector<Displayer*> displayer_vector;
  std::map<std::wstring, Displayer*> modelName_SN_to_Display_map;
  std::map<std::wstring, Displayer*> device_id_to_Displayer_map_;

 private:
  friend struct MonicoreEntryTesting;  // the library's own tests reach the discovery state
  bool ObtainControlHandlerNonRosetta();
  void DropDisplayers();

  std::unique_ptr<MonicoreWin> implementation;
};
