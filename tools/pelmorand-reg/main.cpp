#include <iostream>
#include <string_view>
#include <vector>

#include "platform/posix/registry_hive.h"
#include "tools/pelmorand-reg/command_line.h"
#include "tools/pelmorand-reg/commands.h"

int main(int argc, char** argv) {
  using namespace pelmorand::registry_tool;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const CommandLine line = ParseCommandLine(arguments);
  if (!line.command) {
    std::cerr << "pelmorand-reg: " << line.usage_error << "\n";
    return kExitUsage;
  }
  if (!line.command->hive.empty()) {
    platform::UseRegistryHive(line.command->hive);
  }
  const int exit_code = RunCommand(*line.command, std::cout, std::cerr);
  std::cout.flush();
  return std::cout.good() ? exit_code : kExitFailure;
}
