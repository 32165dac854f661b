#include "platform/win32/internet_timeouts.h"

#include <cerrno>
#include <cstdlib>

namespace platform::win32::internet_timeouts {
namespace {

constexpr uint32_t kDefaultConnectMs = 60'000;
constexpr uint32_t kDefaultReceiveMs = 30'000;
// A day: longer settings are surely mistakes, and a request must never wait forever.
constexpr long long kLongestSettingMs = 86'400'000;

uint32_t Setting(const char* name, uint32_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') {
    return fallback;
  }
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || value <= 0 || value > kLongestSettingMs) {
    return fallback;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

Timeouts CurrentTimeouts() {
  return {Setting("PELMORAND_HTTP_CONNECT_TIMEOUT_MS", kDefaultConnectMs),
          Setting("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", kDefaultReceiveMs)};
}

}  // namespace platform::win32::internet_timeouts
