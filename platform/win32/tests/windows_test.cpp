// Win32 only: a dialog's title is the system's window text, which only Win32 shows to a test.
#include "platform/windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace platform {
namespace {

constexpr uint32_t kProgramsDialogTemplate = 101;

std::u16string dialogTitle;

MessageResult TitleReadingDialog(WindowHandle window, MessageId id, WParam, LParam) {
  if (id != message::kInitDialog) {
    return {};
  }
  wchar_t title[64] = {};
  GetWindowTextW(reinterpret_cast<HWND>(window), title, 64);
  dialogTitle = reinterpret_cast<const char16_t*>(title);
  EndModalDialog(window, 1);
  return {true, 0};
}

TEST(ModalDialog, TakesItsTitleFromTheProgramsTemplate) {
  EXPECT_EQ(
      RunModalDialog(ProgramModule(), kProgramsDialogTemplate, nullptr, TitleReadingDialog, 0), 1);
  EXPECT_EQ(dialogTitle, u"Dialog");
}

}  // namespace
}  // namespace platform
