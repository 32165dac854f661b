// The server's side of the exchange, without the HTTP around it: what a request body earns.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "tools/reference-server/city_catalogue.h"

namespace pelmorand::reference_server {

// The codes of the "ServerMSG:" header. The updater ends the exchange with a message for every
// code but the first.
namespace server_code {
inline constexpr std::string_view kDataFollows = "1000";
inline constexpr std::string_view kInvalidRequest = "1001";
inline constexpr std::string_view kServerError = "1004";
inline constexpr std::string_view kCityNotAvailable = "1006";
inline constexpr std::string_view kNothingNew = "1007";
}  // namespace server_code

// What one session has been sent: each city's name and a fingerprint of the data sent for it.
using DeliveredCities = std::map<std::string, size_t, std::less<>>;

struct UpdateAnswer {
  std::string serverCode;
  std::string body;
};

// An initial request (jc=110) earns the initial data set. A city update (jc=111) earns the data
// of every city it names, all of them, since the device replaces its data file whole; 1006 when
// one of them is unknown, 1007 when the session has already been sent every one of them as it
// stands. A body without a job code of the two, or a city update without its city list, earns
// 1001.
UpdateAnswer AnswerUpdate(std::string_view body, const CityCatalogue& catalogue,
                          DeliveredCities& delivered);

}  // namespace pelmorand::reference_server
