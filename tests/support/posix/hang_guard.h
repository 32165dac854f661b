#pragma once

#include <unistd.h>

namespace pelmorand::test {

// A call that would wait forever ends the test process by SIGALRM instead of hanging the suite.
class HangGuard {
 public:
  explicit HangGuard(unsigned seconds = 20) { alarm(seconds); }
  ~HangGuard() { alarm(0); }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
};

}  // namespace pelmorand::test
