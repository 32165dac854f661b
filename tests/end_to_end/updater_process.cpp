#include "tests/end_to_end/updater_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace pelmorand::test {
namespace {

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

StartedProcess::StartedProcess(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment,
                               std::filesystem::path outputStem)
    : outputStem_(std::move(outputStem)) {
  std::vector<std::string> argumentTexts = {program.string()};
  argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environmentTexts = environment;
  const std::string outputPath = outputStem_.string() + ".out";
  const std::string errorPath = outputStem_.string() + ".err";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::vector<char*> argv = PointersTo(argumentTexts);
  const std::vector<char*> envp = PointersTo(environmentTexts);
  if (posix_spawn(&process_, argumentTexts[0].c_str(), &actions, nullptr, argv.data(),
                  envp.data()) != 0) {
    process_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
}

StartedProcess::~StartedProcess() {
  if (process_ > 0 && !exited_) {
    kill(process_, SIGKILL);
    waitpid(process_, &status_, 0);
  }
}

bool StartedProcess::HasExited() {
  if (process_ <= 0) {
    return true;
  }
  if (!exited_ && waitpid(process_, &status_, WNOHANG) == process_) {
    exited_ = true;
  }
  return exited_;
}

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
    if (process_ > 0 && WIFEXITED(status_)) {
      outcome.exitCode = WEXITSTATUS(status_);
    }
  } else {
    kill(process_, SIGKILL);
    waitpid(process_, &status_, 0);
    exited_ = true;
  }
  outcome.standardOutput = ReadWholeFile(outputStem_.string() + ".out");
  outcome.standardError = ReadWholeFile(outputStem_.string() + ".err");
  return outcome;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& removed,
                                         const std::vector<std::string>& added) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool keep = true;
    for (const std::string& unwanted : removed) {
      keep = keep && name != unwanted;
    }
    if (keep) {
      environment.push_back(text);
    }
  }
  environment.insert(environment.end(), added.begin(), added.end());
  return environment;
}

}  // namespace pelmorand::test
