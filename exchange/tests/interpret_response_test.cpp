#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "exchange/response_interpretation.h"
#include "exchange/session_identifier_store.h"
#include "exchange/tests/stored_session_identifier.h"
#include "tests/support/test_registry.h"

namespace pelmorand {
namespace {

using namespace std::string_literals;

struct InterpretCase {
  std::optional<std::u16string> storedBefore;  // "TOKV" units as stored, or no value
  const char16_t* storedIdentifier;            // what the exchange read before its request
  const char16_t* headers;
  int32_t status;
  bool proceed;
  std::optional<std::u16string> storedAfter;
};

class InterpretResponseTest : public ::testing::TestWithParam<InterpretCase> {
 protected:
  test::TestRegistry registry_;
};

TEST_P(InterpretResponseTest, WritesTheIdentifierOnlyOnProceedAndWhenItChanged) {
  const InterpretCase& row = GetParam();
  if (row.storedBefore) {
    test::SetStoredSessionIdentifier(*row.storedBefore);
  }
  const ResponseVerdict verdict =
      InterpretResponse(StringValue(row.headers), row.status, StringValue(row.storedIdentifier));
  EXPECT_EQ(verdict.proceed, row.proceed);
  EXPECT_EQ(test::StoredSessionIdentifier(), row.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InterpretResponseTest,
    ::testing::Values(
        InterpretCase{std::nullopt, u"", u"HTTP/1.0 200 OK\r\nsessionId: new1.\r\n\r\n", 200, true,
                      u"new1"},
        InterpretCase{u"old", u"old", u"sessionId: new1.\r\nServerMSG: 1007\r\nContent-Type: x\r\n",
                      200, false, u"old"},
        InterpretCase{u"old", u"old", u"sessionId: new1.\r\nServerMSG: 1000\r\nContent-Type: x\r\n",
                      500, false, u"old"},
        // Written by another writer with its terminator: left exactly as it was.
        InterpretCase{u"abc\0"s, u"abc", u"sessionId: abc.\r\n", 200, true, u"abc\0"s},
        InterpretCase{u"abc\0"s, u"abc", u"sessionId: abd.\r\n", 200, true, u"abd"},
        InterpretCase{u"old", u"old", u"sessionId: abc\r\nX-Injected: 1.\r\n", 200, true, u""},
        InterpretCase{u"old", u"old", u"HTTP/1.0 200 OK\r\nServerMSG: 1000C\r\n\r\n", 200, true,
                      u"old"},
        // Not the update server's answer: neither field, or a status outside 200-299.
        InterpretCase{u"old", u"old", u"HTTP/1.0 200 OK\r\nServer: a.b\r\n\r\n", 200, false,
                      u"old"},
        InterpretCase{std::nullopt, u"", u"", 200, false, std::nullopt},
        InterpretCase{u"old", u"old", u"HTTP/1.1 404 Not Found\r\nsessionId: new1.\r\n\r\n", 404,
                      false, u"old"},
        InterpretCase{u"old", u"old", u"HTTP/1.1 511 Network\r\nsessionId: new1.\r\n\r\n", 511,
                      false, u"old"}));

struct StoredReadCase {
  std::optional<std::u16string> stored;
  const char16_t* identifier;
};

class StoredIdentifierReadTest : public ::testing::TestWithParam<StoredReadCase> {
 protected:
  test::TestRegistry registry_;
};

TEST_P(StoredIdentifierReadTest, ReadsUpToTheFirstZero) {
  const StoredReadCase& row = GetParam();
  if (row.stored) {
    test::SetStoredSessionIdentifier(*row.stored);
  }
  EXPECT_EQ(std::u16string(ReadStoredSessionIdentifier().View()), row.identifier);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoredIdentifierReadTest,
                         ::testing::Values(StoredReadCase{std::nullopt, u""},
                                           StoredReadCase{u"", u""}, StoredReadCase{u"abc", u"abc"},
                                           StoredReadCase{u"abc\0"s, u"abc"},
                                           StoredReadCase{u"ab\0cd"s, u"ab"}));

TEST(StoredIdentifierWriteTest, WritesTwoBytesACharacterWithoutTerminator) {
  test::TestRegistry registry;
  StoreSessionIdentifier(StringValue(u"A1b2"));
  EXPECT_EQ(test::StoredSessionIdentifier(), std::u16string(u"A1b2"));
  StoreSessionIdentifier(StringValue(u""));
  EXPECT_EQ(test::StoredSessionIdentifier(), std::u16string());
}

}  // namespace
}  // namespace pelmorand
