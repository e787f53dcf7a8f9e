#pragma once
// The debugger-output sink (what OutputDebugString reaches on Windows). Lines
// go to stderr when TAVIMO_DEBUG_OUTPUT=1 and are discarded otherwise; a test
// can install a capture. Thread-safe.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

void outputDebugString(std::wstring_view text);
void outputDebugStringUtf8(std::string_view text);

// Installs a capture that receives every text as UTF-8 (nullptr restores the
// default). The capture runs on the writing thread under the sink's lock.
using DebugOutputCapture = std::function<void(const std::string& text)>;
void setDebugOutputCapture(DebugOutputCapture capture);

}  // namespace platform
