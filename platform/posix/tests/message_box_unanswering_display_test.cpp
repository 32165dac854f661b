// Linux only: MessageBoxW opens no display, and the Win32 suite runs Wine without one (with
// Wine's X11 driver it is Wine's desktop process that waits on a dead display).
// A display whose server accepts the connection and then says nothing, or closes it: the box is
// its line on standard error, written before the display is tried, and the call returns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "platform/message_box.h"
#include "platform/posix/gtk_library.h"
#include "tests/support/posix/unanswering_display.h"
#include "tests/support/scratch_folder.h"

namespace platform::posix {
namespace {

using pelmorand::test::ScratchFolder;

using pelmorand::test::DisplayConduct;
using pelmorand::test::DisplayPlace;
using pelmorand::test::UnansweringDisplay;

// Only a box that never returns reaches this.
constexpr auto kHangBound = std::chrono::seconds(30);

struct Unanswering {
  const char* name;
  DisplayPlace place;
  DisplayConduct conduct;
};

void PrintTo(const Unanswering& value, std::ostream* output) {
  *output << value.name;
}

// Shows one box in a child process with `variable` naming the only display, standard error to
// `errors` and standard input empty; the child's exit code is the box's answer.
pid_t ShowBoxInChild(const std::string& variable, const std::string& runtimeFolder, int errors) {
  const pid_t child = fork();
  if (child != 0) {
    return child;
  }
  const int empty = open("/dev/null", O_RDONLY | O_CLOEXEC);
  dup2(empty, STDIN_FILENO);
  dup2(errors, STDERR_FILENO);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
  const size_t equals = variable.find('=');
  setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
  _exit(ShowMessageBox(nullptr, u"Error with Server URL: 12005", u"Pelmorand",
                       message_box::kIconExclamation));
}

// The exit code, or -1 when the child had to be killed at the bound.
int ExitCodeWithin(pid_t child, std::chrono::seconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Available(int input) {
  std::string bytes;
  char buffer[256];
  pollfd ready{input, POLLIN, 0};
  while (poll(&ready, 1, 0) == 1) {
    const ssize_t length = read(input, buffer, sizeof buffer);
    if (length <= 0) {
      break;
    }
    bytes.append(buffer, static_cast<size_t>(length));
  }
  return bytes;
}

// Whether this machine has the toolkit for the program's own architecture (a cross-built program
// run under an emulator may have none). Asked in a child, which the toolkit's load then ends with.
bool ToolkitLoads() {
  const pid_t child = fork();
  if (child == 0) {
    _exit(gtk::Load() != nullptr ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

class UnansweringDisplayTest : public testing::TestWithParam<Unanswering> {};

TEST_P(UnansweringDisplayTest, TheBoxIsItsLineWrittenFirstAndReturns) {
  if (!ToolkitLoads()) {
    GTEST_SKIP() << "no GTK 3 for this program's architecture: a box never tries a display";
  }
  ScratchFolder scratch;
  UnansweringDisplay display(GetParam().place, GetParam().conduct, scratch.path());
  int errors[2];
  ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);

  const pid_t child = ShowBoxInChild(display.Variable(), scratch.path().string(), errors[1]);
  ASSERT_GT(child, 0);
  close(errors[1]);

  const auto deadline = std::chrono::steady_clock::now() + kHangBound;
  while (display.Connections() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool tried = display.Connections() > 0;
  const std::string beforeTheDisplay = Available(errors[0]);
  const int answer = ExitCodeWithin(child, kHangBound);
  const std::string written = beforeTheDisplay + Available(errors[0]);
  close(errors[0]);

  EXPECT_EQ(answer, message_box::kIdOk) << "the box did not return";
  EXPECT_EQ(written, "Pelmorand: Error with Server URL: 12005\n");
  ASSERT_TRUE(tried) << "the box never tried the display";
  // Logs keep the box even when the display then holds the run up.
  EXPECT_EQ(beforeTheDisplay, written);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, UnansweringDisplayTest,
    testing::Values(
        Unanswering{"SilentXUnixSocket", DisplayPlace::kXUnixSocket, DisplayConduct::kSaysNothing},
        Unanswering{"SilentXTcpPort", DisplayPlace::kXTcpPort, DisplayConduct::kSaysNothing},
        Unanswering{"SilentWaylandSocket", DisplayPlace::kWaylandSocket,
                    DisplayConduct::kSaysNothing},
        Unanswering{"ClosingXUnixSocket", DisplayPlace::kXUnixSocket,
                    DisplayConduct::kClosesAtOnce}),
    [](const testing::TestParamInfo<Unanswering>& testCase) {
      return std::string(testCase.param.name);
    });

}  // namespace
}  // namespace platform::posix
