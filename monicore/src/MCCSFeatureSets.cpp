#include "monicore/MCCSFeatureSets.h"

#include <cstdint>

#include "DisplayCommander.h"
#include "DisplayFunctioner.h"
#include "RuntimeLog.h"

using monicore::RuntimeLog;

namespace {

constexpr unsigned char kNoVerify = 0xFF;

int High(int cur) { return (cur >> 8) & 0xFF; }
int Low(int cur) { return cur & 0xFF; }

// The frequency features carry their upper 16 bits in the maximum; 0x0000 and
// 0xFFFF there mean "no upper part".
float ComposeFrequency(int cur, int max) {
  const uint32_t c = static_cast<uint32_t>(cur) & 0xFFFFu;
  const uint32_t m = static_cast<uint32_t>(max) & 0xFFFFu;
  const uint32_t f = (m == 0x0000u || m == 0xFFFFu) ? c : ((m << 16) | c);
  return static_cast<float>(f);
}

}  // namespace

// One read whose outputs are computed by `convert` whenever a commander exists.
#define MONICORE_READ(code, convert)          \
  do {                                        \
    if (!HasCommander()) return false;        \
    int cur = 0;                              \
    int max = 0;                              \
    const bool done = Read((code), cur, max); \
    (void)cur;                                \
    (void)max;                                \
    convert;                                  \
    return done;                              \
  } while (0)

#define MONICORE_WRITE(code, value, verify)            \
  do {                                                 \
    if (!HasCommander()) return false;                 \
    return Write((code), (value), (verify));           \
  } while (0)

// Audio
bool MCCSAudioSet::GetSpeakerVolume(int& volume) { MONICORE_READ(0x62, volume = cur); }
bool MCCSAudioSet::SetSpeakerVolume(int volume) { MONICORE_WRITE(0x62, volume, 0x62); }
bool MCCSAudioSet::SetMuteAudio(bool mute) { MONICORE_WRITE(0x8D, mute ? 1 : 2, 0x8D); }
bool MCCSAudioSet::GetMuteAudio(bool& mute) { MONICORE_READ(0x8D, mute = Low(cur) == 1); }

// Control
bool MCCSControlSet::GetHorizontalFrequency(float& hertz) {
  MONICORE_READ(0xAC, hertz = ComposeFrequency(cur, max));
}
bool MCCSControlSet::GetVerticalFrequency(float& hertz) {
  // The feature counts hundredths of a hertz.
  MONICORE_READ(0xAE, hertz = static_cast<float>(ComposeFrequency(cur, max) / 100.0));
}
bool MCCSControlSet::GetDisplayControllerID(int& manufacturer, int& type) {
  MONICORE_READ(0xC8, {
    manufacturer = Low(cur);
    type = static_cast<int>(((static_cast<uint32_t>(max) & 0xFFFFu) << 8) | static_cast<uint32_t>(High(cur)));
  });
}
bool MCCSControlSet::GetVCPVersion(int& major, int& minor) {
  MONICORE_READ(0xDF, { major = High(cur); minor = Low(cur); });
}
bool MCCSControlSet::GetPowerMode(int& mode) { MONICORE_READ(0xD6, mode = cur); }
bool MCCSControlSet::GetPowerStatus(bool& on) { MONICORE_READ(0xD6, on = cur == 1); }
bool MCCSControlSet::TurnDisplayPowerOff() { MONICORE_WRITE(0xD6, 5, kNoVerify); }
bool MCCSControlSet::TurnDisplayPowerOn() { MONICORE_WRITE(0xD6, 1, kNoVerify); }
bool MCCSControlSet::GetOSDLanguage(int& language) { MONICORE_READ(0xCC, language = cur); }
bool MCCSControlSet::SetOSDLanguage(int language) { MONICORE_WRITE(0xCC, language, 0xCC); }
bool MCCSControlSet::GetFirmwareVersion(int& major, int& minor) {
  MONICORE_READ(0xC9, { major = High(cur); minor = Low(cur); });
}
bool MCCSControlSet::GetDisplayUsageTime(int& hours) { MONICORE_READ(0xC0, hours = cur); }
bool MCCSControlSet::GetOSDStatus(OsdStatus& status) {
  MONICORE_READ(0xCA, status = static_cast<OsdStatus>(cur));
}
bool MCCSControlSet::SetOSDStatus(OsdStatus status) {
  MONICORE_WRITE(0xCA, static_cast<int>(status), 0xCA);
}

