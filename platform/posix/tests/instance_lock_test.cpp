// The lock file, its private folder and the signal that asks an instance forward are how Linux
// keeps one instance; Windows has a named mutex and its window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/instance.h"
#include "platform/posix/instance_lock_path.h"
#include "platform/posix/other_instance.h"
#include "platform/posix/text_encoding.h"
#include "platform/tests/instance_process.h"
#include "platform/windows.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"

namespace platform::posix {
namespace {

constexpr char kInstanceName[] = "{wabzend-3C7A0E52-9B14-4D8F-B6E1-05F2A9C4D713}";
constexpr char16_t kWideInstanceName[] = u"{wabzend-3C7A0E52-9B14-4D8F-B6E1-05F2A9C4D713}";

// The shared roles (instance_test.cpp), and one of these tests' own: a holder that waits for the
// request to come forward, blocked before it takes the name so that none is lost.
constexpr std::string_view kHoldRole = "--hold-instance";
constexpr std::string_view kHoldUntilForwardRole = "--hold-instance-until-asked-forward";

}  // namespace
}  // namespace platform::posix

namespace platform::tests {

std::optional<int> PlayPlatformRole(std::string_view role, std::string_view name) {
  if (role != posix::kHoldUntilForwardRole) {
    return std::nullopt;
  }
  sigset_t forward;
  sigemptyset(&forward);
  sigaddset(&forward, SIGWINCH);
  sigprocmask(SIG_BLOCK, &forward, nullptr);
  const std::u16string wideName = posix::Utf16FromPathBytes(std::string(name));
  CreateNamedMutex(wideName.c_str());
  ReportToParent(std::to_string(LastError()));
  int received = 0;
  sigwait(&forward, &received);
  ReportToParent(received == SIGWINCH ? "forward" : "other");
  WaitForParent();
  return 0;
}

}  // namespace platform::tests

namespace platform::posix {
namespace {

using pelmorand::test::ReadBytes;
using pelmorand::test::ScratchFolder;

using tests::OtherInstance;

const std::string kTaken = std::to_string(error_code::kAlreadyExists);
const std::string kFree = std::to_string(error_code::kSuccess);

class InstanceLock : public testing::Test {
 protected:
  void SetUp() override { setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1); }

  std::string LockFolder() const { return runtime.PathOf("pelmorand").string(); }
  std::string LockFile() const { return LockFolder() + "/" + kInstanceName + ".lock"; }

  ScratchFolder runtime;
};

TEST_F(InstanceLock, FirstTakesTheNameInAPrivateFolderAndNamesItself) {
  SetLastError(error_code::kAlreadyExists);
  EXPECT_NE(CreateNamedMutex(kWideInstanceName), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);

  struct stat folder {};
  ASSERT_EQ(stat(LockFolder().c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(ReadBytes(LockFile()), std::to_string(getpid()) + "\n");
}

TEST_F(InstanceLock, KilledHoldersLockFileIsTakenOver) {
  OtherInstance first(kHoldRole, kInstanceName);
  ASSERT_EQ(first.ReadLine(), kFree);
  first.Kill();
  EXPECT_EQ(first.Wait(), tests::kKilled);

  EXPECT_NE(CreateNamedMutex(kWideInstanceName), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);
  EXPECT_EQ(ReadBytes(LockFile()), std::to_string(getpid()) + "\n");
}

TEST_F(InstanceLock, SecondFindsTheFirstAndAsksItForward) {
  OtherInstance first(kHoldUntilForwardRole, kInstanceName);
  ASSERT_EQ(first.ReadLine(), kFree);

  const WindowHandle firstWindow = FindTopLevelWindow(kWideInstanceName);
  ASSERT_NE(firstWindow, nullptr);
  EXPECT_EQ(FindTopLevelWindow(kWideInstanceName), firstWindow);
  EXPECT_TRUE(BringToForeground(firstWindow));
  EXPECT_EQ(first.ReadLine(), "forward");
  first.LetGo();
  first.Wait();
}

TEST_F(InstanceLock, AskingForwardLeavesAFirstThatDoesNotListenUnharmed) {
  OtherInstance first(kHoldRole, kInstanceName);
  ASSERT_EQ(first.ReadLine(), kFree);

  EXPECT_TRUE(BringToForeground(FindTopLevelWindow(kWideInstanceName)));
  first.LetGo();
  EXPECT_EQ(first.Wait(), 0);
}

TEST_F(InstanceLock, LockFileNamingAnotherProgramLeadsNowhere) {
  ASSERT_EQ(mkdir(LockFolder().c_str(), 0700), 0);
  // Process 1 is alive but runs another program.
  std::ofstream(LockFile()) << "1\n";
  EXPECT_EQ(FindTopLevelWindow(kWideInstanceName), nullptr);
}

TEST_F(InstanceLock, LockFolderThatIsALinkIsRefused) {
  ScratchFolder elsewhere;
  ASSERT_EQ(symlink(elsewhere.path().c_str(), LockFolder().c_str()), 0);
  EXPECT_EQ(CreateNamedMutex(kWideInstanceName), nullptr);
  EXPECT_EQ(LastError(), error_code::kAccessDenied);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

TEST_F(InstanceLock, LockFolderOthersMayWriteIntoIsRefused) {
  struct ModeCase {
    mode_t mode;
    bool accepted;
  };
  const ModeCase cases[] = {{0700, true},  {0755, true},  {0770, false},
                            {0702, false}, {0777, false}, {01777, false}};
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode);
    std::filesystem::remove_all(LockFolder());
    ASSERT_EQ(mkdir(LockFolder().c_str(), 0700), 0);
    ASSERT_EQ(chmod(LockFolder().c_str(), c.mode), 0);
    const NamedMutex mutex = CreateNamedMutex(kWideInstanceName);
    EXPECT_EQ(mutex != nullptr, c.accepted);
    EXPECT_EQ(LastError(), c.accepted ? error_code::kSuccess : error_code::kAccessDenied);
    EXPECT_EQ(std::filesystem::exists(LockFile()), c.accepted);
  }
}

TEST_F(InstanceLock, LockFolderOfAnotherUserIsRefused) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "only root can give a folder to another user";
  }
  ASSERT_EQ(mkdir(LockFolder().c_str(), 0700), 0);
  ASSERT_EQ(chown(LockFolder().c_str(), 65534, 65534), 0);
  EXPECT_EQ(CreateNamedMutex(kWideInstanceName), nullptr);
  EXPECT_EQ(LastError(), error_code::kAccessDenied);
}

