#include "platform/posix/internet_timeouts.h"

#include <cerrno>
#include <cstdlib>

namespace platform::http {
namespace {

constexpr std::chrono::milliseconds kDefaultConnect{60'000};
constexpr std::chrono::milliseconds kDefaultReceive{30'000};
// A day: longer settings are surely mistakes, and the service must never wait forever.
constexpr long long kLongestSetting = 86'400'000;

std::chrono::milliseconds Setting(const char* name, std::chrono::milliseconds fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') {
    return fallback;
  }
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || value <= 0 || value > kLongestSetting) {
    return fallback;
  }
  return std::chrono::milliseconds(value);
}

}  // namespace

Timeouts CurrentTimeouts() {
  return {Setting("PELMORAND_HTTP_CONNECT_TIMEOUT_MS", kDefaultConnect),
          Setting("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", kDefaultReceive)};
}

}  // namespace platform::http
