#pragma once
// The MCCS (VESA Monitor Control Command Set) feature sets of a Displayer.
// Every operation is one VCP read or write of one code with a fixed value
// conversion, and returns true when done: with the operation queue enabled
// (the default) a call only reports that its job was accepted, with the queue
// disabled the outcome of the exchange with the monitor. Without a dispatcher
// or current commander every operation returns false and leaves its outputs
// untouched; otherwise converted outputs are written from whatever the read
// delivered. Sets hold no state; any thread may call them.

#include <vector>

#include "monicore/DisplayFunctionBaseSet.h"

// Raw value of VCP 0xCA.
enum OsdStatus : int { OsdStatusUnknown = 0 };
// Raw value of VCP 0xAA.
enum PivotOrientation : int { PivotOrientationUnknown = 0 };

class MCCSAudioSet : public DisplayFunctionBaseSet {
 public:
  bool GetSpeakerVolume(int& volume);
  bool SetSpeakerVolume(int volume);
  bool SetMuteAudio(bool mute);
  bool GetMuteAudio(bool& mute);
};

class MCCSControlSet : public DisplayFunctionBaseSet {
 public:
  bool GetHorizontalFrequency(float& hertz);
  bool GetVerticalFrequency(float& hertz);
  bool GetDisplayControllerID(int& manufacturer, int& type);
  bool GetVCPVersion(int& major, int& minor);
  bool GetPowerMode(int& mode);
  bool GetPowerStatus(bool& on);
  bool TurnDisplayPowerOff();
  bool TurnDisplayPowerOn();
  bool GetOSDLanguage(int& language);
  bool SetOSDLanguage(int language);
  bool GetFirmwareVersion(int& major, int& minor);
  bool GetDisplayUsageTime(int& hours);
  bool GetOSDStatus(OsdStatus& status);
  bool SetOSDStatus(OsdStatus status);
};

// Kept for the interface; the link has no operation of its own.
class MCCSDigitalPacketVideoLinkSet : public DisplayFunctionBaseSet {};

class MCCSGeometrySet : public DisplayFunctionBaseSet {
 public:
  bool SetPipWindowPosition(int a, int b);
  bool GetPipWindowPosition(int& a, int& b);
  bool SetPipWindowScale(int scale);
  bool GetPipWindowScale(int& scale);
};

class MCCSImageSet : public DisplayFunctionBaseSet {
 public:
  bool GetBrightness(int& value);
  bool SetBrightness(int value);
  bool GetContrast(int& value);
  bool SetContrast(int value);
  bool GetSharpness(int& value);
  bool SetSharpness(int value);
  bool GetColorTemperatureIncrement(int& value);
  bool GetColorTemperatureRequest(int& value);
  bool GetSelectColorPreset(int& value);
  bool SetSelectColorPreset(int value);
  bool GetViewMode(int& value);
  bool SetViewMode(int value);
  bool GetGammaValue(float& gamma);
  bool Get6AxisHueControlRed(int& value);
  bool Get6AxisHueControlYellow(int& value);
  bool Get6AxisHueControlGreen(int& value);
  bool Get6AxisHueControlCyan(int& value);
  bool Get6AxisHueControlBlue(int& value);
  bool Get6AxisHueControlMagenta(int& value);
  bool GetWindowSelect(int& value);
  // Runs on the caller's thread, also when the queue is enabled.
  bool SetWindowSelect(int value);
  bool GetScreenOrientation(PivotOrientation& orientation);
};

class MCCSManufacturerSpecificSet : public DisplayFunctionBaseSet {
 public:
  bool GetBlueLightFilter(int& value);
  bool SetBlueLightFilter(int value);
  bool GetMultiPictureType(int& value);
  bool SetMultiPictureType(int value);
};

class MCCSMiscellaneousSet : public DisplayFunctionBaseSet {
 public:
  bool GetFlatPanelSubPixelLayout(int& value);
  bool GetDisplayTechnologyType(int& high, int& low);
  bool GetApplicationEnableKey(int& value);
  bool GetInputSelect(int& value);
  bool SetInputSelect(int value);
};

class MCCSOtherSet : public DisplayFunctionBaseSet {
 public:
  // Reads VCP 0x61 on the caller's thread and lists the input numbers 1..26
  // whose bit is set, ascending. True whenever a commander exists.
  bool GetActivedInputSelect(std::vector<int>& inputs);
  bool EnablePowerIndicator(bool enable);
  bool GetPowerIndicator(bool& enabled);
  bool GetDDCCIOnOff(bool& on);
  bool GetAutoDetect(bool& on);
  bool SetAutoDetect(bool on);
  bool GetVCP(unsigned char code, int& current, int& maximum);
  // A verify code of 0xFF writes without verification.
  bool SetVCP(unsigned char code, int value, unsigned char verifyCode);
};

class MCCSPresetSet : public DisplayFunctionBaseSet {
 public:
  bool RestoreFactoryDefaults();
};
