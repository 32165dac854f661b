// Judges a transfer by the bytes it moves in each window of waiting. The receive time-out only
// measures silence, so a peer that sends a byte now and then would hold the caller for ever; a
// window that closes with fewer bytes than the floor ends the transfer instead. Only time spent
// waiting for the peer is counted: a caller slow to take the body is not held against the peer.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/posix/internet_timeouts.h"

namespace platform::http {

class ProgressMeter {
 public:
  ProgressMeter() = default;
  explicit ProgressMeter(ProgressFloor floor) : floor_(floor) {}

  // Adds `waited` and the `moved` bytes that came in it; false when that closes a window short of
  // the floor. The next window starts either way.
  bool Record(std::chrono::steady_clock::duration waited, uint64_t moved);

 private:
  ProgressFloor floor_{};
  std::chrono::steady_clock::duration waited_{};
  uint64_t moved_ = 0;
};

}  // namespace platform::http
