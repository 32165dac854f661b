// Limits a test sets on its own process for a while; started programs inherit them, so they
// serve tests of the updater as a process too.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelmorand::test_support {

// Writes past `bytes` into any file fail (EFBIG), for root as well, as long as it lives. The
// signal that would end the writer instead is ignored, so that its write answers the failure.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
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

// A call that would wait forever ends the test process by SIGALRM instead of hanging the suite.
class HangGuard {
 public:
  HangGuard() { alarm(30); }
  ~HangGuard() { alarm(0); }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
};

}  // namespace pelmorand::test_support
