// The program's resources compiled into tables: the string table of language 1033 and the
// dialog templates. The platform layer serves its string and dialog services from them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace resources {

struct StringEntry {
  uint32_t id;
  std::u16string_view text;
};

struct DialogTemplate {
  uint32_t id;
  uint32_t style;
  uint32_t extendedStyle;
  // Position and size in dialog units.
  int16_t x;
  int16_t y;
  int16_t width;
  int16_t height;
  std::u16string_view caption;
  uint16_t fontPoints;
  std::u16string_view fontName;
};

// Sorted by identifier.
std::span<const StringEntry> StringTable();

// Null when there is no dialog template `id`.
const DialogTemplate* FindDialogTemplate(uint32_t id);

}  // namespace resources
