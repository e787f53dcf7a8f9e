#pragma once
// User colour calibration and the capability string of a monitor on the
// USB-hub path. Every operation forwards to the same-named operation of the
// USB-hub client with the record of the Displayer's firmware commander, on
// the caller's thread, outside the operation queue; any thread may call.
//
// Answers: the client's result (0 success; -1 failed call or bad input, -2 no
// such monitor, -6 bus failure or a reply that fails its check), or a
// refusal here without any call:
//   -1 the set is bound to no dispatcher (a default Displayer);
//    1 with ErrorType 1: no firmware commander, or the video-port path is in
//      use (GetCapabilityString answers 0 there);
//    1 the firmware commander has no USB-hub client;
//    1 the operation needs the user colour mode and none was set or read.
// The current user colour mode is cached in the firmware commander, shared by
// every set of that monitor and kept across path switches: a set caches the
// mode even when the monitor refuses it, a read caches what it read (0 when
// it failed).

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "monicore/DisplayFunctionBaseSet.h"
#include "monicore/ErrorType.h"

// The enumerations travel unchanged as one byte to the scaler.
enum UserColorMode : int {
  UserColorModeNone = 0,
  UserColorMode1 = 1,
  UserColorMode2 = 2,
  UserColorMode3 = 3,
};
enum ScalarType : int {
  ScalarType0 = 0,
  ScalarType1 = 1,
};
// Parameter bytes passed through as they are.
enum CalibrationSetup : int {};
enum RgbPatternMode : int {};
enum UserCalibrationUniformity : int {};
// The post-gamma channel; any other value sends channel byte 0.
enum GammaColorType : int {
  GammaColorType0 = 0,
  GammaColorType1 = 1,
  GammaColorType2 = 2,
};

// The three channels of the uniformity data, one value per grid point each
// (not owned).
struct _UserCalibrationUniformityData {
  std::vector<double>* first = nullptr;
  std::vector<double>* second = nullptr;
  std::vector<double>* third = nullptr;
};

class ScalarControlSet : public DisplayFunctionBaseSet {
 public:
  int GetCapabilityString(std::string& capabilities, ErrorType& error);
  // Mode 0 is refused with 1.
  int SetCurrentUserColorMode(UserColorMode mode, ErrorType& error);
  // The mode read (0 when the read failed) goes to mode and to the cache.
  int GetCurrentUserColorMode(UserColorMode& mode, ErrorType& error);
  int SetupUserCalibrationData(CalibrationSetup setup, ErrorType& error);
  int SetUserCalibrationPreGamma(ScalarType type, std::function<double(double)> curve, ErrorType& error);
  int SetUserCalibrationPostGamma(ScalarType type, GammaColorType colour, std::function<double(double)> curve,
                                  ErrorType& error);
  int GetUserCalibrationPreGamma(ScalarType type, std::vector<double>& values, ErrorType& error);
  int GetUserCalibrationPostGamma(ScalarType type, GammaColorType colour, std::vector<double>& values,
                                  ErrorType& error);
  int SetUserCalibrationMatrix(ScalarType type, std::vector<std::vector<double>>& matrix, ErrorType& error);
  int GetUserCalibrationMatrix(ScalarType type, std::vector<std::vector<double>>& matrix, ErrorType& error);
  int SetupRgbPattern(RgbPatternMode pattern, int r, int g, int b, ErrorType& error);
  int SetCalibrationTime(tm& time, ErrorType& error);
  int GetCalibrationTime(tm& time, ErrorType& error);
  // The time of the given mode (0 refused with 1); the cache is neither
  // needed nor touched.
  int GetCalibrationTime(UserColorMode mode, tm& time, ErrorType& error);
  int ClearUserCalibrationUniformityData(ErrorType& error);
  // Null vectors are refused with -1.
  int SetupUserCalibrationUniformityData(_UserCalibrationUniformityData& data, ErrorType& error);
  int SaveUserCalibrationUniformityData(ErrorType& error);
  int SetUserCalibrationUniformity(UserCalibrationUniformity value, ErrorType& error);
  // The value read goes to value whatever the result (0 when the read failed).
  int GetUserCalibrationUniformity(UserCalibrationUniformity& value, ErrorType& error);
  // No call to the monitor: the table's values of the cached mode's format.
  int DecodeCharPreGammaToDoublePreGamma(ScalarType& type, std::vector<unsigned char>& bytes,
                                         std::vector<double>& values, ErrorType& error);
  int DecodeCharPostGammaToDoublePostGamma(ScalarType& type, std::vector<unsigned char>& bytes,
                                           std::vector<double>& values, ErrorType& error);
  int GetPreGammaStep(ScalarType& type, int& step, ErrorType& error);
  int GetPostGammaStep(ScalarType& type, int& step, ErrorType& error);

 private:
  // Runs call(commander, client, cached mode) when the guard lets the operation through
  // (with needsMode, only once a user colour mode is cached); else the
  // guard's answer.
  template <class Call>
  int Forward(ErrorType& error, bool needsMode, Call&& call);
};
