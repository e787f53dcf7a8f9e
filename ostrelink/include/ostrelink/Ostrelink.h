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
//
// The user colour-calibration operations send the scaler's vendor commands
// through the service's raw-command procedures. Besides the codes above they
// answer -6 for a reply that fails its check (or a failed chunk of a gamma
// read) and -1 for bad input, with nothing sent: a gamma curve giving a value
// that is not finite or below 0, a matrix that is not 3 x 3 or holds a value
// the scaler cannot store, uniformity vectors of different or zero length
// (or more than 5120 points), RGB values outside 0..65535, a calibration time
// outside 2000..2255 or with a field out of its range. A write of several
// chunks sends every chunk and answers the first failure among them (a
// call that fails in the RPC runtime ends it with -1).
// Enumerations travel as their low byte; their types take any value.

#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The library is built with hidden visibility: only what carries
// OSTRELINK_EXPORT is reachable from outside it.
#if defined(OSTRELINK_BUILDING)
#define OSTRELINK_EXPORT __attribute__((visibility("default")))
#else
#define OSTRELINK_EXPORT
#endif

struct OstrelinkImpl;

class OSTRELINK_EXPORT Ostrelink {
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

  // The three user colour modes (0: none).
  enum UserColorMode : int {
    UserColorModeNone = 0,
    UserColorMode1 = 1,
    UserColorMode2 = 2,
    UserColorMode3 = 3,
  };
  // The scaler generation: it chooses the table sizes and value widths.
  enum ScalerType : int {
    ScalerType0 = 0,
    ScalerType1 = 1,
  };
  // Pre-gamma and post-gamma tables of the three user modes.
  enum GammaType : int {
    GammaTypePreUserMode1 = 0x01,
    GammaTypePreUserMode2 = 0x02,
    GammaTypePreUserMode3 = 0x03,
    GammaTypePostUserMode1 = 0xF1,
    GammaTypePostUserMode2 = 0xF2,
    GammaTypePostUserMode3 = 0xF3,
  };
  // Colour channel of a gamma write (pre-gamma uses the first).
  enum GammaSetColorType : int {
    GammaSetColorChannel0 = 0x10,
    GammaSetColorChannel1 = 0x11,
    GammaSetColorChannel2 = 0x12,
  };
  // Colour channel of a gamma read (pre-gamma uses the first).
  enum GammaGetColorType : int {
    GammaGetColorChannel0 = 0,
    GammaGetColorChannel1 = 1,
    GammaGetColorChannel2 = 2,
  };
  // Parameter bytes passed through to the scaler as they are.
  enum SetupCalibrationData : int {};
  enum UserCalibrationUniformity : int {};
  enum RgbPatternMode : int {};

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

  // User colour calibration. Reads leave their output unchanged on failure,
  // except that the gamma, user-matrix and panel-matrix reads empty it first
  // and the preset-matrix read empties it once the reply header has passed.
  int SetCurrentUserColorMode(DisplayEDIDInfo& info, UserColorMode& mode);
  int GetCurrentUserColorMode(DisplayEDIDInfo& info, UserColorMode& out);
  int SetupUserCalibrationData(DisplayEDIDInfo& info, SetupCalibrationData& setup);
  // Samples curve (from [0, 1] to [0, 1]) into the pair's table and writes it
  // in chunks; -1 for a pair without a table format.
  int SetUserCalibrationGamma(DisplayEDIDInfo& info, ScalerType& scalerType, GammaSetColorType& colour,
                              GammaType& gammaType, std::function<double(double)> curve);
  // The table's values as fractions of full scale; -6 for a pair without a
  // table format (nothing sent) or a failed chunk.
  int GetUserCalibrationGamma(DisplayEDIDInfo& info, ScalerType& scalerType, GammaGetColorType& colour,
                              GammaType& gammaType, std::vector<double>& out);
  int SetUserCalibrationMatrix(DisplayEDIDInfo& info, UserColorMode& mode, ScalerType& scalerType,
                               std::vector<std::vector<double>>& matrix);
  int GetUserCalibrationMatrix(DisplayEDIDInfo& info, UserColorMode& mode, ScalerType& scalerType,
                               std::vector<std::vector<double>>& out);
  int SetupRgbPattern(DisplayEDIDInfo& info, RgbPatternMode& pattern, int r, int g, int b);
  // Day, month, year, hour and minute of time travel; a read sets seconds,
  // weekday, day of year and the daylight flag to 0.
  int SetCalibrationTime(DisplayEDIDInfo& info, UserColorMode& mode, tm& time);
  int GetCalibrationTime(DisplayEDIDInfo& info, UserColorMode& mode, tm& out);
  int ClearUserCalibrationUniformityData(DisplayEDIDInfo& info, UserColorMode& mode);
  // One value per grid point for each of the three channels.
  int SetupUserCalibrationUniformityData(DisplayEDIDInfo& info, UserColorMode& mode, std::vector<double>& first,
                                         std::vector<double>& second, std::vector<double>& third);
  int SaveUserCalibrationUniformityData(DisplayEDIDInfo& info);
  int SetUserCalibrationUniformity(DisplayEDIDInfo& info, UserColorMode& mode, UserCalibrationUniformity& value);
  int GetUserCalibrationUniformity(DisplayEDIDInfo& info, UserColorMode& mode, UserCalibrationUniformity& out);
  int SetPresetColorAdditionalMatrix(DisplayEDIDInfo& info, ScalerType& scalerType,
                                     std::vector<std::vector<double>>& matrix);
  int GetPresetColorAdditionalMatrix(DisplayEDIDInfo& info, ScalerType& scalerType,
                                     std::vector<std::vector<double>>& out);
  int SetPresetColorAdditionalMatrixStatus(DisplayEDIDInfo& info, bool& on);
  // A status byte other than on or off gives false and -6.
  int GetPresetColorAdditionalMatrixStatus(DisplayEDIDInfo& info, bool& out);
  // The scaler's 10 bytes, unchanged.
  int GetPanelDefaultMatrix(DisplayEDIDInfo& info, std::vector<unsigned char>& out);
  // No RPC. 0, or -1 (out untouched) for a pair without a table format or a
  // table that is not exactly that format's size.
  int DecodeCharGammaToDoubleGamma(ScalerType& scalerType, GammaType& gammaType, std::vector<unsigned char>& bytes,
                                   std::vector<double>& out);
  // No RPC. The number of values of the pair's table (65, 129, 268 or 1091);
  // -1 (out untouched) for a pair without a table format.
  int GetGammaStep(ScalerType& scalerType, GammaType& gammaType, int& out);

  const std::string Version();  // "1.0.0.7", no RPC

 private:
  OstrelinkImpl* impl;
};
