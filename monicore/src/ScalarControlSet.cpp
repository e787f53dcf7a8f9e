/*
 * Passes calibration, gamma, matrix, uniformity and pattern commands to the USB-hub client of the
 * current display. All methods but GetCapabilityString go through Forward, which finds the
 * commander, checks the cached user colour mode where a command needs one and runs the method's
 * lambda. The lambda turns the public enumerations into the client's and returns the client's
 * result. SetCurrentUserColorMode and GetCurrentUserColorMode fill that cache, so while it is
 * empty one of them has to run before the commands bound to a mode.
 */
#include "monicore/ScalarControlSet.h"

#include <map>
#include <utility>

#include "DisplayCommander.h"
#include "DisplayFunctioner.h"

namespace {

using Client = Ostrelink;

enum class Gamma { Pre, Post };

// (pre or post, user mode) -> gamma type; a key outside gives 0.
const std::map<std::pair<Gamma, uint8_t>, Client::GammaType>& GammaTypeMap() {
  static const std::map<std::pair<Gamma, uint8_t>, Client::GammaType> map = {
      {{Gamma::Pre, 1}, Client::GammaTypePreUserMode1},   {{Gamma::Pre, 2}, Client::GammaTypePreUserMode2},
      {{Gamma::Pre, 3}, Client::GammaTypePreUserMode3},   {{Gamma::Post, 1}, Client::GammaTypePostUserMode1},
      {{Gamma::Post, 2}, Client::GammaTypePostUserMode2}, {{Gamma::Post, 3}, Client::GammaTypePostUserMode3},
  };
  return map;
}

// Setting and getting use separate client enumerations, so the same colour number needs a table
// for each direction.
const std::map<int, Client::GammaSetColorType>& SetColourMap() {
  static const std::map<int, Client::GammaSetColorType> map = {
      {0, Client::GammaSetColorChannel0}, {1, Client::GammaSetColorChannel1}, {2, Client::GammaSetColorChannel2}};
  return map;
}

const std::map<int, Client::GammaGetColorType>& GetColourMap() {
  static const std::map<int, Client::GammaGetColorType> map = {
      {0, Client::GammaGetColorChannel0}, {1, Client::GammaGetColorChannel1}, {2, Client::GammaGetColorChannel2}};
  return map;
}

// A missing key is no error here: the caller gets 0 cast to the client's type and passes it on.
// User mode 2 with Gamma::Post finds GammaTypePostUserMode2, while mode 4 finds nothing and gives
// 0. Using find rather than operator[] keeps the shared maps constant.
template <class Map, class Key>
typename Map::mapped_type Lookup(const Map& map, const Key& key) {
  auto it = map.find(key);
  return it == map.end() ? static_cast<typename Map::mapped_type>(0) : it->second;
}

Client::GammaType GammaTypeOf(Gamma kind, uint8_t mode) { return Lookup(GammaTypeMap(), std::make_pair(kind, mode)); }

Client::UserColorMode CachedMode(uint8_t mode) { return static_cast<Client::UserColorMode>(mode); }

// Hands the number over unchanged, so ScalarType and the client's ScalerType must agree value for
// value.
Client::ScalerType ScalerOf(ScalarType type) { return static_cast<Client::ScalerType>(static_cast<int>(type)); }

// Names for Forward's needsMode argument, so that each call shows whether it depends on the cached
// mode.
constexpr bool kNeedsMode = true;
constexpr bool kAnyMode = false;

}  // namespace

// Common path of the commands. When USBHubTarget finds no commander, its `answer` becomes the
// result and the lambda does not run. Otherwise the lambda runs once, before Forward returns,
// which is why the callers may capture their parameters by reference. The client pointer is
// dereferenced without a test, so a commander returned by USBHubTarget must have one.
template <class Call>
int ScalarControlSet::Forward(ErrorType& error, bool needsMode, Call&& call) {
  int answer = 0;
  DisplayCommander* commander = USBHubTarget(error, &answer);
  if (!commander) return answer;
  // One reading of the cached mode serves both the check and the packet, so a
  // mode read failing on another thread meanwhile cannot slip a 0 in between.
  const uint8_t cached = commander->userColorMode.load();
  // A cached 0 means that no mode is known. A mode-bound command then answers 1 and the client is
  // not called.
  if (needsMode && cached == 0) return 1;
  return call(*commander, *commander->usbHubClient, cached);
}

