// Loopback ports where no HTTP server ever answers: one that refuses every connection, and one
// whose connections are never even accepted, so that a client waits for its connect to finish.
#pragma once

#include <cstdint>
#include <vector>

namespace pelmorand::test {

// Bound, so that nobody else takes the port while the test runs, but not listening.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  uint16_t Port() const { return port_; }

 private:
  int socket_ = -1;
  uint16_t port_ = 0;
};

// Listening with an accept queue that the test's own connections fill and nobody empties. The
// system then drops every further connection request unanswered, so a client's connect hangs
// until its own time-out.
class FullBacklogPort {
 public:
  FullBacklogPort();
  ~FullBacklogPort();
  FullBacklogPort(const FullBacklogPort&) = delete;
  FullBacklogPort& operator=(const FullBacklogPort&) = delete;

  uint16_t Port() const { return port_; }

 private:
  int listener_ = -1;
  std::vector<int> fillers_;
  uint16_t port_ = 0;
};

}  // namespace pelmorand::test
