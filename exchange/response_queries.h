// What the exchange asks of a response: its status, its raw headers, where a redirect points,
// and its body.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/internet.h"
#include "text/string_value.h"

namespace pelmorand {

// The status text read as a decimal number; 0 when the status cannot be queried, which is not a
// status of the update server's answer, so the exchange stops.
int32_t QueryStatusCode(platform::InternetHandle request);

// Status line first, every line ended by CR LF; empty when they cannot be read.
StringValue QueryRawHeaders(platform::InternetHandle request);

// The rest of the first line that begins with "Location:" (the name in any case), after the
// spaces and tabs that follow the colon and without its line end; nothing when no line begins so.
std::optional<StringValue> FindRedirectLocation(const StringValue& rawHeaders);

// Takes the body's text piece by piece, in the order it arrives.
using BodyTextReceiver = std::function<void(std::u16string_view piece)>;

// Every byte of the body, read in pieces of 256,000 bytes until a read brings none, each piece
// handed on as text (Windows-1252 gives one character a byte) and not kept: a body of any size
// passes through in pieces. False when a read fails, with the platform's last error set.
bool ReadResponseBody(platform::InternetHandle request, const BodyTextReceiver& receive);

}  // namespace pelmorand
