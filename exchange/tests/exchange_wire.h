// Reading what the scripted server received, and the text a response body should turn into.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {

struct RequestHead {
  std::string requestLine;
  std::vector<std::string> headerLines;  // in the order received, without CR LF
};

RequestHead ParseRequestHead(const std::string& head);

// The same lines, in name order, so that a test can compare the set of headers sent.
std::vector<std::string> SortedLines(std::vector<std::string> lines);

// True when the request carries a header line that starts with `prefix`.
bool HasHeaderStartingWith(const RequestHead& head, const std::string& prefix);

// An answer of the update server's own: 200, its server code field, the body's length stated.
ScriptedReply UpdateServerReply(std::string_view body);

// A host text of the scripted server (ASCII only) as the bytes that go into a header line.
std::string Narrow(const std::u16string& ascii);

}  // namespace pelmorand::test
