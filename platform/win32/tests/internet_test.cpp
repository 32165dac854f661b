// The internet service against WinINet (under Wine in the test build) and a loopback server.
#include "platform/internet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "tests/support/closed_port.h"
#include "tests/support/scripted_http_server.h"

namespace platform {
namespace {

using pelmorand::test::ClosedPort;
using pelmorand::test::HttpResponse;
using pelmorand::test::OkReply;
using pelmorand::test::ScriptedHttpServer;
using pelmorand::test::ScriptedReply;
using namespace std::chrono_literals;

constexpr uint32_t kExchangeFlags =
    internet::kFlagReload | internet::kFlagNoCacheWrite | internet::kFlagNoAutoRedirect;
constexpr char16_t kFormHeader[] = u"Content-Type: application/x-www-form-urlencoded\r\n";

std::u16string Wide(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

std::string Narrow(std::u16string_view text) {
  return std::string(text.begin(), text.end());
}

// The handles of one exchange as the updater opens them, each closed once at the end.
class Exchange {
 public:
  explicit Exchange(const std::u16string& host, const std::u16string& path = u"/upd/upd.php") {
    session_ = OpenInternetSession(u"Pelmorand", internet::kOpenTypeDirect, nullptr, nullptr, 0);
    connection_ = ConnectToServer(session_, host.c_str(), internet::kInvalidPortNumber, nullptr,
                                  nullptr, internet::kServiceHttp, 0, 0);
    const char16_t* accept[] = {u"*/*", nullptr};
    request_ = OpenHttpRequest(connection_, u"POST", path.c_str(), u"HTTP/1.0", nullptr, accept,
                               kExchangeFlags, 0);
  }
  ~Exchange() {
    for (InternetHandle handle : {request_, connection_, session_}) {
      if (handle != nullptr) {
        EXPECT_TRUE(CloseInternetHandle(handle));
      }
    }
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  InternetHandle Request() const { return request_; }

  bool Send(std::string_view body, const char16_t* headers = kFormHeader) {
    EXPECT_NE(request_, nullptr);
    AddHttpRequestHeaders(request_, headers, -1, internet::kAddHeaderIfNew);
    return SendHttpRequest(request_, nullptr, 0, body.data(), static_cast<uint32_t>(body.size()));
  }

  // The text of a query level, through the size query then the query with that room.
  std::u16string Query(uint32_t level) const {
    uint32_t size = 0;
    EXPECT_FALSE(QueryHttpInfo(request_, level, nullptr, &size, nullptr));
    EXPECT_EQ(LastError(), error_code::kInsufficientBuffer);
    std::u16string text(size / 2, u'\0');
    EXPECT_TRUE(QueryHttpInfo(request_, level, text.data(), &size, nullptr));
    text.resize(size / 2);
    return text;
  }

  // Reads the body in pieces of `piece` bytes until its end or a failure, whose number lands in
  // `failure` (0 at a clean end).
  std::string ReadBody(uint32_t piece, uint32_t* failure) const {
    std::string body;
    std::vector<char> buffer(piece);
    *failure = 0;
    while (true) {
      uint32_t got = 0;
      if (!ReadHttpResponse(request_, buffer.data(), piece, &got)) {
        *failure = LastError();
        return body;
      }
      EXPECT_LE(got, piece);
      if (got == 0) {
        return body;
      }
      body.append(buffer.data(), got);
    }
  }

 private:
  InternetHandle session_ = nullptr;
  InternetHandle connection_ = nullptr;
  InternetHandle request_ = nullptr;
};

class InternetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _putenv_s("PELMORAND_HTTP_CONNECT_TIMEOUT_MS", "5000");
    _putenv_s("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", "5000");
    _putenv_s("PELMORAND_HTTP_PROGRESS_FLOOR_BYTES", "");
    _putenv_s("PELMORAND_HTTP_PROGRESS_WINDOW_MS", "");
  }
};

std::string PatternedBytes(size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 12345;
  for (char& byte : bytes) {
    state = state * 1103515245 + 12345;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

TEST_F(InternetTest, SendsExactlyTheRequestItWasGiven) {
  ScriptedHttpServer server({OkReply("fine")});
  Exchange exchange(server.HostText());
  const std::string body = "appver=0.9b&name=J%F6rg&city=-1";
  ASSERT_TRUE(exchange.Send(body,
                            u"Content-Type: application/x-www-form-urlencoded\r\n"
                            u"Cookie: JSESSIONID=AB12.x\r\n"))
      << LastError();
  uint32_t failure = 0;
  EXPECT_EQ(exchange.ReadBody(256000, &failure), "fine");
  EXPECT_EQ(failure, 0u);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // WinINet's own order and its cache header, as Wine writes them.
  EXPECT_EQ(requests[0].head,
            "POST /upd/upd.php HTTP/1.0\r\n"
            "Accept: */*\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\n"
            "Cookie: JSESSIONID=AB12.x\r\n"
            "Host: 127.0.0.1:" +
                std::to_string(server.Port()) +
                "\r\n"
                "Content-Length: " +
                std::to_string(body.size()) +
                "\r\n"
                "User-Agent: Pelmorand\r\n"
                "Cache-Control: no-cache\r\n"
                "\r\n");
  EXPECT_EQ(requests[0].body, body);
}

TEST_F(InternetTest, AddsAHeaderOnlyOnceWhenAskedToAddItIfNew) {
  ScriptedHttpServer server({OkReply("")});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(
      AddHttpRequestHeaders(exchange.Request(), kFormHeader, -1, internet::kAddHeaderIfNew));
  // Windows answers 12155 here, Wine 12153; the program does not look at the number.
  EXPECT_FALSE(AddHttpRequestHeaders(exchange.Request(), u"content-type: text/plain\r\n", -1,
                                     internet::kAddHeaderIfNew));
  EXPECT_NE(LastError(), 0u);
  ASSERT_TRUE(SendHttpRequest(exchange.Request(), u"X-Added: 1\r\n", 0xFFFFFFFF, nullptr, 0));
  const std::string head = server.Requests().at(0).head;
  EXPECT_NE(head.find("\r\nX-Added: 1\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  EXPECT_EQ(head.find("text/plain"), std::string::npos);
}

TEST_F(InternetTest, ReachesThePortTheServerNameEndsInOrElseTheOneGiven) {
  ScriptedHttpServer named({OkReply("by name")});
  ScriptedHttpServer argument({OkReply("by argument")});
  {
    Exchange exchange(named.HostText());
    ASSERT_TRUE(exchange.Send(""));
  }
  InternetHandle session =
      OpenInternetSession(u"Pelmorand", internet::kOpenTypeDirect, nullptr, nullptr, 0);
  InternetHandle connection = ConnectToServer(session, u"127.0.0.1", argument.Port(), nullptr,
                                              nullptr, internet::kServiceHttp, 0, 0);
  InternetHandle request =
      OpenHttpRequest(connection, u"POST", u"/", u"HTTP/1.0", nullptr, nullptr, 0, 0);
  ASSERT_TRUE(SendHttpRequest(request, nullptr, 0, nullptr, 0));
  for (InternetHandle handle : {request, connection, session}) {
    EXPECT_TRUE(CloseInternetHandle(handle));
  }
  EXPECT_EQ(named.Requests().size(), 1u);
  EXPECT_EQ(argument.Requests().size(), 1u);
}

struct HeaderCase {
  const char* name;
  std::string answer;
  std::string rawHeaders;
  std::u16string status;
};

class RawHeadersTest : public InternetTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(RawHeadersTest, GivesTheStatusAndTheFinalHeaderBlockLineByLineWithCrLf) {
  ScriptedHttpServer server({ScriptedReply().Send(GetParam().answer)});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(exchange.Send("a=1"));
  EXPECT_EQ(exchange.Query(internet::kQueryStatusCode), GetParam().status);
  EXPECT_EQ(exchange.Query(internet::kQueryRawHeadersCrlf), Wide(GetParam().rawHeaders));
  uint32_t failure = 0;
  EXPECT_EQ(exchange.ReadBody(100, &failure), "body");
  EXPECT_EQ(failure, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RawHeadersTest,
    ::testing::Values(HeaderCase{"Plain",
                                 "HTTP/1.1 200 OK\r\nsessionId: 4F2A.\r\nServerMSG: 1000C\r\n"
                                 "Content-Length: 4\r\n\r\nbody",
                                 "HTTP/1.1 200 OK\r\nsessionId: 4F2A.\r\nServerMSG: 1000C\r\n"
                                 "Content-Length: 4\r\n\r\n",
                                 u"200"},
                      HeaderCase{"LinesWithoutCr", "HTTP/1.0 500 Oops\nServerMSG: 1007C\n\nbody",
                                 "HTTP/1.0 500 Oops\r\nServerMSG: 1007C\r\n\r\n", u"500"},
                      HeaderCase{"InterimAnswersDropped",
                                 "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n"
                                 "HTTP/1.1 302 Found\r\nLocation: 127.0.0.1:1\r\n\r\nbody",
                                 "HTTP/1.1 302 Found\r\nLocation: 127.0.0.1:1\r\n\r\n", u"302"}),
    [](const auto& tested) { return tested.param.name; });

struct ContentLengthCase {
  const char* name;
  std::vector<std::string> headerLines;
  std::optional<std::u16string> length;
};

class ContentLengthTest : public InternetTest,
                          public ::testing::WithParamInterface<ContentLengthCase> {};

TEST_P(ContentLengthTest, GivesTheTextOfTheContentLengthHeader) {
  ScriptedHttpServer server(
      {ScriptedReply().Send(HttpResponse("HTTP/1.0 200 OK", GetParam().headerLines, "body"))});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(exchange.Send(""));
  if (GetParam().length) {
    EXPECT_EQ(exchange.Query(internet::kQueryContentLength), *GetParam().length);
  } else {
    char16_t room[32] = {};
    uint32_t size = sizeof room;
    EXPECT_FALSE(
        QueryHttpInfo(exchange.Request(), internet::kQueryContentLength, room, &size, nullptr));
    EXPECT_EQ(LastError(), error_code::kHttpHeaderNotFound);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ContentLengthTest,
    ::testing::Values(
        ContentLengthCase{"Plain", {"Content-Length: 4"}, u"4"},
        ContentLengthCase{"AnyCaseAndBlanks", {"X-A: 1", "content-LENGTH: \t 4 \t"}, u"4"},
        ContentLengthCase{"NoLength", {"X-Content-Length: 4", "Length: 4"}, std::nullopt},
        ContentLengthCase{"NameInAValueOnly", {"X-Note: Content-Length: 4"}, std::nullopt}),
    [](const auto& tested) { return tested.param.name; });

TEST_F(InternetTest, QueryReportsTheRoomItNeedsAndRefusesTooLittle) {
  ScriptedHttpServer server({OkReply("")});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(exchange.Send(""));
  const std::u16string expected = u"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
  const auto needed = static_cast<uint32_t>((expected.size() + 1) * 2);

  uint32_t size = 0;
  EXPECT_FALSE(
      QueryHttpInfo(exchange.Request(), internet::kQueryRawHeadersCrlf, nullptr, &size, nullptr));
  EXPECT_EQ(LastError(), error_code::kInsufficientBuffer);
  EXPECT_EQ(size, needed);

  std::u16string room(expected.size() + 1, u'#');
  size = needed - 2;
  EXPECT_FALSE(QueryHttpInfo(exchange.Request(), internet::kQueryRawHeadersCrlf, room.data(), &size,
                             nullptr));
  EXPECT_EQ(LastError(), error_code::kInsufficientBuffer);
  EXPECT_EQ(size, needed);
  EXPECT_EQ(room, std::u16string(expected.size() + 1, u'#'));

  ASSERT_TRUE(QueryHttpInfo(exchange.Request(), internet::kQueryRawHeadersCrlf, room.data(), &size,
                            nullptr));
  EXPECT_EQ(size, needed - 2);
  EXPECT_EQ(room, expected + u'\0');
}

TEST_F(InternetTest, ReadsALargeBodyInPiecesWholeAndInOrder) {
  const std::string body = PatternedBytes(3 * 1024 * 1024 + 77);
  ScriptedReply reply;
  reply.Send(HttpResponse("HTTP/1.0 200 OK", {"Content-Length: " + std::to_string(body.size())},
                          body.substr(0, 1000)));
  for (size_t at = 1000; at < body.size(); at += 1024 * 1024) {
    reply.Send(body.substr(at, 1024 * 1024));
  }
  ScriptedHttpServer server({reply});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(exchange.Send("x=1"));
  uint32_t failure = 0;
  const std::string received = exchange.ReadBody(256000, &failure);
  EXPECT_EQ(failure, 0u);
  EXPECT_TRUE(received == body) << "received " << received.size() << " of " << body.size();
}

TEST_F(InternetTest, BodyEndingWithTheConnectionIsReadWhole) {
  const std::string body = PatternedBytes(300000);
  ScriptedHttpServer server({ScriptedReply().Send("HTTP/1.0 200 OK\r\n\r\n" + body)});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(exchange.Send(""));
  uint32_t failure = 0;
  EXPECT_TRUE(exchange.ReadBody(4096, &failure) == body);
  EXPECT_EQ(failure, 0u);
}

TEST_F(InternetTest, EmptyBodyEndsAtTheFirstRead) {
  ScriptedHttpServer server({OkReply("")});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(exchange.Send("a=1"));
  char byte = 0;
  uint32_t got = 99;
  ASSERT_TRUE(ReadHttpResponse(exchange.Request(), &byte, 1, &got));
  EXPECT_EQ(got, 0u);
  ASSERT_TRUE(ReadHttpResponse(exchange.Request(), &byte, 1, &got));
  EXPECT_EQ(got, 0u);
}

// WinINet itself ends such a body as if it were whole.
TEST_F(InternetTest, BodyShortOfItsContentLengthFailsTheReadWithConnectionAborted) {
  ScriptedHttpServer server({ScriptedReply().Send(
      HttpResponse("HTTP/1.0 200 OK", {"Content-Length: 1000"}, "0123456789"))});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(exchange.Send("a=1"));
  uint32_t failure = 0;
  EXPECT_EQ(exchange.ReadBody(256000, &failure), "0123456789");
  EXPECT_EQ(failure, error_code::kInternetConnectionAborted);
  uint32_t got = 99;
  char byte = 0;
  EXPECT_FALSE(ReadHttpResponse(exchange.Request(), &byte, 1, &got));
  EXPECT_EQ(LastError(), error_code::kInternetConnectionAborted);
  EXPECT_EQ(got, 0u);
}

TEST_F(InternetTest, StatusWithoutABodyIsNotShortOfItsContentLength) {
  ScriptedHttpServer server({ScriptedReply().Send(
      HttpResponse("HTTP/1.0 304 Not Modified", {"Content-Length: 1000"}, ""))});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(exchange.Send("a=1"));
  uint32_t failure = 0;
  EXPECT_EQ(exchange.ReadBody(256000, &failure), "");
  EXPECT_EQ(failure, 0u);
}

TEST_F(InternetTest, RefusedConnectionFailsTheSendWithCannotConnect) {
  ClosedPort closed;
  Exchange exchange(closed.HostText());
  EXPECT_FALSE(exchange.Send("a=1"));
  EXPECT_EQ(LastError(), error_code::kInternetCannotConnect);
}

enum class FailingStep { kSend, kRead };

struct FaultCase {
  const char* name;
  ScriptedReply reply;
  FailingStep step;
  uint32_t error;
  // Where the fault may reach WinINet in either of two ways.
  uint32_t otherError = 0;
};

class ServerFaultTest : public InternetTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    InternetTest::SetUp();
    _putenv_s("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", "1000");
  }
};

TEST_P(ServerFaultTest, FailsTheStepThatMeetsTheFaultWithItsNumber) {
  ScriptedHttpServer server({GetParam().reply});
  Exchange exchange(server.HostText());
  const auto start = std::chrono::steady_clock::now();
  const bool sent = exchange.Send("a=1");
  if (GetParam().step == FailingStep::kSend) {
    EXPECT_FALSE(sent);
    EXPECT_EQ(LastError(), GetParam().error);
    uint32_t size = 0;
    EXPECT_FALSE(
        QueryHttpInfo(exchange.Request(), internet::kQueryStatusCode, nullptr, &size, nullptr));
    EXPECT_EQ(LastError(), error_code::kInternetIncorrectHandleState);
  } else {
    ASSERT_TRUE(sent);
    uint32_t failure = 0;
    const std::string body = exchange.ReadBody(256000, &failure);
    EXPECT_TRUE(failure == GetParam().error || failure == GetParam().otherError) << failure;
    EXPECT_LT(body.size(), 1000u);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 8s) << "the time-out came from the setting";
}

const std::string kHeadOf1000 = "HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, ServerFaultTest,
    ::testing::Values(
        // Wine reports a receive time-out before any answer as an aborted connection.
        FaultCase{"StallBeforeStatusLine", ScriptedReply().Stall(10s), FailingStep::kSend,
                  error_code::kInternetConnectionAborted},
        FaultCase{"StallInBody", ScriptedReply().Send(kHeadOf1000 + "0123456789").Stall(10s),
                  FailingStep::kRead, error_code::kInternetTimeout},
        // The reset comes as a reset, or as the end of a body short of its length.
        FaultCase{"ResetInBody", ScriptedReply().Send(kHeadOf1000 + "0123456789").Reset(),
                  FailingStep::kRead, error_code::kInternetConnectionReset,
                  error_code::kInternetConnectionAborted}),
    [](const auto& tested) { return tested.param.name; });

// A peer that is never silent for as long as the receive time-out, yet brings fewer bytes than the
// progress floor in a window: its transfer ends as a time-out, in the headers as in the body.
// WinINet shows no byte before the headers are whole, so there the request and its headers are
// given the connect time-out and one window.
class ProgressFloorTest : public ServerFaultTest {
 protected:
  void SetUp() override {
    ServerFaultTest::SetUp();
    _putenv_s("PELMORAND_HTTP_CONNECT_TIMEOUT_MS", "1000");
    _putenv_s("PELMORAND_HTTP_PROGRESS_FLOOR_BYTES", "1024");
    _putenv_s("PELMORAND_HTTP_PROGRESS_WINDOW_MS", "1500");
  }
};

// Far longer than a window, each byte well within the receive time-out.
const std::string kEndlessDrip(300, 'd');
constexpr auto kDripGap = 100ms;

// Complete header lines enough for an endless drip.
std::string ShortHeaderLines() {
  std::string lines;
  while (lines.size() < kEndlessDrip.size()) {
    lines += "X: 1\r\n";
  }
  return lines;
}

TEST_P(ProgressFloorTest, EndsATransferBelowTheFloorAsATimeout) {
  ScriptedHttpServer server({GetParam().reply});
  Exchange exchange(server.HostText());
  const bool sent = exchange.Send("a=1");
  const uint32_t sendFailure = LastError();
  if (GetParam().step == FailingStep::kSend) {
    EXPECT_FALSE(sent);
    EXPECT_EQ(sendFailure, GetParam().error);
    uint32_t size = 0;
    EXPECT_FALSE(
        QueryHttpInfo(exchange.Request(), internet::kQueryStatusCode, nullptr, &size, nullptr));
    EXPECT_EQ(LastError(), error_code::kInternetIncorrectHandleState);
    return;
  }
  ASSERT_TRUE(sent) << sendFailure;
  uint32_t failure = 0;
  const std::string body = exchange.ReadBody(256000, &failure);
  EXPECT_EQ(failure, GetParam().error);
  EXPECT_LT(body.size(), kEndlessDrip.size());
}

INSTANTIATE_TEST_SUITE_P(
    Trickles, ProgressFloorTest,
    ::testing::Values(
        FaultCase{"StatusLineTrickled",
                  ScriptedReply()
                      .Trickle("HTTP/1.0 200 OK\r\n", kDripGap)
                      .Trickle(kEndlessDrip, kDripGap),
                  FailingStep::kSend, error_code::kInternetTimeout},
        FaultCase{
            "HeaderLineTrickled",
            ScriptedReply().Send("HTTP/1.0 200 OK\r\nX-Drip: ").Trickle(kEndlessDrip, kDripGap),
            FailingStep::kSend, error_code::kInternetTimeout},
        FaultCase{"ShortHeaderLinesTrickled",
                  ScriptedReply().Send("HTTP/1.0 200 OK\r\n").Trickle(ShortHeaderLines(), kDripGap),
                  FailingStep::kSend, error_code::kInternetTimeout},
        FaultCase{"BodyTrickled", ScriptedReply().Send(kHeadOf1000).Trickle(kEndlessDrip, kDripGap),
                  FailingStep::kRead, error_code::kInternetTimeout},
        FaultCase{"UnlengthedBodyTrickled",
                  ScriptedReply().Send("HTTP/1.0 200 OK\r\n\r\n").Trickle(kEndlessDrip, kDripGap),
                  FailingStep::kRead, error_code::kInternetTimeout}),
    [](const auto& tested) { return tested.param.name; });

// A slow link doing real work stays above the floor in every window, however long it takes.
TEST_F(ProgressFloorTest, BodyAboveTheFloorIsReadWhole) {
  const std::string body = PatternedBytes(6 * 1024);
  ScriptedReply reply;
  reply.Send("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
  for (size_t at = 0; at < body.size(); at += 512) {
    reply.Stall(250ms).Send(body.substr(at, 512));
  }
  ScriptedHttpServer server({reply});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(exchange.Send("a=1")) << LastError();
  uint32_t failure = 0;
  EXPECT_TRUE(exchange.ReadBody(256000, &failure) == body);
  EXPECT_EQ(failure, 0u);
}

struct LongerBodyCase {
  const char* name;
  ScriptedReply reply;
  uint32_t piece;
};

class LongerBodyTest : public InternetTest, public ::testing::WithParamInterface<LongerBodyCase> {};

// What comes after the declared length is not part of the answer, whether or not the peer then
// closes, and however the reads fall; WinINet itself would hand it out.
TEST_P(LongerBodyTest, ReadsNoFurtherThanTheContentLength) {
  ScriptedHttpServer server({GetParam().reply});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(exchange.Send("a=1"));
  uint32_t failure = 0;
  EXPECT_EQ(exchange.ReadBody(GetParam().piece, &failure), "0123456789");
  EXPECT_EQ(failure, 0u);
}

const std::string kTenDeclaredThousandSent =
    HttpResponse("HTTP/1.0 200 OK", {"Content-Length: 10"}, "0123456789" + std::string(990, 'x'));

INSTANTIATE_TEST_SUITE_P(
    Answers, LongerBodyTest,
    ::testing::Values(
        LongerBodyCase{"ThenClosed", ScriptedReply().Send(kTenDeclaredThousandSent), 256000},
        LongerBodyCase{"ThenHeldOpen", ScriptedReply().Send(kTenDeclaredThousandSent).Stall(10s),
                       256000},
        LongerBodyCase{"ReadInSmallPieces", ScriptedReply().Send(kTenDeclaredThousandSent), 3}),
    [](const auto& tested) { return tested.param.name; });

TEST_F(InternetTest, HostThatCouldChangeTheUrlIsRefusedAtConnect) {
  InternetHandle session =
      OpenInternetSession(u"Pelmorand", internet::kOpenTypeDirect, nullptr, nullptr, 0);
  ASSERT_NE(session, nullptr);
  for (const char16_t* host :
       {u"evil.example@127.0.0.1", u"127.0.0.1/other", u"127.0.0.1?q=1", u"127.0.0.1#f",
        u"127.0.0.1 ", u"127.0.0.1\r\nX-Injected: 1", u"user:pw@127.0.0.1", u"127.0.0.1:0",
        u"127.0.0.1:65536", u"127.0.0.1:", u"127.0.0.1:80:81", u"", u":80"}) {
    SCOPED_TRACE(Narrow(host));
    EXPECT_EQ(ConnectToServer(session, host, internet::kInvalidPortNumber, nullptr, nullptr,
                              internet::kServiceHttp, 0, 0),
              nullptr);
    EXPECT_EQ(LastError(), error_code::kInternetInvalidUrl);
  }
  EXPECT_TRUE(CloseInternetHandle(session));
}

TEST_F(InternetTest, PathThatCouldChangeTheUrlIsRefusedAtOpenRequest) {
  ScriptedHttpServer server({});
  InternetHandle session =
      OpenInternetSession(u"Pelmorand", internet::kOpenTypeDirect, nullptr, nullptr, 0);
  InternetHandle connection = ConnectToServer(session, server.HostText().c_str(), 0, nullptr,
                                              nullptr, internet::kServiceHttp, 0, 0);
  ASSERT_NE(connection, nullptr);
  for (const char16_t* path :
       {u"/upd.php?admin=1", u"/upd.php#part", u"/upd php", u"/upd.php HTTP/1.1\r\nHost: x",
        u"/upd\r\nX-Injected: 1", u"/upd\u0100.php"}) {
    SCOPED_TRACE(Narrow(path));
    EXPECT_EQ(OpenHttpRequest(connection, u"POST", path, u"HTTP/1.0", nullptr, nullptr, 0, 0),
              nullptr);
    EXPECT_EQ(LastError(), error_code::kInternetInvalidUrl);
  }
  EXPECT_TRUE(CloseInternetHandle(connection));
  EXPECT_TRUE(CloseInternetHandle(session));
}

// WinINet takes out the dot segments; what is left still goes to this server as a path.
TEST_F(InternetTest, PathThatLooksLikeAnotherHostStaysAPath) {
  ScriptedHttpServer server({OkReply("")});
  Exchange exchange(server.HostText(), u"//evil.example:81/x/../upd.php");
  ASSERT_TRUE(exchange.Send(""));
  EXPECT_EQ(server.Requests().at(0).head.substr(0, 41),
            "POST //evil.example:81/upd.php HTTP/1.0\r\n");
}

TEST_F(InternetTest, HeaderBlockCannotSmuggleALineBreak) {
  ScriptedHttpServer server({});
  Exchange exchange(server.HostText());
  for (const char16_t* block : {u"Cookie: JSESSIONID=a\nX-Injected: 1\r\n",
                                u"Cookie: JSESSIONID=a\rX-Injected: 1\r\n", u"NoColon\r\n"}) {
    EXPECT_FALSE(AddHttpRequestHeaders(exchange.Request(), block, -1, internet::kAddHeaderIfNew));
    EXPECT_EQ(LastError(), error_code::kInvalidParameter);
  }
}

TEST_F(InternetTest, ResponseIsAnsweredOnlyAfterTheSendAndHandlesCloseOnce) {
  ScriptedHttpServer server({OkReply("here")});
  InternetHandle session =
      OpenInternetSession(u"Pelmorand", internet::kOpenTypeDirect, nullptr, nullptr, 0);
  InternetHandle connection = ConnectToServer(session, server.HostText().c_str(), 0, nullptr,
                                              nullptr, internet::kServiceHttp, 0, 0);
  InternetHandle request =
      OpenHttpRequest(connection, u"POST", u"/", u"HTTP/1.0", nullptr, nullptr, 0, 0);
  ASSERT_NE(request, nullptr);

  EXPECT_EQ(OpenHttpRequest(session, u"POST", u"/", u"HTTP/1.0", nullptr, nullptr, 0, 0), nullptr);
  EXPECT_EQ(LastError(), error_code::kInternetIncorrectHandleType);
  uint32_t got = 0;
  char byte = 0;
  uint32_t size = 0;
  EXPECT_FALSE(ReadHttpResponse(request, &byte, 1, &got));
  EXPECT_EQ(LastError(), error_code::kInternetIncorrectHandleState);
  EXPECT_FALSE(QueryHttpInfo(request, internet::kQueryStatusCode, nullptr, &size, nullptr));
  EXPECT_EQ(LastError(), error_code::kInternetIncorrectHandleState);

  ASSERT_TRUE(SendHttpRequest(request, nullptr, 0, nullptr, 0));
  EXPECT_FALSE(SendHttpRequest(request, nullptr, 0, nullptr, 0));
  EXPECT_EQ(LastError(), error_code::kInternetIncorrectHandleState);
  std::string body(32, '\0');
  ASSERT_TRUE(ReadHttpResponse(request, body.data(), 32, &got));
  EXPECT_EQ(body.substr(0, got), "here");

  for (InternetHandle handle : {request, connection, session}) {
    EXPECT_TRUE(CloseInternetHandle(handle));
  }
  for (InternetHandle closed : {request, connection, session, InternetHandle{}}) {
    EXPECT_FALSE(CloseInternetHandle(closed));
    EXPECT_EQ(LastError(), error_code::kInvalidHandle);
  }
}

}  // namespace
}  // namespace platform
