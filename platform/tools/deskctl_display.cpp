// Display commands of deskctl:
//   plug|unplug <monitor-id>                    connect or disconnect a monitor
//   mode <display> <width>x<height>[@<hz>]      change the display mode
//   position <display> <x> <y>                  move the display on the desktop
//   rotate <display> 0|90|180|270               turn the display
// <display> is a monitor id ("A") or an adapter device name ("\\.\DISPLAY1").
// Mode, position and rotation go through the display facility, as a settings
// change of the system would: a mode the adapter does not list is refused.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "deskctl_commands.h"
#include "platform/desk.h"
#include "platform/displays.h"
#include "platform/text.h"

using platform::Json;
namespace pd = platform::displays;

namespace deskctl {
namespace {

// Finds monitor `id` on the desk; nullptr when absent.
Json* findMonitor(Json& desk, const std::string& id) {
  // The result points into desk, so writes through it change the document being edited; it must
  // not be kept after the edit. Ids are compared with case, and the first match wins.
  auto adapters = desk.find("adapters");
  if (adapters == desk.end() || !adapters->is_array()) return nullptr;
  for (auto& adapter : *adapters) {
    auto monitors = adapter.find("monitors");
    if (monitors == adapter.end() || !monitors->is_array()) continue;
    for (auto& m : *monitors) {
      if (!m.is_object()) continue;
      auto mid = m.find("id");
      if (mid != m.end() && mid->is_string() && mid->get<std::string>() == id) return &m;
    }
  }
  return nullptr;
}

// The adapter device name of `display` (a monitor id or a device name), or nullopt.
std::optional<std::wstring> adapterOf(const std::string& display) {
  auto desk = platform::loadDesk();
  if (!desk) return std::nullopt;
  auto adapters = desk->find("adapters");
  if (adapters == desk->end() || !adapters->is_array()) return std::nullopt;
  for (const auto& adapter : *adapters) {
    if (!adapter.is_object()) continue;
    auto name = adapter.find("deviceName");
    // An adapter without a text deviceName is passed over together with its monitors, since that
    // name is what the caller needs.
    if (name == adapter.end() || !name->is_string()) continue;
    // Device names match without regard to ASCII case, monitor ids only exactly. Either way the
    // adapter's name is returned in the spelling the desk uses.
    if (platform::equalsIgnoreCaseAscii(name->get<std::string>(), display))
      return platform::fromUtf8(name->get<std::string>());
    auto monitors = adapter.find("monitors");
    if (monitors == adapter.end() || !monitors->is_array()) continue;
    for (const auto& m : *monitors) {
      auto id = m.is_object() ? m.find("id") : m.end();
      if (m.is_object() && id != m.end() && id->is_string() && id->get<std::string>() == display)
        return platform::fromUtf8(name->get<std::string>());
    }
  }
  return std::nullopt;
}

// Accepts a text only when strtol consumes it to the end: "-5" passes, "12x" fails. The empty text
// needs its own test, because strtol would stop at its end and it would pass as 0. *value may be
// written even when the result is false.
bool parseInt(const std::string& text, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  return end && *end == '\0';
}

// mode.fields tells the facility which members of mode to apply, so callers set it to just what
// they change.
int change(const std::wstring& device, const pd::DisplayMode& mode) {
  const int32_t result = pd::changeDisplaySettings(device, mode, pd::kCdsUpdateRegistry);
  if (result != pd::kDispChangeSuccessful) {
    std::fprintf(stderr, "deskctl: the display refused the change (result %d)\n", result);
    return 1;
  }
  return 0;
}

int plug(const std::vector<std::string>& args) {
  const bool connect = args[0] == "plug";
  bool found = false;
  std::string error;
  const bool ok = platform::editDesk(
      [&](Json& desk) {
        // Lookup and change share one editDesk call, so both work on the same state of the desk.
        // found carries the lookup's outcome out of the callback.
        Json* m = findMonitor(desk, args[1]);
        if (!m) return false;
        found = true;
        (*m)["attached"] = connect;
        (*m)["active"] = connect;
        platform::markDisplayChanged(desk);
        return true;
      },
      &error);
  if (!ok) {
    std::fprintf(stderr, "deskctl: %s\n", error.c_str());
    return 1;
  }
  if (!found) {
    std::fprintf(stderr, "deskctl: no monitor %s on the desk\n", args[1].c_str());
    return 1;
  }
  return 0;
}

// Reads the stored settings, alters a copy and hands it to change. Returns 2 for a malformed
// argument and 1 when the display is unknown, unreadable or refuses the change.
int displayCommand(const std::vector<std::string>& args) {
  const auto device = adapterOf(args[1]);
  if (!device) {
    std::fprintf(stderr, "deskctl: no display %s on the desk\n", args[1].c_str());
    return 1;
  }
  const auto stored = pd::enumDisplaySettings(*device, pd::kRegistrySettings);
  if (!stored) {
    std::fprintf(stderr, "deskctl: the settings of %s cannot be read\n", args[1].c_str());
    return 1;
  }
  pd::DisplayMode mode = *stored;
  if (args[0] == "mode" && args.size() == 3) {
    unsigned width = 0, height = 0, hz = 0;
    char extra = 0;
    // The count of converted items tells the forms apart: "1920x1080" gives 2, "1920x1080@60"
    // gives 3. The final %c catches text after the rate, so "1920x1080@60Hz" gives 4 and is
    // rejected.
    const int n = std::sscanf(args[2].c_str(), "%ux%u@%u%c", &width, &height, &hz, &extra);
    if (n != 2 && n != 3) {
      std::fprintf(stderr, "deskctl: mode: expected <width>x<height>[@<hz>], got %s\n", args[2].c_str());
      return 2;
    }
    // Assigned, not added, so flags that came with the stored settings are dropped. The frequency
    // flag joins only when a rate was typed.
    mode.fields = pd::kFieldPelsWidth | pd::kFieldPelsHeight;
    mode.pelsWidth = width;
    mode.pelsHeight = height;
    if (n == 3) {
      mode.fields |= pd::kFieldDisplayFrequency;
      mode.displayFrequency = hz;
    }
    return change(*device, mode);
  }
  if (args[0] == "position" && args.size() == 4) {
    long x = 0, y = 0;
    // Negative numbers are accepted, so a display can be placed left of or above the desktop's
    // origin.
    if (!parseInt(args[2], &x) || !parseInt(args[3], &y)) {
      std::fprintf(stderr, "deskctl: position: expected two whole numbers\n");
      return 2;
    }
    mode.fields = pd::kFieldPosition;
    mode.positionX = static_cast<int32_t>(x);
    mode.positionY = static_cast<int32_t>(y);
    return change(*device, mode);
  }
  if (args[0] == "rotate" && args.size() == 3) {
    long degrees = 0;
    if (!parseInt(args[2], &degrees) || degrees < 0 || degrees > 270 || degrees % 90 != 0) {
      std::fprintf(stderr, "deskctl: rotate: expected 0, 90, 180 or 270\n");
      return 2;
    }
    // Orientation counts quarter turns: 90 gives 1, 270 gives 3. The parity test below compares it
    // with the stored one. From 1920x1080 at orientation 0, a turn to 90 gives 1080x1920, while a
    // turn to 180 keeps the size. Going from 90 to 270 swaps nothing either, as both are odd.
    const uint32_t orientation = static_cast<uint32_t>(degrees / 90);
    // A quarter turn swaps the desktop area's width and height.
    if ((orientation % 2) != (stored->orientation % 2)) std::swap(mode.pelsWidth, mode.pelsHeight);
    // Width and height are flagged together with the orientation, so the turn and the matching
    // size reach the display as one change.
    mode.fields = pd::kFieldDisplayOrientation | pd::kFieldPelsWidth | pd::kFieldPelsHeight;
    mode.orientation = orientation;
    return change(*device, mode);
  }
  return -1;
}

}  // namespace

// The caller prefixes only the first line, so the later lines carry their own indentation.
const char* extraUsage() {
  return "plug <monitor-id> | unplug <monitor-id>\n"
         "       | mode <display> <width>x<height>[@<hz>] | position <display> <x> <y>\n"
         "       | rotate <display> 0|90|180|270   (<display>: a monitor id or \\\\.\\DISPLAYn)";
}

// args must not be empty; main returns its usage text before it gets here in that case. A known
// command with the wrong number of arguments gives -1, which main also answers with the usage
// text.
int runExtra(const std::vector<std::string>& args) {
  if ((args[0] == "plug" || args[0] == "unplug") && args.size() == 2) return plug(args);
  if ((args[0] == "mode" && args.size() == 3) || (args[0] == "position" && args.size() == 4) ||
      (args[0] == "rotate" && args.size() == 3)) {
    if (platform::deskPath().empty()) {
      std::fprintf(stderr, "deskctl: TAVIMO_DESK is not set\n");
      return 1;
    }
    return displayCommand(args);
  }
  return -1;
}

}  // namespace deskctl
