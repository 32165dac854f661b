/*
 * Feeds ReadRegedit whole files as bytes and checks the import steps or the problem text it gives.
 * One sample, encoded in several ways, must produce the same list of steps, in file order. Faulty
 * bodies must name the line at fault and leave the step list empty, and files with a wrong header
 * or encoding must be refused.
 */
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "tools/pelmorand-reg/regedit_format.h"
#include "tools/pelmorand-reg/unicode_text.h"

namespace pelmorand::registry_tool {
namespace {

namespace registry_type = platform::registry_type;
using platform::RegistryRoot;

std::string Utf16LittleEndianWithMark(std::u16string_view text) {
  return "\xFF\xFE" + LittleEndianBytes(text);
}

// Covers what the reader must cope with beyond plain values: a comment line, escapes in names and
// data, spaces around the equals sign, a hex list continued after a backslash, and the minus forms
// that delete a value or a key. A doubled backslash here is a single one in the file.
const char16_t kSample[] =
    u"Windows Registry Editor Version 5.00\r\n"
    u"\r\n"
    u"; the product's settings\r\n"
    u"[HKEY_LOCAL_MACHINE\\Pelmorand]\r\n"
    u"\"updtype\"=dword:00000002\r\n"
    u"\"email\"=\"\u00e9 \\\"x\\\" \\\\\"\r\n"
    u"\"two\\r\\nlines \U0001F600\"=\"a\\nb\\rc\"\r\n"
    u"@=\"default\"\r\n"
    u"\"owner\"=hex:01,02,\\\r\n"
    u"  03,04\r\n"
    u"\"multi\" = hex(7):61,00,00,00,00,00\r\n"
    u"\"gone\"=-\r\n"
    u"\r\n"
    u"[-HKEY_CURRENT_USER\\Old]\r\n"
    u"[HKEY_CURRENT_USER\\ControlPanel\\Owner]\r\n";

// The steps kSample must give, in its order. Strings gain a terminator the file does not show: the
// email value has seven characters, so with the terminator it is eight UTF-16 units, or 16 bytes.
// Numbers become little-endian bytes, so dword:00000002 is 02 00 00 00. A deleted value carries
// only its name, and a deleted or created key carries no value.
std::vector<ImportStep> SampleSteps() {
  const KeyPath pelmorand{RegistryRoot::kLocalMachine, u"Pelmorand"};
  return {
      {ImportAction::kCreateKey, pelmorand, {}},
      {ImportAction::kSetValue,
       pelmorand,
       {u"updtype", registry_type::kDword, std::string("\x02\0\0\0", 4)}},
      {ImportAction::kSetValue,
       pelmorand,
       {u"email", registry_type::kString, std::string("\xE9\0 \0\"\0x\0\"\0 \0\\\0\0\0", 16)}},
      {ImportAction::kSetValue,
       pelmorand,
       {u"two\r\nlines \U0001F600", registry_type::kString,
        std::string("a\0\n\0b\0\r\0c\0\0\0", 12)}},
      {ImportAction::kSetValue,
       pelmorand,
       {u"", registry_type::kString, std::string("d\0e\0f\0a\0u\0l\0t\0\0\0", 16)}},
      {ImportAction::kSetValue,
       pelmorand,
       {u"owner", registry_type::kBinary, std::string("\x01\x02\x03\x04", 4)}},
      {ImportAction::kSetValue,
       pelmorand,
       {u"multi", registry_type::kMultiString, std::string("a\0\0\0\0\0", 6)}},
      {ImportAction::kDeleteValue, pelmorand, {u"gone", 0, ""}},
      {ImportAction::kDeleteKey, {RegistryRoot::kCurrentUser, u"Old"}, {}},
      {ImportAction::kCreateKey, {RegistryRoot::kCurrentUser, u"ControlPanel\\Owner"}, {}},
  };
}

TEST(RegeditReaderTest, ReadsTheSameStepsFromEachEncoding) {
  std::u16string line_feeds_only = kSample;
  // This removes only real carriage returns. The escapes in the sample are a backslash and the
  // letter r, so the value name and data keep their line breaks and the expected steps stay the
  // same.
  std::erase(line_feeds_only, u'\r');
  const std::string utf8 = Utf8FromUtf16(kSample);
  for (const std::string& bytes :
       {utf8, "\xEF\xBB\xBF" + utf8, Utf8FromUtf16(line_feeds_only),
        Utf16LittleEndianWithMark(kSample), Utf16LittleEndianWithMark(line_feeds_only)}) {
    std::vector<ImportStep> steps;
    std::string problem;
    ASSERT_TRUE(ReadRegedit(bytes, &steps, &problem)) << problem;
    EXPECT_EQ(steps, SampleSteps());
  }
}

TEST(RegeditReaderTest, FaultsNameTheirLineAndYieldNoSteps) {
  struct Case {
    std::string_view body;
    std::string_view says;
  };
  // Each body breaks one rule. Only some escapes are known, so \t and \0 are refused; a dword
  // takes neither nine digits nor none; a list item such as 100 does not fit in a byte, and an
  // empty item between two commas is a fault as well.
  const Case cases[] = {
      {"[HKEY_LOCAL_MACHINE\\P\n", "line 3: a key line must end with ]"},
      {"[HKEY_CLASSES_ROOT\\P]\n", "line 3: the key must be under"},
      {"[-HKEY_LOCAL_MACHINE]\n", "line 3: a root key cannot be deleted"},
      {"\"a\"=\"b\"\n", "line 3: a value must follow a [KEY] line"},
      {"[HKEY_LOCAL_MACHINE\\P]\n\"a\"\"b\"\n", "line 4: expected = after the value name"},
      {"[HKEY_LOCAL_MACHINE\\P]\n\"a=1\n", "line 4: the value name must be a quoted text"},
      {"[HKEY_LOCAL_MACHINE\\P]\n\"a\"=\"b\\t\"\n", "line 4: a string must be one quoted text"},
      {"[HKEY_LOCAL_MACHINE\\P]\n\"a\\0\"=\"b\"\n", "line 4: the value name must be a quoted text"},
      {"[HKEY_LOCAL_MACHINE\\P]\n\"a\"=\"b\" x\n", "line 4: a string must be one quoted text"},
      {"[HKEY_LOCAL_MACHINE\\P]\n\"a\"=dword:123456789\n", "line 4: dword: needs"},
      {"[HKEY_LOCAL_MACHINE\\P]\n\"a\"=dword:\n", "line 4: dword: needs"},
      {"[HKEY_LOCAL_MACHINE\\P]\n\"a\"=hex:1,2x\n", "line 4: a hex list must be"},
      {"[HKEY_LOCAL_MACHINE\\P]\n\"a\"=hex:100\n", "line 4: a hex list must be"},
      {"[HKEY_LOCAL_MACHINE\\P]\n\"a\"=hex:01,,02\n", "line 4: a hex list must be"},
      {"[HKEY_LOCAL_MACHINE\\P]\n\"a\"=hex(z):01\n", "line 4: hex(N): needs"},
      {"[HKEY_LOCAL_MACHINE\\P]\n\"a\"=1\n", "line 4: the data must be"},
      {"[HKEY_LOCAL_MACHINE\\P]\nnonsense\n", "line 4: expected a [KEY] line or a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::vector<ImportStep> steps;
    std::string problem;
    EXPECT_FALSE(ReadRegedit("Windows Registry Editor Version 5.00\n\n" + std::string(c.body),
                             &steps, &problem));
    EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    EXPECT_TRUE(steps.empty());
  }
}

TEST(RegeditReaderTest, FilesWithoutTheHeaderOrInAnotherEncodingAreRefused) {
  struct Case {
    std::string bytes;
    std::string_view says;
  };
  // A lone FF byte cannot occur in UTF-8. The last case has the UTF-16 mark but an odd number of
  // bytes after it, which cannot be whole units.
  const Case cases[] = {
      {"", "must begin with"},
      {"REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\P]\n", "line 1: the file must begin with"},
      {"Windows Registry Editor Version 5.00\n\xFF\n", "neither UTF-8 nor UTF-16LE"},
      {"\xFF\xFEW\0x", "neither UTF-8 nor UTF-16LE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::vector<ImportStep> steps;
    std::string problem;
    EXPECT_FALSE(ReadRegedit(c.bytes, &steps, &problem));
    EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
  }
}

}  // namespace
}  // namespace pelmorand::registry_tool
