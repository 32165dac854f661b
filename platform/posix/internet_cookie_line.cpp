#include "platform/posix/internet_cookie_line.h"

#include <algorithm>

#include "platform/posix/internet_text.h"

namespace platform::http {
namespace {

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string_view NameOf(std::string_view pair) {
  return Trimmed(pair.substr(0, pair.find('=')));
}

// The cookies of one Cookie line's value, each trimmed, the empty ones left out.
std::vector<std::string_view> PairsOf(std::string_view value) {
  std::vector<std::string_view> pairs;
  while (!value.empty()) {
    const size_t end = value.find(';');
    const std::string_view pair = Trimmed(value.substr(0, end));
    if (!pair.empty()) {
      pairs.push_back(pair);
    }
    value.remove_prefix(end == std::string_view::npos ? value.size() : end + 1);
  }
  return pairs;
}

}  // namespace

std::string CookieLine(const std::vector<std::string>& callerValues,
                       const std::vector<std::string>& stored) {
  constexpr std::string_view kStart = "Cookie: ";
  std::string line(kStart);
  std::vector<std::string> callerNames;
  auto append = [&line, kStart](std::string_view pair) {
    line.append(line.size() > kStart.size() ? "; " : "").append(pair);
  };
  for (const std::string& value : callerValues) {
    for (const std::string_view pair : PairsOf(value)) {
      callerNames.emplace_back(NameOf(pair));
      append(pair);
    }
  }
  for (const std::string& pair : stored) {
    const std::string_view name = NameOf(pair);
    const bool taken = std::find(callerNames.begin(), callerNames.end(), name) != callerNames.end();
    if (!taken && !name.empty() && FitsOneHeaderLine(pair) &&
        line.size() + 2 + pair.size() <= kLongestCookieLine) {
      append(pair);
    }
  }
  return line.size() > kStart.size() ? line : std::string();
}

}  // namespace platform::http
