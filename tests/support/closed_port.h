// A loopback port that refuses connections: bound, so that no one else takes it for the test's
// life, but never listening.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/loopback_sockets.h"

namespace pelmorand::test {

class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  // "127.0.0.1:PORT".
  std::u16string HostText() const;

 private:
  uint16_t port_ = 0;
  sockets::Socket socket_ = sockets::kNoSocket;
};

}  // namespace pelmorand::test
