#include "tools/reference-server/session_registry.h"

namespace pelmorand::reference_server {

std::string SessionRegistry::Resolve(std::string_view cookieValue) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!cookieValue.empty() && sessions_.find(cookieValue) != sessions_.end()) {
    return std::string(cookieValue);
  }
  std::string identifier = NewIdentifier();
  sessions_.emplace(identifier, DeliveredCities());
  return identifier;
}

void SessionRegistry::WithDeliveredCities(const std::string& session,
                                          const std::function<void(DeliveredCities&)>& work) {
  std::lock_guard<std::mutex> lock(mutex_);
  work(sessions_[session]);
}

std::string SessionRegistry::NewIdentifier() {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string identifier;
  for (int word = 0; word < 4; ++word) {
    uint32_t bits = entropy_();
    for (int digit = 0; digit < 8; ++digit) {
      identifier += kHexDigits[bits & 0xF];
      bits >>= 4;
    }
  }
  return identifier;
}

std::string_view SessionCookie(std::string_view cookieHeader) {
  constexpr std::string_view kName = "JSESSIONID=";
  size_t start = 0;
  while (start < cookieHeader.size()) {
    size_t end = cookieHeader.find(';', start);
    if (end == std::string_view::npos) {
      end = cookieHeader.size();
    }
    std::string_view pair = cookieHeader.substr(start, end - start);
    while (!pair.empty() && pair.front() == ' ') {
      pair.remove_prefix(1);
    }
    if (pair.substr(0, kName.size()) == kName) {
      return pair.substr(kName.size());
    }
    start = end + 1;
  }
  return {};
}

}  // namespace pelmorand::reference_server
