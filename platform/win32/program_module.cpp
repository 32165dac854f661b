#include <windows.h>

#include "platform/basic_types.h"

namespace platform {

ModuleInstance ProgramModule() {
  return reinterpret_cast<ModuleInstance>(GetModuleHandleW(nullptr));
}

}  // namespace platform
