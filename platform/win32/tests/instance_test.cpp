#include "platform/instance.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/windows.h"

namespace platform {
namespace {

// The roles a copy of this test program plays when started as another instance.
constexpr std::string_view kHoldRole = "--hold-instance";
constexpr std::string_view kTryRole = "--try-instance";

// Generous bounds on a child that should answer at once, so that a fault fails the test rather
// than hanging it.
constexpr DWORD kChildTimeout = 30000;

void Report(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

void WaitForParent() {
  char byte = 0;
  DWORD read = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr) && read == 1 &&
         byte != '\n') {
  }
}

MessageResult PlainWindow(WindowHandle, MessageId, WParam, LParam) {
  return {};
}

// The child's side: takes the name and reports the last error; a holder also makes a top-level
// window whose class is the name, as the program's frame does, and keeps both until the parent
// lets it go.
bool IsRole(std::string_view argument) {
  return argument == kHoldRole || argument == kTryRole;
}

int PlayRole(std::string_view role, std::string_view name) {
  const std::u16string wideName(name.begin(), name.end());
  CreateNamedMutex(wideName.c_str());
  Report(std::to_string(LastError()));
  if (role != kHoldRole) {
    return 0;
  }
  WindowClass windowClass;
  windowClass.handler = PlainWindow;
  windowClass.className = wideName.c_str();
  RegisterWindowClass(windowClass);
  CreateWindowOfClass(wideName.c_str(), u"", 0, 0, Rect{}, nullptr, nullptr, nullptr);
  Report("window");
  WaitForParent();
  return 0;
}

// Another instance: a copy of this program in a role, talked to through its standard streams.
class OtherInstance {
 public:
  OtherInstance(std::string_view role, const std::string& name) {
    SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
    HANDLE childInput = nullptr;
    HANDLE childOutput = nullptr;
    if (!CreatePipe(&childInput, &toChild_, &inherited, 0) ||
        !CreatePipe(&fromChild_, &childOutput, &inherited, 0)) {
      return;
    }
    SetHandleInformation(toChild_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fromChild_, HANDLE_FLAG_INHERIT, 0);
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\" " +
                               std::wstring(role.begin(), role.end()) + L" " +
                               std::wstring(name.begin(), name.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    if (CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &started)) {
      process_ = started.hProcess;
      CloseHandle(started.hThread);
    }
    CloseHandle(childInput);
    CloseHandle(childOutput);
  }
  ~OtherInstance() {
    if (process_ != nullptr) {
      if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 1);
      }
      CloseHandle(process_);
    }
    CloseHandle(toChild_);
    CloseHandle(fromChild_);
  }
  OtherInstance(const OtherInstance&) = delete;
  OtherInstance& operator=(const OtherInstance&) = delete;

  // The next line the instance reports; empty when it ended first.
  std::string ReadLine() {
    std::string line;
    char byte = 0;
    DWORD read = 0;
    while (ReadFile(fromChild_, &byte, 1, &read, nullptr) && read == 1 && byte != '\n') {
      line.push_back(byte);
    }
    return line;
  }

  void LetGo() {
    DWORD written = 0;
    WriteFile(toChild_, "\n", 1, &written, nullptr);
  }

  void Kill() { TerminateProcess(process_, 9); }

  // The exit code, or -1 when the instance did not end in time.
  int64_t Wait() {
    DWORD code = 0;
    if (WaitForSingleObject(process_, kChildTimeout) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process_, &code)) {
      return -1;
    }
    return code;
  }

 private:
  HANDLE process_ = nullptr;
  HANDLE toChild_ = nullptr;
  HANDLE fromChild_ = nullptr;
};

const std::string kTaken = std::to_string(error_code::kAlreadyExists);
const std::string kFree = std::to_string(error_code::kSuccess);

// A name of this test alone, so that tests running at once in other processes never meet; shaped
// like the program's own.
std::string NameForThisTest() {
  return "{wabzend-3C7A0E52-9B14-4D8F-B6E1-05F2A9C4D713}-" +
         std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
         std::to_string(GetCurrentProcessId());
}

std::u16string Wide(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

TEST(SingleInstance, FirstTakesTheNameAndASecondProcessIsTold) {
  const std::string name = NameForThisTest();
  SetLastError(error_code::kAlreadyExists);
  EXPECT_NE(CreateNamedMutex(Wide(name).c_str()), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);

  OtherInstance second(kTryRole, name);
  EXPECT_EQ(second.ReadLine(), kTaken);
  EXPECT_EQ(second.Wait(), 0);
}

TEST(SingleInstance, SecondFindsTheFirstsWindowWhileTheFirstLivesAndNotAfter) {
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
  // Best effort: only that it returns without waiting on the other process matters.
  BringToForeground(firstWindow);

  first.LetGo();
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_FALSE(IsWindowHandle(firstWindow));
  OtherInstance third(kTryRole, name);
  EXPECT_EQ(third.ReadLine(), kFree);
}

TEST(SingleInstance, KilledHolderReleasesTheName) {
  const std::string name = NameForThisTest();
  OtherInstance first(kHoldRole, name);
  ASSERT_EQ(first.ReadLine(), kFree);
  ASSERT_EQ(first.ReadLine(), "window");

  first.Kill();
  EXPECT_EQ(first.Wait(), 9);
  EXPECT_EQ(FindTopLevelWindow(Wide(name).c_str()), nullptr);
  EXPECT_NE(CreateNamedMutex(Wide(name).c_str()), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);
}

TEST(SingleInstance, UnnamedMutexIsSharedWithNobody) {
  SetLastError(error_code::kAlreadyExists);
  EXPECT_NE(CreateNamedMutex(nullptr), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);
  EXPECT_NE(CreateNamedMutex(u""), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);
}

}  // namespace
}  // namespace platform

int main(int argc, char** argv) {
  // Test runners pass options of their own, so a role is told by its name.
  if (argc == 3 && platform::IsRole(argv[1])) {
    return platform::PlayRole(argv[1], argv[2]);
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
