#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "platform/internet.h"
#include "platform/posix/internet_cookie_line.h"
#include "platform/posix/internet_cookies.h"
#include "platform/posix/internet_entries.h"
#include "platform/posix/internet_text.h"

namespace platform {
namespace {

constexpr uint32_t kZeroTerminated = 0xFFFFFFFF;
constexpr std::string_view kAcceptEncodingLine = "Accept-Encoding: gzip, deflate";

bool IsToken(std::string_view text) {
  constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || kSymbols.find(c) != kSymbols.npos;
  });
}

std::string_view NameOf(std::string_view line) {
  return line.substr(0, line.find(':'));
}

// The lines of a block of header lines each ended by CR LF (the last one may lack it); nullopt
// when a line is no header or would smuggle a line break into the request.
std::optional<std::vector<std::string>> HeaderLines(std::string_view block) {
  std::vector<std::string> lines;
  while (!block.empty()) {
    const size_t end = block.find("\r\n");
    const std::string_view line = block.substr(0, end);
    block.remove_prefix(end == block.npos ? block.size() : end + 2);
    if (line.empty()) {
      continue;
    }
    if (!IsToken(NameOf(line)) || line.find(':') == line.npos || !http::FitsOneHeaderLine(line)) {
      return std::nullopt;
    }
    lines.emplace_back(line);
  }
  return lines;
}

bool HasHeaderNamed(const std::vector<std::string>& lines, std::string_view name) {
  return std::any_of(lines.begin(), lines.end(), [name](const std::string& line) {
    const std::string_view other = NameOf(line);
    return other.size() == name.size() && strncasecmp(other.data(), name.data(), name.size()) == 0;
  });
}

// Adds the lines of `block`, leaving out, with kAddHeaderIfNew, those whose name is already
// there; false with the last error set when the block is not made of header lines or a line was
// left out.
bool AddHeaderBlock(http::RequestEntry& request, std::string_view block, uint32_t modifiers) {
  const std::optional<std::vector<std::string>> lines = HeaderLines(block);
  if (!lines) {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  bool allAdded = true;
  for (const std::string& line : *lines) {
    if ((modifiers & internet::kAddHeaderIfNew) != 0 &&
        HasHeaderNamed(request.plan.headerLines, NameOf(line))) {
      allAdded = false;
      continue;
    }
    request.plan.headerLines.push_back(line);
  }
  if (!allAdded) {
    SetLastError(error_code::kHttpHeaderAlreadyExists);
  }
  return allAdded;
}

// The caller's Cookie lines and the stored cookies go out as one line, where the caller's first
// one stood.
void JoinStoredCookies(http::RequestPlan& plan) {
  const std::optional<std::string> host = http::UrlPart(*plan.url, CURLUPART_HOST);
  const std::optional<std::string> path = http::UrlPart(*plan.url, CURLUPART_PATH);
  std::vector<std::string> stored;
  if (host && path) {
    stored = http::CookiesFor(*host, *path, plan.secure);
  }
  std::vector<std::string> callerValues;
  for (const std::string& line : plan.headerLines) {
    if (http::IsHeaderNamed(line, "Cookie")) {
      callerValues.push_back(line.substr(line.find(':') + 1));
    }
  }
  const auto first =
      std::find_if(plan.headerLines.begin(), plan.headerLines.end(),
                   [](const std::string& line) { return http::IsHeaderNamed(line, "Cookie"); });
  const auto place = first - plan.headerLines.begin();
  std::erase_if(plan.headerLines,
                [](const std::string& line) { return http::IsHeaderNamed(line, "Cookie"); });
  std::string line = http::CookieLine(callerValues, stored);
  if (!line.empty()) {
    plan.headerLines.insert(plan.headerLines.begin() + place, std::move(line));
  }
}

std::string AcceptLine(const char16_t* const* acceptTypes) {
  std::string types;
  for (; acceptTypes != nullptr && *acceptTypes != nullptr; ++acceptTypes) {
    const std::string type = http::AnsiText(*acceptTypes);
    if (!type.empty()) {
      types += (types.empty() ? "" : ", ") + type;
    }
  }
  return types.empty() ? std::string() : "Accept: " + types;
}

}  // namespace

