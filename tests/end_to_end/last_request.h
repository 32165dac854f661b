// A request of the test's own, sent to a loopback server after everything else: a server that
// takes its connections one after another has dealt with every earlier one once it has
// answered this.
#pragma once

#include <cstdint>
#include <string_view>

namespace pelmorand::test {

// Connects to 127.0.0.1:`port`, sends `request` and waits until the server closes the
// connection. False when the server could not be reached or did not close it in a minute.
bool SendLastRequest(uint16_t port, std::string_view request);

}  // namespace pelmorand::test
