// How long the HTTP service waits: for a connection, for the peer between two signs of life once
// connected, and for the peer to move a floor of bytes in each window of waiting, so that a peer
// that trickles cannot hold the caller for ever. The defaults of the first two are those of the
// Windows platform; the floor's never cut a slow link doing real work. The environment variables
// PELMORAND_HTTP_CONNECT_TIMEOUT_MS, PELMORAND_HTTP_RECEIVE_TIMEOUT_MS,
// PELMORAND_HTTP_PROGRESS_FLOOR_BYTES and PELMORAND_HTTP_PROGRESS_WINDOW_MS replace them, so that
// tests of stalled and trickling servers run in little time.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform::http {

struct ProgressFloor {
  uint64_t bytes;
  std::chrono::milliseconds window;
};

struct Timeouts {
  std::chrono::milliseconds connect;
  std::chrono::milliseconds receive;
  ProgressFloor floor;
};

Timeouts CurrentTimeouts();

}  // namespace platform::http
