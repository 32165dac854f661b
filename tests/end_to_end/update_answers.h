// Answers of the update server for the scripted server, in the order a server puts its headers:
// the code ends at the "C" of the Content-Length line that follows it, as the updater reads it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {

inline ScriptedReply UpdateReply(std::string_view statusLine, std::string_view serverCode,
                                 std::string_view body, std::string_view session = "s0001") {
  return ScriptedReply().Send(HttpResponse(
      statusLine,
      {"sessionId: " + std::string(session) + ".", "ServerMSG: " + std::string(serverCode),
       "Content-Length: " + std::to_string(body.size())},
      body));
}

// An answer of the lines given, as a server writes it.
inline ScriptedReply Answer(std::string_view statusLine, const std::vector<std::string>& lines,
                            std::string_view body = "") {
  return ScriptedReply().Send(HttpResponse(statusLine, lines, body));
}

inline ScriptedReply DataReply(std::string_view body, std::string_view session = "s0001") {
  return UpdateReply("HTTP/1.1 200 OK", "1000", body, session);
}

}  // namespace pelmorand::test
