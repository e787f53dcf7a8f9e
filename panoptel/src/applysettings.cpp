// Applying display settings to the adapter output a record names.
#include <mutex>

#include "panoptel/displayinfo.h"
#include "platform/desk.h"
#include "platform/displays.h"

namespace pd = platform::displays;

namespace {

constexpr uint32_t kResolutionRotationMask =
    pd::kFieldDisplayOrientation | pd::kFieldPelsWidth | pd::kFieldPelsHeight;  // 0x180080
constexpr uint32_t kFrequencyMask = pd::kFieldDisplayFrequency;                // 0x400000

// The two ntdll timer functions, looked up once per process.
struct TimerFunctions {
  pd::NtQueryTimerResolutionFn query = nullptr;
  pd::NtSetTimerResolutionFn set = nullptr;
};

const TimerFunctions& timerFunctions() {
  static std::once_flag once;
  static TimerFunctions functions;
  std::call_once(once, [] {
    // The library stays loaded for the life of the process.
    const uintptr_t ntdll = pd::loadLibrary("ntdll.dll");
    if (!ntdll) return;
    functions.query = reinterpret_cast<pd::NtQueryTimerResolutionFn>(pd::getProcAddress(ntdll, "NtQueryTimerResolution"));
    functions.set = reinterpret_cast<pd::NtSetTimerResolutionFn>(pd::getProcAddress(ntdll, "NtSetTimerResolution"));
  });
  return functions;
}

// Raises the system timer resolution to its finest bound so that the settle
// wait after a change is as long as asked. Best effort: a missing function
// leaves the resolution as it is.
void raiseTimerResolution() {
  const TimerFunctions& f = timerFunctions();
  if (!f.query || !f.set) return;
  uint32_t coarsest = 0, finest = 0, current = 0;
  if (f.query(&coarsest, &finest, &current) != 0) return;
  f.set(finest < coarsest ? finest : coarsest, true, &current);
}

// Reads the stored settings, changes them with `fill` unless `unchanged`
// says they already hold the request, and waits `sleepTimeMs` after a change.
template <typename Unchanged, typename Fill>
bool applyMode(const std::wstring& deviceName, int32_t sleepTimeMs, Unchanged unchanged, Fill fill) {
  raiseTimerResolution();
  auto mode = pd::enumDisplaySettings(deviceName, pd::kRegistrySettings);
  if (!mode) return false;
  if (unchanged(*mode)) return true;
  fill(*mode);
  if (pd::changeDisplaySettings(deviceName, *mode, pd::kCdsUpdateRegistry) != pd::kDispChangeSuccessful)
    return false;
  platform::sleepFor(sleepTimeMs);
  return true;
}

// Truncates a requested frequency toward zero; false when the result is no
// whole number of hertz a display mode can hold (negative, NaN, too large).
bool wholeHertz(double frequency, uint32_t* hertz) {
  if (!(frequency >= 0.0 && frequency < 4294967296.0)) return false;
  *hertz = static_cast<uint32_t>(frequency);
  return true;
}

int32_t storedRotation(const pd::DisplayMode& mode) { return static_cast<int32_t>(mode.orientation) + 1; }

uint32_t orientationOf(DisplayRotationType rotation) {
  return static_cast<uint32_t>(static_cast<int32_t>(rotation) - 1);
}

}  // namespace

bool DisplayInfoWin::ApplyResolution_Rotation(int32_t newWidth, int32_t newHeight, DisplayRotationType newRotation,
                                              int32_t sleepTimeMs) const {
  return applyMode(
      adapterDeviceName, sleepTimeMs,
      [&](const pd::DisplayMode& m) {
        return static_cast<int64_t>(m.pelsWidth) == newWidth && static_cast<int64_t>(m.pelsHeight) == newHeight &&
               storedRotation(m) == static_cast<int32_t>(newRotation);
      },
      [&](pd::DisplayMode& m) {
        m.fields = kResolutionRotationMask;
        m.pelsWidth = static_cast<uint32_t>(newWidth);
        m.pelsHeight = static_cast<uint32_t>(newHeight);
        m.orientation = orientationOf(newRotation);
      });
}

bool DisplayInfoWin::ApplyFrequency(double frequency, int32_t sleepTimeMs) const {
  uint32_t hertz = 0;
  if (!wholeHertz(frequency, &hertz)) return false;
  return applyMode(
      adapterDeviceName, sleepTimeMs,
      [&](const pd::DisplayMode& m) { return static_cast<double>(m.displayFrequency) == frequency; },
      [&](pd::DisplayMode& m) {
        m.fields = kFrequencyMask;
        m.displayFrequency = hertz;
      });
}

bool DisplayInfoWin::Apply(DisplayRotationType newRotation, int32_t newWidth, int32_t newHeight, double frequency,
                           int32_t sleepTimeMs) const {
  uint32_t hertz = 0;
  if (!wholeHertz(frequency, &hertz)) return false;
  return applyMode(
      adapterDeviceName, sleepTimeMs,
      [&](const pd::DisplayMode& m) {
        return static_cast<int64_t>(m.pelsWidth) == newWidth && static_cast<int64_t>(m.pelsHeight) == newHeight &&
               static_cast<double>(m.displayFrequency) == frequency &&
               storedRotation(m) == static_cast<int32_t>(newRotation);
      },
      [&](pd::DisplayMode& m) {
        m.fields = kResolutionRotationMask | kFrequencyMask;
        m.pelsWidth = static_cast<uint32_t>(newWidth);
        m.pelsHeight = static_cast<uint32_t>(newHeight);
        m.displayFrequency = hertz;
        m.orientation = orientationOf(newRotation);
      });
}