// Does not use Forward because the commander does this read itself and no colour mode is involved.
int ScalarControlSet::GetCapabilityString(std::string& capabilities, ErrorType& error) {
  int answer = 0;
  if (DisplayCommander* commander = USBHubTarget(error, &answer)) return commander->ReadCapabilityString(capabilities);
  // Off the USB-hub path the answer is 0, and a commander without a client
  // reads nothing and answers 0 as well.
  return answer == -1 ? -1 : 0;
}

int ScalarControlSet::SetCurrentUserColorMode(UserColorMode mode, ErrorType& error) {
  return Forward(error, kAnyMode, [&](DisplayCommander& c, Client& client, uint8_t) {
    // Refused with 1 before the cache or the client is touched, so an earlier cached mode stays in
    // force.
    if (mode == UserColorModeNone) return 1;
    // From here on the gamma, matrix, time and uniformity commands address this mode.
    c.userColorMode = static_cast<uint8_t>(mode);
    auto value = static_cast<Client::UserColorMode>(static_cast<int>(mode));
    return client.SetCurrentUserColorMode(c.usbHubRecord, value);
  });
}

int ScalarControlSet::GetCurrentUserColorMode(UserColorMode& mode, ErrorType& error) {
  return Forward(error, kAnyMode, [&](DisplayCommander& c, Client& client, uint8_t) {
    // Starts as None so that the value is defined even if the client writes nothing.
    Client::UserColorMode read = Client::UserColorModeNone;
    const int result = client.GetCurrentUserColorMode(c.usbHubRecord, read);
    // Only the low byte counts: 0x0102 would become 2. The caller and the cache receive the same
    // byte, whatever result the client returns.
    const uint8_t byte = static_cast<uint8_t>(read & 0xFF);
    mode = static_cast<UserColorMode>(byte);
    c.userColorMode = byte;
    return result;
  });
}

int ScalarControlSet::SetupUserCalibrationData(CalibrationSetup setup, ErrorType& error) {
  return Forward(error, kAnyMode, [&](DisplayCommander& c, Client& client, uint8_t) {
    auto value = static_cast<Client::SetupCalibrationData>(static_cast<int>(setup));
    return client.SetupUserCalibrationData(c.usbHubRecord, value);
  });
}

// The cached mode selects the gamma type: with mode 3 the curve goes out as GammaTypePreUserMode3.
int ScalarControlSet::SetUserCalibrationPreGamma(ScalarType type, std::function<double(double)> curve,
                                                 ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander& c, Client& client, uint8_t cached) {
    Client::ScalerType scaler = ScalerOf(type);
    // Pre-gamma has no colour parameter; it is always sent on channel 0.
    Client::GammaSetColorType colour = Client::GammaSetColorChannel0;
    Client::GammaType gamma = GammaTypeOf(Gamma::Pre, cached);
    // Moving out of the captured parameter works because Forward calls the lambda no more than
    // once.
    return client.SetUserCalibrationGamma(c.usbHubRecord, scaler, colour, gamma, std::move(curve));
  });
}

// Unlike pre-gamma, the curve belongs to one colour. Colour numbers 0 to 2 have a table entry;
// another number reaches the client as 0.
int ScalarControlSet::SetUserCalibrationPostGamma(ScalarType type, GammaColorType colourType,
                                                  std::function<double(double)> curve, ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander& c, Client& client, uint8_t cached) {
    Client::ScalerType scaler = ScalerOf(type);
    Client::GammaSetColorType colour = Lookup(SetColourMap(), static_cast<int>(colourType));
    Client::GammaType gamma = GammaTypeOf(Gamma::Post, cached);
    return client.SetUserCalibrationGamma(c.usbHubRecord, scaler, colour, gamma, std::move(curve));
  });
}

