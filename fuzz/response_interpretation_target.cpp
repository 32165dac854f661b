// The response headers as the server sends them, through everything the exchange decides from
// them before it touches the registry: the session identifier, the server code, the verdict,
// whether the identifier would be stored, a redirect's location and where it leads.
//
// Input: one byte choosing the status, the stored identifier (a text), then the header bytes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/redirect_target.h"
#include "exchange/response_fields.h"
#include "exchange/response_interpretation.h"
#include "exchange/response_queries.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/code_page.h"

namespace {

using pelmorand::StringValue;
using pelmorand::fuzz::Check;

constexpr std::array<int32_t, 12> kStatuses = {200, 204, 500, 404, 301, 302,
                                               303, 307, 308, 401, 511, 0};

// The header bytes as the exchange receives them: widened from the code page, up to the first
// zero, as a text read into a buffer ends there.
StringValue HeaderText(std::string_view bytes) {
  std::u16string wide(bytes.size(), u'\0');
  const auto units = static_cast<uint32_t>(bytes.size());
  if (units > 0) {
    platform::AnsiToWide(bytes.data(), units, wide.data(), units);
  }
  return StringValue(wide.c_str());
}

bool HasLineEnd(std::u16string_view text) {
  return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Where the value of the first line that begins with `name` and a colon (the name in any case)
// starts: just after the colon.
size_t FieldValueStart(std::u16string_view headers, std::u16string_view name) {
  std::u16string lower(headers);
  for (char16_t& c : lower) {
    c = AsciiLower(c);
  }
  std::u16string marker;
  for (char16_t c : name) {
    marker += AsciiLower(c);
  }
  marker += u':';
  if (std::u16string_view(lower).starts_with(marker)) {
    return marker.size();
  }
  const size_t found = lower.find(u"\n" + marker);
  return found == std::u16string::npos ? found : found + 1 + marker.size();
}

void CheckSessionIdentifier(std::u16string_view headers,
                            const pelmorand::SessionIdentifierField& field) {
  const size_t valueStart = FieldValueStart(headers, u"sessionId");
  Check(field.present == (valueStart != std::u16string_view::npos),
        "the identifier field is present exactly when a line begins with its name");
  const std::u16string_view identifier = field.identifier.View();
  Check(identifier.find(u'.') == std::u16string_view::npos, "an identifier holds no '.'");
  Check(!HasLineEnd(identifier), "an identifier stays on the marker's line");
  if (!identifier.empty()) {
    const size_t start = valueStart + 1;
    Check(headers.substr(start, identifier.size()) == identifier,
          "the identifier starts one character after the colon");
    Check(headers.substr(start + identifier.size(), 1) == u".", "the identifier ends at a '.'");
  }
}

void CheckServerCode(std::u16string_view headers, const StringValue& serverCode) {
  const std::u16string_view code = serverCode.View();
  Check(code.size() <= 4, "a server code has at most four characters");
  Check(code.find(u'C') == std::u16string_view::npos, "a server code ends before a 'C'");
  if (!code.empty()) {
    const size_t valueStart = FieldValueStart(headers, u"ServerMSG");
    Check(valueStart != std::u16string_view::npos, "a code comes from a line with its name");
    Check(headers.substr(valueStart + 1, code.size()) == code,
          "the code starts one character after the colon");
  }
}

void CheckVerdict(int32_t status, const StringValue& serverCode, bool fromUpdateServer,
                  const pelmorand::ResponseVerdict& verdict) {
  const std::u16string_view code = serverCode.View();
  const bool codeStops =
      status == 500 || code == u"1001" || code == u"1004" || code == u"1006" || code == u"1007";
  const bool success = status >= 200 && status <= 299;
  Check(verdict.proceed == (!codeStops && success && fromUpdateServer),
        "only a 2xx answer of the update server without a stopping code proceeds");
  if (codeStops) {
    std::u16string inParentheses(u"(");
    inParentheses.append(code).append(u")");
    Check(verdict.message.View().find(inParentheses) != std::u16string_view::npos,
          "a stopping verdict names the code in parentheses");
  }
}

void CheckRedirectLocation(std::u16string_view headers,
                           const std::optional<StringValue>& location) {
  size_t start = FieldValueStart(headers, u"Location");
  Check(location.has_value() == (start != std::u16string_view::npos),
        "a location is found exactly when a line begins with the field's name");
  if (!location) {
    return;
  }
  const std::u16string_view value = location->View();
  Check(!HasLineEnd(value), "a location stays on its line");
  start = std::min(headers.find_first_not_of(u" \t", start), headers.size());
  Check(headers.substr(start, value.size()) == value, "the location follows the whitespace");
  Check(!value.starts_with(u' ') && !value.starts_with(u'\t'), "no whitespace starts a location");

  const std::optional<pelmorand::RedirectTarget> fromTls =
      pelmorand::ResolveRedirect(value, pelmorand::ServerAddress{u"configured.example", true});
  Check(!fromTls || fromTls->secure, "a redirect from a server reached over TLS stays on TLS");
  const std::optional<pelmorand::RedirectTarget> target =
      pelmorand::ResolveRedirect(value, pelmorand::ServerAddress{u"configured.example", false});
  if (target) {
    Check(!target->host.empty() && target->host.size() <= pelmorand::kLongestServerHost,
          "a redirect's host is within the configured host's limit");
    Check(!target->path || (target->path->starts_with(u'/') &&
                            target->path->size() <= pelmorand::kLongestServerPath),
          "a redirect's path is a path within the configured path's limit");
    Check(target->path ? target->host.find_first_of(u"@/?#") == std::u16string::npos
                       : target->host == value,
          "a URL's host holds no user, path, query or fragment; a bare name goes on unchanged");
    Check(value.find_first_of(u"?#") == std::u16string_view::npos,
          "a location with a query or fragment is not followed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pelmorand::fuzz::FuzzInput input(data, size);
  const int32_t status = kStatuses[input.TakeByte() % kStatuses.size()];
  const std::u16string stored = input.TakeText();
  const StringValue storedIdentifier(stored.c_str());
  const StringValue rawHeaders = HeaderText(input.TakeRest());
  const std::u16string_view headers = rawHeaders.View();

  const pelmorand::SessionIdentifierField field = pelmorand::ReadSessionIdentifier(rawHeaders);
  CheckSessionIdentifier(headers, field);

  const StringValue serverCode = pelmorand::ReadServerCode(rawHeaders);
  CheckServerCode(headers, serverCode);

  const bool fromUpdateServer = pelmorand::CarriesUpdateServerField(rawHeaders);
  Check(fromUpdateServer ==
            (field.present || FieldValueStart(headers, u"ServerMSG") != std::u16string_view::npos),
        "an answer is the update server's exactly when a line begins with one of its fields");
  CheckVerdict(status, serverCode, fromUpdateServer,
               pelmorand::DecideResponse(status, serverCode, fromUpdateServer));

  const bool store = pelmorand::ShouldStoreSessionIdentifier(field, storedIdentifier);
  Check(store == (field.present && (stored.empty() || field.identifier.View() != stored)),
        "an identifier is stored when sent and not the stored one");

  CheckRedirectLocation(headers, pelmorand::FindRedirectLocation(rawHeaders));
  return 0;
}
