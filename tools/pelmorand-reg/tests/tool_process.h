// Runs the built pelmorand-reg as a process of its own, as a user or a script does, so that its
// command line, exit codes and output bytes are checked as they reach the outside.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pelmorand::registry_tool {

struct ToolOutcome {
  int exit_code = -1;
  std::string out;
  std::string errors;
};

// Runs the tool that lies beside this test program with `arguments` (UTF-8) and this process's
// environment; its standard output and error pass through files in `folder`.
ToolOutcome RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& folder);

}  // namespace pelmorand::registry_tool
