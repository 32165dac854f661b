#include <gtest/gtest.h>

#include <string>

#include "resources/resource_script.h"

namespace resources {
namespace {

ResourceScript ParseOrFail(const std::string& source) {
  ResourceScript script;
  std::string error;
  EXPECT_TRUE(ParseResourceScript(source, &script, &error)) << error;
  return script;
}

TEST(ResourceScript, ReadsStringsWithEscapesCommentsAndOptionalCommas) {
  ResourceScript script = ParseOrFail(
      "/* block\n comment */ LANGUAGE 9, 1 // 1033\n"
      "STRINGTABLE\nBEGIN\n"
      "  7 \"b\"\n"
      "  3, \"a\\n\\r\\t\\\\\\\" \"\"q\"\"\"\n"
      "END\n");
  ASSERT_EQ(script.strings.size(), 2u);
  EXPECT_EQ(script.strings[0].id, 3u);
  EXPECT_EQ(script.strings[0].text, u"a\n\r\t\\\" \"q\"");
  EXPECT_EQ(script.strings[1].id, 7u);
  EXPECT_EQ(script.strings[1].text, u"b");
}

TEST(ResourceScript, DialogStyleFollowsTheWin32ResourceCompiler) {
  struct Case {
    const char* statements;
    uint32_t style;
  };
  const Case cases[] = {
      {"", 0x80880000},
      {"STYLE 0x80000000 | 0x80", 0x80000080},
      {"STYLE 0x80000000\nCAPTION \"T\"", 0x80C00000},
      {"STYLE 0x80000000\nFONT 8, \"System\"", 0x80000040},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    ResourceScript script = ParseOrFail(std::string("LANGUAGE 9, 1\n5 DIALOG 1, 2, 3, 4\n") +
                                        c.statements + "\nBEGIN\nEND\n");
    ASSERT_EQ(script.dialogs.size(), 1u);
    EXPECT_EQ(script.dialogs[0].style, c.style);
    EXPECT_EQ(script.dialogs[0].x, 1);
    EXPECT_EQ(script.dialogs[0].height, 4);
  }
}

TEST(ResourceScript, RejectsWhatItCannotCarryFaithfully) {
  struct Case {
    const char* source;
    const char* reason;
  };
  const Case cases[] = {
      {"STRINGTABLE BEGIN 1 \"a\" END", "1033"},
      {"LANGUAGE 7, 1 STRINGTABLE BEGIN 1 \"a\" END", "1033"},
      {"LANGUAGE 9, 1 STRINGTABLE BEGIN 1 \"\xC3\xA9\" END", "ASCII"},
      {"LANGUAGE 9, 1 STRINGTABLE BEGIN 1 \"a\\x41\" END", "escape"},
      {"LANGUAGE 9, 1 STRINGTABLE BEGIN 1 \"a END", "unterminated"},
      {"LANGUAGE 9, 1 STRINGTABLE BEGIN 1 \"a\" 1 \"b\" END", "twice"},
      {"LANGUAGE 9, 1 STRINGTABLE BEGIN 65536 \"a\" END", "range"},
      {"LANGUAGE 9, 1 STRINGTABLE BEGIN 1 \"a\"", "expected a number"},
      {"LANGUAGE 9, 1 5 DIALOG 0, 0, 1, 1 BEGIN PUSHBUTTON END", "controls"},
      {"LANGUAGE 9, 1 5 DIALOG 0, 0, 40000, 1 BEGIN END", "range"},
      {"LANGUAGE 9, 1 5 DIALOG 0, 0, 1, 1 MENU 3 BEGIN END", "STYLE"},
      {"#include \"x.h\"", "unexpected character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ResourceScript script;
    std::string error;
    EXPECT_FALSE(ParseResourceScript(c.source, &script, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
  }
}

TEST(ResourceTableWriter, ControlCharacterBeforeADigitKeepsBothCharacters) {
  ResourceScript script;
  script.strings.push_back({1, u"\n1\"\\"});
  std::string source = WriteResourceTable(script, "x.rc");
  EXPECT_NE(source.find(R"({1, u"\0121\"\\"})"), std::string::npos) << source;
}

}  // namespace
}  // namespace resources
