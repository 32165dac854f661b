// The session identifier's registry value, read and written byte for byte.
#pragma once

#include <optional>
#include <string>

namespace pelmorand::test {

// "TOKV" as stored: its UTF-16 units, a terminator included when the writer stored one;
// nothing when the value is absent.
std::optional<std::u16string> StoredSessionIdentifier();
void SetStoredSessionIdentifier(const std::u16string& units);

}  // namespace pelmorand::test
