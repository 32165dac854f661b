// The headers the exchange adds to its request: the content type, and the session cookie when
// an identifier is stored and may safely be sent.
#pragma once

#include <cstdint>

#include "text/string_value.h"

namespace pelmorand {

// Room of the block in characters, its terminating zero included.
inline constexpr uint32_t kHeaderBlockCapacity = 2056;

// An identifier goes into the cookie line only when it is not empty, holds no control character
// (no CR or LF can start a header of its own) and the line fits the block.
bool CanSendSessionIdentifier(const StringValue& identifier);

// "Content-Type: application/x-www-form-urlencoded\r\n", then
// "Cookie: JSESSIONID=" + identifier + "\r\n" when the identifier can be sent.
StringValue BuildRequestHeaderBlock(const StringValue& storedIdentifier);

}  // namespace pelmorand
