// The sessions the server has issued. A request that brings back the identifier of a known
// session continues it; any other request starts a new one.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <string_view>

#include "tools/reference-server/update_answer.h"

namespace pelmorand::reference_server {

class SessionRegistry {
 public:
  // The identifier of the session `cookieValue` names, or of a new session when it names none.
  // Identifiers are 32 lower-case hex digits, so they hold no "." (which ends the identifier
  // for the updater) and nothing a header could not carry.
  std::string Resolve(std::string_view cookieValue);

  // Runs `work` on the session's record of what it has been sent, alone.
  void WithDeliveredCities(const std::string& session,
                           const std::function<void(DeliveredCities&)>& work);

 private:
  std::string NewIdentifier();

  std::mutex mutex_;
  std::map<std::string, DeliveredCities, std::less<>> sessions_;
  std::random_device entropy_;
};

// The value of JSESSIONID in a Cookie header; empty when it has none.
std::string_view SessionCookie(std::string_view cookieHeader);

}  // namespace pelmorand::reference_server
