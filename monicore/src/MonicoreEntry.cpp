#include "monicore/MonicoreEntry.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "DisplayCommander.h"
#include "MonicoreWin.h"
#include "RuntimeLog.h"

using monicore::RuntimeLog;

namespace {

// Exact comparison: same length, same code units; no case folding, no trimming.
bool VideoPortMatchingRule(const std::wstring& displayModel, const std::wstring& recordModel,
                           const std::wstring& displaySerial, const std::wstring& recordSerial) {
  RuntimeLog("[Monicore] VideoPortMatchingRule");
  RuntimeLog("[Monicore] monitor display_info_model_name = ", displayModel);
  RuntimeLog("[Monicore] monitor video_port_model_name = ", recordModel);
  RuntimeLog("[Monicore] monitor display_info_sn = ", displaySerial);
  RuntimeLog("[Monicore] monitor video_port_sn = ", recordSerial);
  const bool modelMatch = displayModel == recordModel;
  const bool serialMatch = displaySerial == recordSerial;
  RuntimeLog("[Monicore] model_name_match = ", modelMatch);
  RuntimeLog("[Monicore] sn_match = ", serialMatch);
  return modelMatch && serialMatch;
}

// The USB-hub service reports no model name, so only the serial decides.
bool USBHubMatchingRule(const std::wstring& displayModel, const std::wstring& recordModel,
                        const std::wstring& displaySerial, const std::wstring& recordSerial) {
  RuntimeLog("[Monicore] USBHubMatchingRule");
  RuntimeLog("[Monicore] monitor display_info_model_name = ", displayModel);
  RuntimeLog("[Monicore] monitor usb_hub_model_name = ", recordModel);
  RuntimeLog("[Monicore] monitor display_info_sn = ", displaySerial);
  RuntimeLog("[Monicore] monitor usb_hub_sn = ", recordSerial);
  const bool serialMatch = displaySerial == recordSerial;
  RuntimeLog("[Monicore] sn_match = ", serialMatch);
  return serialMatch;
}

}  // namespace

MonicoreInitResult::~MonicoreInitResult() {
  videoPortMonitors.clear();
  usbHubMonitors.clear();
}

MonicoreEntry::MonicoreEntry() : implementation(std::make_unique<MonicoreWin>()) {}

MonicoreEntry::~MonicoreEntry() {
  DropDisplayers();
  implementation.reset();
}

void MonicoreEntry::DropDisplayers() {
  modelName_SN_to_Display_map.clear();
  device_id_to_Displayer_map_.clear();
  for (Displayer* displayer : displayer_vector) delete displayer;  // joins its worker
  displayer_vector.clear();
}

MonicoreInitResult MonicoreEntry::Init(MonicoreInit mode) {
  MonicoreInitResult result;
  DropDisplayers();
  implementation->Release(mode);
  const bool discovered = implementation->Discover(mode);

  const auto& videoPort = implementation->p_lpo_display_info_video_port;
  std::printf("[Init] video port info: # of devices is %d\n", static_cast<int>(videoPort.size()));
  for (const auto& record : videoPort) {
    result.videoPortMonitors.push_back(record.modelName + L" " + record.serialNumber);
  }
  const auto& usbHub = implementation->p_lpo_display_info_rtd_scalar_rts_hub;
  std::printf("[Init] usb hub info: # of devices is %d\n", static_cast<int>(usbHub.size()));
  for (const auto& record : usbHub) {
    result.usbHubMonitors.push_back(record.modelName + L" " + record.serialNumber);
  }
  std::fflush(stdout);
  result.success = discovered;
  return result;
}

bool MonicoreEntry::Destroy(MonicoreInit mode) {
  DropDisplayers();
  implementation->Release(mode);
  return true;
}

void MonicoreEntry::SetFileStream(std::shared_ptr<std::wofstream> stream) {
  if (auto log = monicore::GlobalLog()) log->SetFileStream(std::move(stream));
}

void MonicoreEntry::EnableRuntimeLog(bool enable) {
  if (auto log = monicore::GlobalLog()) log->EnableRuntimeLog(enable);
}

bool MonicoreEntry::ObtainControlHandler() { return ObtainControlHandlerNonRosetta(); }

