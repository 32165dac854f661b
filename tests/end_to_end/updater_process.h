// Runs a program of the build as a separate process with a chosen environment, its standard
// input empty and its output kept in files.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pelmorand::test {

struct ProcessOutcome {
  int exitCode = -1;  // -1 when the process did not exit by itself in time
  std::string standardOutput;
  std::string standardError;
};

// What becomes of the message boxes a program shows. On POSIX without a display the program
// writes each box's line to standard error itself and goes on. On Win32 a box waits for its
// user: watched, a watcher process reads each box of the program, records the same line in the
// program's standard error file and presses OK, so that the run's standard error reads alike
// on both platforms; left alone, a box waits until the test answers it.
enum class MessageBoxes { kLeftAlone, kWatched };

class StartedProcess {
 public:
  // `outputStem` names the two files that receive the output: stem.out and stem.err.
  StartedProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, std::filesystem::path outputStem,
                 MessageBoxes boxes = MessageBoxes::kLeftAlone);
  ~StartedProcess();
  StartedProcess(const StartedProcess&) = delete;
  StartedProcess& operator=(const StartedProcess&) = delete;

  // The system's number for the process, by which its windows are known; 0 when it never started.
  uint32_t Id() const;
  bool HasExited();
  // What the process has written to its standard output up to now.
  std::string StandardOutputSoFar() const;
  // Waits for the exit; a process still running after `bound` is killed, and the outcome then
  // has exit code -1. The bound only keeps a hung program from hanging the suite.
  ProcessOutcome Wait(std::chrono::seconds bound = std::chrono::seconds(60));

 private:
  // The platform's hold on the process (and on its watcher).
  struct Running;

  // The exit code once exited by itself; -1 for a process killed or never started.
  int ExitCode() const;
  void Kill();
  // Until the record of the process's output is complete: on Win32 the watcher's last line.
  void WaitForOutput();

  std::filesystem::path outputStem_;
  std::unique_ptr<Running> running_;
};

// The environment of this process without the variables named, with `added` ("NAME=value")
// after it.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& removed,
                                         const std::vector<std::string>& added);

}  // namespace pelmorand::test
