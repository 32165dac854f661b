/*
 * Checks both directions between key texts and KeyPath values: ParseKeyPath takes a root name and
 * an optional subkey, and KeyPathText gives the text back with the long root name. The last test
 * chains Subkey calls and parses the resulting text again, so the two functions must stay inverses
 * of each other.
 */
#include "tools/pelmorand-reg/key_path.h"

#include <gtest/gtest.h>

namespace pelmorand::registry_tool {
namespace {

using platform::RegistryRoot;

TEST(KeyPathTest, RootNamesLongAndShortInAnyCase) {
  struct Case {
    std::u16string_view text;
    KeyPath expected;
  };
  const Case cases[] = {
      {u"HKLM\\Pelmorand", {RegistryRoot::kLocalMachine, u"Pelmorand"}},
      {u"hkey_local_machine\\Pelmorand\\Sub", {RegistryRoot::kLocalMachine, u"Pelmorand\\Sub"}},
      {u"HKCU", {RegistryRoot::kCurrentUser, u""}},
      {u"HKEY_CURRENT_USER\\ControlPanel\\Owner",
       {RegistryRoot::kCurrentUser, u"ControlPanel\\Owner"}},
  };
  for (const Case& c : cases) {
    const std::optional<KeyPath> key = ParseKeyPath(c.text);
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, c.expected);
  }
}

TEST(KeyPathTest, OtherRootsAndEmptyKeyNamesAreRefused) {
  for (std::u16string_view text : {u"", u"HKCR\\x", u"HKLMX\\a", u"HKLM\\", u"HKLM\\\\a",
                                   u"HKLM\\a\\", u"HKLM\\a\\\\b", u"\\HKLM\\a"}) {
    EXPECT_FALSE(ParseKeyPath(text));
  }
}

TEST(KeyPathTest, TextUsesTheLongRootNameAndSubkeysExtendIt) {
  const KeyPath root{RegistryRoot::kCurrentUser, u""};
  EXPECT_EQ(KeyPathText(root), u"HKEY_CURRENT_USER");
  const KeyPath owner = Subkey(Subkey(root, u"ControlPanel"), u"Owner");
  EXPECT_EQ(KeyPathText(owner), u"HKEY_CURRENT_USER\\ControlPanel\\Owner");
  EXPECT_EQ(ParseKeyPath(KeyPathText(owner)), owner);
}

}  // namespace
}  // namespace pelmorand::registry_tool