TEST(InstanceLockFolder, IsTheRuntimeFolderElseUnderTheHomeNeverTmp) {
  struct FolderCase {
    const char* runtime;
    const char* home;
    std::optional<std::string> folder;
  };
  const FolderCase cases[] = {
      {"/run/user/1000", "/home/a", "/run/user/1000/pelmorand"},
      {"/run/user/1000", nullptr, "/run/user/1000/pelmorand"},
      {nullptr, "/home/a", "/home/a/.local/state/pelmorand"},
      {"", "/home/a", "/home/a/.local/state/pelmorand"},
      {"run/user/1000", "/home/a", "/home/a/.local/state/pelmorand"},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "home/a", std::nullopt},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.runtime ? c.runtime : "(unset)") << " " << (c.home ? c.home : "(unset)"));
    EXPECT_EQ(InstanceLockFolder(c.runtime, c.home), c.folder);
  }
}

// Without a runtime folder the lock goes under the home, whose missing folders are made
// private; a folder someone else made in /tmp first changes nothing.
TEST_F(InstanceLock, WithoutARuntimeFolderTheNameIsTakenUnderTheHome) {
  ScratchFolder home;
  const char* const oldHome = std::getenv("HOME");
  const std::optional<std::string> keptHome =
      oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
  setenv("HOME", home.path().c_str(), 1);
  unsetenv("XDG_RUNTIME_DIR");

  EXPECT_NE(CreateNamedMutex(u"held-under-home"), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);
  const std::string state = home.PathOf(".local/state").string();
  struct stat folder {};
  ASSERT_EQ(stat((state + "/pelmorand").c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(state.c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(ReadBytes(state + "/pelmorand/held-under-home.lock"), std::to_string(getpid()) + "\n");

  if (keptHome) {
    setenv("HOME", keptHome->c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

struct LockContentCase {
  std::string_view content;
  std::optional<pid_t> holder;
};

class LockContent : public testing::TestWithParam<LockContentCase> {};

TEST_P(LockContent, NamesAHolderOnlyWhenWhole) {
  EXPECT_EQ(ParseLockHolder(GetParam().content), GetParam().holder);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockContent,
    testing::Values(LockContentCase{"4242\n", 4242}, LockContentCase{"007\n", 7},
                    // A shorter number written over a longer one, before the cut.
                    LockContentCase{"789\n56\n", 789}, LockContentCase{"2147483647\n", 2147483647},
                    LockContentCase{"4242", std::nullopt}, LockContentCase{"", std::nullopt},
                    LockContentCase{"\n", std::nullopt}, LockContentCase{"0\n", std::nullopt},
                    LockContentCase{"-5\n", std::nullopt}, LockContentCase{" 5\n", std::nullopt},
                    LockContentCase{"12a\n", std::nullopt},
                    LockContentCase{"2147483648\n", std::nullopt},
                    LockContentCase{"99999999999999999999\n", std::nullopt}));

}  // namespace
}  // namespace platform::posix
