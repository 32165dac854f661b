#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "resources/resource_table.h"
#include "resources/tests/program_texts.h"

namespace resources {
namespace {

TEST(StringTable, HoldsExactlyTheProgramsTextsInIdentifierOrder) {
  std::span<const StringEntry> table = StringTable();
  ASSERT_EQ(table.size(), std::size(kProgramTexts));
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(kProgramTexts[i].id);
    EXPECT_EQ(table[i].id, kProgramTexts[i].id);
    // Unit for unit, so a CR sneaking in beside a LF or a lost trailing full stop shows.
    EXPECT_EQ(std::u16string(table[i].text), std::u16string(kProgramTexts[i].text));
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
