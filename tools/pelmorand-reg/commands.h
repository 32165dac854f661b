// Running a parsed command against the hive.
#pragma once

#include <ostream>

#include "tools/pelmorand-reg/command_line.h"

namespace pelmorand::registry_tool {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // absent key or value, unreadable file, registry failure
inline constexpr int kExitUsage = 2;

// Writes results to `out` and one line per failure to `errors`; answers the exit code.
int RunCommand(const Command& command, std::ostream& out, std::ostream& errors);

}  // namespace pelmorand::registry_tool
