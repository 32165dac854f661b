// The layer's module identity is the system's module handle, seen through an opaque type so that
// the program never includes a system header.
#pragma once

#include <windows.h>

#include "platform/basic_types.h"

namespace platform::win32 {

// A null instance stays null: the system takes it as the executable's own module.
inline HINSTANCE ModuleHandleOf(ModuleInstance instance) {
  return reinterpret_cast<HINSTANCE>(const_cast<ModuleObject*>(instance));
}

}  // namespace platform::win32
