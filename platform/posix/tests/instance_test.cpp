#include "platform/instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/posix/instance_lock_path.h"
#include "platform/posix/other_instance.h"
#include "platform/posix/tests/scratch_folder.h"
#include "platform/posix/text_encoding.h"
#include "platform/windows.h"

namespace platform::posix {
namespace {

constexpr char kInstanceName[] = "{wabzend-3C7A0E52-9B14-4D8F-B6E1-05F2A9C4D713}";
constexpr char16_t kWideInstanceName[] = u"{wabzend-3C7A0E52-9B14-4D8F-B6E1-05F2A9C4D713}";

// The roles a copy of this test program plays when started as another instance.
constexpr std::string_view kHoldRole = "--hold-instance";
constexpr std::string_view kHoldUntilForwardRole = "--hold-instance-until-asked-forward";
constexpr std::string_view kTryRole = "--try-instance";

bool IsRole(std::string_view argument) {
  return argument == kHoldRole || argument == kHoldUntilForwardRole || argument == kTryRole;
}

void Report(const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
}

void WaitForParent() {
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) > 0 && byte != '\n') {
  }
}

// The child's side: takes the name, reports the last error, and for a holder keeps the name
// until the parent lets it go.
int PlayRole(std::string_view role, const char* name) {
  sigset_t forward;
  sigemptyset(&forward);
  sigaddset(&forward, SIGWINCH);
  if (role == kHoldUntilForwardRole) {
    sigprocmask(SIG_BLOCK, &forward, nullptr);
  }
  const std::u16string wideName = Utf16FromPathBytes(name);
  CreateNamedMutex(wideName.c_str());
  Report(std::to_string(LastError()));
  if (role == kTryRole) {
    return 0;
  }
  if (role == kHoldUntilForwardRole) {
    int received = 0;
    sigwait(&forward, &received);
    Report(received == SIGWINCH ? "forward" : "other");
  }
  WaitForParent();
  return 0;
}

// Another instance: a copy of this program in a role, talked to through its standard streams.
class OtherInstance {
 public:
  OtherInstance(std::string_view role, const char* name) {
    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
      return;
    }
    std::string roleText(role);
    std::string nameText(name);
    char program[] = "/proc/self/exe";
    char* arguments[] = {program, roleText.data(), nameText.data(), nullptr};
    process_ = fork();
    if (process_ == 0) {
      dup2(toChild[0], STDIN_FILENO);
      dup2(fromChild[1], STDOUT_FILENO);
      execv(program, arguments);
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    toChild_ = toChild[1];
    fromChild_ = fromChild[0];
  }
  ~OtherInstance() {
    if (process_ > 0 && !reaped_) {
      kill(process_, SIGKILL);
      Wait();
    }
    close(toChild_);
    close(fromChild_);
  }
  OtherInstance(const OtherInstance&) = delete;
  OtherInstance& operator=(const OtherInstance&) = delete;

  pid_t process() const { return process_; }

  // The next line the instance reports; empty when it ended first.
  std::string ReadLine() {
    std::string line;
    char byte = 0;
    while (read(fromChild_, &byte, 1) == 1 && byte != '\n') {
      line.push_back(byte);
    }
    return line;
  }

  void LetGo() { [[maybe_unused]] const ssize_t written = write(toChild_, "\n", 1); }

  int Wait() {
    int status = 0;
    waitpid(process_, &status, 0);
    reaped_ = true;
    return status;
  }

 private:
  pid_t process_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  bool reaped_ = false;
};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

const std::string kTaken = std::to_string(error_code::kAlreadyExists);
const std::string kFree = std::to_string(error_code::kSuccess);

class SingleInstance : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime.created());
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  }

  std::string LockFolder() const { return runtime.PathOf("pelmorand"); }
  std::string LockFile() const { return LockFolder() + "/" + kInstanceName + ".lock"; }

  ScratchFolder runtime;
};

