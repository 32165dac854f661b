/*
 * Follows NextToken call by call, checking the result, the token and what is left of the source.
 * The method writes the token into the string it is called on and cuts the source it is given, so
 * the steps of a case must run in order on the same two strings. A result of 1 means a token was
 * taken, even an empty one, and 0 means that none was left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/string_value.h"

namespace pelmorand {
namespace {

struct Step {
  int32_t result;
  const char16_t* token;
  const char16_t* rest;
};

void ExpectSteps(const char16_t* source, const char16_t* delimiters,
                 const std::vector<Step>& steps) {
  StringValue rest(source);
  // The filler text shows when a call leaves the token alone: for a source of spaces the result is
  // 0 and the token is still "before", though the source is emptied.
  StringValue token(u"before");
  const StringValue delimiterSet(delimiters);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "call " << i + 1);
    EXPECT_EQ(token.NextToken(rest, delimiterSet), steps[i].result);
    EXPECT_EQ(token.View(), steps[i].token);
    EXPECT_EQ(rest.View(), steps[i].rest);
  }
}

TEST(StringNextToken, QuotedTokenKeepsItsDelimitersAndDropsOneCharacterAfterTheQuote) {
  // After the closing quote only the space is dropped, leaving ", c". The second call therefore
  // meets the delimiter at once and gives an empty token, and "c" comes third.
  ExpectSteps(u"  \"a, b\" , c", u",",
              {{1, u"a, b", u", c"}, {1, u"", u" c"}, {1, u"c", u""}, {0, u"c", u""}});
}

TEST(StringNextToken, UnquotedTokensEndAtAnyDelimiterAndAreTrimmed) {
  // A delimiter at the very end adds no empty token: after "/path" the source is empty and the
  // next call gives 0.
  ExpectSteps(u"host.example* /path*", u"*",
              {{1, u"host.example", u" /path*"}, {1, u"/path", u""}, {0, u"/path", u""}});
  ExpectSteps(u"Rome#Paris;Oslo", u"#;",
              {{1, u"Rome", u"Paris;Oslo"}, {1, u"Paris", u"Oslo"}, {1, u"Oslo", u""}});
}

TEST(StringNextToken, SingleQuotesAndQuotesOfTheOtherKind) {
  // Here the one character dropped after the quote is the comma itself, so no empty token comes
  // between.
  ExpectSteps(u"'it \"is\", ok',x", u",", {{1, u"it \"is\", ok", u"x"}, {1, u"x", u""}});
  ExpectSteps(u"a'b,c", u",", {{1, u"a'b", u"c"}});
  ExpectSteps(u"\" padded \"", u",", {{1, u"padded", u""}});
  ExpectSteps(u"''", u",", {{1, u"", u""}});
}

TEST(StringNextToken, UnclosedQuoteStaysInTheToken) {
  ExpectSteps(u"\"abc", u",", {{1, u"\"abc", u""}});
  ExpectSteps(u"  \"a,b  ", u",", {{1, u"\"a,b", u""}});
}

TEST(StringNextToken, SourceOfSpacesOnlyLeavesTheTokenAlone) {
  ExpectSteps(u"   ", u",", {{0, u"before", u""}});
  ExpectSteps(u"", u",", {{0, u"before", u""}});
  ExpectSteps(nullptr, u",", {{0, u"before", u""}});
  // A tab is not trimmed, only spaces are.
  ExpectSteps(u"\tx", u",", {{1, u"\tx", u""}});
}

TEST(StringNextToken, WithoutDelimitersTheWholeSourceIsOneToken) {
  ExpectSteps(u"a,b c", u"", {{1, u"a,b c", u""}});
  ExpectSteps(u"a,b c", nullptr, {{1, u"a,b c", u""}});
}

TEST(StringNextToken, TokenAndSourceMayBeOneString) {
  StringValue s(u"first,second");
  EXPECT_EQ(s.NextToken(s, StringValue(u",")), 1);
  // The token is stored last, so it replaces the remainder "second" in the shared string.
  EXPECT_EQ(s.View(), u"first");
  // Every character of the source is a delimiter when the source is also the delimiter set.
  StringValue t(u"a,b");
  StringValue token;
  // 'a' is in its own delimiter set, so the token ends before it and only that one character is
  // cut off.
  EXPECT_EQ(token.NextToken(t, t), 1);
  EXPECT_EQ(token.View(), u"");
  EXPECT_EQ(t.View(), u",b");
}

}  // namespace
}  // namespace pelmorand