int ScalarControlSet::GetUserCalibrationPreGamma(ScalarType type, std::vector<double>& values, ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander& c, Client& client, uint8_t cached) {
    Client::ScalerType scaler = ScalerOf(type);
    // The fixed channel matches the one SetUserCalibrationPreGamma writes, here in the client's
    // enumeration for reading.
    Client::GammaGetColorType colour = Client::GammaGetColorChannel0;
    Client::GammaType gamma = GammaTypeOf(Gamma::Pre, cached);
    return client.GetUserCalibrationGamma(c.usbHubRecord, scaler, colour, gamma, values);
  });
}

// Reads with the same colour number and cached mode that SetUserCalibrationPostGamma writes with,
// so a curve is found again only while the mode is unchanged.
int ScalarControlSet::GetUserCalibrationPostGamma(ScalarType type, GammaColorType colourType,
                                                  std::vector<double>& values, ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander& c, Client& client, uint8_t cached) {
    Client::ScalerType scaler = ScalerOf(type);
    Client::GammaGetColorType colour = Lookup(GetColourMap(), static_cast<int>(colourType));
    Client::GammaType gamma = GammaTypeOf(Gamma::Post, cached);
    return client.GetUserCalibrationGamma(c.usbHubRecord, scaler, colour, gamma, values);
  });
}

// The matrix is addressed by the mode itself, not by a gamma type. A cached mode of 4 is therefore
// passed on as 4, where the gamma commands would send type 0.
int ScalarControlSet::SetUserCalibrationMatrix(ScalarType type, std::vector<std::vector<double>>& matrix,
                                               ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander& c, Client& client, uint8_t cached) {
    Client::UserColorMode mode = CachedMode(cached);
    Client::ScalerType scaler = ScalerOf(type);
    return client.SetUserCalibrationMatrix(c.usbHubRecord, mode, scaler, matrix);
  });
}

int ScalarControlSet::GetUserCalibrationMatrix(ScalarType type, std::vector<std::vector<double>>& matrix,
                                               ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander& c, Client& client, uint8_t cached) {
    Client::UserColorMode mode = CachedMode(cached);
    Client::ScalerType scaler = ScalerOf(type);
    return client.GetUserCalibrationMatrix(c.usbHubRecord, mode, scaler, matrix);
  });
}

// Needs no colour mode. The three levels are passed on as given, with no range check here.
int ScalarControlSet::SetupRgbPattern(RgbPatternMode pattern, int r, int g, int b, ErrorType& error) {
  return Forward(error, kAnyMode, [&](DisplayCommander& c, Client& client, uint8_t) {
    auto value = static_cast<Client::RgbPatternMode>(static_cast<int>(pattern));
    return client.SetupRgbPattern(c.usbHubRecord, value, r, g, b);
  });
}

int ScalarControlSet::SetCalibrationTime(tm& time, ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander& c, Client& client, uint8_t cached) {
    Client::UserColorMode mode = CachedMode(cached);
    return client.SetCalibrationTime(c.usbHubRecord, mode, time);
  });
}

// Reads the time of the cached mode; the overload below takes the mode from its caller.
int ScalarControlSet::GetCalibrationTime(tm& time, ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander& c, Client& client, uint8_t cached) {
    Client::UserColorMode mode = CachedMode(cached);
    return client.GetCalibrationTime(c.usbHubRecord, mode, time);
  });
}

// Works with an empty cache and leaves the cache alone, so the times of several modes can be read
// without switching between them. None is refused with 1.
int ScalarControlSet::GetCalibrationTime(UserColorMode mode, tm& time, ErrorType& error) {
  return Forward(error, kAnyMode, [&](DisplayCommander& c, Client& client, uint8_t) {
    if (mode == UserColorModeNone) return 1;
    auto given = static_cast<Client::UserColorMode>(static_cast<int>(mode));
    return client.GetCalibrationTime(c.usbHubRecord, given, time);
  });
}

int ScalarControlSet::ClearUserCalibrationUniformityData(ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander& c, Client& client, uint8_t cached) {
    Client::UserColorMode mode = CachedMode(cached);
    return client.ClearUserCalibrationUniformityData(c.usbHubRecord, mode);
  });
}

