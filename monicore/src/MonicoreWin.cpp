#include "MonicoreWin.h"

#include <algorithm>
#include <cstdio>

#include "RuntimeLog.h"

using monicore::RuntimeLog;

Monicore::~Monicore() = default;

MonicoreWin::MonicoreWin() = default;

MonicoreWin::~MonicoreWin() {
  std::lock_guard<std::mutex> guard(lock);
  videoPortCommanders.reset();
  usbHubCommanders.reset();
  displayEnumerator.reset();
  monicore_client_listener_rtd_scalar_rts_hub_.reset();
}

bool MonicoreWin::Discover(MonicoreInit mode) {
  display_info_vec.clear();
  usbHubDeviceCount = 0;
  videoPortDeviceCount = 0;

  if (mode == MonicoreInitVideoPort || mode == MonicoreInitBoth) {
    p_lpo_display_info_video_port.clear();
    monicore_client_listener_video_port_.UpdateDisplay();
    RuntimeLog("[DbgStr] After calling monicore_client_listener_video_port_.UpdateAllDisplayPath()");
    const int result = monicore_client_listener_video_port_.GetAllDisplayEDID(p_lpo_display_info_video_port);
    RuntimeLog("[DbgStr] After calling monicore_client_listener_.GetAllDisplayEDID()");
    if (result == 0) videoPortDeviceCount = static_cast<int32_t>(p_lpo_display_info_video_port.size());
  }

  if (mode == MonicoreInitUSBHub || mode == MonicoreInitBoth) {
    int result;
    {
      std::lock_guard<std::mutex> guard(lock);
      p_lpo_display_info_rtd_scalar_rts_hub.clear();
      if (monicore_client_listener_rtd_scalar_rts_hub_) {
        monicore_client_listener_rtd_scalar_rts_hub_->UpdateDisplay();
      } else {
        // Finds or starts the USB-hub listener service and registers with it.
        monicore_client_listener_rtd_scalar_rts_hub_ = std::make_unique<Ostrelink>();
      }
      result = monicore_client_listener_rtd_scalar_rts_hub_->GetAllDisplayEDID(
          p_lpo_display_info_rtd_scalar_rts_hub);
    }
    RuntimeLog("[DbgStr] After calling monicore_client_listener_rtd_scalar_rts_hub_.GetAllDisplayEDID()");
    if (result == 0) usbHubDeviceCount = static_cast<int32_t>(p_lpo_display_info_rtd_scalar_rts_hub.size());
    for (size_t i = 0; i < p_lpo_display_info_rtd_scalar_rts_hub.size(); ++i) {
      std::printf("lpo_display_info[%d] = %ls\r\n", static_cast<int>(i),
                  p_lpo_display_info_rtd_scalar_rts_hub[i].serialNumber.c_str());
    }
  }

  bool result = false;
  {
    std::lock_guard<std::mutex> guard(lock);
    switch (mode) {
      case MonicoreInitBoth: {
        const int32_t count = std::max(videoPortDeviceCount, usbHubDeviceCount);
        videoPortCommanders = std::make_unique<DisplayVideoPortCommander[]>(count);
        usbHubCommanders = std::make_unique<DisplayUSBHubCommander[]>(count);
        videoPortCommanderCount = count;
        usbHubCommanderCount = count;
        displayEnumerator = std::make_unique<Panoptel>();
        result = true;
        break;
      }
      case MonicoreInitVideoPort:
        videoPortCommanders = std::make_unique<DisplayVideoPortCommander[]>(videoPortDeviceCount);
        videoPortCommanderCount = videoPortDeviceCount;
        displayEnumerator = std::make_unique<Panoptel>();
        result = true;
        break;
      case MonicoreInitUSBHub:
        usbHubCommanders = std::make_unique<DisplayUSBHubCommander[]>(usbHubDeviceCount);
        usbHubCommanderCount = usbHubDeviceCount;
        result = true;
        break;
      default:
        break;
    }
    if (displayEnumerator) {
      const bool listed = displayEnumerator->ObtainDisplayInfo(display_info_vec);
      result = result && listed;
    }
  }
  return result;
}

bool MonicoreWin::Release(MonicoreInit mode) {
  std::lock_guard<std::mutex> guard(lock);
  switch (mode) {
    case MonicoreInitVideoPort:
      videoPortCommanders.reset();
      videoPortCommanderCount = 0;
      displayEnumerator.reset();
      break;
    case MonicoreInitUSBHub:
      usbHubCommanders.reset();
      usbHubCommanderCount = 0;
      break;
    case MonicoreInitBoth:
      videoPortCommanders.reset();
      usbHubCommanders.reset();
      videoPortCommanderCount = 0;
      usbHubCommanderCount = 0;
      displayEnumerator.reset();
      break;
    default:
      break;
  }
  return true;
}
