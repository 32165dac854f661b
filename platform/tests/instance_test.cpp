// Runs against both platform layers: one instance holds the name, others are told and find its
// window, and a holder that is gone, however it ended, lets the name go.
#include "platform/instance.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/tests/instance_process.h"
#include "platform/tests/per_platform.h"
#include "platform/windows.h"

namespace platform {
namespace {

using tests::OtherInstance;

// The roles a copy of this test program plays when started as another instance.
constexpr std::string_view kHoldRole = "--hold-instance";
constexpr std::string_view kTryRole = "--try-instance";

MessageResult PlainWindow(WindowHandle, MessageId, WParam, LParam) {
  return {};
}

std::u16string Wide(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

// The child's side: takes the name and reports the last error; a holder also makes a top-level
// window whose class is the name, as the program's frame does, and keeps both until the parent
// lets it go.
std::optional<int> PlayRole(std::string_view role, std::string_view name) {
  if (role != kHoldRole && role != kTryRole) {
    return tests::PlayPlatformRole(role, name);
  }
  const std::u16string wideName = Wide(name);
  CreateNamedMutex(wideName.c_str());
  tests::ReportToParent(std::to_string(LastError()));
  if (role == kTryRole) {
    return 0;
  }
  WindowClass windowClass;
  windowClass.handler = PlainWindow;
  windowClass.className = wideName.c_str();
  RegisterWindowClass(windowClass);
  CreateWindowOfClass(wideName.c_str(), u"", 0, 0, Rect{}, nullptr, nullptr, nullptr);
  tests::ReportToParent("window");
  tests::WaitForParent();
  return 0;
}

const std::string kTaken = std::to_string(error_code::kAlreadyExists);
const std::string kFree = std::to_string(error_code::kSuccess);

class SingleInstance : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(names_.ready()); }

  // A name of this test alone, shaped like the program's own.
  static std::string NameForThisTest() {
    return "{wabzend-3C7A0E52-9B14-4D8F-B6E1-05F2A9C4D713}-" +
           std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           tests::ThisProcessNumber();
  }

 private:
  tests::PrivateInstanceNames names_;
};

TEST_F(SingleInstance, FirstTakesTheNameAndASecondProcessIsTold) {
  const std::string name = NameForThisTest();
  SetLastError(error_code::kAlreadyExists);
  EXPECT_NE(CreateNamedMutex(Wide(name).c_str()), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);

  OtherInstance second(kTryRole, name);
  EXPECT_EQ(second.ReadLine(), kTaken);
  EXPECT_EQ(second.Wait(), 0);
}

TEST_F(SingleInstance, SecondFindsTheFirstsWindowWhileTheFirstLivesAndNotAfter) {
  const std::string name = NameForThisTest();
  OtherInstance first(kHoldRole, name);
  ASSERT_EQ(first.ReadLine(), kFree);
  ASSERT_EQ(first.ReadLine(), "window");

  OtherInstance second(kTryRole, name);
  EXPECT_EQ(second.ReadLine(), kTaken);
  EXPECT_EQ(second.Wait(), 0);
  const WindowHandle firstWindow = FindTopLevelWindow(Wide(name).c_str());
  ASSERT_NE(firstWindow, nullptr);
  EXPECT_TRUE(IsWindowHandle(firstWindow));
  EXPECT_EQ(FindTopLevelWindow(Wide(name).c_str()), firstWindow);
  // Best effort: only that it returns without waiting on the other process matters.
  BringToForeground(firstWindow);

  first.LetGo();
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_FALSE(IsWindowHandle(firstWindow));
  OtherInstance third(kTryRole, name);
  EXPECT_EQ(third.ReadLine(), kFree);
}

// A Windows mutex lives while any process holds a handle to it, the one that found the name
// taken included; POSIX's lock is the first holder's alone.
TEST_F(SingleInstance, ProcessThatFoundTheNameTakenKeepsItOnlyOnWindows) {
  constexpr tests::PerPlatform<const char*> kAfterTheFirst{.posix = "free", .win32 = "taken"};
  const std::string name = NameForThisTest();
  OtherInstance first(kHoldRole, name);
  ASSERT_EQ(first.ReadLine(), kFree);
  ASSERT_EQ(first.ReadLine(), "window");

  EXPECT_NE(CreateNamedMutex(Wide(name).c_str()), nullptr);
  EXPECT_EQ(LastError(), error_code::kAlreadyExists);
  first.LetGo();
  EXPECT_EQ(first.Wait(), 0);

  OtherInstance third(kTryRole, name);
  EXPECT_EQ(third.ReadLine() == kTaken ? "taken" : "free", std::string(kAfterTheFirst.here()));
}

TEST_F(SingleInstance, KilledHolderReleasesTheNameAndItsWindow) {
  const std::string name = NameForThisTest();
  OtherInstance first(kHoldRole, name);
  ASSERT_EQ(first.ReadLine(), kFree);
  ASSERT_EQ(first.ReadLine(), "window");
  OtherInstance second(kTryRole, name);
  ASSERT_EQ(second.ReadLine(), kTaken);
  // On Windows a process that found the name taken holds it until it ends.
  ASSERT_EQ(second.Wait(), 0);
  const WindowHandle firstWindow = FindTopLevelWindow(Wide(name).c_str());
  ASSERT_NE(firstWindow, nullptr);
  EXPECT_TRUE(IsWindowHandle(firstWindow));

  first.Kill();
  EXPECT_EQ(first.Wait(), tests::kKilled);

  EXPECT_FALSE(IsWindowHandle(firstWindow));
  EXPECT_FALSE(BringToForeground(firstWindow));
  EXPECT_EQ(FindTopLevelWindow(Wide(name).c_str()), nullptr);
  EXPECT_NE(CreateNamedMutex(Wide(name).c_str()), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);
}

TEST_F(SingleInstance, UnnamedMutexIsSharedWithNobody) {
  SetLastError(error_code::kAlreadyExists);
  EXPECT_NE(CreateNamedMutex(nullptr), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);
  SetLastError(error_code::kAlreadyExists);
  EXPECT_NE(CreateNamedMutex(u""), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);
}

// A POSIX name is a file name, so what cannot be one is refused; the system's names are not
// files.
TEST_F(SingleInstance, NamesThatCannotBeFileNamesAreRefusedOnPosixOnly) {
  struct Answer {
    bool created;
    uint32_t error;
  };
  constexpr tests::PerPlatform<Answer> kAnswer{.posix = {false, error_code::kInvalidName},
                                               .win32 = {true, error_code::kSuccess}};
  const std::u16string tooLong(300, u'n');
  for (const std::u16string& name : {std::u16string(u"a/b"), std::u16string(u".."),
                                     std::u16string(u"."), std::u16string(u"bad\xD800"), tooLong}) {
    SCOPED_TRACE(name.size());
    const bool created = CreateNamedMutex(name.c_str()) != nullptr;
    const uint32_t error = LastError();
    EXPECT_EQ(created, kAnswer.here().created);
    EXPECT_EQ(error, kAnswer.here().error);
  }
}

}  // namespace
}  // namespace platform

int main(int argc, char** argv) {
  // Test runners pass options of their own, so a role is told by its name.
  if (argc == 3) {
    if (const std::optional<int> exitCode = platform::PlayRole(argv[1], argv[2])) {
      return *exitCode;
    }
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
