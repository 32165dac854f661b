/*
 * Holds the module in one file-local variable that reads null before it is set and after it is
 * cleared.
 */
#include "app/framework_module.h"

namespace pelmorand {
namespace {

platform::ModuleInstance moduleInstance = nullptr;

}  // namespace

void InitFrameworkModule(platform::ModuleInstance instance) {
  moduleInstance = instance;
}

void TermFrameworkModule() {
  moduleInstance = nullptr;
}

platform::ModuleInstance FrameworkModuleInstance() {
  return moduleInstance;
}

}  // namespace pelmorand
