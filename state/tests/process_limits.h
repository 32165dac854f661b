// Limits a test sets on its own process for a while; started programs inherit them, so they
// serve tests of the updater as a process too. And a child process held to file modes.
#pragma once

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pelmorand::test_support {

// Writes past `bytes` into any file fail (EFBIG), for root as well, as long as it lives. The
// signal that would end the writer instead is ignored, so that its write answers the failure,
// unless it is to keep its default action, as a shell leaves it, for a program that must see to
// that itself.
class FileSizeLimit {
 public:
  enum Signal { kSignalIgnored, kSignalDefault };

  explicit FileSizeLimit(rlim_t bytes, Signal signal = kSignalIgnored) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ =
        signal == kSignalIgnored ? ::signal(SIGXFSZ, SIG_IGN) : ::signal(SIGXFSZ, SIG_DFL);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

// Files are created with every permission the program asks for while it lives.
class PermissiveUmask {
 public:
  PermissiveUmask() : previous_(umask(0)) {}
  ~PermissiveUmask() { umask(previous_); }
  PermissiveUmask(const PermissiveUmask&) = delete;
  PermissiveUmask& operator=(const PermissiveUmask&) = delete;

 private:
  mode_t previous_;
};

// Runs `work` in a child process that file modes bind as they bind the files' owner, root
// included: root's capabilities to override them are dropped there. Answers the number `work`
// returns (0 to 99), or -1 when the child did not get that far.
template <typename Work>
int InChildBoundByFileModes(Work work) {
  const pid_t child = fork();
  if (child == 0) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capabilities[2] = {};
    if (syscall(SYS_capget, &header, capabilities) != 0) {
      _exit(100);
    }
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_LINUX_IMMUTABLE}) {
      capabilities[capability / 32].effective &= ~(1u << (capability % 32));
    }
    if (syscall(SYS_capset, &header, capabilities) != 0) {
      _exit(101);
    }
    _exit(work());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) >= 100) {
    return -1;
  }
  return WEXITSTATUS(status);
}

}  // namespace pelmorand::test_support
