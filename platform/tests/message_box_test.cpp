// Runs against both platform layers: a box shows its text and caption over its owner until the
// user presses OK, and a box whose owner is gone shows nothing.
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/tests/message_box_user.h"
#include "platform/windows.h"

namespace platform {
namespace {

using tests::SeenBox;

MessageResult PlainWindow(WindowHandle, MessageId, WParam, LParam) {
  return {};
}

WindowHandle CreateOwner(const char16_t* className) {
  WindowClass windowClass;
  windowClass.handler = PlainWindow;
  windowClass.className = className;
  RegisterWindowClass(windowClass);
  return CreateWindowOfClass(className, u"", 0, 0, Rect{}, nullptr, nullptr, nullptr);
}

bool Says(const SeenBox& box, const std::u16string& text) {
  return std::find(box.texts.begin(), box.texts.end(), text) != box.texts.end();
}

TEST(MessageBoxes, ShowsTextAndCaptionOverItsOwnerUntilOkIsPressed) {
  const WindowHandle owner = CreateOwner(u"BoxOwner");
  ASSERT_NE(owner, nullptr);

  tests::MessageBoxUser user;
  const int32_t chosen = ShowMessageBox(owner, u"Can't read update cities data!", u"Error",
                                        message_box::kOk | message_box::kIconStop);
  const std::vector<SeenBox> seen = user.Leave();
  EXPECT_EQ(chosen, message_box::kIdOk);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].owner, owner);
  EXPECT_EQ(seen[0].caption, u"Error");
  EXPECT_TRUE(Says(seen[0], u"Can't read update cities data!"));
  DestroyWindowHandle(owner);
}

// The system names a box without a caption "Error"; POSIX does the same.
TEST(MessageBoxes, MissingTextIsEmptyAndMissingCaptionIsError) {
  tests::MessageBoxUser user;
  EXPECT_EQ(ShowMessageBox(nullptr, nullptr, nullptr, message_box::kIconExclamation),
            message_box::kIdOk);
  const std::vector<SeenBox> seen = user.Leave();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].owner, nullptr);
  EXPECT_EQ(seen[0].caption, u"Error");
  EXPECT_TRUE(Says(seen[0], u""));
}

TEST(MessageBoxes, OwnerNoLongerThereShowsNothing) {
  const WindowHandle owner = CreateOwner(u"GoneOwner");
  ASSERT_NE(owner, nullptr);
  DestroyWindowHandle(owner);

  tests::MessageBoxUser user;
  const int32_t chosen = ShowMessageBox(owner, u"late", u"Error", message_box::kOk);
  const uint32_t error = LastError();
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(error, error_code::kInvalidWindowHandle);
  EXPECT_TRUE(user.Leave().empty());
}

}  // namespace
}  // namespace platform
