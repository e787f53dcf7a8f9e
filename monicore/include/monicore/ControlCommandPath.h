#pragma once
// The command path a Displayer sends its VCP commands through.

#include <cstdint>

enum ControlCommandPath : int32_t {
  ControlCommandPathUSBHub = 0,
  ControlCommandPathVideoPort = 1,
  ControlCommandPathNone = 2,
};
