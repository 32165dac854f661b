// Replacement files where Linux has more to show than Windows: a file's mode for root and for a
// user it binds, replacements written under a name where the file system makes no unnamed files
// (forced here by a seccomp filter that refuses O_TMPFILE, as such a file system does), the
// signals and the kill that end a writer, and the file size limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

#include "platform/error.h"
#include "platform/files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/posix/hang_guard.h"
#include "tests/support/scratch_folder.h"

namespace platform::posix {
namespace {

using pelmorand::test::HangGuard;
using pelmorand::test::ReadBytes;
using pelmorand::test::ScratchFolder;
using pelmorand::test::WriteBytes;

constexpr char kReplacement[] = "<a replacement of the writer's>";

// The names in the folder, a replacement that `writer` named shown as kReplacement: its
// number among the process's names depends on what the process did before.
std::set<std::string> Names(const ScratchFolder& folder, pid_t writer = 0) {
  const std::string writers = "updc.dat.tmp." + std::to_string(writer) + ".";
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    names.insert(name.rfind(writers, 0) == 0 ? kReplacement : name);
  }
  return names;
}

// Without the capabilities that let root write whatever the mode says.
bool DropModeOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct capabilities[2] = {};
  if (syscall(SYS_capget, &header, capabilities) != 0) {
    return false;
  }
  for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_LINUX_IMMUTABLE}) {
    capabilities[capability / 32].effective &= ~(1u << (capability % 32));
  }
  return syscall(SYS_capset, &header, capabilities) == 0;
}

