#pragma once
// Ostrelink: the in-process client of the USB-hub listener service Ostrel.
//
// Constructing the object binds to the service over local RPC, starts the
// service when no process of it runs (the executable "Ostrel" beside the
// program, then on PATH) and registers the calling process; every operation
// checks again that the service runs (starting and registering anew when it
// has gone), calls it and answers 0 for success or a negative code:
//   -1 the remote call failed ("<Method> RPC Exception <code>" on stdout),
//   -2 no monitor of that model name and serial number, -4 unknown job
//   operation, -6 DDC/CI or I2C failure, -7 firmware file missing (nothing
//   is called), -8 firmware update failed.
// Outputs are left untouched when a call fails (GetAllDisplayEDID empties its
// vector first). Messages go to standard output only.
//
// Threads: any thread may call any operation of the one object at the same
// time; starting and registering is serialised, and firmware progress is
// reported to the progress function of that very call, on the calling thread,
// before the call returns. A process holds one Ostrelink object at a time.

#include <functional>
#include <string>
#include <vector>

struct OstrelinkImpl;

class Ostrelink {
 public:
  // One monitor as the service reports it.
  struct DisplayEDIDInfo {
    std::vector<unsigned char> edid;
    std::wstring modelName;     // sent back exactly as received
    std::wstring serialNumber;  // sent back exactly as received
  };

  // One VCP request.
  struct JobData {
    int operation = 0;  // 0 get, 1 set
    int value = 0;      // value to set; value read by a get
    int maximum = 0;    // maximum read by a get
    int retryDelayMs = 0;
    int retryCount = 0;
    unsigned char vcpCode = 0;
    unsigned char verifyCode = 0;
    bool verify = false;
  };

  // Scaler-firmware write parameters; the addresses travel as 32 bits and the
  // banks as 16 bits, bit for bit.
  struct ScalerUpdateParam {
    unsigned long dw_wp_addr = 0;
    unsigned long dw_pp_addr = 0;
    unsigned short w_start_bank = 0;
    unsigned short w_bank_num = 0;
  };

  Ostrelink();   // binds, starts the service when missing, registers
  ~Ostrelink();  // unregisters (Release) and unbinds
  Ostrelink(const Ostrelink&) = delete;
  Ostrelink& operator=(const Ostrelink&) = delete;

  void UpdateDisplay();
  int GetAllDisplayEDID(std::vector<DisplayEDIDInfo>& out);
  // On 0, out holds all bytes of the counted text: its last character is the
  // terminating zero.
  int GetCapabilityString(DisplayEDIDInfo& info, std::string& out);
  int ProcessVCP(DisplayEDIDInfo& info, JobData& job);  // job updated from the reply
  int GetScalerVersion(DisplayEDIDInfo& info, std::string& out);
  int GetHubVersion(DisplayEDIDInfo& info, std::string& out);
  // A relative path is taken from the caller's working directory. progress
  // gets every fraction the service reports, 1.0 last; it may be empty.
  int UpdateScalerFirmware(DisplayEDIDInfo& info, std::string& path, ScalerUpdateParam& param,
                           std::function<void(float)> progress);
  int UpdateHubFirmware(DisplayEDIDInfo& info, std::string& path, std::function<void(float)> progress);

  const std::string Version();  // "1.0.0.7", no RPC

 private:
  OstrelinkImpl* impl;
};
