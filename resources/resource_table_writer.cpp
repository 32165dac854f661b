#include <string>

#include "resources/resource_script.h"

namespace resources {
namespace {

// The script holds ASCII only; control characters go out as three-digit octal escapes, which
// cannot swallow a digit that follows them.
std::string Literal(std::u16string_view text) {
  std::string out = "u\"";
  for (char16_t c : text) {
    if (c == u'"' || c == u'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      const char digits[] = {'\\', static_cast<char>('0' + ((c >> 6) & 7)),
                             static_cast<char>('0' + ((c >> 3) & 7)),
                             static_cast<char>('0' + (c & 7)), '\0'};
      out += digits;
    }
  }
  out += '"';
  return out;
}

std::string Hex(uint32_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) {
    out += kDigits[(value >> shift) & 15];
  }
  return out;
}

}  // namespace

std::string WriteResourceTable(const ResourceScript& script, std::string_view scriptName) {
  std::string out;
  out += "// Generated from " + std::string(scriptName) + " by pelmorand-resource-compiler.\n";
  out += "#include \"resources/resource_table.h\"\n\n";
  out += "namespace resources {\nnamespace {\n\n";
  out += "constexpr StringEntry kStrings[] = {\n";
  for (const ScriptString& entry : script.strings) {
    out += "    {" + std::to_string(entry.id) + ", " + Literal(entry.text) + "},\n";
  }
  if (script.strings.empty()) {
    out += "    {0, u\"\"},\n";
  }
  out += "};\n\n";
  out += "constexpr DialogTemplate kDialogs[] = {\n";
  for (const ScriptDialog& dialog : script.dialogs) {
    out += "    {" + std::to_string(dialog.id) + ", " + Hex(dialog.style) + ", " +
           Hex(dialog.extendedStyle) + ", " + std::to_string(dialog.x) + ", " +
           std::to_string(dialog.y) + ", " + std::to_string(dialog.width) + ", " +
           std::to_string(dialog.height) + ", " + Literal(dialog.caption) + ", " +
           std::to_string(dialog.fontPoints) + ", " + Literal(dialog.fontName) + "},\n";
  }
  if (script.dialogs.empty()) {
    out += "    {0, 0, 0, 0, 0, 0, 0, u\"\", 0, u\"\"},\n";
  }
  out += "};\n\n}  // namespace\n\n";
  out += "std::span<const StringEntry> StringTable() {\n";
  out += "  return std::span<const StringEntry>(kStrings, " +
         std::to_string(script.strings.size()) + ");\n}\n\n";
  out += "const DialogTemplate* FindDialogTemplate(uint32_t id) {\n";
  out += "  for (size_t i = 0; i < " + std::to_string(script.dialogs.size()) + "; ++i) {\n";
  out += "    if (kDialogs[i].id == id) {\n      return &kDialogs[i];\n    }\n  }\n";
  out += "  return nullptr;\n}\n\n}  // namespace resources\n";
  return out;
}

}  // namespace resources
