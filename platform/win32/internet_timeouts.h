// How long a request waits: for its connection, and for the peer while sending or receiving. The
// defaults are the Windows platform's own; the environment variables
// PELMORAND_HTTP_CONNECT_TIMEOUT_MS and PELMORAND_HTTP_RECEIVE_TIMEOUT_MS (a positive number of
// milliseconds, at most a day) replace them, as on the program's other platform.
#pragma once

#include <cstdint>

namespace platform::win32::internet_timeouts {

struct Timeouts {
  uint32_t connectMs;
  uint32_t receiveMs;
};

Timeouts CurrentTimeouts();

}  // namespace platform::win32::internet_timeouts
