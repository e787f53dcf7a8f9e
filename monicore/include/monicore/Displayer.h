#pragma once
// One controllable display: a copy of its display record, the commanders of
// the two command paths that discovery matched for it (not owned; they belong
// to the entry), the path in use, and an owned dispatcher whose worker thread
// runs for the Displayer's whole life. Its function sets are the way to the
// monitor. Not copyable. Switch and the rotation calls run on the caller's
// thread; callers do not switch while a command of the same Displayer runs.

#include <memory>

#include "monicore/ControlCommandPath.h"
#include "monicore/FirmwareUpdate.h"
#include "monicore/MCCSFeatureSets.h"
#include "monicore/OperationQueueSetting.h"
#include "monicore/ScalarControlSet.h"
#include "panoptel/displayinfo.h"

class DisplayCommander;
class DisplayFunctioner;
class DisplayUSBHubCommander;
class DisplayVideoPortCommander;

class Displayer {
 public:
  // Path "none", no commanders, no dispatcher, sets bound to nothing.
  Displayer();
  // Starts on the video-port path (also when `videoPort` is null), creates the
  // dispatcher and its worker and binds every set to it. `unused` is ignored.
  Displayer(DisplayInfoWin info, DisplayVideoPortCommander* videoPort, DisplayCommander* unused,
            DisplayUSBHubCommander* usbHub);
  // Stops and joins the worker (queued jobs are still carried out).
  ~Displayer();
  Displayer(const Displayer&) = delete;
  Displayer& operator=(const Displayer&) = delete;

  // Selects the path's commander; false (nothing changed) for another path,
  // a missing commander or one without its client.
  bool Switch(ControlCommandPath path);
  ControlCommandPath GetCurrentControlCommandPath() const;

  void SetDisplayInfo(DisplayInfoWin info);
  void GetDisplayInfo(DisplayInfoWin& info) const;

  // Copy the three settings into / out of the dispatcher; no-op without one
  // or with a null pointer.
  void SetOperationQueueSetting(OperationQueueSetting* setting);
  void GetOperationQueueSetting(OperationQueueSetting* setting) const;

  // Through the video-port client of the current commander: 1 without a
  // commander, 0 without a call on the USB-hub commander, else the client's
  // result.
  int SetMonitorRotationByOSApi(DisplayRotationType rotation);
  int GetMonitorRotationByOSApi(DisplayRotationType& rotation);

  ControlCommandPath controlCommandPath = ControlCommandPathNone;
  MCCSAudioSet mccsAudioSet;
  MCCSControlSet mccsControlSet;
  MCCSGeometrySet mccsGeometrySet;
  MCCSImageSet mccsImageSet;
  MCCSManufacturerSpecificSet mccsManufacturerSpecificSet;
  MCCSMiscellaneousSet mccsMiscellaneousSet;
  MCCSPresetSet mccsPresetSet;
  MCCSOtherSet mccsOtherSet;
  ScalarControlSet scalarControlSet;
  FirmwareUpdate firmwareUpdate;
  FirmwareUpdateAUXPath firmwareUpdateAUXPath;

 private:
  void BindSets();

 public:
  std::unique_ptr<DisplayFunctioner> dispatcher;
  DisplayCommander* currentCommander = nullptr;
  DisplayVideoPortCommander* videoPortCommander = nullptr;
  DisplayUSBHubCommander* usbHubCommander = nullptr;
  DisplayInfoWin displayInfo;
};
