// The window framework's module: the program instance whose window classes and dialog templates
// the framework uses, set once at start and cleared at the end.
#pragma once

#include "platform/basic_types.h"

namespace pelmorand {

void InitFrameworkModule(platform::ModuleInstance instance);
void TermFrameworkModule();
platform::ModuleInstance FrameworkModuleInstance();

}  // namespace pelmorand