int ScalarControlSet::SetupUserCalibrationUniformityData(_UserCalibrationUniformityData& data, ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander& c, Client& client, uint8_t cached) {
    // The three parts are dereferenced below, so an empty one ends the call with -1. Forward has
    // tested the mode by then: with no mode cached the answer is 1, even if a part is empty as
    // well.
    if (!data.first || !data.second || !data.third) return -1;
    Client::UserColorMode mode = CachedMode(cached);
    return client.SetupUserCalibrationUniformityData(c.usbHubRecord, mode, *data.first, *data.second, *data.third);
  });
}

// No mode is passed to the client here, so this works with an empty cache, unlike the setup and
// clear commands.
int ScalarControlSet::SaveUserCalibrationUniformityData(ErrorType& error) {
  return Forward(error, kAnyMode, [&](DisplayCommander& c, Client& client, uint8_t) {
    return client.SaveUserCalibrationUniformityData(c.usbHubRecord);
  });
}

int ScalarControlSet::SetUserCalibrationUniformity(UserCalibrationUniformity value, ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander& c, Client& client, uint8_t cached) {
    Client::UserColorMode mode = CachedMode(cached);
    auto clientValue = static_cast<Client::UserCalibrationUniformity>(static_cast<int>(value));
    return client.SetUserCalibrationUniformity(c.usbHubRecord, mode, clientValue);
  });
}

int ScalarControlSet::GetUserCalibrationUniformity(UserCalibrationUniformity& value, ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander& c, Client& client, uint8_t cached) {
    Client::UserColorMode mode = CachedMode(cached);
    // Starts at 0, which is what the caller gets if the client writes nothing.
    auto read = static_cast<Client::UserCalibrationUniformity>(0);
    const int result = client.GetUserCalibrationUniformity(c.usbHubRecord, mode, read);
    // Keeps the low byte only, so 0x0101 would come out as 1.
    value = static_cast<UserCalibrationUniformity>(static_cast<int>(read) & 0xFF);
    return result;
  });
}

// The client gets the bytes but no display record. The call still needs a USB-hub commander and a
// cached mode, because the mode selects the gamma type to decode by. `type` is only read, although
// it is passed by reference.
int ScalarControlSet::DecodeCharPreGammaToDoublePreGamma(ScalarType& type, std::vector<unsigned char>& bytes,
                                                         std::vector<double>& values, ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander&, Client& client, uint8_t cached) {
    Client::ScalerType scaler = ScalerOf(type);
    Client::GammaType gamma = GammaTypeOf(Gamma::Pre, cached);
    return client.DecodeCharGammaToDoubleGamma(scaler, gamma, bytes, values);
  });
}

int ScalarControlSet::DecodeCharPostGammaToDoublePostGamma(ScalarType& type, std::vector<unsigned char>& bytes,
                                                           std::vector<double>& values, ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander&, Client& client, uint8_t cached) {
    Client::ScalerType scaler = ScalerOf(type);
    Client::GammaType gamma = GammaTypeOf(Gamma::Post, cached);
    return client.DecodeCharGammaToDoubleGamma(scaler, gamma, bytes, values);
  });
}

// The step is asked for by scaler and gamma type, without a display record, so it can differ
// between modes and between pre- and post-gamma.
int ScalarControlSet::GetPreGammaStep(ScalarType& type, int& step, ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander&, Client& client, uint8_t cached) {
    Client::ScalerType scaler = ScalerOf(type);
    Client::GammaType gamma = GammaTypeOf(Gamma::Pre, cached);
    return client.GetGammaStep(scaler, gamma, step);
  });
}

int ScalarControlSet::GetPostGammaStep(ScalarType& type, int& step, ErrorType& error) {
  return Forward(error, kNeedsMode, [&](DisplayCommander&, Client& client, uint8_t cached) {
    Client::ScalerType scaler = ScalerOf(type);
    Client::GammaType gamma = GammaTypeOf(Gamma::Post, cached);
    return client.GetGammaStep(scaler, gamma, step);
  });
}
