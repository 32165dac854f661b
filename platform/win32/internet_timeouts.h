// How long a request waits: for its connection, for the peer while sending or receiving, and for
// the peer to move a floor of bytes in each window of waiting, so that a peer that trickles cannot
// hold the caller for ever. The defaults of the first two are the Windows platform's own; the
// floor's never cut a slow link doing real work. The environment variables
// PELMORAND_HTTP_CONNECT_TIMEOUT_MS, PELMORAND_HTTP_RECEIVE_TIMEOUT_MS,
// PELMORAND_HTTP_PROGRESS_FLOOR_BYTES and PELMORAND_HTTP_PROGRESS_WINDOW_MS replace them, as on the
// program's other platform.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform::win32::internet_timeouts {

struct ProgressFloor {
  uint64_t bytes;
  std::chrono::milliseconds window;
};

struct Timeouts {
  uint32_t connectMs;
  uint32_t receiveMs;
  ProgressFloor floor;
};

Timeouts CurrentTimeouts();

}  // namespace platform::win32::internet_timeouts
