// Linux starts another instance with fork and exec, and keeps the taken names in files.
#include "platform/tests/instance_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/scratch_folder.h"

namespace platform::tests {

struct OtherInstance::Process {
  pid_t id = -1;
  int toChild = -1;
  int fromChild = -1;
  bool reaped = false;
};

OtherInstance::OtherInstance(std::string_view role, const std::string& name)
    : process_(std::make_unique<Process>()) {
  int toChild[2];
  int fromChild[2];
  if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
    return;
  }
  std::string roleText(role);
  std::string nameText(name);
  char program[] = "/proc/self/exe";
  char* arguments[] = {program, roleText.data(), nameText.data(), nullptr};
  process_->id = fork();
  if (process_->id == 0) {
    dup2(toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    execv(program, arguments);
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  process_->toChild = toChild[1];
  process_->fromChild = fromChild[0];
}

OtherInstance::~OtherInstance() {
  if (process_->id > 0 && !process_->reaped) {
    kill(process_->id, SIGKILL);
    Wait();
  }
  close(process_->toChild);
  close(process_->fromChild);
}

std::string OtherInstance::ReadLine() {
  std::string line;
  char byte = 0;
  while (read(process_->fromChild, &byte, 1) == 1 && byte != '\n') {
    line.push_back(byte);
  }
  return line;
}

void OtherInstance::LetGo() {
  [[maybe_unused]] const ssize_t written = write(process_->toChild, "\n", 1);
}

void OtherInstance::Kill() {
  kill(process_->id, SIGKILL);
}

int OtherInstance::Wait() {
  int status = 0;
  if (waitpid(process_->id, &status, 0) != process_->id) {
    return kStillRunning;
  }
  process_->reaped = true;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
    return kKilled;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : kStillRunning;
}

void ReportToParent(const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
}

void WaitForParent() {
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) > 0 && byte != '\n') {
  }
}

std::string ThisProcessNumber() {
  return std::to_string(getpid());
}

struct PrivateInstanceNames::Place {
  pelmorand::test::ScratchFolder hiveFolder;
};

// The locks lie beside the hive, in a folder nobody else may write into.
PrivateInstanceNames::PrivateInstanceNames() : place_(std::make_unique<Place>()) {
  std::filesystem::permissions(place_->hiveFolder.path(), std::filesystem::perms::owner_all);
  setenv("PELMORAND_REGISTRY", place_->hiveFolder.PathOf("registry.db").c_str(), 1);
}

PrivateInstanceNames::~PrivateInstanceNames() = default;

bool PrivateInstanceNames::ready() const {
  return std::filesystem::is_directory(place_->hiveFolder.path());
}

}  // namespace platform::tests