bool MonicoreEntry::ObtainControlHandlerNonRosetta() {
  DropDisplayers();
  MonicoreWin& win = *implementation;
  std::map<size_t, int32_t> videoPortIndexOf;
  std::map<size_t, int32_t> usbHubIndexOf;

  RuntimeLog("[Monicore] Enter ObtainControlHandler", 1);
  RuntimeLog("[Monicore] GetVideoPortCommander");
  RuntimeLog("[Monicore] GetUSBHubCommander");
  std::unique_lock<std::mutex> guard(win.lock);
  DisplayVideoPortCommander* videoPortCommanders = win.videoPortCommanders.get();
  DisplayUSBHubCommander* usbHubCommanders = win.usbHubCommanders.get();

  RuntimeLog("====== List p_lpo_display_info_video_port ======");
  for (size_t j = 0; j < win.p_lpo_display_info_video_port.size(); ++j) {
    const auto& record = win.p_lpo_display_info_video_port[j];
    RuntimeLog("[Monicore] index of p_lpo_display_info_video_port", j);
    RuntimeLog("[Monicore] Model name from VideoPort = ", record.modelName);
    RuntimeLog("[Monicore] SN from VideoPort = ", record.serialNumber);
  }
  RuntimeLog("====== List p_lpo_display_info_rtd_scalar_rts_hub ======");
  for (size_t j = 0; j < win.p_lpo_display_info_rtd_scalar_rts_hub.size(); ++j) {
    const auto& record = win.p_lpo_display_info_rtd_scalar_rts_hub[j];
    RuntimeLog("[Monicore] index of p_lpo_display_info_rtd_scalar_rts_hub", j);
    RuntimeLog("[Monicore] Model name from USB = ", record.modelName);
    RuntimeLog("[Monicore] SN from USB = ", record.serialNumber);
  }
  RuntimeLog("[Monicore] GetOstrelink");
  Ostrelink* usbHubClient = win.monicore_client_listener_rtd_scalar_rts_hub_.get();
  RuntimeLog("[Monicore] max monitor count = ", std::max(win.videoPortDeviceCount, win.usbHubDeviceCount));

  const auto& displays = win.display_info_vec;
  // A path whose commanders were released (Destroy) takes no part, though its
  // records and the display list are still there.
  const int32_t videoPortCount = videoPortCommanders ? win.videoPortDeviceCount : 0;
  const int32_t usbHubCount = usbHubCommanders ? win.usbHubDeviceCount : 0;

  // Video-port pass: model name and serial must both match.
  int32_t k = 0;
  for (size_t i = 0; i < displays.size(); ++i) {
    videoPortIndexOf[i] = videoPortCount;
    for (int32_t j = 0; j < videoPortCount; ++j) {
      const auto& record = win.p_lpo_display_info_video_port[j];
      RuntimeLog("[Monicore] index of display_info_vec = ", i);
      RuntimeLog("[Monicore] index of p_lpo_display_info_video_port = ", j);
      const bool match = VideoPortMatchingRule(displays[i].modelName, record.modelName,
                                               displays[i].serialNumber, record.serialNumber);
      RuntimeLog("[Monicore] video_port is_match = ", match);
      if (match && k < videoPortCount) {
        videoPortCommanders[k].videoPortRecord = record;
        videoPortCommanders[k].videoPortClient = &win.monicore_client_listener_video_port_;
        videoPortIndexOf[i] = k;
        ++k;
        break;
      }
    }
  }

  // USB-hub pass: the serial alone decides.
  k = 0;
  for (size_t i = 0; i < displays.size(); ++i) {
    usbHubIndexOf[i] = usbHubCount;
    if (k >= usbHubCount) continue;
    for (int32_t j = 0; j < usbHubCount; ++j) {
      const auto& record = win.p_lpo_display_info_rtd_scalar_rts_hub[j];
      RuntimeLog("[Monicore] index of display_info_vec = ", i);
      RuntimeLog("[Monicore] index of p_lpo_display_info_rtd_scalar_rts_hub = ", j);
      const bool match = USBHubMatchingRule(displays[i].modelName, record.modelName,
                                            displays[i].serialNumber, record.serialNumber);
      RuntimeLog("[Monicore] usb is_match = ", match);
      if (match) {
        usbHubCommanders[k].usbHubRecord = record;
        usbHubCommanders[k].usbHubClient = usbHubClient;
        usbHubIndexOf[i] = k;
        ++k;
        break;
      }
    }
  }

  // Displayer pass: every display gets one, matched or not.
  for (size_t i = 0; i < displays.size(); ++i) {
    RuntimeLog("[Monicore] i = ", i);
    const int32_t videoPortIndex = videoPortIndexOf[i];
    const int32_t usbHubIndex = usbHubIndexOf[i];
    DisplayVideoPortCommander* videoPort =
        (videoPortIndex == videoPortCount || !videoPortCommanders) ? nullptr : &videoPortCommanders[videoPortIndex];
    DisplayUSBHubCommander* usbHub =
        (!usbHubCommanders || usbHubIndex == usbHubCount) ? nullptr : &usbHubCommanders[usbHubIndex];
    auto* displayer = new Displayer(displays[i], videoPort, nullptr, usbHub);
    RuntimeLog("[Monicore] insert displayer_vector");
    displayer_vector.push_back(displayer);
    RuntimeLog("[Monicore] insert modelName_SN_to_Display_map");
    modelName_SN_to_Display_map.emplace(displays[i].uniqueId, displayer);
    RuntimeLog("[Monicore] insert device_id_to_Displayer_map_");
    device_id_to_Displayer_map_.emplace(displays[i].deviceId, displayer);
  }
  guard.unlock();

  RuntimeLog("[Monicore] monitor size = ", displayer_vector.size());
  RuntimeLog("[Monicore] Exit ObtainControlHandler");
  return true;
}

Displayer* MonicoreEntry::GetDisplayerByModelName_SN(std::wstring uniqueId) {
  auto it = modelName_SN_to_Display_map.find(uniqueId);
  return it == modelName_SN_to_Display_map.end() ? nullptr : it->second;
}

Displayer* MonicoreEntry::GetDisplayerByDeviceID(std::wstring deviceId) {
  auto it = device_id_to_Displayer_map_.find(deviceId);
  return it == device_id_to_Displayer_map_.end() ? nullptr : it->second;
}

Topology MonicoreEntry::GetTopology() {
  std::lock_guard<std::mutex> guard(implementation->lock);
  if (!implementation->displayEnumerator) return static_cast<Topology>(0);
  return implementation->displayEnumerator->GetTopology();
}
