/*
 * Runs the tool in a forked child whose output goes to two files, waits for it to end, and then
 * reads the files. As no pipe is involved, the child cannot block on output nobody has read yet.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/posix/registry_hive.h"
#include "tools/pelmorand-reg/tests/tool_process.h"

namespace pelmorand::registry_tool {
namespace {

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

ToolOutcome RunTool(const std::vector<std::string>& arguments,
                    const std::filesystem::path& folder) {
  const std::string program =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / PELMORAND_REG_PROGRAM_NAME)
          .string();
  // The tool works on the hive this process uses, a test's own one included.
  const std::string hive = platform::RegistryHivePath();
  const std::filesystem::path out = folder / "out";
  const std::filesystem::path errors = folder / "errors";
  const pid_t child = fork();
  if (child == 0) {
    const int out_file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int error_file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out_file < 0 || error_file < 0 || dup2(out_file, 1) < 0 || dup2(error_file, 2) < 0) {
      // _exit leaves without running the exit handlers or flushing the stream buffers copied from
      // the test process.
      _exit(127);
    }
    // Set in the child, so the environment of the test process stays as it was.
    setenv("PELMORAND_REGISTRY", hive.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails, so a tool that cannot be started shows as exit code 127.
    _exit(127);
  }
  int status = 0;
  ToolOutcome outcome;
  // If the fork fails or a signal ends the child, exit_code keeps its initial -1.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    outcome.exit_code = WEXITSTATUS(status);
  }
  outcome.out = FileText(out);
  outcome.errors = FileText(errors);
  return outcome;
}

}  // namespace pelmorand::registry_tool
