// Where the environment names no display, the desktop's dialog is declined before GTK is loaded,
// and the terminal takes the box.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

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

TEST_P(NoDisplayTest, DeclinesWithoutLoadingGtk) {
  Put("DISPLAY", GetParam().x);
  Put("WAYLAND_DISPLAY", GetParam().wayland);

  const std::optional<int32_t> answer =
      PresentInGtkDialog({nullptr, u"Error with Server URL: 12005", u"Pelmorand", 0x30});

  EXPECT_FALSE(answer);
  EXPECT_EQ(dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Environments, NoDisplayTest,
                         testing::Values(DisplayVariables{"Unset", nullptr, nullptr},
                                         DisplayVariables{"Empty", "", ""}),
                         [](const testing::TestParamInfo<DisplayVariables>& variables) {
                           return std::string(variables.param.name);
                         });

}  // namespace
}  // namespace platform::posix
