#include "platform/posix/internet_timeouts.h"

#include <cerrno>
#include <cstdlib>

namespace platform::http {
namespace {

constexpr std::chrono::milliseconds kDefaultConnect{60'000};
constexpr std::chrono::milliseconds kDefaultReceive{30'000};
// A mobile link doing real work moves far more than 1 KiB a minute; a trickle moves less.
constexpr uint64_t kDefaultFloorBytes = 1024;
constexpr std::chrono::milliseconds kDefaultFloorWindow{60'000};
// A day: longer settings are surely mistakes, and the service must never wait forever.
constexpr long long kLongestSetting = 86'400'000;
// A floor beyond 1 GiB a window is surely a mistake too.
constexpr long long kHighestFloor = 1LL << 30;

// The variable's value when it is a whole number from 1 to `highest`, else `fallback`.
long long Setting(const char* name, long long fallback, long long highest) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') {
    return fallback;
  }
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || value <= 0 || value > highest) {
    return fallback;
  }
  return value;
}

std::chrono::milliseconds Duration(const char* name, std::chrono::milliseconds fallback) {
  return std::chrono::milliseconds(Setting(name, fallback.count(), kLongestSetting));
}

}  // namespace

Timeouts CurrentTimeouts() {
  return {Duration("PELMORAND_HTTP_CONNECT_TIMEOUT_MS", kDefaultConnect),
          Duration("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", kDefaultReceive),
          {static_cast<uint64_t>(
               Setting("PELMORAND_HTTP_PROGRESS_FLOOR_BYTES", kDefaultFloorBytes, kHighestFloor)),
           Duration("PELMORAND_HTTP_PROGRESS_WINDOW_MS", kDefaultFloorWindow)}};
}

}  // namespace platform::http
