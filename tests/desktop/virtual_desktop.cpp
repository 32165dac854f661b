#include "tests/desktop/virtual_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "tests/end_to_end/updater_process.h"

namespace pelmorand::test {
namespace {

// Both programs announce themselves on this descriptor: Xvfb its display number, the bus its
// address.
constexpr int kAnnouncementDescriptor = 3;
constexpr std::chrono::seconds kStartBound{20};

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// Starts `arguments` in a process group of its own, so that whatever it starts in turn (the bus
// starts the accessibility services) is ended with it. Returns the line it announces, without
// its line feed; empty when nothing came in time.
std::string StartAnnouncing(std::vector<std::string> arguments,
                            std::vector<std::string> environment, pid_t& process) {
  int announcement[2];
  if (pipe2(announcement, O_CLOEXEC) != 0) {
    return {};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, announcement[1], kAnnouncementDescriptor);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const std::vector<char*> argv = Pointers(arguments);
  const std::vector<char*> envp = Pointers(environment);
  if (posix_spawnp(&process, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) {
    process = -1;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(announcement[1]);

  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + kStartBound;
  while (process > 0 && line.find('\n') == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd ready{announcement[0], POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) {
      continue;
    }
    char bytes[256];
    const ssize_t length = read(announcement[0], bytes, sizeof bytes);
    if (length <= 0) {
      break;
    }
    line.append(bytes, static_cast<size_t>(length));
  }
  close(announcement[0]);
  const size_t end = line.find('\n');
  return end == std::string::npos ? std::string() : line.substr(0, end);
}

void EndGroup(pid_t& leader) {
  if (leader > 0) {
    kill(-leader, SIGTERM);
    waitpid(leader, nullptr, 0);
    leader = -1;
  }
}

}  // namespace

VirtualDesktop::VirtualDesktop(const std::filesystem::path& runtimeFolder) {
  const std::string number =
      StartAnnouncing({"Xvfb", "-displayfd", std::to_string(kAnnouncementDescriptor), "-screen",
                       "0", "1024x768x24", "-nolisten", "tcp"},
                      EnvironmentWith({}, {}), server_);
  if (number.empty()) {
    return;
  }
  displayName_ = ":" + number;
  busAddress_ = StartAnnouncing(
      {"dbus-daemon", "--session", "--nofork", "--nopidfile",
       "--print-address=" + std::to_string(kAnnouncementDescriptor)},
      // The services it starts learn the display and where to put their sockets from its
      // environment.
      EnvironmentWith({"DISPLAY", "XDG_RUNTIME_DIR"},
                      {"DISPLAY=" + displayName_, "XDG_RUNTIME_DIR=" + runtimeFolder.string()}),
      bus_);
  setenv("DBUS_SESSION_BUS_ADDRESS", busAddress_.c_str(), 1);
}

void VirtualDesktop::StopServer() const {
  if (server_ > 0) {
    kill(server_, SIGSTOP);
  }
}

void VirtualDesktop::ContinueServer() const {
  if (server_ > 0) {
    kill(server_, SIGCONT);
  }
}

VirtualDesktop::~VirtualDesktop() {
  // A stopped server would not end.
  ContinueServer();
  EndGroup(bus_);
  EndGroup(server_);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace pelmorand::test
