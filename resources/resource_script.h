// Reading our resource script (the subset of the Win32 resource-script language that
// resources/updater.rc uses) and writing it out as the C++ tables of resource_table.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace resources {

struct ScriptString {
  uint32_t id = 0;
  std::u16string text;
};

struct ScriptDialog {
  uint32_t id = 0;
  uint32_t style = 0;
  uint32_t extendedStyle = 0;
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
  std::u16string caption;
  uint16_t fontPoints = 0;
  std::u16string fontName;
};

struct ResourceScript {
  std::vector<ScriptString> strings;  // sorted by identifier
  std::vector<ScriptDialog> dialogs;  // sorted by identifier
};

// Accepts only language 1033 and ASCII text. On failure `error` tells the line and the reason.
bool ParseResourceScript(std::string_view source, ResourceScript* script, std::string* error);

// A C++ source defining StringTable() and FindDialogTemplate() over the script's resources.
std::string WriteResourceTable(const ResourceScript& script, std::string_view scriptName);

}  // namespace resources
