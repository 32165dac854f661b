#include <charconv>

#include "platform/registry.h"
#include "tools/pelmorand-reg/regedit_format.h"
#include "tools/pelmorand-reg/unicode_text.h"

namespace pelmorand::registry_tool {
namespace {

// regedit keeps its lines within 80 columns, continuing hex lists with ",\" and an indent.
constexpr size_t kLineWidth = 80;
constexpr std::string_view kContinuationIndent = "  ";

bool CanBeWritten(std::u16string_view text) {
  return IsWellFormed(text) && text.find_first_of(u"\r\n") == std::u16string_view::npos;
}

std::string Quoted(std::u16string_view text) {
  std::string quoted = "\"";
  for (char byte : Utf8FromUtf16(text)) {
    if (byte == '\\' || byte == '"') {
      quoted.push_back('\\');
    }
    quoted.push_back(byte);
  }
  quoted.push_back('"');
  return quoted;
}

// The text of a string value that is exactly characters and one terminating zero.
bool PlainText(const Value& value, std::u16string* text) {
  if (value.type != platform::registry_type::kString || value.data.size() < 2 ||
      value.data.size() % 2 != 0) {
    return false;
  }
  text->clear();
  for (size_t i = 0; i < value.data.size(); i += 2) {
    text->push_back(static_cast<char16_t>(static_cast<uint8_t>(value.data[i]) |
                                          static_cast<uint8_t>(value.data[i + 1]) << 8));
  }
  if (text->back() != u'\0') {
    return false;
  }
  text->pop_back();
  return text->find(u'\0') == std::u16string::npos && CanBeWritten(*text);
}

void AppendHexList(std::string line, std::string_view data, std::string* out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < data.size(); ++i) {
    std::string item{kDigits[static_cast<uint8_t>(data[i]) >> 4],
                     kDigits[static_cast<uint8_t>(data[i]) & 0x0F]};
    if (i + 1 < data.size()) {
      item.push_back(',');
    }
    if (line.size() + item.size() + 1 > kLineWidth && line != kContinuationIndent) {
      *out += line + "\\\n";
      line = kContinuationIndent;
    }
    line += item;
  }
  *out += line + "\n";
}

void AppendValue(const Value& value, std::string* out) {
  const std::string name = value.name.empty() ? "@" : Quoted(value.name);
  std::u16string text;
  if (PlainText(value, &text)) {
    *out += name + "=" + Quoted(text) + "\n";
  } else if (value.type == platform::registry_type::kDword && value.data.size() == 4) {
    std::string digits =
        HexText(std::string{value.data[3], value.data[2], value.data[1], value.data[0]});
    *out += name + "=dword:" + digits + "\n";
  } else if (value.type == platform::registry_type::kBinary) {
    AppendHexList(name + "=hex:", value.data, out);
  } else {
    char type[8];
    char* end = std::to_chars(type, type + sizeof type, value.type, 16).ptr;
    AppendHexList(name + "=hex(" + std::string(type, end - type) + "):", value.data, out);
  }
}

}  // namespace

bool WriteRegedit(const std::vector<RegeditKey>& keys, std::string* text, std::string* problem) {
  *text = Utf8FromUtf16(kRegeditHeader) + "\n\n";
  for (const RegeditKey& key : keys) {
    const std::u16string path = KeyPathText(key.key);
    if (!CanBeWritten(path)) {
      *problem = "the key " + Utf8FromUtf16(path) + " has a name regedit files cannot carry";
      return false;
    }
    *text += "[" + Utf8FromUtf16(path) + "]\n";
    for (const Value& value : key.values) {
      if (!CanBeWritten(value.name)) {
        *problem = "a value of " + Utf8FromUtf16(path) + " has a name regedit files cannot carry";
        return false;
      }
      AppendValue(value, text);
    }
    *text += "\n";
  }
  return true;
}

}  // namespace pelmorand::registry_tool
