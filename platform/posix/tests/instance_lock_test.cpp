// The lock file beside the hive, its private folder and the signal that asks an instance forward
// are how Linux keeps one instance; Windows has a named mutex and its window.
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

constexpr std::string_view kTryRole = "--try-instance";

const std::string kTaken = std::to_string(error_code::kAlreadyExists);
const std::string kFree = std::to_string(error_code::kSuccess);

// The variables that could steer where a lock lies; each test puts back what it changed.
constexpr const char* kVariables[] = {"PELMORAND_REGISTRY", "XDG_DATA_HOME", "XDG_RUNTIME_DIR",
                                      "HOME"};

void Set(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

class InstanceLock : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::filesystem::permissions(hiveFolder.path(), std::filesystem::perms::owner_all);
    UseHive(hiveFolder.PathOf("registry.db"));
  }

  void TearDown() override {
    for (size_t i = 0; i < std::size(kVariables); ++i) {
      Set(kVariables[i], saved_[i]);
    }
  }

  static void UseHive(const std::filesystem::path& hive) {
    setenv("PELMORAND_REGISTRY", hive.c_str(), 1);
  }

  // The lock files of the instance name in `folder`.
  static std::vector<std::filesystem::path> LockFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    const std::string prefix = std::string("registry.db.") + kInstanceName + ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(prefix) && name.ends_with(".lock")) {
        files.push_back(entry.path());
      }
    }
    return files;
  }

  ScratchFolder hiveFolder;

 private:
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(InstanceLock, FirstTakesTheNameBesideTheHiveInFoldersMadePrivateAndNamesItself) {
  UseHive(hiveFolder.PathOf("state/pelmorand/registry.db"));
  SetLastError(error_code::kAlreadyExists);
  EXPECT_NE(CreateNamedMutex(kWideInstanceName), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);

  for (const char* folder : {"state", "state/pelmorand"}) {
    struct stat status {};
    ASSERT_EQ(stat(hiveFolder.PathOf(folder).c_str(), &status), 0) << folder;
    EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
  }
  const std::vector<std::filesystem::path> files =
      LockFilesIn(hiveFolder.PathOf("state/pelmorand"));
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(ReadBytes(files[0]), std::to_string(getpid()) + "\n");
}

TEST_F(InstanceLock, KilledHoldersLockFileIsTakenOver) {
  OtherInstance first(kHoldRole, kInstanceName);
  ASSERT_EQ(first.ReadLine(), kFree);
  first.Kill();
  EXPECT_EQ(first.Wait(), tests::kKilled);

  EXPECT_NE(CreateNamedMutex(kWideInstanceName), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);
  const std::vector<std::filesystem::path> files = LockFilesIn(hiveFolder.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(ReadBytes(files[0]), std::to_string(getpid()) + "\n");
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
  const std::optional<std::string> lockFile = InstanceLockPath(kWideInstanceName);
  ASSERT_TRUE(lockFile.has_value());
  // Process 1 is alive but runs another program.
  std::ofstream(*lockFile) << "1\n";
  EXPECT_EQ(FindTopLevelWindow(kWideInstanceName), nullptr);
}

// A run from a desktop session and one from a cron job or a service differ in their variables,
// not in the hive and program folder they use: each is the same program on the same state. The
// lock follows the hive wherever it really lies, through links too.
TEST_F(InstanceLock, FollowsTheHiveNotTheSessionsVariables) {
  ScratchFolder otherRuntime;
  std::filesystem::permissions(otherRuntime.path(), std::filesystem::perms::owner_all);
  ScratchFolder readOnlyHome;
  std::filesystem::permissions(
      readOnlyHome.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ScratchFolder links;
  std::filesystem::create_directory_symlink(hiveFolder.path(), links.PathOf("hive folder"));
  OtherInstance first(kHoldRole, kInstanceName);
  ASSERT_EQ(first.ReadLine(), kFree);

  struct Session {
    const char* name;
    const char* variable;
    std::optional<std::string> value;
    const std::string& answer;
  };
  const Session sessions[] = {
      {"another runtime folder", "XDG_RUNTIME_DIR", otherRuntime.path().string(), kTaken},
      {"no runtime folder", "XDG_RUNTIME_DIR", std::nullopt, kTaken},
      {"no home", "HOME", std::nullopt, kTaken},
      {"a read-only home", "HOME", readOnlyHome.path().string(), kTaken},
      {"the hive through a linked folder", "PELMORAND_REGISTRY",
       links.PathOf("hive folder/registry.db").string(), kTaken},
      {"another hive", "PELMORAND_REGISTRY", otherRuntime.PathOf("registry.db").string(), kFree},
  };
  for (const Session& session : sessions) {
    SCOPED_TRACE(session.name);
    const char* before = std::getenv(session.variable);
    const std::optional<std::string> kept =
        before ? std::optional<std::string>(before) : std::nullopt;
    Set(session.variable, session.value);
    OtherInstance second(kTryRole, kInstanceName);
    Set(session.variable, kept);
    EXPECT_EQ(second.ReadLine(), session.answer);
    EXPECT_EQ(second.Wait(), 0);
  }
  first.LetGo();
  EXPECT_EQ(first.Wait(), 0);
}

TEST_F(InstanceLock, HiveFolderOthersMayWriteIntoHoldsNoLock) {
  struct ModeCase {
    mode_t mode;
    bool accepted;
  };
  const ModeCase cases[] = {{0700, true},  {0755, true},  {0770, false},
                            {0702, false}, {0777, false}, {01777, false}};
  const std::filesystem::path folder = hiveFolder.PathOf("hive");
  UseHive(folder / "registry.db");
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode);
    std::filesystem::remove_all(folder);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
    const NamedMutex mutex = CreateNamedMutex(kWideInstanceName);
    EXPECT_EQ(mutex != nullptr, c.accepted);
    EXPECT_EQ(LastError(), c.accepted ? error_code::kSuccess : error_code::kAccessDenied);
    EXPECT_EQ(LockFilesIn(folder).size(), c.accepted ? 1u : 0u);
  }
}

TEST_F(InstanceLock, HiveFolderOfAnotherUserHoldsNoLock) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "only root can give a folder to another user";
  }
  const std::filesystem::path folder = hiveFolder.PathOf("hive");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  UseHive(folder / "registry.db");
  EXPECT_EQ(CreateNamedMutex(kWideInstanceName), nullptr);
  EXPECT_EQ(LastError(), error_code::kAccessDenied);
}

// Only the user can plant a name in the hive's folder; the lock is still never taken through it.
TEST_F(InstanceLock, LinkAtTheLockPathIsNotFollowed) {
  const std::optional<std::string> lockFile = InstanceLockPath(kWideInstanceName);
  ASSERT_TRUE(lockFile.has_value());
  ScratchFolder elsewhere;
  ASSERT_EQ(symlink(elsewhere.PathOf("lock").c_str(), lockFile->c_str()), 0);
  EXPECT_EQ(CreateNamedMutex(kWideInstanceName), nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

TEST_F(InstanceLock, WithoutAHiveLocationThereIsNoLock) {
  for (const char* name : kVariables) {
    unsetenv(name);
  }
  EXPECT_EQ(CreateNamedMutex(kWideInstanceName), nullptr);
  EXPECT_EQ(LastError(), error_code::kPathNotFound);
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