// Geometry
bool MCCSGeometrySet::SetPipWindowPosition(int a, int b) {
  const uint32_t value = ((static_cast<uint32_t>(a) & 0xFFFFFFu) << 8) | static_cast<uint32_t>(b);
  MONICORE_WRITE(0x96, static_cast<int>(value), 0x96);
}
bool MCCSGeometrySet::GetPipWindowPosition(int& a, int& b) {
  MONICORE_READ(0x96, { a = High(cur); b = Low(cur); });
}
bool MCCSGeometrySet::SetPipWindowScale(int scale) { MONICORE_WRITE(0x97, scale, 0x97); }
bool MCCSGeometrySet::GetPipWindowScale(int& scale) { MONICORE_READ(0x97, scale = cur); }

// Image
bool MCCSImageSet::GetBrightness(int& value) { MONICORE_READ(0x10, value = cur); }
bool MCCSImageSet::SetBrightness(int value) { MONICORE_WRITE(0x10, value, 0x10); }
bool MCCSImageSet::GetContrast(int& value) { MONICORE_READ(0x12, value = cur); }
bool MCCSImageSet::SetContrast(int value) { MONICORE_WRITE(0x12, value, 0x12); }
bool MCCSImageSet::GetSharpness(int& value) { MONICORE_READ(0x87, value = cur); }
bool MCCSImageSet::SetSharpness(int value) { MONICORE_WRITE(0x87, value, 0x87); }
bool MCCSImageSet::GetColorTemperatureIncrement(int& value) { MONICORE_READ(0x0B, value = cur); }
bool MCCSImageSet::GetColorTemperatureRequest(int& value) { MONICORE_READ(0x0C, value = cur); }
bool MCCSImageSet::GetSelectColorPreset(int& value) { MONICORE_READ(0x14, value = cur); }
bool MCCSImageSet::SetSelectColorPreset(int value) { MONICORE_WRITE(0x14, value, 0x14); }
bool MCCSImageSet::GetViewMode(int& value) { MONICORE_READ(0xDC, value = cur); }
bool MCCSImageSet::SetViewMode(int value) { MONICORE_WRITE(0xDC, value, 0xDC); }
bool MCCSImageSet::GetGammaValue(float& gamma) {
  MONICORE_READ(0x72, gamma = static_cast<float>(cur * 0.01 + 1.0));
}
bool MCCSImageSet::Get6AxisHueControlRed(int& value) { MONICORE_READ(0x9B, value = cur); }
bool MCCSImageSet::Get6AxisHueControlYellow(int& value) { MONICORE_READ(0x9C, value = cur); }
bool MCCSImageSet::Get6AxisHueControlGreen(int& value) { MONICORE_READ(0x9D, value = cur); }
bool MCCSImageSet::Get6AxisHueControlCyan(int& value) { MONICORE_READ(0x9E, value = cur); }
bool MCCSImageSet::Get6AxisHueControlBlue(int& value) { MONICORE_READ(0x9F, value = cur); }
bool MCCSImageSet::Get6AxisHueControlMagenta(int& value) { MONICORE_READ(0xA0, value = cur); }
bool MCCSImageSet::GetWindowSelect(int& value) { MONICORE_READ(0xA5, value = cur); }
bool MCCSImageSet::SetWindowSelect(int value) {
  if (!HasCommander()) return false;
  DisplayCommander* commander = displayFunctioner->GetCurrentCommander();
  return commander && commander->WriteVCP(0xA5, value, 0xA5) == 0;
}
bool MCCSImageSet::GetScreenOrientation(PivotOrientation& orientation) {
  MONICORE_READ(0xAA, orientation = static_cast<PivotOrientation>(cur));
}

