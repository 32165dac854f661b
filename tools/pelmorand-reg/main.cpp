/*
 * Parses the arguments, selects the registry, then runs the command; failing either of the first
 * two steps ends with the usage exit code.
 */
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pelmorand-reg/command_line.h"
#include "tools/pelmorand-reg/commands.h"
#include "tools/pelmorand-reg/program_arguments.h"
#include "tools/pelmorand-reg/registry_choice.h"

int main(int argc, char** argv) {
  using namespace pelmorand::registry_tool;
  const std::vector<std::string> argument_texts = ProgramArguments(argc, argv);
  // These views point into `argument_texts`, which has to outlive them.
  const std::vector<std::string_view> arguments(argument_texts.begin(), argument_texts.end());
  const CommandLine line = ParseCommandLine(arguments);
  if (!line.command) {
    std::cerr << "pelmorand-reg: " << line.usage_error << "\n";
    return kExitUsage;
  }
  std::string problem;
  if (!UseRegistryOfCommand(*line.command, &problem)) {
    std::cerr << "pelmorand-reg: " << problem << "\n";
    return kExitUsage;
  }
  WriteOutputUnchanged();
  const int exit_code = RunCommand(*line.command, std::cout, std::cerr);
  // Flushing first lets a failed write, such as on a full disk, show in the exit code.
  std::cout.flush();
  return std::cout.good() ? exit_code : kExitFailure;
}
