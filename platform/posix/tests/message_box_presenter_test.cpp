// The presenter that stands in for the system's box and the terminal's part of it are POSIX's
// own; Windows shows its own dialog.
#include "platform/message_box.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/posix/message_box_presenter.h"

namespace platform::posix {
namespace {

struct Shown {
  WindowHandle owner;
  std::u16string text;
  std::u16string caption;
  uint32_t flags;
};

// Records the boxes instead of showing them, for as long as it lives.
class RecordingPresenter {
 public:
  RecordingPresenter()
      : previous_(ReplaceMessageBoxPresenter([this](const MessageBoxRequest& request) {
          shown.push_back({request.owner, std::u16string(request.text),
                           std::u16string(request.caption), request.flags});
          return int32_t{6};
        })) {}
  ~RecordingPresenter() { ReplaceMessageBoxPresenter(previous_); }

  std::vector<Shown> shown;

 private:
  MessageBoxPresenter previous_;
};

TEST(MessageBox, PresenterReceivesTheFlags) {
  RecordingPresenter recorder;
  EXPECT_EQ(ShowMessageBox(nullptr, u"text", u"Error", message_box::kOk | message_box::kIconStop),
            6);
  EXPECT_EQ(ShowMessageBox(nullptr, nullptr, nullptr, message_box::kIconExclamation), 6);
  ASSERT_EQ(recorder.shown.size(), 2u);
  EXPECT_EQ(recorder.shown[0].flags, message_box::kIconStop);
  EXPECT_EQ(recorder.shown[1].flags, message_box::kIconExclamation);
}

struct Pipe {
  Pipe() { EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0); }
  ~Pipe() {
    close(ends[0]);
    close(ends[1]);
  }
  std::string Drain() const {
    std::string bytes;
    char buffer[256];
    pollfd ready{ends[0], POLLIN, 0};
    while (poll(&ready, 1, 0) == 1) {
      const ssize_t length = read(ends[0], buffer, sizeof buffer);
      if (length <= 0) {
        break;
      }
      bytes.append(buffer, static_cast<size_t>(length));
    }
    return bytes;
  }
  int ends[2] = {-1, -1};
};

TEST(TerminalPresenter, WritesTheLineAndDoesNotWaitOnAPipe) {
  Pipe output;
  Pipe input;
  ASSERT_EQ(write(input.ends[1], "typed\n", 6), 6);
  const MessageBoxRequest request{nullptr, u"Server error (E042).\n\nZ\u00FCrich", u"Pelmorand",
                                  message_box::kIconExclamation};
  WriteMessageBoxLine(request, output.ends[1]);
  EXPECT_EQ(WaitForEnterOnTerminal(input.ends[0]), message_box::kIdOk);
  EXPECT_EQ(output.Drain(), "Pelmorand: Server error (E042).\n\nZ\xC3\xBCrich\n");
  EXPECT_EQ(input.Drain(), "typed\n");
}

TEST(TerminalPresenter, WaitsForEnterOnATerminal) {
  const int controller = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(controller, 0);
  ASSERT_EQ(grantpt(controller), 0);
  ASSERT_EQ(unlockpt(controller), 0);
  const int terminal = open(ptsname(controller), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(write(controller, "\nleft\n", 6), 6);

  Pipe output;
  const MessageBoxRequest request{nullptr, u"text", u"caption", 0};
  WriteMessageBoxLine(request, output.ends[1]);
  EXPECT_EQ(WaitForEnterOnTerminal(terminal), message_box::kIdOk);
  EXPECT_EQ(output.Drain(), "caption: text\n");
  // Only the line with Enter was taken; what follows stays for whoever reads next.
  char rest[16] = {};
  EXPECT_EQ(read(terminal, rest, sizeof rest), 5);
  EXPECT_STREQ(rest, "left\n");
  close(terminal);
  close(controller);
}

TEST(TerminalPresenter, EscapesControlCharactersOnATerminalOnly) {
  const int controller = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(controller, 0);
  ASSERT_EQ(grantpt(controller), 0);
  ASSERT_EQ(unlockpt(controller), 0);
  const int terminal = open(ptsname(controller), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  // Raw, so that the bytes read back are the bytes written.
  termios settings{};
  ASSERT_EQ(tcgetattr(terminal, &settings), 0);
  cfmakeraw(&settings);
  ASSERT_EQ(tcsetattr(terminal, TCSANOW, &settings), 0);
  const MessageBoxRequest request{nullptr, u"\x1b[2JServer\tsays\r\nhi\rho\x7f\x9b!",
                                  u"Cap\x07tion", 0};

  WriteMessageBoxLine(request, terminal);
  const std::string expected = "Cap\\x07tion: \\x1b[2JServer\tsays\r\nhi\\x0dho\\x7f\\x9b!\n";
  std::string shown(expected.size() + 16, '\0');
  pollfd ready{controller, POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 5000), 1);
  const ssize_t length = read(controller, shown.data(), shown.size());
  ASSERT_GT(length, 0);
  shown.resize(static_cast<size_t>(length));
  EXPECT_EQ(shown, expected);

  Pipe output;
  WriteMessageBoxLine(request, output.ends[1]);
  EXPECT_EQ(output.Drain(), "Cap\x07tion: \x1b[2JServer\tsays\r\nhi\rho\x7f\xc2\x9b!\n");
  close(terminal);
  close(controller);
}

}  // namespace
}  // namespace platform::posix