// Manufacturer specific
bool MCCSManufacturerSpecificSet::GetBlueLightFilter(int& value) { MONICORE_READ(0xE2, value = cur); }
bool MCCSManufacturerSpecificSet::SetBlueLightFilter(int value) { MONICORE_WRITE(0xE2, value, 0xE2); }
bool MCCSManufacturerSpecificSet::GetMultiPictureType(int& value) { MONICORE_READ(0xE8, value = cur); }
bool MCCSManufacturerSpecificSet::SetMultiPictureType(int value) { MONICORE_WRITE(0xE8, value, 0xE8); }

// Miscellaneous
bool MCCSMiscellaneousSet::GetFlatPanelSubPixelLayout(int& value) { MONICORE_READ(0xB2, value = cur); }
bool MCCSMiscellaneousSet::GetDisplayTechnologyType(int& high, int& low) {
  MONICORE_READ(0xB6, { high = High(cur); low = Low(cur); });
}
bool MCCSMiscellaneousSet::GetApplicationEnableKey(int& value) { MONICORE_READ(0xC6, value = cur); }
bool MCCSMiscellaneousSet::GetInputSelect(int& value) { MONICORE_READ(0x60, value = cur); }
bool MCCSMiscellaneousSet::SetInputSelect(int value) { MONICORE_WRITE(0x60, value, 0x60); }

// Other
bool MCCSOtherSet::GetActivedInputSelect(std::vector<int>& inputs) {
  if (!HasCommander()) return false;
  DisplayCommander* commander = displayFunctioner->GetCurrentCommander();
  if (!commander) return false;
  int cur = 0;
  int max = 0;
  commander->ReadVCP(0x61, cur, max);  // its own result does not count
  inputs.clear();
  const uint32_t mask = (static_cast<uint32_t>(max) << 16) | static_cast<uint32_t>(cur);
  for (const auto& [bit, number] : displayFunctioner->GetInputBitToNumber()) {
    if (mask & static_cast<uint32_t>(bit)) inputs.push_back(number);
  }
  return true;
}
bool MCCSOtherSet::EnablePowerIndicator(bool enable) { MONICORE_WRITE(0x2B, enable ? 2 : 1, 0x2B); }
bool MCCSOtherSet::GetPowerIndicator(bool& enabled) {
  MONICORE_READ(0x2B, {
    if (cur == 1) enabled = false;
    else if (cur == 2) enabled = true;
  });
}
bool MCCSOtherSet::GetDDCCIOnOff(bool& on) { MONICORE_READ(0x31, on = cur == 2); }
bool MCCSOtherSet::GetAutoDetect(bool& on) { MONICORE_READ(0x33, on = cur == 2); }
bool MCCSOtherSet::SetAutoDetect(bool on) { MONICORE_WRITE(0x33, on ? 2 : 1, 0x33); }
bool MCCSOtherSet::GetVCP(unsigned char code, int& current, int& maximum) {
  RuntimeLog("[Monicore] Enter MCCSOtherSet::GetVCP(), vcp code = ", static_cast<int>(code));
  bool done = false;
  if (HasCommander()) {
    int cur = 0;
    int max = 0;
    done = Read(code, cur, max);
    current = cur;
    maximum = max;
  }
  RuntimeLog("[Monicore] Exit MCCSOtherSet::GetVCP()");
  return done;
}
bool MCCSOtherSet::SetVCP(unsigned char code, int value, unsigned char verifyCode) {
  RuntimeLog("[Monicore] Enter MCCSOtherSet::SetVCP(), vcp code = ", static_cast<int>(code));
  const bool done = HasCommander() && Write(code, value, verifyCode);
  RuntimeLog("[Monicore] Exit MCCSOtherSet::SetVCP()");
  return done;
}

// Preset
bool MCCSPresetSet::RestoreFactoryDefaults() { MONICORE_WRITE(0x04, 1, kNoVerify); }
