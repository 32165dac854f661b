#include "platform/posix/gtk_display_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform::posix {
namespace {

constexpr char kOpened = 1;

// In the child: reports whether the display opened, and ends without the parent's exit work.
[[noreturn]] void OpenAndReport(const gtk::Library& toolkit, int report) {
  // The toolkit's complaints about the display come again from the real opening, if at all.
  const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (quiet >= 0) {
    dup2(quiet, STDERR_FILENO);
  }
  if (toolkit.openDisplayCheck(nullptr, nullptr) != 0) {
    const ssize_t written = write(report, &kOpened, 1);
    static_cast<void>(written);
  }
  _exit(0);
}

// The child's report, or nothing when it ended without one or the bound passed first.
bool ReportArrives(int report, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{report, POLLIN, 0};
    const int ready = poll(&readable, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      return false;
    }
    char byte = 0;
    ssize_t length = 0;
    do {
      length = read(report, &byte, 1);
    } while (length < 0 && errno == EINTR);
    return length == 1 && byte == kOpened;
  }
}

}  // namespace

bool DisplayOpensWithin(const gtk::Library& toolkit, std::chrono::milliseconds bound) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    return false;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    OpenAndReport(toolkit, report[1]);
  }
  close(report[1]);
  const bool opened = child > 0 && ReportArrives(report[0], bound);
  close(report[0]);
  if (child > 0) {
    // Whether it hangs on the display or has already reported, the child has nothing left to do.
    kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  return opened;
}

}  // namespace platform::posix
