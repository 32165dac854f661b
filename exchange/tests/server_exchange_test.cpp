#include "exchange/server_exchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/tests/exchange_wire.h"
#include "exchange/tests/handle_ledger.h"
#include "exchange/tests/stored_session_identifier.h"
#include "tests/support/closed_port.h"
#include "tests/support/environment.h"
#include "tests/support/message_box_recorder.h"
#include "tests/support/owner_window.h"
#include "tests/support/scripted_http_server.h"
#include "tests/support/test_registry.h"

namespace pelmorand {
namespace {

using test::HttpResponse;
using test::ScriptedHttpServer;
using test::ScriptedReply;

constexpr char16_t kPath[] = u"/upd.php";
// A euro sign and an e-acute have bytes in Windows-1252; the CJK character has none.
constexpr char16_t kBody[] = u"type=2&name=\u20ac\u00e9\u4e00";
const std::string kBodyBytes = "type=2&name=\x80\xe9?";
const std::string kContentType = "Content-Type: application/x-www-form-urlencoded";
// Lines the HTTP client adds to every request on its own: WinINet, as Wine writes it, a cache
// header.
#ifdef _WIN32
const std::vector<std::string> kClientsOwnLines = {"Cache-Control: no-cache"};
#else
const std::vector<std::string> kClientsOwnLines = {};
#endif
// Wine's WinINet takes a reset after a body of no stated length for the body's end and hands the
// bytes over whole; there the reset comes before a stated length is reached.
#ifdef _WIN32
const std::vector<std::string> kResetBodyLines = {"sessionId: kept.", "Content-Length: 1000"};
#else
const std::vector<std::string> kResetBodyLines = {"sessionId: kept."};
#endif

ScriptedReply Reply(std::string_view statusLine, const std::vector<std::string>& headerLines,
                    std::string_view body = "") {
  return ScriptedReply().Send(HttpResponse(statusLine, headerLines, body));
}

bool IsDecimal(const std::string& text) {
  const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  return text.size() > start &&
         std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

std::u16string Widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

class ServerExchangeTest : public ::testing::Test {
 protected:
  ServerExchangeTest() {
    // A fault in the exchange must fail the test, not hang it.
    test::SetEnvironmentVariable("PELMORAND_HTTP_CONNECT_TIMEOUT_MS", "10000");
    test::SetEnvironmentVariable("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", "10000");
    test::HandleLedger::Clear();
  }

  // On every path, success or failure: each handle opened was closed exactly once.
  void TearDown() override {
    EXPECT_GT(test::HandleLedger::HandlesOpened(), 0u);
    EXPECT_EQ(test::HandleLedger::Faults(), std::vector<std::string>());
  }

  // What the exchange handed on, and whether it reported the body whole.
  struct Received {
    bool whole = false;
    std::u16string text;
  };

  Received Exchange(const std::u16string& host, const char16_t* path = kPath) {
    return ExchangeWith(host.c_str(), path);
  }

  Received ExchangeWith(const char16_t* host, const char16_t* path) {
    Received received;
    received.whole =
        ServerExchange(owner_.handle(), host, path, StringValue(kBody),
                       [&received](std::u16string_view piece) { received.text.append(piece); });
    return received;
  }

  // The one box the exchange showed: its caption and flags, and its text matching
  // `message` + ": " + a number (that number when given).
  void ExpectOneFailureBox(const std::u16string& message, std::optional<int32_t> number) {
    const std::vector<test::ShownMessageBox> boxes = boxes_.shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, owner_.handle());
    EXPECT_EQ(boxes[0].caption, u"Pelmorand");
    EXPECT_EQ(boxes[0].flags, 0x30u);
    const std::u16string& text = boxes[0].text;
    ASSERT_GT(text.size(), message.size() + 2);
    EXPECT_EQ(text.substr(0, message.size() + 2), message + u": ");
    const std::string digits = test::Narrow(text.substr(message.size() + 2));
    EXPECT_TRUE(IsDecimal(digits)) << digits;
    if (number) {
      EXPECT_EQ(digits, std::to_string(*number));
    }
  }

  test::TestRegistry registry_;
  test::MessageBoxRecorder boxes_;
  test::OwnerWindow owner_;
};

// The request as it reaches the server, with and without a stored identifier; a stored
// identifier that would start a header line of its own is not sent at all.
struct WireCase {
  const char* name;
  std::optional<std::u16string> storedIdentifier;
  std::optional<std::string> cookieLine;
};

class RequestOnTheWireTest : public ServerExchangeTest,
                             public ::testing::WithParamInterface<WireCase> {};

TEST_P(RequestOnTheWireTest, PostsTheHeaderBlockAndTheCodePageBytes) {
  const WireCase& row = GetParam();
  if (row.storedIdentifier) {
    test::SetStoredSessionIdentifier(*row.storedIdentifier);
  }
  ScriptedHttpServer server({test::UpdateServerReply("")});
  Exchange(server.HostText());

  const std::vector<test::ReceivedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const test::RequestHead head = test::ParseRequestHead(requests[0].head);
  EXPECT_EQ(head.requestLine, "POST /upd.php HTTP/1.0");
  std::vector<std::string> expected = {"Host: " + test::Narrow(server.HostText()),
                                       "User-Agent: Pelmorand",
                                       "Accept: */*",
                                       kContentType,
                                       "Accept-Encoding: gzip, deflate",
                                       "Content-Length: " + std::to_string(kBodyBytes.size())};
  expected.insert(expected.end(), kClientsOwnLines.begin(), kClientsOwnLines.end());
  if (row.cookieLine) {
    expected.push_back(*row.cookieLine);
  }
  EXPECT_EQ(test::SortedLines(head.headerLines), test::SortedLines(expected));
  if (row.cookieLine) {
    const auto contentType =
        std::find(head.headerLines.begin(), head.headerLines.end(), kContentType);
    ASSERT_NE(contentType, head.headerLines.end());
    ASSERT_NE(contentType + 1, head.headerLines.end());
    EXPECT_EQ(*(contentType + 1), *row.cookieLine);
  }
  EXPECT_EQ(requests[0].body, kBodyBytes);
  EXPECT_TRUE(boxes_.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RequestOnTheWireTest,
    ::testing::Values(WireCase{"none_stored", std::nullopt, std::nullopt},
                      WireCase{"empty_stored", u"", std::nullopt},
                      WireCase{"stored", u"A1b2-x", "Cookie: JSESSIONID=A1b2-x"},
                      WireCase{"stored_with_line_break", u"abc\r\nX-Injected: 1", std::nullopt},
                      WireCase{"stored_with_tab", u"ab\tc", std::nullopt}),
    RowName<WireCase>);

// Every way the exchange can fail that a loopback server or a bad address can bring about.
enum class Target { kFirstServer, kRefusedHostText, kClosedPort };

struct FailureCase {
  const char* name;
  // The first server's answer, given the host text of the second server.
  std::function<ScriptedReply(const std::string& secondHost)> firstReply;
  Target target;
  const char16_t* path;
  std::u16string message;
  std::optional<int32_t> number;
  std::optional<std::u16string> storedAfter;
};

class ExchangeFailureTest : public ServerExchangeTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExchangeFailureTest, ShowsItsMessageAndReturnsEmptyText) {
  const FailureCase& row = GetParam();
  ScriptedHttpServer second({test::UpdateServerReply("from the second server")});
  const std::string secondHost = test::Narrow(second.HostText());
  ScriptedHttpServer first({row.firstReply(secondHost)});
  test::ClosedPort closedPort;
  std::u16string host = first.HostText();
  if (row.target == Target::kRefusedHostText) {
    host = u"127.0.0.1:0";
  } else if (row.target == Target::kClosedPort) {
    host = closedPort.HostText();
  }

