#include "platform/win32/internet_timeouts.h"

#include <cerrno>
#include <cstdlib>

namespace platform::win32::internet_timeouts {
namespace {

constexpr uint32_t kDefaultConnectMs = 60'000;
constexpr uint32_t kDefaultReceiveMs = 30'000;
// A mobile link doing real work moves far more than 1 KiB a minute; a trickle moves less.
constexpr uint64_t kDefaultFloorBytes = 1024;
constexpr uint32_t kDefaultFloorWindowMs = 60'000;
// A day: longer settings are surely mistakes, and a request must never wait forever.
constexpr long long kLongestSettingMs = 86'400'000;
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

uint32_t Milliseconds(const char* name, uint32_t fallback) {
  return static_cast<uint32_t>(Setting(name, fallback, kLongestSettingMs));
}

}  // namespace

Timeouts CurrentTimeouts() {
  return {Milliseconds("PELMORAND_HTTP_CONNECT_TIMEOUT_MS", kDefaultConnectMs),
          Milliseconds("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", kDefaultReceiveMs),
          {static_cast<uint64_t>(
               Setting("PELMORAND_HTTP_PROGRESS_FLOOR_BYTES", kDefaultFloorBytes, kHighestFloor)),
           std::chrono::milliseconds(
               Milliseconds("PELMORAND_HTTP_PROGRESS_WINDOW_MS", kDefaultFloorWindowMs))}};
}

}  // namespace platform::win32::internet_timeouts
