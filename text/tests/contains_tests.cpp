/*
 * Checks Contains with and without regard to case, and the cache behind the search that ignores
 * case. ContainsCacheFills() is a running count shared by all strings, so the tests compare it
 * with a value read beforehand, not with a fixed number.
 */
#include <gtest/gtest.h>

#include "text/contains_cache.h"
#include "text/string_value.h"

namespace pelmorand {
namespace {

TEST(StringContains, CaseMattersOnlyWhenAskedFor) {
  StringValue s(u"a word");
  EXPECT_TRUE(s.Contains(u"Word", false));
  EXPECT_FALSE(s.Contains(u"Word", true));
  EXPECT_TRUE(s.Contains(u"word", true));
  EXPECT_TRUE(s.Contains(u"A WORD", false));
  EXPECT_FALSE(s.Contains(u"words", false));
  EXPECT_TRUE(s.Contains(u"", false));
  EXPECT_FALSE(s.Contains(nullptr, false));
  EXPECT_FALSE(s.Contains(nullptr, true));
  // Only ASCII letters change case.
  EXPECT_FALSE(StringValue(u"\u00E9t\u00E9").Contains(u"\u00C9T\u00C9", false));
}

TEST(StringContains, RepeatedSearchesInTheSameTextUpperCaseItOnce) {
  StringValue s(u"Cities To Update");
  // This first search puts the text into the cache, so the count read next already includes it.
  s.Contains(u"x", false);
  uint64_t fills = text::ContainsCacheFills();
  EXPECT_TRUE(s.Contains(u"to", false));
  // A copy has its own buffer, yet causes no fill: the cache goes by the characters, not by their
  // address.
  EXPECT_TRUE(StringValue(s).Contains(u"UPDATE", false));
  EXPECT_EQ(text::ContainsCacheFills(), fills);

  StringValue other(u"another text");
  EXPECT_TRUE(other.Contains(u"TEXT", false));
  EXPECT_EQ(text::ContainsCacheFills(), fills + 1);
  EXPECT_TRUE(s.Contains(u"cities", false));
  // Searching `other` displaced the text of `s`, so going back to it costs a second fill.
  EXPECT_EQ(text::ContainsCacheFills(), fills + 2);
  // Searches that respect case do not touch the cache.
  EXPECT_TRUE(other.Contains(u"text", true));
  EXPECT_EQ(text::ContainsCacheFills(), fills + 2);
}

TEST(StringContains, CacheNoticesAChangedTextInTheSameString) {
  StringValue s(u"alpha");
  EXPECT_TRUE(s.Contains(u"ALPHA", false));
  // "beta" fits the block that held "alpha", so the address stays the same and only the characters
  // show the change.
  s.Assign(u"beta");
  EXPECT_FALSE(s.Contains(u"ALPHA", false));
  EXPECT_TRUE(s.Contains(u"BETA", false));
}

}  // namespace
}  // namespace pelmorand
