#include "tests/end_to_end/updater_process.h"

#include <fstream>
#include <iterator>
#include <thread>

namespace pelmorand::test {
namespace {

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

std::string StartedProcess::StandardOutputSoFar() const {
  return ReadWholeFile(outputStem_.string() + ".out");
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
  outcome.standardOutput = ReadWholeFile(outputStem_.string() + ".out");
  outcome.standardError = ReadWholeFile(outputStem_.string() + ".err");
  return outcome;
}

}  // namespace pelmorand::test
