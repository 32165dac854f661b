// Runs against both platform layers: the one string table must read back alike on Linux and
// Windows.
#include "platform/string_resources.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/basic_types.h"
#include "platform/error.h"
#include "resources/tests/program_texts.h"

namespace platform {
namespace {

// The texts as the resource compiler left them in this program's own resources.
TEST(StringResources, EveryTextOfTheTableComesBackExactly) {
  for (const resources::ProgramText& expected : resources::kProgramTexts) {
    SCOPED_TRACE(expected.id);
    char16_t buffer[200];
    EXPECT_EQ(LoadStringResource(ProgramModule(), expected.id, buffer, 200),
              static_cast<int32_t>(expected.text.size()));
    EXPECT_EQ(std::u16string(buffer), expected.text);
  }
}

TEST(StringResources, NullInstanceIsTheProgramsModule) {
  char16_t buffer[16];
  EXPECT_EQ(LoadStringResource(nullptr, 40084, buffer, 16), 6);
  EXPECT_EQ(std::u16string(buffer), u"Error!");
}

TEST(StringResources, LongTextIsCutToTheRoom) {
  char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(LoadStringResource(ProgramModule(), 40084, buffer, 4), 3);
  EXPECT_EQ(std::u16string(buffer, 4), std::u16string(u"Err\0", 4));
}

// 40083 and 40087 share a block of the table with texts; 0 and 40103 lie in blocks it lacks.
TEST(StringResources, IdentifierWithoutTextGivesNothing) {
  for (uint32_t id : {0u, 40083u, 40087u, 40097u, 40101u, 40103u}) {
    SCOPED_TRACE(id);
    char16_t buffer[8] = {u'x'};
    SetLastError(error_code::kSuccess);
    EXPECT_EQ(LoadStringResource(ProgramModule(), id, buffer, 8), 0);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(LastError(), error_code::kResourceNameNotFound);
  }
}

TEST(StringResources, NoRoomIsAnInvalidParameter) {
  char16_t buffer[1] = {u'x'};
  SetLastError(error_code::kSuccess);
  EXPECT_EQ(LoadStringResource(ProgramModule(), 40084, buffer, 0), 0);
  EXPECT_EQ(buffer[0], u'x');
  EXPECT_EQ(LastError(), error_code::kInvalidParameter);
}

TEST(ProgramModule, IsTheModuleOfTheRunningProgram) {
  EXPECT_NE(ProgramModule(), nullptr);
  EXPECT_EQ(ProgramModule(), ProgramModule());
}

}  // namespace
}  // namespace platform
