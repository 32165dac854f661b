#include "exchange/tests/exchange_wire.h"

#include <algorithm>

namespace pelmorand::test {

RequestHead ParseRequestHead(const std::string& head) {
  RequestHead parsed;
  size_t start = 0;
  bool first = true;
  while (start < head.size()) {
    const size_t end = head.find("\r\n", start);
    if (end == std::string::npos || end == start) {
      break;
    }
    std::string line = head.substr(start, end - start);
    if (first) {
      parsed.requestLine = std::move(line);
      first = false;
    } else {
      parsed.headerLines.push_back(std::move(line));
    }
    start = end + 2;
  }
  return parsed;
}

ScriptedReply UpdateServerReply(std::string_view body) {
  return ScriptedReply().Send(
      HttpResponse("HTTP/1.1 200 OK",
                   {"ServerMSG: 1000", "Content-Length: " + std::to_string(body.size())}, body));
}

std::vector<std::string> SortedLines(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

bool HasHeaderStartingWith(const RequestHead& head, const std::string& prefix) {
  return std::any_of(head.headerLines.begin(), head.headerLines.end(),
                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

std::string Narrow(const std::u16string& ascii) {
  return std::string(ascii.begin(), ascii.end());
}

}  // namespace pelmorand::test