TEST_F(SingleInstance, FirstTakesTheNameInAPrivateFolderAndNamesItself) {
  SetLastError(error_code::kAlreadyExists);
  EXPECT_NE(CreateNamedMutex(kWideInstanceName), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);

  struct stat folder {};
  ASSERT_EQ(stat(LockFolder().c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(ReadFile(LockFile()), std::to_string(getpid()) + "\n");

  OtherInstance second(kTryRole, kInstanceName);
  EXPECT_EQ(second.ReadLine(), kTaken);
  EXPECT_TRUE(WIFEXITED(second.Wait()));
}

TEST_F(SingleInstance, SecondIsToldAtOnceWhileTheFirstLivesAndNotAfter) {
  OtherInstance first(kHoldRole, kInstanceName);
  ASSERT_EQ(first.ReadLine(), kFree);

  OtherInstance second(kTryRole, kInstanceName);
  EXPECT_EQ(second.ReadLine(), kTaken);
  EXPECT_NE(CreateNamedMutex(kWideInstanceName), nullptr);
  EXPECT_EQ(LastError(), error_code::kAlreadyExists);

  first.LetGo();
  const int status = first.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  OtherInstance third(kTryRole, kInstanceName);
  EXPECT_EQ(third.ReadLine(), kFree);
}

TEST_F(SingleInstance, KilledHolderReleasesTheName) {
  OtherInstance first(kHoldRole, kInstanceName);
  ASSERT_EQ(first.ReadLine(), kFree);
  CreateNamedMutex(kWideInstanceName);
  ASSERT_EQ(LastError(), error_code::kAlreadyExists);
  const WindowHandle firstWindow = FindTopLevelWindow(kWideInstanceName);
  ASSERT_NE(firstWindow, nullptr);
  EXPECT_TRUE(IsWindowHandle(firstWindow));

  kill(first.process(), SIGKILL);
  const int status = first.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  EXPECT_FALSE(IsWindowHandle(firstWindow));
  EXPECT_FALSE(BringToForeground(firstWindow));
  EXPECT_EQ(FindTopLevelWindow(kWideInstanceName), nullptr);
  EXPECT_NE(CreateNamedMutex(kWideInstanceName), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);
  EXPECT_EQ(ReadFile(LockFile()), std::to_string(getpid()) + "\n");
}

TEST_F(SingleInstance, SecondFindsTheFirstAndAsksItForward) {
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

TEST_F(SingleInstance, AskingForwardLeavesAFirstThatDoesNotListenUnharmed) {
  OtherInstance first(kHoldRole, kInstanceName);
  ASSERT_EQ(first.ReadLine(), kFree);

  EXPECT_TRUE(BringToForeground(FindTopLevelWindow(kWideInstanceName)));
  first.LetGo();
  const int status = first.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SingleInstance, LockFileNamingAnotherProgramLeadsNowhere) {
  ASSERT_EQ(mkdir(LockFolder().c_str(), 0700), 0);
  // Process 1 is alive but runs another program.
  std::ofstream(LockFile()) << "1\n";
  EXPECT_EQ(FindTopLevelWindow(kWideInstanceName), nullptr);
}

TEST_F(SingleInstance, LockFolderThatIsALinkIsRefused) {
  ScratchFolder elsewhere;
  ASSERT_EQ(symlink(elsewhere.path().c_str(), LockFolder().c_str()), 0);
  EXPECT_EQ(CreateNamedMutex(kWideInstanceName), nullptr);
  EXPECT_EQ(LastError(), error_code::kAccessDenied);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

TEST_F(SingleInstance, LockFolderOthersMayWriteIntoIsRefused) {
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

TEST_F(SingleInstance, LockFolderOfAnotherUserIsRefused) {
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
TEST_F(SingleInstance, WithoutARuntimeFolderTheNameIsTakenUnderTheHome) {
  ScratchFolder home;
  const char* const oldHome = std::getenv("HOME");
  const std::optional<std::string> keptHome =
      oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
  setenv("HOME", home.path().c_str(), 1);
  unsetenv("XDG_RUNTIME_DIR");

  EXPECT_NE(CreateNamedMutex(u"held-under-home"), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);
  const std::string state = home.PathOf(".local/state");
  struct stat folder {};
  ASSERT_EQ(stat((state + "/pelmorand").c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(state.c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(ReadFile(state + "/pelmorand/held-under-home.lock"), std::to_string(getpid()) + "\n");

  if (keptHome) {
    setenv("HOME", keptHome->c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

TEST_F(SingleInstance, NamesThatCannotBeFileNamesAreInvalid) {
  for (const char16_t* name : {u"a/b", u"..", u".", u"bad\xD800"}) {
    EXPECT_EQ(CreateNamedMutex(name), nullptr);
    EXPECT_EQ(LastError(), error_code::kInvalidName);
  }
  const std::u16string tooLong(300, u'n');
  EXPECT_EQ(CreateNamedMutex(tooLong.c_str()), nullptr);
  EXPECT_EQ(LastError(), error_code::kInvalidName);

  SetLastError(error_code::kAlreadyExists);
  EXPECT_NE(CreateNamedMutex(nullptr), nullptr);
  EXPECT_EQ(LastError(), error_code::kSuccess);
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

int main(int argc, char** argv) {
  // The test runner passes options of its own, as many as a role takes: only a role's name
  // makes this copy another instance.
  if (argc == 3 && platform::posix::IsRole(argv[1])) {
    return platform::posix::PlayRole(argv[1], argv[2]);
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
