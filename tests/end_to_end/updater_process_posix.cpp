#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/end_to_end/updater_process.h"

extern char** environ;

namespace pelmorand::test {
namespace {

std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

struct StartedProcess::Running {
  pid_t process = -1;
  bool exited = false;
  int status = 0;
};

// Message boxes need no watcher here: without a display the program writes their lines itself.
StartedProcess::StartedProcess(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment,
                               std::filesystem::path outputStem, MessageBoxes)
    : outputStem_(std::move(outputStem)), running_(std::make_unique<Running>()) {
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
  if (posix_spawn(&running_->process, argumentTexts[0].c_str(), &actions, nullptr, argv.data(),
                  envp.data()) != 0) {
    running_->process = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
}

StartedProcess::~StartedProcess() {
  if (running_->process > 0 && !running_->exited) {
    Kill();
  }
}

uint32_t StartedProcess::Id() const {
  return running_->process > 0 ? static_cast<uint32_t>(running_->process) : 0;
}

bool StartedProcess::HasExited() {
  if (running_->process <= 0) {
    return true;
  }
  if (!running_->exited &&
      waitpid(running_->process, &running_->status, WNOHANG) == running_->process) {
    running_->exited = true;
  }
  return running_->exited;
}

int StartedProcess::ExitCode() const {
  const bool exitedByItself = running_->process > 0 && WIFEXITED(running_->status);
  return exitedByItself ? WEXITSTATUS(running_->status) : -1;
}

void StartedProcess::Kill() {
  kill(running_->process, SIGKILL);
  waitpid(running_->process, &running_->status, 0);
  running_->exited = true;
}

void StartedProcess::WaitForOutput() {}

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
