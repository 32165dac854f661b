/*
 * Builds the values the regedit exchange tests store and the text they compare. A test stores the
 * keys, sends them through a file, reads the registry back and compares Listing of both sides, so
 * a difference shows up as a readable line.
 */
#include "tools/pelmorand-reg/tests/regedit_exchange_values.h"

#include <algorithm>

#include "platform/registry.h"
#include "tools/pelmorand-reg/unicode_text.h"
#include "tools/pelmorand-reg/value_data.h"

namespace pelmorand::registry_tool {
namespace {

namespace registry_type = platform::registry_type;

Value Text(std::u16string name, std::u16string_view text) {
  // The two zero bytes are the UTF-16 terminator, so an empty text is stored as two bytes, not as
  // none.
  return {std::move(name), registry_type::kString, LittleEndianBytes(text) + std::string(2, '\0')};
}

std::string Counting(size_t size) {
  std::string bytes;
  // The bytes wrap at 256, so index 37 gives 259, stored as 3. Since 7 is odd, no byte repeats
  // within the first 256.
  for (size_t i = 0; i < size; ++i) {
    bytes.push_back(static_cast<char>(i * 7));
  }
  return bytes;
}

}  // namespace

std::vector<RegeditKey> ValuesRegeditKeeps(const KeyPath& key) {
  // Data with zeros inside is given with its length, as a plain literal would end at the first
  // zero.
  return {
      {key,
       {
           Text(u"", u"the default value"),
           Text(u"Lunebourg \u00e9", u"Lunebourg \u00e9"),
           Text(u"\U0001F600 beyond the BMP", u"\U0001F600"),
           Text(u"quote \" and \\", u"a \"b\" \\c\\"),
           Text(u"two\r\nlines", u"a\nb\rc"),
           Text(u"empty text", u""),
           {u"name with spaces", registry_type::kDword, std::string("\x2A\0\0\x80", 4)},
           {u"owner", registry_type::kBinary, Counting(100)},
           {u"no bytes", registry_type::kBinary, ""},
           {u"expand", registry_type::kExpandString,
            LittleEndianBytes(std::u16string(u"%TEMP%\0", 7))},
           {u"multi", registry_type::kMultiString,
            LittleEndianBytes(std::u16string(u"a\0b\u00e9\0\0", 6))},
           {u"qword", registry_type::kQword, Counting(8)},
           {u"none", registry_type::kNone, std::string("\x07", 1)},
       }},
      {Subkey(key, u"sub key \u00e9"), {{u"x", registry_type::kDword, std::string(4, '\xFF')}}},
  };
}

std::vector<Value> ValuesOnlyHexFormsKeep() {
  return {
      {u"hlname", registry_type::kString, ""},
      {u"inner zero", registry_type::kString, std::string("a\0\0\0b\0\0\0", 8)},
      {u"short dword", registry_type::kDword, std::string("\x01\x02", 2)},
  };
}

std::string Listing(const std::vector<RegeditKey>& keys) {
  std::vector<std::string> lines;
  for (const RegeditKey& key : keys) {
    const std::string path = Utf8FromUtf16(KeyPathText(key.key));
    lines.push_back(path + "\n");
    for (const Value& value : key.values) {
      lines.push_back(path + " | " + Utf8FromUtf16(value.name) + " | " + TypeName(value.type) +
                      " | " + HexText(value.data) + "\n");
    }
  }
  // Lines are sorted before they are joined, so a name with a line break stays in one piece. A
  // newline sorts before a space, which puts a key's line ahead of its values.
  std::sort(lines.begin(), lines.end());
  std::string listing;
  for (const std::string& line : lines) {
    listing += line;
  }
  return listing;
}

}  // namespace pelmorand::registry_tool
