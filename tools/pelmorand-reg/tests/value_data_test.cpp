/*
 * Checks how command-line text becomes the bytes of a value and how stored bytes are shown again,
 * mostly through tables of input and expected result.
 */
#include "tools/pelmorand-reg/value_data.h"

#include <gtest/gtest.h>

#include "platform/registry.h"

namespace pelmorand::registry_tool {
namespace {

namespace registry_type = platform::registry_type;

TEST(ValueDataTest, DwordsFromDecimalOrHex) {
  struct Case {
    std::string_view text;
    std::optional<std::string> bytes;
  };
  // The explicit lengths are needed because the data contains zero bytes, at which a plain literal
  // would end. 4294967295 is the largest value that fits; one more must be refused, in decimal and
  // in hexadecimal alike.
  const Case cases[] = {
      {"0", std::string(4, '\0')},
      {"2", std::string("\x02\0\0\0", 4)},
      {"4294967295", std::string(4, '\xFF')},
      {"0x12345678", std::string("\x78\x56\x34\x12", 4)},
      {"0XfF", std::string("\xFF\0\0\0", 4)},
      {"4294967296", std::nullopt},
      {"0x100000000", std::nullopt},
      {"", std::nullopt},
      {"12a", std::nullopt},
      {" 1", std::nullopt},
      {"+1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DwordData(c.text), c.bytes);
  }
}

TEST(ValueDataTest, BinaryFromHexPairsAndBack) {
  EXPECT_EQ(BinaryData("00aBff"), std::string("\x00\xAB\xFF", 3));
  // Empty text is valid and gives empty data, unlike the refused inputs below, which give no
  // result.
  EXPECT_EQ(BinaryData(""), std::string());
  EXPECT_FALSE(BinaryData("0"));
  EXPECT_FALSE(BinaryData("0g"));
  EXPECT_EQ(HexText(std::string("\x00\xAB\xFF", 3)), "00abff");
}

TEST(ValueDataTest, StringsAreStoredWithTheirTerminator) {
  EXPECT_EQ(StringData(""), std::string(2, '\0'));
  EXPECT_EQ(StringData("ab"), std::string("a\0b\0\0\0", 6));
}

TEST(ValueDataTest, DisplayTextByType) {
  struct Case {
    uint32_t type;
    std::string data;
    std::string shown;
  };
  // The second string stops at its first zero although "c" follows. The third holds a surrogate
  // pair, D83D DE00, shown as one four-byte character. 0x8000002A prints as 2147483690, so the
  // number is unsigned, while a dword of three bytes falls back to hexadecimal.
  const Case cases[] = {
      {registry_type::kString, std::string("a\0b\0", 4), "ab"},
      {registry_type::kString, std::string("a\0b\0\0\0c\0", 8), "ab"},
      {registry_type::kString, std::string("\xE9\0\x3D\xD8\x00\xDE", 6),
       "\xC3\xA9\xF0\x9F\x98\x80"},
      {registry_type::kString, "", ""},
      {registry_type::kExpandString, std::string("x\0", 2), "x"},
      {registry_type::kDword, std::string("\x2A\0\0\x80", 4), "2147483690"},
      {registry_type::kDword, std::string("\x2A\0\0", 3), "2a0000"},
      {registry_type::kBinary, std::string("\x01\xFE", 2), "01fe"},
      {registry_type::kMultiString, std::string("a\0\0\0", 4), "61000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(DisplayText(c.type, c.data), c.shown);
  }
  EXPECT_EQ(TypeName(registry_type::kString), "sz");
  EXPECT_EQ(TypeName(registry_type::kDword), "dword");
  EXPECT_EQ(TypeName(registry_type::kBinary), "binary");
  // A type without a name is shown by its number.
  EXPECT_EQ(TypeName(42), "42");
}

}  // namespace
}  // namespace pelmorand::registry_tool
