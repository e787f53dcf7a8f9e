#pragma once
// Window messages: what the system delivers to a program's native event
// filter. The program receives them through Qt's native event filter with the
// event type kNativeEventType and a pointer to a WindowMessage. On this
// platform the display-change message is raised by the desk's display change
// counter (see displayChangeCounter in desk.h); nothing else is delivered.

#include <cstdint>

namespace platform {

// The event type Qt reports for a window message.
constexpr const char kNativeEventType[] = "windows_generic_MSG";

// WM_DISPLAYCHANGE: the display configuration changed. wParam: bits per
// pixel of the primary display; lParam: its width (low word) and height
// (high word).
constexpr unsigned int kDisplayChangeMessage = 0x007E;

struct WindowMessage {
  void* window = nullptr;
  unsigned int message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  uint32_t time = 0;  // milliseconds since the system started
};

}  // namespace platform
