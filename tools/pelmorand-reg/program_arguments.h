// The tool's command-line arguments as UTF-8, whatever the system hands a program.
#pragma once

#include <string>
#include <vector>

namespace pelmorand::registry_tool {

// The arguments after the program's name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace pelmorand::registry_tool
