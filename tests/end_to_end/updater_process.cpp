#include "tests/end_to_end/updater_process.h"

#include <thread>

#include "tests/support/file_bytes.h"

namespace pelmorand::test {

std::string StartedProcess::StandardOutputSoFar() const {
  return ReadBytes(outputStem_.string() + ".out");
}

ProcessOutcome StartedProcess::Wait(std::chrono::seconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!HasExited() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ProcessOutcome outcome;
  if (HasExited()) {
    outcome.exitCode = ExitCode();
  } else {
    Kill();
  }
  WaitForOutput();
  outcome.standardOutput = ReadBytes(outputStem_.string() + ".out");
  outcome.standardError = ReadBytes(outputStem_.string() + ".err");
  return outcome;
}

}  // namespace pelmorand::test
