/*
 * Checks how argument lists become commands or usage errors, without opening a registry. Two
 * tables hold one argument list per row, one for accepted commands and one for rejected ones, and
 * a separate test covers optional arguments, the hive option and help. Accepted commands are
 * compared field by field, errors by a piece of their wording.
 */
#include "tools/pelmorand-reg/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry.h"

namespace pelmorand::registry_tool {
namespace {

using platform::RegistryRoot;

CommandLine Parse(std::vector<std::string_view> arguments) {
  return ParseCommandLine(arguments);
}

// Fields a command does not use are expected to stay at type 0 and empty data, so a parser that
// fills in too much fails too.
TEST(CommandLineTest, ReadsEachCommand) {
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    KeyPath key;
    std::u16string name;
    uint32_t type;
    std::string data;
    bool raw;
  };
  const KeyPath pelmorand{RegistryRoot::kLocalMachine, u"Pelmorand"};
  // Expected data is the stored form: the text arrives as three UTF-8 bytes and becomes 61 00 E9
  // 00 and a two-byte zero, and 0x2A becomes 2A 00 00 00. These literals carry an explicit length
  // because a plain one would end at its first zero byte.
  const Case cases[] = {
      {{"set", "HKLM\\Pelmorand", "email", "sz", "a\xC3\xA9"},
       Action::kSet,
       pelmorand,
       u"email",
       platform::registry_type::kString,
       std::string("a\0\xE9\0\0\0", 6),
       false},
      {{"set", "HKEY_LOCAL_MACHINE\\Pelmorand", "updtype", "dword", "0x2A"},
       Action::kSet,
       pelmorand,
       u"updtype",
       platform::registry_type::kDword,
       std::string("\x2A\0\0\0", 4),
       false},
      {{"set", "hklm\\Pelmorand", "owner", "binary", ""},
       Action::kSet,
       pelmorand,
       u"owner",
       platform::registry_type::kBinary,
       "",
       false},
      {{"get", "HKLM\\Pelmorand", "TOKV"}, Action::kGet, pelmorand, u"TOKV", 0, "", false},
      {{"get", "--raw", "HKLM\\Pelmorand", "TOKV"}, Action::kGet, pelmorand, u"TOKV", 0, "", true},
      {{"get", "HKLM\\Pelmorand", ""}, Action::kGet, pelmorand, u"", 0, "", false},
      {{"delete", "HKCU\\ControlPanel\\Owner", "Name"},
       Action::kDelete,
       {RegistryRoot::kCurrentUser, u"ControlPanel\\Owner"},
       u"Name",
       0,
       "",
       false},
  };
  for (const Case& c : cases) {
    // Labels the row in a failure message; it reads two arguments, so a row needs at least that
    // many.
    SCOPED_TRACE(std::string(c.arguments[0]) + " " + std::string(c.arguments[1]));
    const CommandLine line = Parse(c.arguments);
    // ASSERT rather than EXPECT, since the checks below dereference `command`.
    ASSERT_TRUE(line.command) << line.usage_error;
    EXPECT_EQ(line.command->action, c.action);
    EXPECT_EQ(line.command->key, c.key);
    EXPECT_EQ(line.command->name, c.name);
    EXPECT_EQ(line.command->type, c.type);
    EXPECT_EQ(line.command->data, c.data);
    EXPECT_EQ(line.command->raw, c.raw);
  }
}

TEST(CommandLineTest, OptionalArgumentsAndTheHive) {
  // The option comes before the command, and an export without a key leaves `key` absent rather
  // than at a default path.
  CommandLine line = Parse({"--hive", "/tmp/h.db", "export"});
  ASSERT_TRUE(line.command);
  EXPECT_EQ(line.command->action, Action::kExport);
  EXPECT_EQ(line.command->hive, "/tmp/h.db");
  EXPECT_FALSE(line.command->key);

  line = Parse({"delete", "HKLM\\Pelmorand"});
  ASSERT_TRUE(line.command);
  // A missing name stays absent, unlike the "" of the get row above, which is a real, empty name.
  EXPECT_FALSE(line.command->name);

  line = Parse({"import", "settings.reg"});
  ASSERT_TRUE(line.command);
  EXPECT_EQ(line.command->file, "settings.reg");

  // Help is recognised as an option or a command, and after --hive as well.
  for (const std::vector<std::string_view>& help :
       {std::vector<std::string_view>{"--help"}, {"-h"}, {"help"}, {"--hive", "x", "--help"}}) {
    line = Parse(help);
    ASSERT_TRUE(line.command);
    EXPECT_EQ(line.command->action, Action::kHelp);
  }
}

TEST(CommandLineTest, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view says;
  };
  // Several rows sit at an edge: 4294967296 is one more than 32 bits hold, 0x has no digits after
  // its prefix, abc has an odd digit count, and C0 80 is an overlong form of zero that UTF-8
  // forbids.
  const Case cases[] = {
      {{}, "missing command"},
      {{"--hive"}, "--hive needs a file path"},
      {{"--hive", "", "list", "HKLM"}, "--hive needs a file path"},
      {{"--verbose", "list", "HKLM"}, "unknown option '--verbose'"},
      {{"frob"}, "unknown command 'frob'"},
      {{"get", "HKLM\\Pelmorand"}, "expected: get [--raw] KEY NAME"},
      {{"list"}, "expected: list KEY"},
      {{"export", "HKLM", "HKCU"}, "expected: export [KEY]"},
      {{"set", "HKLM\\P", "x", "sz"}, "expected: set KEY NAME"},
      {{"list", "HKCR\\x"}, "'HKCR\\x' is not a key"},
      {{"list", "Pelmorand"}, "'Pelmorand' is not a key"},
      {{"list", "HKLM\\a\\\\b"}, "is not a key"},
      {{"set", "HKLM\\P", "x", "qword", "1"}, "unknown type 'qword'"},
      {{"set", "HKLM\\P", "x", "dword", "4294967296"}, "'4294967296' is not a number"},
      {{"set", "HKLM\\P", "x", "dword", "-1"}, "is not a number"},
      {{"set", "HKLM\\P", "x", "dword", "0x"}, "is not a number"},
      {{"set", "HKLM\\P", "x", "binary", "abc"}, "'abc' is not pairs of hex digits"},
      {{"set", "HKLM\\P", "x", "binary", "zz"}, "is not pairs of hex digits"},
      {{"set", "HKLM\\P", "x", "sz", "\xFF"}, "the text is not UTF-8"},
      {{"get", "HKLM\\P", "\xC0\x80"}, "the value name is not UTF-8"},
      {{"delete", "HKCU"}, "a root key cannot be deleted"},
  };
  for (const Case& c : cases) {
    // The expected wording labels the row, as the first row has no arguments to show.
    SCOPED_TRACE(c.says);
    const CommandLine line = Parse(c.arguments);
    EXPECT_FALSE(line.command);
    // A part of the message is enough, so its other words can change without breaking the test.
    EXPECT_NE(line.usage_error.find(c.says), std::string::npos) << line.usage_error;
    // main prints the error on a single line after the program's name.
    EXPECT_EQ(line.usage_error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace pelmorand::registry_tool
