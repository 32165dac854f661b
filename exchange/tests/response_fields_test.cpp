#include "exchange/response_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmorand {
namespace {

struct SessionIdentifierCase {
  const char16_t* headers;
  bool present;
  const char16_t* identifier;
};

class SessionIdentifierTest : public ::testing::TestWithParam<SessionIdentifierCase> {};

TEST_P(SessionIdentifierTest, ReadsTheIdentifierFromItsOwnLine) {
  const SessionIdentifierCase& row = GetParam();
  const SessionIdentifierField field = ReadSessionIdentifier(StringValue(row.headers));
  EXPECT_EQ(field.present, row.present);
  EXPECT_EQ(std::u16string(field.identifier.View()), std::u16string(row.identifier));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SessionIdentifierTest,
    ::testing::Values(
        SessionIdentifierCase{u"HTTP/1.0 200 OK\r\nsessionId: A1b2.x\r\n\r\n", true, u"A1b2"},
        SessionIdentifierCase{u"sessionId:XA1b2.", true, u"A1b2"},
        SessionIdentifierCase{u"sessionId: a b .", true, u"a b "},
        SessionIdentifierCase{u"sessionId: one.\r\nsessionId: two.\r\n", true, u"one"},
        SessionIdentifierCase{u"sessionId: .x\r\n", true, u""},
        SessionIdentifierCase{u"sessionId:.", true, u""},
        SessionIdentifierCase{u"sessionId: abc", true, u""},
        SessionIdentifierCase{u"sessionId: abc\r\nServer: a.b\r\n", true, u""},
        SessionIdentifierCase{u"sessionId: abc\nX: a.b", true, u""},
        SessionIdentifierCase{u"sessionId: abc\rX: a.b", true, u""},
        SessionIdentifierCase{u"HTTP/1.0 200 OK\r\nServer: a.b\r\n", false, u""},
        SessionIdentifierCase{u"", false, u""},
        // The name in any case, as servers and proxies re-case it.
        SessionIdentifierCase{u"HTTP/1.1 200 OK\r\nSessionid: A1b2.\r\n", true, u"A1b2"},
        SessionIdentifierCase{u"HTTP/1.1 200 OK\r\nsessionid: A1b2.\r\n", true, u"A1b2"},
        SessionIdentifierCase{u"SessionID: abc.\r\n", true, u"abc"},
        // Only where a header line begins: not inside another field's value, nor at the end of
        // a longer name.
        SessionIdentifierCase{u"HTTP/1.1 200 OK\r\nX-Note: sessionId: no.\r\n", false, u""},
        SessionIdentifierCase{u"HTTP/1.1 200 OK\r\nX-Note: sessionId: no.\r\nsessionId: yes.\r\n",
                              true, u"yes"},
        SessionIdentifierCase{u"HTTP/1.1 200 OK\r\nX-sessionId: no.\r\n", false, u""},
        // The value rules count from the colon: one character after it is dropped, whatever it
        // is, and nothing else is trimmed.
        SessionIdentifierCase{u"sessionId:\tA1b2.", true, u"A1b2"},
        SessionIdentifierCase{u"sessionId:  A1b2.", true, u" A1b2"}));

struct ServerCodeCase {
  const char16_t* headers;
  const char16_t* code;
};

class ServerCodeTest : public ::testing::TestWithParam<ServerCodeCase> {};

TEST_P(ServerCodeTest, ReadsUpToFourCharactersBeforeTheFirstCapitalC) {
  const ServerCodeCase& row = GetParam();
  EXPECT_EQ(std::u16string(ReadServerCode(StringValue(row.headers)).View()),
            std::u16string(row.code));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ServerCodeTest,
    ::testing::Values(
        ServerCodeCase{u"HTTP/1.0 200 OK\r\nServerMSG: 1007\r\nContent-Length: 3\r\n", u"1007"},
        ServerCodeCase{u"ServerMSG: 123456 Connection", u"1234"},
        ServerCodeCase{u"ServerMSG:x1001C", u"1001"}, ServerCodeCase{u"ServerMSG: 10C7\r\n", u"10"},
        ServerCodeCase{u"ServerMSG: C", u""}, ServerCodeCase{u"ServerMSG:C", u""},
        ServerCodeCase{u"ServerMSG: 1007\r\n\r\n", u""},
        // The tenth character on of the status line would read "0 OK" here: no marker, no code.
        ServerCodeCase{u"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n", u""},
        ServerCodeCase{u"", u""},
        ServerCodeCase{u"HTTP/1.1 200 OK\r\nservermsg: 1007\r\nContent-Type: x\r\n", u"1007"},
        ServerCodeCase{u"HTTP/1.1 200 OK\r\nServermsg: 1006\r\nContent-Length: 0\r\n", u"1006"},
        ServerCodeCase{u"HTTP/1.1 200 OK\r\nX-Info: ServerMSG: 1007\r\nContent-Type: x\r\n", u""},
        ServerCodeCase{u"X-Info: ServerMSG: 1001\r\nServerMSG: 1007\r\nContent-Type: x\r\n",
                       u"1007"}));

struct OriginCase {
  const char16_t* headers;
  bool fromUpdateServer;
};

class AnswerOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(AnswerOriginTest, TheUpdateServersAnswerCarriesOneOfItsFields) {
  const OriginCase& row = GetParam();
  EXPECT_EQ(CarriesUpdateServerField(StringValue(row.headers)), row.fromUpdateServer);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AnswerOriginTest,
    ::testing::Values(
        OriginCase{u"HTTP/1.1 200 OK\r\nsessionId: a.\r\nServerMSG: 1000C\r\n\r\n", true},
        OriginCase{u"HTTP/1.1 200 OK\r\nsessionId: a.\r\n\r\n", true},
        OriginCase{u"HTTP/1.1 200 OK\r\nServerMSG: 1000C\r\n\r\n", true},
        OriginCase{u"HTTP/1.1 200 OK\r\nSERVERMSG:\r\n\r\n", true},
        OriginCase{u"HTTP/1.1 200 OK\r\nsessionid: \r\n\r\n", true},
        OriginCase{u"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n", false},
        OriginCase{u"HTTP/1.1 200 OK\r\nX-Note: sessionId: a. ServerMSG: 1000C\r\n\r\n", false},
        OriginCase{u"HTTP/1.1 200 OK\r\nX-ServerMSG: 1000C\r\n\r\n", false},
        OriginCase{u"", false}));

}  // namespace
}  // namespace pelmorand
