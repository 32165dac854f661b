// How long the HTTP service waits: for a connection, and for the peer between two signs of
// life once connected. The defaults are those of the Windows platform; the environment
// variables PELMORAND_HTTP_CONNECT_TIMEOUT_MS and PELMORAND_HTTP_RECEIVE_TIMEOUT_MS (a positive
// number of milliseconds) replace them, so that tests of stalled servers run in little time.
#pragma once

#include <chrono>

namespace platform::http {

struct Timeouts {
  std::chrono::milliseconds connect;
  std::chrono::milliseconds receive;
};

Timeouts CurrentTimeouts();

}  // namespace platform::http
