// Runs a program of the build as a separate process with a chosen environment, its standard
// input empty and its output kept in files.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace pelmorand::test {

struct ProcessOutcome {
  int exitCode = -1;  // -1 when the process did not exit by itself in time
  std::string standardOutput;
  std::string standardError;
};

class StartedProcess {
 public:
  // `outputStem` names the two files that receive the output: stem.out and stem.err.
  StartedProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, std::filesystem::path outputStem);
  ~StartedProcess();
  StartedProcess(const StartedProcess&) = delete;
  StartedProcess& operator=(const StartedProcess&) = delete;

  bool HasExited();
  // What the process has written to its standard output up to now.
  std::string StandardOutputSoFar() const;
  // Waits for the exit; a process still running after `bound` is killed, and the outcome then
  // has exit code -1. The bound only keeps a hung program from hanging the suite.
  ProcessOutcome Wait(std::chrono::seconds bound = std::chrono::seconds(60));

 private:
  std::filesystem::path outputStem_;
  pid_t process_ = -1;
  bool exited_ = false;
  int status_ = 0;
};

// The environment of this process without the variables named, with `added` ("NAME=value")
// after it.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& removed,
                                         const std::vector<std::string>& added);

}  // namespace pelmorand::test
