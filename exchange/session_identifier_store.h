// The server's session identifier as the registry keeps it between exchanges: the string value
// "TOKV" of the product key, read and written directly.
#pragma once

#include "text/string_value.h"

namespace pelmorand {

// The stored identifier up to its first zero; empty when the key or the value is missing or
// cannot be read. The value's type is not examined.
StringValue ReadStoredSessionIdentifier();

// Writes the identifier without a terminator (2 x length bytes); nothing when the key can be
// neither created nor opened.
void StoreSessionIdentifier(const StringValue& identifier);

}  // namespace pelmorand