  const Received result = Exchange(host, row.path);

  EXPECT_FALSE(result.whole);
  ExpectOneFailureBox(row.message, row.number);
  EXPECT_EQ(test::StoredSessionIdentifier(), row.storedAfter);
  EXPECT_TRUE(second.Requests().empty());
}

ScriptedReply FirstReply(std::string_view statusLine, std::vector<std::string> headerLines,
                         std::string_view body = "") {
  return Reply(statusLine, headerLines, body);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ExchangeFailureTest,
    ::testing::Values(
        FailureCase{
            "server_url_refused", [](const std::string&) { return test::UpdateServerReply(""); },
            Target::kRefusedHostText, kPath, u"Error with Server URL", std::nullopt, std::nullopt},
        FailureCase{"path_with_query_refused",
                    [](const std::string&) { return test::UpdateServerReply(""); },
                    Target::kFirstServer, u"/upd.php?x=1", u"Error opening Request", std::nullopt,
                    std::nullopt},
        FailureCase{
            "connection_refused", [](const std::string&) { return test::UpdateServerReply(""); },
            Target::kClosedPort, kPath, u"Error sending Request to Server", 12029, std::nullopt},
        FailureCase{"status_401",
                    [](const std::string&) {
                      return FirstReply("HTTP/1.0 401 Unauthorized", {"sessionId: s401."});
                    },
                    Target::kFirstServer, kPath, u"Access to the secured http site is denied!",
                    std::nullopt, std::nullopt},
        FailureCase{"redirect_without_location",
                    [](const std::string&) {
                      return FirstReply("HTTP/1.0 302 Found", {"sessionId: s302."});
                    },
                    Target::kFirstServer, kPath, u"Redirection with no new location", std::nullopt,
                    std::nullopt},
        FailureCase{"redirect_with_location_inside_another_field",
                    [](const std::string& second) {
                      return FirstReply("HTTP/1.0 301 Moved Permanently",
                                        {"X-Note: location: " + second});
                    },
                    Target::kFirstServer, kPath, u"Redirection with no new location", std::nullopt,
                    std::nullopt},
        FailureCase{"redirect_to_another_scheme",
                    [](const std::string& second) {
                      return FirstReply("HTTP/1.0 302 Found",
                                        {"Location: ftp://" + second + "/upd.php"});
                    },
                    Target::kFirstServer, kPath, u"Error with redirected URL", 12005, std::nullopt},
        FailureCase{"redirect_with_user_information",
                    [](const std::string& second) {
                      return FirstReply("HTTP/1.0 302 Found",
                                        {"Location: http://user@" + second + "/upd.php"});
                    },
                    Target::kFirstServer, kPath, u"Error with redirected URL", 12005, std::nullopt},
        FailureCase{"redirect_to_a_path_too_long",
                    [](const std::string& second) {
                      return FirstReply("HTTP/1.0 302 Found",
                                        {"Location: http://" + second + "/updates/upd.php"});
                    },
                    Target::kFirstServer, kPath, u"Error with redirected URL", 12005, std::nullopt},
        FailureCase{"redirect_to_refused_location",
                    [](const std::string&) {
                      return FirstReply("HTTP/1.0 303 See Other", {"Location: 127.0.0.1:0"});
                    },
                    Target::kFirstServer, kPath, u"Error with redirected URL", std::nullopt,
                    std::nullopt},
        FailureCase{"status_500_before_code_1007",
                    [](const std::string&) {
                      return FirstReply(
                          "HTTP/1.0 500 Internal Server Error",
                          {"sessionId: s500.", "ServerMSG: 1007", "Content-Type: text/plain"});
                    },
                    Target::kFirstServer, kPath,
                    u"Server Error(1007).\n\nPlease try again later.\n\nIf the problem persist "
                    u"please contact support.",
                    std::nullopt, std::nullopt},
        FailureCase{"code_1007",
                    [](const std::string&) {
                      return FirstReply("HTTP/1.0 200 OK", {"sessionId: s1007.", "ServerMSG: 1007",
                                                            "Content-Type: text/plain"});
                    },
                    Target::kFirstServer, kPath, u"No updates found in the server.(1007).",
                    std::nullopt, std::nullopt},
        FailureCase{"body_cut_short_after_the_verdict",
                    [](const std::string&) {
                      return FirstReply("HTTP/1.0 200 OK",
                                        {"sessionId: kept.", "Content-Length: 1000"},
                                        std::string(500, 'x'));
                    },
                    Target::kFirstServer, kPath, u"InternetReadFile Error", std::nullopt, u"kept"},
        FailureCase{
            "body_reset_after_the_verdict",
            [](const std::string&) {
              return FirstReply("HTTP/1.0 200 OK", kResetBodyLines, std::string(500, 'x')).Reset();
            },
            Target::kFirstServer, kPath, u"InternetReadFile Error", std::nullopt, u"kept"}),
    RowName<FailureCase>);

// Only one redirect is followed, and only a 200 from its target counts.
class RedirectedStatusTest : public ServerExchangeTest,
                             public ::testing::WithParamInterface<int> {};

TEST_P(RedirectedStatusTest, AnythingButOkEndsAsARedirectionWithoutLocation) {
  const std::string status = std::to_string(GetParam());
  ScriptedHttpServer third({test::UpdateServerReply("from the third server")});
  ScriptedHttpServer second(
      {Reply("HTTP/1.0 " + status + " Whatever",
             {"Location: " + test::Narrow(third.HostText()), "sessionId: second."})});
  ScriptedHttpServer first(
      {Reply("HTTP/1.0 302 Found",
             {"Location: " + test::Narrow(second.HostText()), "sessionId: first."})});

  const Received result = Exchange(first.HostText());

  EXPECT_FALSE(result.whole);
  EXPECT_EQ(result.text, u"");
  ExpectOneFailureBox(u"Redirection with no new location", std::nullopt);
  EXPECT_EQ(first.Requests().size(), 1u);
  EXPECT_EQ(second.Requests().size(), 1u);
  EXPECT_TRUE(third.Requests().empty());
  EXPECT_EQ(test::StoredSessionIdentifier(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Statuses, RedirectedStatusTest,
                         ::testing::Values(301, 302, 303, 401, 500));

TEST_F(ServerExchangeTest, FollowsARedirectToAnotherServerWithTheSameRequest) {
  test::SetStoredSessionIdentifier(u"A1b2");
  ScriptedHttpServer second({Reply(
      "HTTP/1.0 200 OK", {"sessionId: second.", "ServerMSG: 0000", "Content-Type: text/plain"},
      "from the second server")});
  ScriptedHttpServer first(
      {Reply("HTTP/1.0 302 Found",
             {"sessionId: first.", "ServerMSG: 1007", "Content-Type: text/plain",
              "Location: " + test::Narrow(second.HostText())},
             "from the first server")});

  const Received result = Exchange(first.HostText());

  EXPECT_TRUE(result.whole);
  EXPECT_EQ(result.text, u"from the second server");
  EXPECT_TRUE(boxes_.shown().empty());
  EXPECT_EQ(test::StoredSessionIdentifier(), std::u16string(u"second"));
  const std::vector<test::ReceivedRequest> firstRequests = first.Requests();
  const std::vector<test::ReceivedRequest> secondRequests = second.Requests();
  ASSERT_EQ(firstRequests.size(), 1u);
  ASSERT_EQ(secondRequests.size(), 1u);
  EXPECT_EQ(secondRequests[0].body, kBodyBytes);
  const test::RequestHead firstHead = test::ParseRequestHead(firstRequests[0].head);
  test::RequestHead secondHead = test::ParseRequestHead(secondRequests[0].head);
  EXPECT_EQ(secondHead.requestLine, firstHead.requestLine);
  std::vector<std::string> expectedLines = firstHead.headerLines;
  std::replace(expectedLines.begin(), expectedLines.end(),
               "Host: " + test::Narrow(first.HostText()),
               "Host: " + test::Narrow(second.HostText()));
  EXPECT_EQ(secondHead.headerLines, expectedLines);
  EXPECT_TRUE(test::HasHeaderStartingWith(secondHead, "Cookie: JSESSIONID=A1b2"));
}

// The locations real servers send: an absolute URL and a path, the field name in any case. The
// redirected request is the first one again, with the target's host and path.
struct RedirectFormCase {
  const char* name;
  const char* statusLine;
  // The location line, given the second server's "host:port".
  std::string (*locationLine)(const std::string& secondHost);
  bool toSecondServer;
  const char* redirectedPath;
};

class RedirectFormTest : public ServerExchangeTest,
                         public ::testing::WithParamInterface<RedirectFormCase> {};

TEST_P(RedirectFormTest, PostsTheSameRequestToTheTarget) {
  const RedirectFormCase& row = GetParam();
  test::SetStoredSessionIdentifier(u"A1b2");
  ScriptedHttpServer second({test::UpdateServerReply("from the second server")});
  ScriptedHttpServer first(
      {Reply(row.statusLine, {row.locationLine(test::Narrow(second.HostText()))}),
       test::UpdateServerReply("from the first server")});

  const Received result = Exchange(first.HostText());

  EXPECT_TRUE(result.whole);
  EXPECT_EQ(result.text, row.toSecondServer ? u"from the second server" : u"from the first server");
  EXPECT_TRUE(boxes_.shown().empty());
  const std::vector<test::ReceivedRequest> firstRequests = first.Requests();
  const std::vector<test::ReceivedRequest> secondRequests = second.Requests();
  ASSERT_EQ(firstRequests.size(), row.toSecondServer ? 1u : 2u);
  ASSERT_EQ(secondRequests.size(), row.toSecondServer ? 1u : 0u);
  const test::ReceivedRequest& redirected =
      row.toSecondServer ? secondRequests[0] : firstRequests[1];
  const test::RequestHead head = test::ParseRequestHead(redirected.head);
  EXPECT_EQ(head.requestLine, "POST " + std::string(row.redirectedPath) + " HTTP/1.0");
  EXPECT_EQ(redirected.body, kBodyBytes);
  EXPECT_TRUE(test::HasHeaderStartingWith(head, "Cookie: JSESSIONID=A1b2"));
  EXPECT_TRUE(test::HasHeaderStartingWith(head, kContentType));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RedirectFormTest,
    ::testing::Values(
        RedirectFormCase{
            "absolute_url", "HTTP/1.1 302 Found",
            [](const std::string& second) { return "Location: http://" + second + "/p/u.php"; },
            true, "/p/u.php"},
        RedirectFormCase{"path_on_the_same_server", "HTTP/1.1 302 Found",
                         [](const std::string&) { return std::string("Location: /p/u.php"); },
                         false, "/p/u.php"},
        RedirectFormCase{"lower_case_name_without_space", "HTTP/1.1 302 Found",
                         [](const std::string& second) { return "location:" + second; }, true,
                         "/upd.php"},
        // HTTP's redirects that repeat a POST as it was sent.
        RedirectFormCase{"temporary_redirect_to_a_path", "HTTP/1.1 307 Temporary Redirect",
                         [](const std::string&) { return std::string("Location: /p/u.php"); },
                         false, "/p/u.php"},
        RedirectFormCase{
            "permanent_redirect_to_a_url", "HTTP/1.1 308 Permanent Redirect",
            [](const std::string& second) { return "Location: http://" + second + "/p/u.php"; },
            true, "/p/u.php"}),
    RowName<RedirectFormCase>);

TEST_F(ServerExchangeTest, RedirectGoesToTheLocationLineNotToAContentLocation) {
  ScriptedHttpServer decoy({test::UpdateServerReply("from the content location")});
  ScriptedHttpServer second({test::UpdateServerReply("from the second server")});
  ScriptedHttpServer first(
      {Reply("HTTP/1.0 302 Found", {"Content-Location: " + test::Narrow(decoy.HostText()),
                                    "Location: " + test::Narrow(second.HostText())})});

  const Received result = Exchange(first.HostText());

  EXPECT_TRUE(result.whole);
  EXPECT_EQ(result.text, u"from the second server");
  EXPECT_TRUE(boxes_.shown().empty());
  EXPECT_TRUE(decoy.Requests().empty());
  EXPECT_EQ(second.Requests().size(), 1u);
}

// A host or path that the server address file named but that did not fit its field reaches the
// exchange as no text at all; the step that would use it fails, and the server hears nothing.
struct UnkeptAddressCase {
  const char* name;
  bool hostKept;
  bool pathKept;
  std::u16string message;
};

class UnkeptAddressTest : public ServerExchangeTest,
                          public ::testing::WithParamInterface<UnkeptAddressCase> {};

TEST_P(UnkeptAddressTest, FailsAtItsStepAndSendsNothing) {
  const UnkeptAddressCase& row = GetParam();
  test::SetStoredSessionIdentifier(u"kept");
  ScriptedHttpServer server({test::UpdateServerReply("from the server")});
  const std::u16string host = server.HostText();

  const Received result =
      ExchangeWith(row.hostKept ? host.c_str() : nullptr, row.pathKept ? kPath : nullptr);

  EXPECT_FALSE(result.whole);
  EXPECT_EQ(result.text, u"");
  ExpectOneFailureBox(row.message, 12005);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(test::StoredSessionIdentifier(), std::u16string(u"kept"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnkeptAddressTest,
    ::testing::Values(UnkeptAddressCase{"path", true, false, u"Error opening Request"},
                      UnkeptAddressCase{"host", false, true, u"Error with Server URL"},
                      UnkeptAddressCase{"both", false, false, u"Error with Server URL"}),
    RowName<UnkeptAddressCase>);

TEST_F(ServerExchangeTest, EmptyPathPostsToTheServersRoot) {
  ScriptedHttpServer server({test::UpdateServerReply("from the root")});

  const Received result = Exchange(server.HostText(), u"");

  EXPECT_TRUE(result.whole);
  EXPECT_EQ(result.text, u"from the root");
  const std::vector<test::ReceivedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(test::ParseRequestHead(requests[0].head).requestLine, "POST / HTTP/1.0");
}

// A page of the web server's own, or of a proxy before it: it never becomes the guide's data, even
// with a session identifier, and the stored session stays.
TEST_F(ServerExchangeTest, StatusOutsideSuccessWithoutACodeStopsBeforeTheBody) {
  test::SetStoredSessionIdentifier(u"kept");
  ScriptedHttpServer server(
      {Reply("HTTP/1.0 404 Not Found", {"sessionId: s404.", "ServerMSG: 12C4"}, "not found page")});

  const Received result = Exchange(server.HostText());

  EXPECT_FALSE(result.whole);
  EXPECT_EQ(result.text, u"");
  ExpectOneFailureBox(
      u"Server Error(404).\n\nPlease try again later.\n\nIf the problem persist please contact "
      u"support.",
      std::nullopt);
  EXPECT_EQ(test::StoredSessionIdentifier(), std::u16string(u"kept"));
}

TEST_F(ServerExchangeTest, ReturnsABodyOfManyReadsWholeAndInOrder) {
  std::string body;
  for (int line = 0; line < 700000; ++line) {
    const std::string number = std::to_string(line);
    body += std::string(7 - number.size(), '0') + number + '\n';
  }
  ScriptedHttpServer server({test::UpdateServerReply(body)});

  const Received result = Exchange(server.HostText());

  EXPECT_TRUE(result.whole);
  EXPECT_EQ(result.text.size(), body.size());
  EXPECT_TRUE(result.text == Widen(body));
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(ServerExchangeTest, ReturnsABodyWithoutAStatedLengthWholeAndInOrder) {
  std::string body;
  for (int line = 0; line < 400000; ++line) {
    body += std::to_string(line) + '\n';
  }
  ScriptedReply reply;
  reply.Send(HttpResponse("HTTP/1.0 200 OK", {"ServerMSG: 1000C"}, ""));
  for (size_t at = 0; at < body.size(); at += 300000) {
    reply.Send(body.substr(at, 300000));
  }
  ScriptedHttpServer server({reply});

  const Received result = Exchange(server.HostText());

  EXPECT_TRUE(result.whole);
  EXPECT_EQ(result.text.size(), body.size());
  EXPECT_TRUE(result.text == Widen(body));
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(ServerExchangeTest, EmptyBodyGivesEmptyTextAndStillStoresTheIdentifier) {
  test::SetStoredSessionIdentifier(u"old");
  ScriptedHttpServer server({Reply("HTTP/1.0 200 OK", {"sessionId: new."})});

  const Received result = Exchange(server.HostText());

  EXPECT_TRUE(result.whole);
  EXPECT_EQ(result.text, u"");
  EXPECT_TRUE(boxes_.shown().empty());
  EXPECT_EQ(test::StoredSessionIdentifier(), std::u16string(u"new"));
}

TEST_F(ServerExchangeTest, ConvertsTheUpperHalfOfTheCodePage) {
  std::string body;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    body += static_cast<char>(byte);
  }
  ScriptedHttpServer server({test::UpdateServerReply(body)});

  const Received result = Exchange(server.HostText());

  EXPECT_TRUE(result.whole);
  ASSERT_EQ(result.text.size(), 128u);
  const std::u16string_view text = result.text;
  EXPECT_EQ(text[0x80 - 0x80], u'\u20ac');
  EXPECT_EQ(text[0x85 - 0x80], u'\u2026');
  EXPECT_EQ(text[0x8A - 0x80], u'\u0160');
  EXPECT_EQ(text[0x99 - 0x80], u'\u2122');
  EXPECT_EQ(text[0x9F - 0x80], u'\u0178');
  for (char16_t unit = 0xA0; unit <= 0xFF; ++unit) {
    EXPECT_EQ(text[unit - 0x80], unit);
  }
}

// A server that tries to smuggle a header line into the next request through its identifier.
struct InjectionCase {
  const char* name;
  std::string sessionLines;
};

class IdentifierInjectionTest : public ServerExchangeTest,
                                public ::testing::WithParamInterface<InjectionCase> {};

TEST_P(IdentifierInjectionTest, NoLineBreakReachesTheNextRequest) {
  test::SetStoredSessionIdentifier(u"old");
  ScriptedHttpServer first(
      {ScriptedReply().Send("HTTP/1.0 200 OK\r\n" + GetParam().sessionLines + "\r\n\r\ndata.")});
  Exchange(first.HostText());
  EXPECT_EQ(test::StoredSessionIdentifier(), std::u16string());

  ScriptedHttpServer second({test::UpdateServerReply("")});
  Exchange(second.HostText());
  const std::vector<test::ReceivedRequest> requests = second.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const test::RequestHead head = test::ParseRequestHead(requests[0].head);
  EXPECT_FALSE(test::HasHeaderStartingWith(head, "Cookie:"));
  EXPECT_FALSE(test::HasHeaderStartingWith(head, "X-Injected"));
  EXPECT_TRUE(boxes_.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, IdentifierInjectionTest,
                         ::testing::Values(InjectionCase{"no_dot", "sessionId: abc"},
                                           InjectionCase{"dot_on_the_next_line",
                                                         "sessionId: abc\r\nX-Injected: 1."},
                                           InjectionCase{"dot_after_a_bare_line_feed",
                                                         "sessionId: abc\nX-Injected: 1."}),
                         RowName<InjectionCase>);

}  // namespace
}  // namespace pelmorand
