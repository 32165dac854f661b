#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "resources/resource_table.h"

namespace resources {
namespace {

struct ExpectedText {
  uint32_t id;
  std::u16string_view text;
};

const std::vector<ExpectedText> kExpectedStrings = {
    {40084, u"Error!"},
    {40085, u"Cannot Update.\n\nPlease check your Internet Connection."},
    {40086, u"Error opening your Internet connection"},
    {40088, u"Error with Server URL"},
    {40089, u"Error opening Request"},
    {40090, u"Error sending Request to Server"},
    {40091, u"Redirection with no new location"},
    {40092, u"Error with redirected URL"},
    {40093, u"Access to the secured http site is denied!"},
    {40094, u"Server Error"},
    {40095, u"Please try again later.\n\nIf the problem persist please contact support."},
    {40096, u"Invalid Request"},
    {40098, u"Please contact support."},
    {40099, u"Requested City not available"},
    {40100, u"No updates found in the server."},
    {40102, u"Can't read update cities data!"},
};

TEST(StringTable, HoldsExactlyTheProgramsTextsInIdentifierOrder) {
  std::span<const StringEntry> table = StringTable();
  ASSERT_EQ(table.size(), kExpectedStrings.size());
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(kExpectedStrings[i].id);
    EXPECT_EQ(table[i].id, kExpectedStrings[i].id);
    // Unit for unit, so a CR sneaking in beside a LF or a lost trailing full stop shows.
    EXPECT_EQ(std::u16string(table[i].text), std::u16string(kExpectedStrings[i].text));
  }
}

TEST(DialogTemplates, UpdateDialogHasItsStyleSizeCaptionAndFont) {
  const DialogTemplate* dialog = FindDialogTemplate(101);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->id, 101u);
  EXPECT_EQ(dialog->style, 0x80C800C0u);
  EXPECT_EQ(dialog->extendedStyle, 0u);
  EXPECT_EQ(dialog->x, 0);
  EXPECT_EQ(dialog->y, 0);
  EXPECT_EQ(dialog->width, 186);
  EXPECT_EQ(dialog->height, 95);
  EXPECT_EQ(dialog->caption, u"Dialog");
  EXPECT_EQ(dialog->fontPoints, 8);
  EXPECT_EQ(dialog->fontName, u"System");
}

TEST(DialogTemplates, UnknownIdentifierHasNoTemplate) {
  EXPECT_EQ(FindDialogTemplate(100), nullptr);
  EXPECT_EQ(FindDialogTemplate(102), nullptr);
  EXPECT_EQ(FindDialogTemplate(40084), nullptr);
}

}  // namespace
}  // namespace resources
