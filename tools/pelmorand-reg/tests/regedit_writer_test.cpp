#include <gtest/gtest.h>

#include "platform/registry.h"
#include "tools/pelmorand-reg/regedit_format.h"

namespace pelmorand::registry_tool {
namespace {

namespace registry_type = platform::registry_type;
using platform::RegistryRoot;

std::string Written(const std::vector<RegeditKey>& keys) {
  std::string text;
  std::string problem;
  EXPECT_TRUE(WriteRegedit(keys, &text, &problem)) << problem;
  return text;
}

TEST(RegeditWriterTest, WritesEachFormAsRegeditDoes) {
  const std::vector<RegeditKey> keys = {
      {{RegistryRoot::kLocalMachine, u"Pelmorand"},
       {{u"updtype", registry_type::kDword, std::string("\x02\0\0\0", 4)},
        {u"email", registry_type::kString, std::string("a\0\"\0\\\0\0\0", 8)},
        {u"TOKV", registry_type::kString, std::string("a\0b\0", 4)},
        {u"", registry_type::kString, std::string()},
        {u"q\"n", registry_type::kBinary, std::string("\x01\xFF", 2)},
        {u"big", registry_type::kQword, std::string(8, '\x11')},
        {u"odd", registry_type::kDword, std::string("\x01", 1)}}},
      {{RegistryRoot::kCurrentUser, u"ControlPanel\\Owner"}, {}},
  };
  EXPECT_EQ(Written(keys),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Pelmorand]\n"
            "\"updtype\"=dword:00000002\n"
            "\"email\"=\"a\\\"\\\\\"\n"
            "\"TOKV\"=hex(1):61,00,62,00\n"
            "@=hex(1):\n"
            "\"q\\\"n\"=hex:01,ff\n"
            "\"big\"=hex(b):11,11,11,11,11,11,11,11\n"
            "\"odd\"=hex(4):01\n"
            "\n"
            "[HKEY_CURRENT_USER\\ControlPanel\\Owner]\n"
            "\n");
}

TEST(RegeditWriterTest, LongHexListsAreContinuedWithinEightyColumns) {
  const std::string text =
      Written({{{RegistryRoot::kLocalMachine, u"P"},
                {{u"owner", registry_type::kBinary, std::string(100, '\xAB')}}}});
  size_t lines = 0;
  size_t start = text.find("\"owner\"");
  ASSERT_NE(start, std::string::npos);
  while (start < text.size() && text[start] != '\n') {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    EXPECT_LE(line.size(), 80u) << line;
    ++lines;
    if (line.back() != '\\') {
      break;
    }
    EXPECT_EQ(text.substr(end + 1, 2), "  ");
    start = end + 1;
  }
  EXPECT_GT(lines, 1u);
}

TEST(RegeditWriterTest, NamesTheFormatCannotCarryAreReported) {
  const std::u16string line_break = u"a\nb";
  const std::u16string lone_surrogate(1, u'\xD800');
  for (const std::vector<RegeditKey>& keys :
       {std::vector<RegeditKey>{
            {{RegistryRoot::kLocalMachine, u"P"}, {{line_break, registry_type::kBinary, ""}}}},
        std::vector<RegeditKey>{{{RegistryRoot::kLocalMachine, lone_surrogate}, {}}}}) {
    std::string text;
    std::string problem;
    EXPECT_FALSE(WriteRegedit(keys, &text, &problem));
    EXPECT_NE(problem.find("regedit files cannot carry"), std::string::npos);
  }
}

}  // namespace
}  // namespace pelmorand::registry_tool
