// Runs against both platform layers: the one string table must read back alike on Linux and
// Windows.
#include "platform/string_resources.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/basic_types.h"
#include "platform/error.h"

namespace platform {
namespace {

// The texts as the resource compiler left them in this program's own resources.
TEST(StringResources, EveryTextOfTheTableComesBackExactly) {
  struct Case {
    uint32_t id;
    std::u16string text;
  };
  const Case cases[] = {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    char16_t buffer[200];
    EXPECT_EQ(LoadStringResource(ProgramModule(), c.id, buffer, 200),
              static_cast<int32_t>(c.text.size()));
    EXPECT_EQ(std::u16string(buffer), c.text);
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
