#include "monicore/FirmwareUpdate.h"

#include <cstdio>
#include <utility>

#include "DisplayCommander.h"
#include "DisplayFunctioner.h"
#include "RuntimeLog.h"

using monicore::RuntimeLog;

void ScalarUpdateParam::SetParam(unsigned long wp, unsigned long pp, unsigned short startBank,
                                 unsigned short bankNum) {
  dw_wp_addr = static_cast<uint32_t>(wp & 0xFFFFFFFFul);
  dw_pp_addr = static_cast<uint32_t>(pp & 0xFFFFFFFFul);
  w_start_bank = startBank;
  w_bank_num = bankNum;
}

void ScalarUpdateParam::GetParam(unsigned long& wp, unsigned long& pp, unsigned short& startBank,
                                 unsigned short& bankNum) const {
  wp = dw_wp_addr;
  pp = dw_pp_addr;
  startBank = w_start_bank;
  bankNum = w_bank_num;
}

namespace {

std::string Hex32(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
  return text;
}

// The counted text up to its terminating zero.
std::string Text(const std::string& counted) { return std::string(counted.c_str()); }

}  // namespace

int FirmwareUpdate::GetScalerVersion(std::string& version, ErrorType& error) {
  int answer = 0;
  DisplayCommander* c = USBHubTarget(error, &answer);
  if (!c) return answer;
  const int result = c->usbHubClient->GetScalerVersion(c->usbHubRecord, version);
  RuntimeLog("[Monicore] GetScalerVersion = ", Text(version));
  return result;
}

int FirmwareUpdate::GetHubVersion(std::string& version, ErrorType& error) {
  int answer = 0;
  DisplayCommander* c = USBHubTarget(error, &answer);
  if (!c) return answer;
  const int result = c->usbHubClient->GetHubVersion(c->usbHubRecord, version);
  RuntimeLog("[Monicore] GetHubVersion = ", Text(version));
  return result;
}

int FirmwareUpdate::UpdateScalerFirmware(std::string& path, ScalarUpdateParam& param,
                                         std::function<void(float)> progress, ErrorType& error) {
  int answer = 0;
  DisplayCommander* c = USBHubTarget(error, &answer);
  if (!c) return answer;
  RuntimeLog("[Monicore] Scaler firmware path = ", path);
  RuntimeLog("[Monicore] dw_wp_addr = ", Hex32(param.dw_wp_addr));
  RuntimeLog("[Monicore] dw_pp_addr = ", Hex32(param.dw_pp_addr));
  RuntimeLog("[Monicore] w_start_bank = ", param.w_start_bank);
  RuntimeLog("[Monicore] w_bank_num = ", param.w_bank_num);
  Ostrelink::ScalerUpdateParam clientParam;
  clientParam.dw_wp_addr = param.dw_wp_addr;
  clientParam.dw_pp_addr = param.dw_pp_addr;
  clientParam.w_start_bank = param.w_start_bank;
  clientParam.w_bank_num = param.w_bank_num;
  return c->usbHubClient->UpdateScalerFirmware(c->usbHubRecord, path, clientParam, std::move(progress));
}

int FirmwareUpdate::UpdateHubFirmware(std::string& path, std::function<void(float)> progress, ErrorType& error) {
  int answer = 0;
  DisplayCommander* c = USBHubTarget(error, &answer);
  if (!c) return answer;
  RuntimeLog("[Monicore] Hub firmware path = ", path);
  RuntimeLog("[Monicore] Model name = ", c->usbHubRecord.modelName);
  RuntimeLog("[Monicore] SN = ", c->usbHubRecord.serialNumber);
  return c->usbHubClient->UpdateHubFirmware(c->usbHubRecord, path, std::move(progress));
}
