#include "tools/pelmorand-reg/program_arguments.h"

namespace pelmorand::registry_tool {

// Linux hands over the bytes that were typed: UTF-8 on any system of ours.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return {argv + 1, argv + argc};
}

}  // namespace pelmorand::registry_tool
