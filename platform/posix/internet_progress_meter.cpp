#include "platform/posix/internet_progress_meter.h"

namespace platform::http {

bool ProgressMeter::Record(std::chrono::steady_clock::duration waited, uint64_t moved) {
  waited_ += waited;
  moved_ += moved;
  if (waited_ < floor_.window) {
    return true;
  }
  const bool held = moved_ >= floor_.bytes;
  waited_ = {};
  moved_ = 0;
  return held;
}

}  // namespace platform::http
