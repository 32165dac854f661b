// A request of the test's own, sent to a loopback server after everything else: a server that
// takes its connections one after another has dealt with every earlier one once it has
// answered this.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {

// Connects to 127.0.0.1:`port`, sends `request` and waits until the server closes the
// connection. False when the server could not be reached or did not close it in a minute.
bool SendLastRequest(uint16_t port, std::string_view request);

inline constexpr char kLastRequest[] = "POST /last HTTP/1.0\r\nContent-Length: 0\r\n\r\n";

// A server's requests once every connection made to it has been served, without the test's own
// `kLastRequest` (a failure of the test when it could not be sent).
std::vector<ReceivedRequest> RequestsOf(const ScriptedHttpServer& server);

}  // namespace pelmorand::test