InternetHandle OpenHttpRequest(InternetHandle connection, const char16_t* verb,
                               const char16_t* objectName, const char16_t* version,
                               const char16_t* referrer, const char16_t* const* acceptTypes,
                               uint32_t flags, uintptr_t /*context*/) {
  const auto owner = http::FindEntryOf<http::ConnectionEntry>(connection);
  if (owner == nullptr) {
    return nullptr;
  }
  auto request = std::make_shared<http::RequestEntry>();
  http::RequestPlan& plan = request->plan;
  plan.verb = verb == nullptr ? "GET" : http::AnsiText(verb);
  const std::string versionText = http::AnsiText(version);
  const std::string acceptLine = AcceptLine(acceptTypes);
  const std::string referrerText = http::AnsiText(referrer);
  if (!IsToken(plan.verb) ||
      !(versionText.empty() || versionText == "HTTP/1.0" || versionText == "HTTP/1.1") ||
      !http::FitsOneHeaderLine(acceptLine) || !http::FitsOneHeaderLine(referrerText)) {
    SetLastError(error_code::kInvalidParameter);
    return nullptr;
  }
  plan.http10 = versionText == "HTTP/1.0";
  plan.secure = (flags & internet::kFlagSecure) != 0;
  plan.url = http::RequestUrl(*owner->server, http::AnsiText(objectName), plan.secure);
  if (plan.url == nullptr) {
    SetLastError(error_code::kInternetInvalidUrl);
    return nullptr;
  }
  if (!owner->userAgent.empty()) {
    plan.headerLines.push_back("User-Agent: " + owner->userAgent);
  }
  if (!acceptLine.empty()) {
    plan.headerLines.push_back(acceptLine);
  }
  if (!referrerText.empty()) {
    plan.headerLines.push_back("Referer: " + referrerText);
  }
  plan.timeouts = http::CurrentTimeouts();
  return http::RegisterEntry(std::move(request));
}

bool AddHttpRequestHeaders(InternetHandle request, const char16_t* headers, int32_t length,
                           uint32_t modifiers) {
  const auto entry = http::FindEntryOf<http::RequestEntry>(request);
  if (entry == nullptr) {
    return false;
  }
  if (headers == nullptr || length < -1) {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  if (entry->transfer != nullptr) {
    SetLastError(error_code::kInternetIncorrectHandleState);
    return false;
  }
  const size_t units = length == -1 ? std::u16string_view::npos : static_cast<size_t>(length);
  return AddHeaderBlock(*entry, http::AnsiText(headers, units), modifiers);
}

bool SetInternetOption(InternetHandle request, uint32_t option, const void* buffer,
                       uint32_t bufferLength) {
  const auto entry = http::FindEntryOf<http::RequestEntry>(request);
  if (entry == nullptr) {
    return false;
  }
  if (option != internet::kOptionHttpDecoding) {
    SetLastError(error_code::kInternetInvalidOption);
    return false;
  }
  uint32_t value = 0;
  if (buffer == nullptr || bufferLength != sizeof value) {
    SetLastError(error_code::kInternetBadOptionLength);
    return false;
  }
  if (entry->transfer != nullptr) {
    SetLastError(error_code::kInternetIncorrectHandleState);
    return false;
  }
  std::memcpy(&value, buffer, sizeof value);
  entry->plan.decoding = value != 0;
  return true;
}

bool SendHttpRequest(InternetHandle request, const char16_t* headers, uint32_t headersLength,
                     const void* optional, uint32_t optionalLength) {
  const auto entry = http::FindEntryOf<http::RequestEntry>(request);
  if (entry == nullptr) {
    return false;
  }
  if (optional == nullptr && optionalLength != 0) {
    SetLastError(error_code::kInvalidParameter);
    return false;
  }
  if (entry->transfer != nullptr) {
    SetLastError(error_code::kInternetIncorrectHandleState);
    return false;
  }
  if (headers != nullptr && headersLength != 0) {
    const size_t units =
        headersLength == kZeroTerminated ? std::u16string_view::npos : size_t{headersLength};
    if (!AddHeaderBlock(*entry, http::AnsiText(headers, units), 0)) {
      return false;
    }
  }
  JoinStoredCookies(entry->plan);
  if (entry->plan.decoding && !HasHeaderNamed(entry->plan.headerLines, "Accept-Encoding")) {
    entry->plan.headerLines.emplace_back(kAcceptEncodingLine);
  }
  std::string body;
  if (optional != nullptr) {
    body.assign(static_cast<const char*>(optional), optionalLength);
  }
  entry->transfer = std::make_unique<http::HttpTransfer>();
  const uint32_t failure = entry->transfer->Start(entry->plan, std::move(body));
  http::SavePersistentCookies();
  if (failure != error_code::kSuccess) {
    SetLastError(failure);
    return false;
  }
  return true;
}

}  // namespace platform
