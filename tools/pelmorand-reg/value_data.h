// The data of a value from its text on the command line, and back to text for printing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelmorand::registry_tool {

struct Value {
  std::u16string name;
  uint32_t type = 0;
  std::string data;

  bool operator==(const Value&) const = default;
};

// UTF-16LE with a terminating zero, as the Windows tools store a string; nothing for text
// that is not UTF-8.
std::optional<std::string> StringData(std::string_view utf8);

// Four bytes, little-endian, from a decimal or 0x-hexadecimal number up to 0xFFFFFFFF.
std::optional<std::string> DwordData(std::string_view number);

// Bytes from pairs of hexadecimal digits ("0a1B"); the empty text gives no bytes.
std::optional<std::string> BinaryData(std::string_view hex);

// Lower-case hexadecimal digits, two per byte.
std::string HexText(std::string_view bytes);

// How `get` shows a value: a string as UTF-8 up to its first zero, a 32-bit number in decimal,
// anything else as hexadecimal.
std::string DisplayText(uint32_t type, std::string_view data);

// "sz", "dword", "binary", ... or the type's number.
std::string TypeName(uint32_t type);

}  // namespace pelmorand::registry_tool
