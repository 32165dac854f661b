// Where the environment names no display, the desktop's presenter declines before it loads GTK
// or writes anything, and the terminal's presenter takes the box.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/posix/gtk_message_box.h"

namespace platform::posix {
namespace {

struct DisplayVariables {
  const char* name;
  const char* x;        // DISPLAY, nothing for unset
  const char* wayland;  // WAYLAND_DISPLAY, nothing for unset
};

void Put(const char* variable, const char* value) {
  if (value == nullptr) {
    unsetenv(variable);
  } else {
    setenv(variable, value, 1);
  }
}

class NoDisplayTest : public testing::TestWithParam<DisplayVariables> {};

TEST_P(NoDisplayTest, DeclinesWithoutLoadingGtkOrWriting) {
  Put("DISPLAY", GetParam().x);
  Put("WAYLAND_DISPLAY", GetParam().wayland);
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);

  const std::optional<int32_t> answer =
      PresentInGtkDialog({nullptr, u"Error with Server URL: 12005", u"Pelmorand", 0x30}, ends[1]);

  EXPECT_FALSE(answer);
  char byte = 0;
  EXPECT_EQ(read(ends[0], &byte, 1), -1) << "the presenter wrote although it showed nothing";
  EXPECT_EQ(dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD), nullptr);
  close(ends[0]);
  close(ends[1]);
}

INSTANTIATE_TEST_SUITE_P(Environments, NoDisplayTest,
                         testing::Values(DisplayVariables{"Unset", nullptr, nullptr},
                                         DisplayVariables{"Empty", "", ""}),
                         [](const testing::TestParamInfo<DisplayVariables>& variables) {
                           return std::string(variables.param.name);
                         });

}  // namespace
}  // namespace platform::posix
