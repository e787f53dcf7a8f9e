#pragma once
// Display commands of deskctl (plug, unplug, and the display-mode edits) and
// the USB-hub commands.
#include <functional>
#include <string>
#include <vector>

namespace deskctl {
// Runs a display command; returns its exit code, or -1 when `args` is not one.
int runExtra(const std::vector<std::string>& args);
const char* extraUsage();

// USB-hub commands ("hub ..."); the exit code, or -1 when `args` is not one.
int runHub(const std::vector<std::string>& args);
const char* hubUsage();
}  // namespace deskctl
