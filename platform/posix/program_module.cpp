#include "platform/basic_types.h"

namespace platform {

// A POSIX program has one module of its own: the executable, with the compiled resource tables.
struct ModuleObject {
  const char* name;
};

namespace {
constexpr ModuleObject kProgramModule{"pelmorand"};
}  // namespace

ModuleInstance ProgramModule() {
  return &kProgramModule;
}

}  // namespace platform
