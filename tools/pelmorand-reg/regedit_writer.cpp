/*
 * Builds the whole export as UTF-16 text and converts it to bytes at the end, so `bytes` stays
 * untouched when a key cannot be written. A value takes the most readable form that keeps its type
 * and data: quoted text, dword, plain hex, or hex with the type number. The escapes, hex digits
 * and continued lines are those that ReadRegedit takes back.
 */
#include <charconv>

#include "platform/registry.h"
#include "tools/pelmorand-reg/regedit_format.h"
#include "tools/pelmorand-reg/unicode_text.h"

namespace pelmorand::registry_tool {
namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";
constexpr std::string_view kByteOrderMark = "\xFF\xFE";

// regedit ends a hex line once it reaches this column, whatever the name before the list, and
// goes on in the next line after ",\" and an indent.
constexpr size_t kHexLineEndsAt = 77;
constexpr std::u16string_view kContinuationIndent = u"  ";

// The reverse of QuotedText in the reader: C:\a comes out as "C:\\a".
std::u16string Quoted(std::u16string_view text) {
  std::u16string quoted = u"\"";
  for (char16_t unit : text) {
    switch (unit) {
      case u'\\':
        quoted += u"\\\\";
        break;
      case u'"':
        quoted += u"\\\"";
        break;
      case u'\n':
        quoted += u"\\n";
        break;
      case u'\r':
        quoted += u"\\r";
        break;
      default:
        quoted.push_back(unit);
    }
  }
  quoted.push_back(u'"');
  return quoted;
}

// The text of a string value that is exactly characters and one terminating zero; regedit's
// "text" form cannot say anything else, so other strings go as hex(1) to keep their bytes.
bool PlainText(const Value& value, std::u16string* text) {
  // At least one full unit is needed, which also makes back() valid below.
  if (value.type != platform::registry_type::kString || value.data.size() < 2 ||
      value.data.size() % 2 != 0) {
    return false;
  }
  *text = FromLittleEndianBytes(value.data);
  if (text->back() != u'\0') {
    return false;
  }
  text->pop_back();
  // A zero inside the text, or text that is not well-formed, sends the value to the hex form.
  return text->find(u'\0') == std::u16string::npos && IsWellFormed(*text);
}

void AppendHexList(std::u16string line, std::string_view data, std::u16string* out) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  for (size_t i = 0; i < data.size(); ++i) {
    // The cast matters where char is signed: a byte such as 0xE9 would otherwise give a negative
    // index.
    line.push_back(kDigits[static_cast<uint8_t>(data[i]) >> 4]);
    line.push_back(kDigits[static_cast<uint8_t>(data[i]) & 0x0F]);
    // No comma follows the last byte, as the reader refuses an empty item.
    if (i + 1 == data.size()) {
      break;
    }
    line.push_back(u',');
    // An indent of 2 and 3 characters a byte reach 77 after 25 bytes, which is what a full
    // continuation line holds.
    if (line.size() >= kHexLineEndsAt) {
      *out += line + u"\\" + std::u16string(kLineEnd);
      line = kContinuationIndent;
    }
  }
  *out += line + std::u16string(kLineEnd);
}

std::u16string Ascii(std::string_view text) {
  return {text.begin(), text.end()};
}

void AppendValue(const Value& value, std::u16string* out) {
  const std::u16string name = value.name.empty() ? u"@" : Quoted(value.name);
  std::u16string text;
  // The order counts: a string that is not plain text, or a dword that is not four bytes long,
  // falls through to the last form.
  if (PlainText(value, &text)) {
    *out += name + u"=" + Quoted(text) + std::u16string(kLineEnd);
  } else if (value.type == platform::registry_type::kDword && value.data.size() == 4) {
    // Stored lowest byte first, written highest first: 2A 00 00 00 gives 0000002a.
    const std::string digits =
        HexText(std::string{value.data[3], value.data[2], value.data[1], value.data[0]});
    *out += name + u"=dword:" + Ascii(digits) + std::u16string(kLineEnd);
  } else if (value.type == platform::registry_type::kBinary) {
    AppendHexList(name + u"=hex:", value.data, out);
  } else {
    // Eight hex digits hold any 32-bit type; to_chars adds no terminating zero, hence the explicit
    // end.
    char type[8];
    const char* end = std::to_chars(type, type + sizeof type, value.type, 16).ptr;
    AppendHexList(name + u"=hex(" + Ascii({type, end}) + u"):", value.data, out);
  }
}

}  // namespace

bool WriteRegedit(const std::vector<RegeditKey>& keys, std::string* bytes, std::string* problem) {
  std::u16string text = std::u16string(kRegeditHeader) + std::u16string(kLineEnd);
  for (const RegeditKey& key : keys) {
    const std::u16string path = KeyPathText(key.key);
    if (path.find_first_of(u"\r\n") != std::u16string::npos) {
      *problem = "the key " + Utf8FromUtf16(path) +
                 " has a line break, which regedit files "
                 "cannot carry in a key name";
      return false;
    }
    text += std::u16string(kLineEnd) + u"[" + path + u"]" + std::u16string(kLineEnd);
    for (const Value& value : key.values) {
      AppendValue(value, &text);
    }
  }
  text += kLineEnd;
  *bytes = std::string(kByteOrderMark) + LittleEndianBytes(text);
  return true;
}

}  // namespace pelmorand::registry_tool
