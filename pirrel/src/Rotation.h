#pragma once
// Rotation and panel brightness of a display named by model name and serial
// number, through the operating system's display settings and the built-in
// panel device rather than DDC/CI. Each call enumerates the monitors afresh
// (not the store) and takes the first match. Any thread; no locks; nothing
// is printed.

#include <string>

namespace pirrel {

// The adapter device name of the first enumerated monitor of that identity,
// or "" when none.
std::wstring FindGdiDeviceName(const std::wstring& modelName, const std::wstring& serialNumber);

// 0 with *angle the stored orientation (0 to 3); -2 no such display; -1 the
// settings cannot be read.
int GetMonitorRotation(const std::wstring& modelName, const std::wstring& serialNumber, long* angle);

// 0; -2 no such display; -1 reading or changing the settings failed. The angle
// goes to the system unchecked; width and height are exchanged only between a
// landscape (0, 2) and a portrait (1, 3) orientation.
int SetMonitorRotation(const std::wstring& modelName, const std::wstring& serialNumber, long angle);

// 0; -2 no such display; -1 the panel device cannot be opened or refuses the
// request. The request always goes to the built-in panel, with AC and DC
// brightness both the low byte of `level`.
int SetPanelBrightness(const std::wstring& modelName, const std::wstring& serialNumber, long level);

}  // namespace pirrel
