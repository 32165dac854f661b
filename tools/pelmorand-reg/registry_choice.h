// Which registry the tool works on. Linux has hives to choose from (a file per hive); Windows has
// one registry, the system's.
#pragma once

#include <string>

#include "tools/pelmorand-reg/command_line.h"

namespace pelmorand::registry_tool {

// The usage text's last line: where the registry is.
extern const char kRegistryUsageText[];

// Points the platform at the registry the command names. False, with a one-line `problem`, when
// the command asks for a choice this system does not have.
bool UseRegistryOfCommand(const Command& command, std::string* problem);

// Standard output carries the bytes the tool writes, a UTF-16 export included, unchanged.
void WriteOutputUnchanged();

}  // namespace pelmorand::registry_tool
