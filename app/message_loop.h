// The framework's message loop for the program's thread.
#pragma once

#include <cstdint>

namespace pelmorand {

// Dispatches the thread's messages until the quit message; returns its code.
int32_t RunMessageLoop();

}  // namespace pelmorand
