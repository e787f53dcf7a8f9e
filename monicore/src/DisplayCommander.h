#pragma once
// A commander turns one VCP read or write into one call of its path's client
// library: the video-port commander calls Pirrelink, the USB-hub commander
// Ostrelink. Each keeps its own copy of its monitor's records and a pointer
// to the entry's client (not owned). Called by the Displayer's worker, or by
// the caller's thread when the queue is disabled; the clients are shared by
// every Displayer of the entry.

#include <atomic>
#include <cstdint>
#include <string>

#include "ostrelink/Ostrelink.h"
#include "pirrelink/Pirrelink.h"

class DisplayCommander {
 public:
  DisplayCommander();
  virtual ~DisplayCommander();
  DisplayCommander(const DisplayCommander&) = delete;
  DisplayCommander& operator=(const DisplayCommander&) = delete;

  // 0 on success, else the client's result; current and maximum take the
  // job's values whatever the result.
  virtual int ReadVCP(uint8_t code, int& current, int& maximum) = 0;
  // verifyCode 0xFF writes without verification.
  virtual int WriteVCP(uint8_t code, int value, uint8_t verifyCode) = 0;
  // 0 without a client.
  virtual int ReadCapabilityString(std::string& capabilities) = 0;
  virtual bool HasClient() = 0;

  Pirrelink::DisplayEDIDInfo videoPortRecord;
  Pirrelink* videoPortClient = nullptr;
  Ostrelink::DisplayEDIDInfo usbHubRecord;
  Ostrelink* usbHubClient = nullptr;
  // The user colour mode last set or read through the scaler controls (0:
  // none); the scaler controls of several threads share it.
  std::atomic<uint8_t> userColorMode{0};
};

class DisplayVideoPortCommander : public DisplayCommander {
 public:
  int ReadVCP(uint8_t code, int& current, int& maximum) override;
  int WriteVCP(uint8_t code, int value, uint8_t verifyCode) override;
  int ReadCapabilityString(std::string& capabilities) override;
  bool HasClient() override;
};

class DisplayUSBHubCommander : public DisplayCommander {
 public:
  int ReadVCP(uint8_t code, int& current, int& maximum) override;
  int WriteVCP(uint8_t code, int value, uint8_t verifyCode) override;
  int ReadCapabilityString(std::string& capabilities) override;
  bool HasClient() override;
};
