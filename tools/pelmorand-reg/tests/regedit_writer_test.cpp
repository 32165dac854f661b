/*
 * Compares the output of WriteRegedit with complete expected files, byte for byte. Written runs
 * the writer and Utf16File encodes the expected text with its mark, so encoding, line ends, blank
 * lines and the choice of form are all checked at once. A separate table fixes where long hex
 * lists break, and the last test covers key names that cannot be written.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "platform/registry.h"
#include "tools/pelmorand-reg/regedit_format.h"
#include "tools/pelmorand-reg/unicode_text.h"

namespace pelmorand::registry_tool {
namespace {

namespace registry_type = platform::registry_type;
using platform::RegistryRoot;

// EXPECT_TRUE is used because ASSERT_TRUE works only in functions that return void. After a
// failure the test goes on and compares whatever bytes there are.
std::string Written(const std::vector<RegeditKey>& keys) {
  std::string bytes;
  std::string problem;
  EXPECT_TRUE(WriteRegedit(keys, &bytes, &problem)) << problem;
  return bytes;
}

std::string Utf16File(std::u16string_view text) {
  return "\xFF\xFE" + LittleEndianBytes(text);
}

TEST(RegeditWriterTest, WritesEachFormAsRegeditDoesInUtf16WithCrLf) {
  // The form follows the data as well as the type. A string with its terminator is quoted, but one
  // without it, or with no bytes at all, becomes hex(1), and a dword that is not four bytes long
  // becomes hex(4). The bytes 2a 00 00 80 are little-endian and so appear as 8000002a.
  const std::vector<RegeditKey> keys = {
      {{RegistryRoot::kLocalMachine, u"Pelmorand"},
       {{u"updtype", registry_type::kDword, std::string("\x2a\0\0\x80", 4)},
        {u"hlname", registry_type::kString,
         LittleEndianBytes(std::u16string(u"Lunebourg \u00e9\0", 12))},
        {u"email", registry_type::kString, LittleEndianBytes(std::u16string(u"a\"\\\r\n\0", 6))},
        {u"TOKV", registry_type::kString, std::string("a\0b\0", 4)},
        {u"", registry_type::kString, std::string()},
        {u"q\"n \\ \U0001F600\n", registry_type::kBinary, std::string("\x01\xFF", 2)},
        {u"big", registry_type::kQword, std::string(8, '\x11')},
        {u"odd", registry_type::kDword, std::string("\x01", 1)}}},
      {{RegistryRoot::kCurrentUser, u"ControlPanel\\Owner \u00e9"}, {}},
  };
  EXPECT_EQ(Written(keys), Utf16File(u"Windows Registry Editor Version 5.00\r\n"
                                     u"\r\n"
                                     u"[HKEY_LOCAL_MACHINE\\Pelmorand]\r\n"
                                     u"\"updtype\"=dword:8000002a\r\n"
                                     u"\"hlname\"=\"Lunebourg \u00e9\"\r\n"
                                     u"\"email\"=\"a\\\"\\\\\\r\\n\"\r\n"
                                     u"\"TOKV\"=hex(1):61,00,62,00\r\n"
                                     u"@=hex(1):\r\n"
                                     u"\"q\\\"n \\\\ \U0001F600\\n\"=hex:01,ff\r\n"
                                     u"\"big\"=hex(b):11,11,11,11,11,11,11,11\r\n"
                                     u"\"odd\"=hex(4):01\r\n"
                                     u"\r\n"
                                     u"[HKEY_CURRENT_USER\\ControlPanel\\Owner \u00e9]\r\n"
                                     u"\r\n"));
}

TEST(RegeditWriterTest, AnEmptyExportIsTheHeaderAndABlankLine) {
  EXPECT_EQ(Written({}), Utf16File(u"Windows Registry Editor Version 5.00\r\n\r\n"));
}

// regedit ends a hex line at the first comma at or past column 77, counting the escaped name in
// UTF-16 units, so the first line holds more or fewer bytes with the name's length. The counts
// are those regedit itself wrote for these names.
TEST(RegeditWriterTest, HexListsAreContinuedWhereRegeditContinuesThem) {
  struct Case {
    std::u16string name;
    uint32_t type;
    std::vector<size_t> bytes_per_line;
  };
  // For the empty name, the text before the first byte takes 6 columns and each byte with its
  // comma takes 3: the 23rd comma is at column 75 and the 24th at 78, so the line ends after 24
  // bytes. A continued line starts with two spaces, and 2 + 25 * 3 is 77, hence 25. Four quotes in
  // a name count as eight units once escaped.
  const Case cases[] = {
      {u"", registry_type::kBinary, {24, 25, 11}},
      {u"n", registry_type::kBinary, {23, 25, 12}},
      {u"nnn", registry_type::kBinary, {23, 25, 12}},
      {u"nnnn", registry_type::kBinary, {22, 25, 13}},
      {u"\"\"\"\"", registry_type::kBinary, {21, 9}},
      {u"eacute\u00e9\u00e9\u00e9", registry_type::kBinary, {21, 9}},
      {u"\U0001F600\U0001F600\U0001F600", registry_type::kBinary, {22, 8}},
      {std::u16string(70, u'L'), registry_type::kBinary, {1, 25, 4}},
      {u"long2", registry_type::kExpandString, {21, 25, 25, 25, 6}},
      {u"short", registry_type::kBinary, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8FromUtf16(c.name));
    // The data is as long as the expected lines together, and its bytes are all the same, so a
    // failure here points to the line breaks and not to the data.
    const size_t size = std::accumulate(c.bytes_per_line.begin(), c.bytes_per_line.end(), 0u);
    const std::string data(size, '\xAB');
    std::u16string expected = c.name.empty() ? u"@" : u"\"";
    for (char16_t unit : c.name) {
      // Quotes are the only characters escaped here; a case whose name has a backslash or a line
      // break would need more.
      expected += unit == u'"' ? std::u16string(u"\\\"") : std::u16string(1, unit);
    }
    expected += c.name.empty() ? u"" : u"\"";
    expected += c.type == registry_type::kBinary ? u"=hex:" : u"=hex(2):";
    for (size_t line = 0; line < c.bytes_per_line.size(); ++line) {
      for (size_t i = 0; i < c.bytes_per_line[line]; ++i) {
        expected += i == 0 ? u"ab" : u",ab";
      }
      // A line that goes on keeps its comma before the backslash, and the last line has neither.
      expected += line + 1 < c.bytes_per_line.size() ? u",\\\r\n  " : u"\r\n";
    }
    EXPECT_EQ(Written({{{RegistryRoot::kCurrentUser, u"P"}, {{c.name, c.type, data}}}}),
              Utf16File(u"Windows Registry Editor Version 5.00\r\n\r\n"
                        u"[HKEY_CURRENT_USER\\P]\r\n" +
                        expected + u"\r\n"));
  }
}

// Key lines hold the path without escapes, unlike value names, so a line break would cut the line
// in two. The writer must fail and say why.
TEST(RegeditWriterTest, KeyNamesWithALineBreakAreReported) {
  for (const std::u16string& key : {std::u16string(u"a\nb"), std::u16string(u"a\rb")}) {
    std::string bytes;
    std::string problem;
    EXPECT_FALSE(WriteRegedit({{{RegistryRoot::kLocalMachine, key}, {}}}, &bytes, &problem));
    EXPECT_NE(problem.find("line break"), std::string::npos) << problem;
  }
}

}  // namespace
}  // namespace pelmorand::registry_tool
