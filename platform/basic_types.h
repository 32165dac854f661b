// Types shared by every service of the platform layer.
#pragma once

#include <cstdint>

namespace platform {

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct WindowObject;
// A window of the in-process window manager; null means "no window".
using WindowHandle = WindowObject*;

struct ModuleObject;
// Identifies the program's own module, whose resources the string and dialog services read.
using ModuleInstance = const ModuleObject*;

// The module of the running program.
ModuleInstance ProgramModule();

}  // namespace platform
