#pragma once
// Pirrelink: the in-process client of the video-port listener service Pirrel.
//
// Constructing the object finds the service (or starts it, beside the running
// program and then on PATH, detached, its output in "$TMPDIR/Pirrel.log") and
// registers the calling process, giving up after about 5 s (1 s when there is
// no program to start). A call that finds the service gone starts and
// registers again within about 2 s, else answers -1. The last object of a
// process to be destroyed releases the service, which then ends when this
// was its only registered running client.
//
// Every call returns 0 on success, a negative code of the service
// (-2 no such monitor, -4 bad operation, -6 DDC/CI failed) or -1 when the
// remote call failed. Calls are safe from several threads at once on one
// object. Nothing throws. Messages go to standard output.

#include <memory>
#include <string>
#include <vector>

#if defined(PIRRELINK_BUILDING)
#define PIRRELINK_EXPORT __attribute__((visibility("default")))
#else
#define PIRRELINK_EXPORT
#endif

class PirrelinkImpl;

class PIRRELINK_EXPORT Pirrelink {
 public:
  // One monitor as the service reports it.
  struct DisplayEDIDInfo {
    std::vector<unsigned char> edid;  // EDID bytes as the service read them
    std::wstring modelName;           // identity, matched exactly by the service
    std::wstring serialNumber;        // identity, matched exactly by the service
  };

  // One VCP request.
  struct JobData {
    int operation = 0;     // 0 get, 1 set
    int value = 0;         // value to set; value read by a get
    int maximum = 0;       // maximum read by a get
    int retryDelayMs = 0;  // milliseconds between verification rounds
    int retryCount = 0;    // verification rounds allowed
    unsigned char vcpCode = 0;
    unsigned char verifyCode = 0;  // read back to verify a set
    bool verify = false;
  };

  // A display orientation, in the caller's display-configuration numbering
  // (1 identity, 2 rotated 90, 3 rotated 180, 4 rotated 270). The library maps
  // it onto the service's quarter turns 0 to 3 and back.
  enum RotationAngle : int {
    ROTATION_IDENTITY = 1,
    ROTATION_90 = 2,
    ROTATION_180 = 3,
    ROTATION_270 = 4,
  };

  Pirrelink();
  ~Pirrelink();
  Pirrelink(const Pirrelink&) = delete;
  Pirrelink& operator=(const Pirrelink&) = delete;

  // Asks the service to enumerate again (skipped by the service within 500 ms
  // of its last enumeration).
  void UpdateDisplay();

  // `out` is emptied, then filled with one record per monitor on 0.
  int GetAllDisplayEDID(std::vector<DisplayEDIDInfo>& out);

  // Runs one VCP job on the monitor; `job` is updated from the service's reply
  // (for a get: value and maximum). Blocks until the monitor's worker ran it.
  int ProcessVCP(DisplayEDIDInfo& display, JobData& job);

  // On 0 `out` holds the capability string followed by one zero character;
  // otherwise `out` is unchanged.
  int GetCapabilityString(DisplayEDIDInfo& display, std::string& out);

  // On 0 `angle` holds the display's stored orientation; otherwise unchanged.
  int GetMonitorRotationByOSApi(DisplayEDIDInfo& display, RotationAngle& angle);

  // Changes the display's stored orientation; an angle outside 1 to 4 is -1.
  int SetMonitorRotationByOSApi(DisplayEDIDInfo& display, RotationAngle angle);

  // Sets the built-in panel's brightness (the monitor only needs to exist).
  int SetPanelBrightness(DisplayEDIDInfo& display, int level);

 private:
  std::unique_ptr<PirrelinkImpl> impl_;
};