// openat with O_TMPFILE fails as on a file system that has no unnamed files.
bool RefuseUnnamedFiles() {
  constexpr uint32_t kUnnamedFlag = O_TMPFILE & ~O_DIRECTORY;
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamedFlag, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A child process that runs `work` and reports through a pipe once `work` says it is ready; the
// child then waits to be ended, or ends with work's answer when it is not ready.
class Child {
 public:
  template <typename Prepare, typename Work>
  Child(Prepare prepare, Work work) {
    int ends[2];
    if (pipe(ends) != 0) {
      return;
    }
    process_ = fork();
    if (process_ == 0) {
      close(ends[0]);
      if (!prepare()) {
        _exit(100);
      }
      const int answer = work();
      if (answer != 0) {
        _exit(answer);
      }
      const char ready = 'r';
      [[maybe_unused]] const ssize_t told = write(ends[1], &ready, 1);
      for (;;) {
        pause();
      }
    }
    close(ends[1]);
    char ready = 0;
    ready_ = process_ > 0 && read(ends[0], &ready, 1) == 1;
    close(ends[0]);
  }
  ~Child() {
    if (process_ > 0 && !ended_) {
      End(SIGKILL);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Ready() const { return ready_; }
  pid_t Process() const { return process_; }

  // How the child ended: its signal, or 1000 + its exit code.
  int End(int signal) {
    kill(process_, signal);
    return Wait();
  }
  int Wait() {
    int status = 0;
    waitpid(process_, &status, 0);
    ended_ = true;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
  }

 private:
  pid_t process_ = -1;
  bool ready_ = false;
  bool ended_ = false;
};

// Whether a child can refuse itself unnamed files: a user-mode emulator (qemu-user, which runs
// the aarch64 build's tests) does not pass a program's seccomp filter on to the kernel.
bool UnnamedFilesCanBeRefused() {
  const pid_t child = fork();
  if (child == 0) {
    _exit(RefuseUnnamedFiles() ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

constexpr char kNoFilter[] = "a user-mode emulator refuses a program's seccomp filter";

class Replacements : public testing::Test {
 protected:
  void SetUp() override { WriteBytes(folder.PathOf("updc.dat"), "old"); }

  std::u16string Path() const { return folder.WidePathOf("updc.dat"); }

  // A replacement of the data file with some bytes in it, made and held by a child.
  int WriteReplacement() const {
    const FileHandle file = CreateReplacementFile(Path().c_str());
    uint32_t written = 0;
    return file != kInvalidFileHandle && WriteToFile(file, "new", 3, &written) ? 0 : 2;
  }

  ScratchFolder folder;
};

struct ReadOnlyCase {
  const char* name;
  mode_t mode;
  bool forRoot;
  bool forAUserItBinds;
};

const ReadOnlyCase kReadOnlyCases[] = {
    {"Writable", 0644, false, false},
    {"WithoutWritePermission", 0444, false, true},
    {"WithoutAnyPermission", 0000, false, true},
};

class ReadOnlyFiles : public Replacements, public testing::WithParamInterface<ReadOnlyCase> {};

// Root may write any file, whatever its mode; a user it binds may not write one without write
// permission.
TEST_P(ReadOnlyFiles, AreThoseTheUserMayNotWrite) {
  ASSERT_EQ(chmod(folder.PathOf("updc.dat").c_str(), GetParam().mode), 0);
  if (geteuid() == 0) {
    EXPECT_EQ(IsReadOnlyFile(Path().c_str()), GetParam().forRoot);
  }
  const std::u16string path = Path();
  Child bound(DropModeOverride, [&path] { return IsReadOnlyFile(path.c_str()) ? 3 : 2; });
  EXPECT_EQ(bound.Wait(), GetParam().forAUserItBinds ? 1003 : 1002);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadOnlyFiles, testing::ValuesIn(kReadOnlyCases),
                         [](const testing::TestParamInfo<ReadOnlyCase>& row) {
                           return std::string(row.param.name);
                         });

// A folder is no file, whatever its mode: as on Windows, it is never read-only.
TEST_F(Replacements, AFolderIsNoReadOnlyFileForAUserItBinds) {
  std::filesystem::create_directory(folder.PathOf("folder"));
  ASSERT_EQ(chmod(folder.PathOf("folder").c_str(), 0555), 0);
  const std::u16string path = folder.WidePathOf("folder");
  Child bound(DropModeOverride, [&path] { return IsReadOnlyFile(path.c_str()) ? 3 : 2; });
  EXPECT_EQ(bound.Wait(), 1002);
}

struct Ending {
  const char* name;
  int signal;
};

void PrintTo(const Ending& value, std::ostream* output) {
  *output << value.name;
}

class NamedReplacementEnded : public Replacements, public testing::WithParamInterface<Ending> {};

// Where the replacement has a name, a signal that ends the writer takes the name with it; only
// kill -9 leaves it, for the next leftover removal.
TEST_P(NamedReplacementEnded, LeavesNothingButAfterAKill) {
  const HangGuard guard;
  if (!UnnamedFilesCanBeRefused()) {
    GTEST_SKIP() << kNoFilter;
  }
  Child writer(RefuseUnnamedFiles, [this] { return WriteReplacement(); });
  ASSERT_TRUE(writer.Ready());
  EXPECT_EQ(Names(folder, writer.Process()), (std::set<std::string>{"updc.dat", kReplacement}));

  EXPECT_EQ(writer.End(GetParam().signal), GetParam().signal);

  if (GetParam().signal == SIGKILL) {
    EXPECT_EQ(Names(folder, writer.Process()), (std::set<std::string>{"updc.dat", kReplacement}));
    RemoveLeftoverReplacements(Path().c_str());
  }
  EXPECT_EQ(Names(folder), std::set<std::string>{"updc.dat"});
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "old");
}

INSTANTIATE_TEST_SUITE_P(Signals, NamedReplacementEnded,
                         testing::Values(Ending{"Terminate", SIGTERM}, Ending{"Interrupt", SIGINT},
                                         Ending{"HangUp", SIGHUP}, Ending{"Quit", SIGQUIT},
                                         Ending{"Kill", SIGKILL}),
                         [](const testing::TestParamInfo<Ending>& row) {
                           return std::string(row.param.name);
                         });

TEST_F(Replacements, NamedReplacementGoesWhenClosedAndTakesThePlaceWhenCommitted) {
  const HangGuard guard;
  if (!UnnamedFilesCanBeRefused()) {
    GTEST_SKIP() << kNoFilter;
  }
  const std::u16string path = Path();
  Child writer(RefuseUnnamedFiles, [&path] {
    const FileHandle dropped = CreateReplacementFile(path.c_str());
    if (dropped == kInvalidFileHandle || !CloseFile(dropped) ||
        std::distance(std::filesystem::directory_iterator(
                          std::filesystem::path(path.begin(), path.end()).parent_path()),
                      {}) != 1) {
      return 2;
    }
    const FileHandle kept = CreateReplacementFile(path.c_str());
    uint32_t written = 0;
    return kept != kInvalidFileHandle && WriteToFile(kept, "new", 3, &written) &&
                   FlushFileToDisk(kept) && CommitReplacementFile(kept, path.c_str())
               ? 3
               : 4;
  });
  EXPECT_EQ(writer.Wait(), 1003);
  EXPECT_EQ(Names(folder), std::set<std::string>{"updc.dat"});
  EXPECT_EQ(ReadBytes(folder.PathOf("updc.dat")), "new");
}

// A living writer's replacement is no leftover; whatever else has a replacement's name goes, a
// link without what it leads to, a FIFO without being opened; a folder stays.
TEST_F(Replacements, LeftoverRemovalSparesLivingWritersAndWhatLinksLeadTo) {
  const HangGuard guard;
  if (!UnnamedFilesCanBeRefused()) {
    GTEST_SKIP() << kNoFilter;
  }
  WriteBytes(folder.PathOf("victim"), "victim's bytes");
  WriteBytes(folder.PathOf("updc.dat.tmp"), "left by an earlier version");
  WriteBytes(folder.PathOf("updc.dat.tmp.1.0"), "left by a killed run");
  std::filesystem::create_symlink(folder.PathOf("victim"), folder.PathOf("updc.dat.tmp.1.1"));
  std::filesystem::create_symlink(folder.PathOf("nowhere"), folder.PathOf("updc.dat.tmp.1.2"));
  std::filesystem::create_hard_link(folder.PathOf("victim"), folder.PathOf("updc.dat.tmp.1.3"));
  ASSERT_EQ(mkfifo(folder.PathOf("updc.dat.tmp.1.4").c_str(), 0644), 0);
  std::filesystem::create_directory(folder.PathOf("updc.dat.tmp.1.5"));
  WriteBytes(folder.PathOf("updc.dat.old"), "the user's copy");
  Child writer(RefuseUnnamedFiles, [this] { return WriteReplacement(); });
  ASSERT_TRUE(writer.Ready());

  RemoveLeftoverReplacements(Path().c_str());

  EXPECT_EQ(Names(folder, writer.Process()),
            (std::set<std::string>{"updc.dat", "updc.dat.old", "updc.dat.tmp.1.5", kReplacement,
                                   "victim"}));
  EXPECT_EQ(ReadBytes(folder.PathOf("victim")), "victim's bytes");
}

// The limit's signal would end the writer; the write fails as on a full disk instead.
TEST_F(Replacements, WritePastTheFileSizeLimitFailsAsOnAFullDisk) {
  const std::u16string path = Path();
  Child writer([] { return signal(SIGXFSZ, SIG_DFL) != SIG_ERR; },
               [&path] {
                 const FileHandle file = CreateReplacementFile(path.c_str());
                 rlimit limit{};
                 getrlimit(RLIMIT_FSIZE, &limit);
                 limit.rlim_cur = 2;
                 setrlimit(RLIMIT_FSIZE, &limit);
                 uint32_t written = 0;
                 const bool wrote = WriteToFile(file, "new", 3, &written);
                 return !wrote && written == 2 && LastError() == error_code::kDiskFull ? 3 : 4;
               });
  EXPECT_EQ(writer.Wait(), 1003);
  EXPECT_EQ(Names(folder), std::set<std::string>{"updc.dat"});
}

}  // namespace
}  // namespace platform::posix
