// The program's own entry, called by the platform's entry point with the program's module.
#pragma once

#include <cstdint>

#include "platform/basic_types.h"

namespace pelmorand {

// Runs one update unless another instance is running. Returns the exit code: 0 after a run
// that completed (whatever its outcome) and for a second instance, 1 when the frame window
// cannot be created.
int32_t RunProgram(platform::ModuleInstance instance);

}  // namespace pelmorand
