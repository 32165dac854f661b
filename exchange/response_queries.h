// What the exchange asks of a response: its status, its raw headers, where a redirect points,
// and its body.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "exchange/response_text.h"
#include "platform/internet.h"
#include "text/string_value.h"

namespace pelmorand {

// The status text read as a decimal number; 0 when the status cannot be queried, which is
// none of the statuses the exchange treats on their own.
int32_t QueryStatusCode(platform::InternetHandle request);

// Status line first, every line ended by CR LF; empty when they cannot be read.
StringValue QueryRawHeaders(platform::InternetHandle request);

// The rest of the first line that begins with "Location: " (exact case), without its line end;
// nothing when no line begins so.
std::optional<StringValue> FindRedirectLocation(const StringValue& rawHeaders);

// A Content-Length header's text as a length: decimal digits alone, at most ten of them, and no
// more than a text can hold; nothing for any other text.
std::optional<uint64_t> ParseContentLength(std::u16string_view text);

// The body's length as its Content-Length header states it; nothing without such a header.
std::optional<uint64_t> QueryContentLength(platform::InternetHandle request);

// Every byte of the body, read in pieces of 256,000 bytes, until a read brings none. False
// when a read fails, with the platform's last error set (kNotEnoughMemory for a body too
// large to become a text).
bool ReadResponseBody(platform::InternetHandle request, ResponseText& body);

}  // namespace pelmorand
