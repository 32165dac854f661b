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

  InternetHandle Connection() const { return connection_; }
  InternetHandle Request() const { return request_; }

  bool Send(std::string_view body, const char16_t* headers = kFormHeader) {
    EXPECT_NE(request_, nullptr);
    AddHttpRequestHeaders(request_, headers, -1, internet::kAddHeaderIfNew);
    return SendHttpRequest(request_, nullptr, 0, body.data(), static_cast<uint32_t>(body.size()));
  }

  // The raw headers or the status, through the size query then the query with that room.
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
  std::string ReadBody(uint32_t piece, uint32_t* failure, size_t* reads = nullptr) const {
    std::string body;
    std::vector<char> buffer(piece);
    *failure = 0;
    for (size_t count = 1;; ++count) {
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
      if (reads != nullptr) {
        *reads = count;
      }
    }
  }

 private:
  InternetHandle session_ = nullptr;
  InternetHandle connection_ = nullptr;
  InternetHandle request_ = nullptr;
};

class InternetTest : public testing::Test {
 protected:
  void SetUp() override {
    // A proxy named by the environment must never be used.
    setenv("http_proxy", "http://127.0.0.1:9", 1);
    setenv("PELMORAND_HTTP_CONNECT_TIMEOUT_MS", "5000", 1);
    setenv("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", "5000", 1);
    unsetenv("PELMORAND_HTTP_PROGRESS_FLOOR_BYTES");
    unsetenv("PELMORAND_HTTP_PROGRESS_WINDOW_MS");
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
                            u"Cookie: JSESSIONID=AB12.x\r\n"));
  uint32_t failure = 0;
  EXPECT_EQ(exchange.ReadBody(256000, &failure), "fine");
  EXPECT_EQ(failure, 0u);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].head,
            "POST /upd/upd.php HTTP/1.0\r\n"
            "Host: 127.0.0.1:" +
                std::to_string(server.Port()) +
                "\r\n"
                "User-Agent: Pelmorand\r\n"
                "Accept: */*\r\n"
                "Content-Type: application/x-www-form-urlencoded\r\n"
                "Cookie: JSESSIONID=AB12.x\r\n"
                "Content-Length: " +
                std::to_string(body.size()) +
                "\r\n"
                "\r\n");
  EXPECT_EQ(requests[0].body, body);
}

TEST_F(InternetTest, AddsHeadersAsGivenAndOnlyOnceWhenAskedToAddThemIfNew) {
  ScriptedHttpServer server({OkReply("")});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(
      AddHttpRequestHeaders(exchange.Request(), kFormHeader, -1, internet::kAddHeaderIfNew));
  EXPECT_FALSE(AddHttpRequestHeaders(exchange.Request(), u"content-type: text/plain\r\n", -1,
                                     internet::kAddHeaderIfNew));
  EXPECT_EQ(LastError(), error_code::kHttpHeaderAlreadyExists);
  ASSERT_TRUE(SendHttpRequest(exchange.Request(), u"X-Empty:\r\n", 0xFFFFFFFF, nullptr, 0));
  const std::string head = server.Requests().at(0).head;
  EXPECT_NE(head.find("\r\nX-Empty:\r\n"), std::string::npos);
  EXPECT_NE(head.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  EXPECT_EQ(head.find("text/plain"), std::string::npos);
  EXPECT_NE(head.find("Content-Length: 0\r\n"), std::string::npos);
}

TEST_F(InternetTest, ReachesThePortTheServerNameEndsIn) {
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

class RawHeadersTest : public InternetTest, public testing::WithParamInterface<HeaderCase> {};

TEST_P(RawHeadersTest, GivesTheFinalHeaderBlockLineByLineWithCrLf) {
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
    testing::Values(HeaderCase{"Plain",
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
                          public testing::WithParamInterface<ContentLengthCase> {};

TEST_P(ContentLengthTest, GivesTheTextOfTheFirstContentLengthHeader) {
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
    testing::Values(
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
  size_t reads = 0;
  const std::string received = exchange.ReadBody(256000, &failure, &reads);
  EXPECT_EQ(failure, 0u);
  EXPECT_GE(reads, body.size() / 256000);
  EXPECT_TRUE(received == body) << "received " << received.size() << " of " << body.size();
}

TEST_F(InternetTest, RequestClosedInTheMiddleOfALargeBodyLetsGo) {
  const std::string body = PatternedBytes(4 * 1024 * 1024);
  ScriptedHttpServer server({OkReply(body)});
  std::string piece(256000, '\0');
  {
    Exchange exchange(server.HostText());
    ASSERT_TRUE(exchange.Send(""));
    uint32_t got = 0;
    ASSERT_TRUE(ReadHttpResponse(exchange.Request(), piece.data(), 256000, &got));
    piece.resize(got);
  }
  EXPECT_EQ(piece, body.substr(0, piece.size()));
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

TEST_F(InternetTest, RefusedConnectionFailsTheSendWithCannotConnect) {
  ClosedPort closed;
  Exchange exchange(closed.HostText());
  EXPECT_FALSE(exchange.Send("a=1"));
  EXPECT_EQ(LastError(), error_code::kInternetCannotConnect);
}

TEST_F(InternetTest, UnknownHostFailsTheSendWithNameNotResolved) {
  Exchange exchange(u"no-such-host.invalid");
  EXPECT_FALSE(exchange.Send("a=1"));
  EXPECT_EQ(LastError(), error_code::kInternetNameNotResolved);
}

enum class FailingStep { kSend, kRead };

struct FaultCase {
  const char* name;
  ScriptedReply reply;
  FailingStep step;
  uint32_t error;
};

class ServerFaultTest : public InternetTest, public testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    InternetTest::SetUp();
    setenv("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", "1000", 1);
  }
};

TEST_P(ServerFaultTest, FailsTheStepThatMeetsTheFaultWithItsNumber) {
  ScriptedHttpServer server({GetParam().reply});
  Exchange exchange(server.HostText());
  const bool sent = exchange.Send("a=1");
  if (GetParam().step == FailingStep::kSend) {
    EXPECT_FALSE(sent);
    EXPECT_EQ(LastError(), GetParam().error);
    uint32_t size = 0;
    EXPECT_FALSE(
        QueryHttpInfo(exchange.Request(), internet::kQueryStatusCode, nullptr, &size, nullptr));
    EXPECT_EQ(LastError(), error_code::kInternetIncorrectHandleState);
    return;
  }
  ASSERT_TRUE(sent);
  uint32_t failure = 0;
  const std::string body = exchange.ReadBody(256000, &failure);
  EXPECT_EQ(failure, GetParam().error);
  EXPECT_LT(body.size(), 1000u);
  uint32_t got = 0;
  char byte = 0;
  EXPECT_FALSE(ReadHttpResponse(exchange.Request(), &byte, 1, &got));
  EXPECT_EQ(LastError(), GetParam().error);
}

const std::string kHeadOf1000 = "HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n";

std::string HugeHeaderBlock() {
  std::string block = "HTTP/1.0 200 OK\r\n";
  while (block.size() < 1024 * 1024) {
    block += "X-Filler: " + std::string(100, 'f') + "\r\n";
  }
  return block + "\r\nbody";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ServerFaultTest,
    testing::Values(
        FaultCase{"ClosedBeforeStatusLine", ScriptedReply(), FailingStep::kSend,
                  error_code::kHttpInvalidServerResponse},
        FaultCase{"ResetBeforeStatusLine", ScriptedReply().Reset(), FailingStep::kSend,
                  error_code::kInternetConnectionReset},
        FaultCase{"ResetInHeaders", ScriptedReply().Send("HTTP/1.0 200 OK\r\nX-A").Reset(),
                  FailingStep::kSend, error_code::kInternetConnectionReset},
        FaultCase{"MalformedStatusLine", ScriptedReply().Send("HTTQ/1.0 200 OK\r\n\r\nbody"),
                  FailingStep::kSend, error_code::kHttpInvalidServerResponse},
        FaultCase{"StatusWithoutNumber", ScriptedReply().Send("HTTP/1.0 OK\r\n\r\nbody"),
                  FailingStep::kSend, error_code::kHttpInvalidServerResponse},
        FaultCase{"HugeHeaderBlock", ScriptedReply().Send(HugeHeaderBlock()), FailingStep::kSend,
                  error_code::kHttpInvalidServerResponse},
        FaultCase{"HugeHeaderLine",
                  ScriptedReply().Send("HTTP/1.0 200 OK\r\nX-Long: " +
                                       std::string(200 * 1024, 'x') + "\r\n\r\nbody"),
                  FailingStep::kSend, error_code::kHttpInvalidServerResponse},
        FaultCase{"StallBeforeStatusLine", ScriptedReply().Stall(10s), FailingStep::kSend,
                  error_code::kInternetTimeout},
        FaultCase{"StallInHeaders", ScriptedReply().Send("HTTP/1.0 200 OK\r\n").Stall(10s),
                  FailingStep::kSend, error_code::kInternetTimeout},
        FaultCase{"StallInAHeaderLine", ScriptedReply().Send("HTTP/1.0 200 OK\r\nX-Sl").Stall(10s),
                  FailingStep::kSend, error_code::kInternetTimeout},
        FaultCase{"ResetInBody", ScriptedReply().Send(kHeadOf1000 + "0123456789").Reset(),
                  FailingStep::kRead, error_code::kInternetConnectionReset},
        FaultCase{"ClosedInBody", ScriptedReply().Send(kHeadOf1000 + "0123456789"),
                  FailingStep::kRead, error_code::kInternetConnectionAborted},
        FaultCase{"StallInBody", ScriptedReply().Send(kHeadOf1000 + "0123456789").Stall(10s),
                  FailingStep::kRead, error_code::kInternetTimeout}),
    [](const auto& tested) { return tested.param.name; });

// The receive time-out is for silence: a header line that arrives a byte at a time, for far longer
// than the time-out but never pausing that long, is waited for.
TEST_F(ServerFaultTest, HeaderBytesTrickledFasterThanTheTimeoutAreWaitedFor) {
  const std::string line = "X-Slow: abcdefghijklmn\r\n";
  ScriptedReply reply;
  reply.Send("HTTP/1.0 200 OK\r\n");
  for (const char byte : line) {
    reply.Stall(200ms).Send(std::string(1, byte));
  }
  reply.Send("Content-Length: 4\r\n\r\nbody");
  ScriptedHttpServer server({reply});
  Exchange exchange(server.HostText());

  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(exchange.Send("a=1")) << LastError();
  ASSERT_GT(std::chrono::steady_clock::now() - start, 3s) << "the trickle outlasts the time-out";
  EXPECT_EQ(exchange.Query(internet::kQueryRawHeadersCrlf),
            u"HTTP/1.0 200 OK\r\nX-Slow: abcdefghijklmn\r\nContent-Length: 4\r\n\r\n");
  uint32_t failure = 0;
  EXPECT_EQ(exchange.ReadBody(256000, &failure), "body");
  EXPECT_EQ(failure, 0u);
}

// A peer that is never silent for as long as the receive time-out, yet brings fewer bytes than the
// progress floor in a window: its transfer ends as a time-out, in the headers as in the body.
class ProgressFloorTest : public ServerFaultTest {
 protected:
  void SetUp() override {
    ServerFaultTest::SetUp();
    setenv("PELMORAND_HTTP_PROGRESS_FLOOR_BYTES", "1024", 1);
    setenv("PELMORAND_HTTP_PROGRESS_WINDOW_MS", "1500", 1);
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
  if (GetParam().step == FailingStep::kSend) {
    EXPECT_FALSE(sent);
    EXPECT_EQ(LastError(), GetParam().error);
    return;
  }
  ASSERT_TRUE(sent) << LastError();
  uint32_t failure = 0;
  const std::string body = exchange.ReadBody(256000, &failure);
  EXPECT_EQ(failure, GetParam().error);
  EXPECT_LT(body.size(), kEndlessDrip.size());
}

INSTANTIATE_TEST_SUITE_P(
    Trickles, ProgressFloorTest,
    testing::Values(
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

class LongerBodyTest : public InternetTest, public testing::WithParamInterface<LongerBodyCase> {};

// What comes after the declared length is not part of the answer, whether or not the peer then
// closes, and however the reads fall.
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
    testing::Values(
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
        u"127.0.0.1:65536", u"127.0.0.1:", u"127.0.0.1:80:81", u""}) {
    SCOPED_TRACE(std::string(host, host + std::u16string_view(host).size()));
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
  for (const char16_t* path : {u"/upd.php?admin=1", u"/upd.php#part", u"/upd php",
                               u"/upd.php HTTP/1.1\r\nHost: x", u"/upd\r\nX-Injected: 1"}) {
    SCOPED_TRACE(std::string(path, path + std::u16string_view(path).size()));
    EXPECT_EQ(OpenHttpRequest(connection, u"POST", path, u"HTTP/1.0", nullptr, nullptr, 0, 0),
              nullptr);
    EXPECT_EQ(LastError(), error_code::kInternetInvalidUrl);
  }
  EXPECT_TRUE(CloseInternetHandle(connection));
  EXPECT_TRUE(CloseInternetHandle(session));
}

TEST_F(InternetTest, PathThatLooksLikeAnotherHostStaysAPath) {
  ScriptedHttpServer server({OkReply("")});
  Exchange exchange(server.HostText(), u"//evil.example:81/x/../upd.php");
  ASSERT_TRUE(exchange.Send(""));
  EXPECT_EQ(server.Requests().at(0).head.substr(0, 45),
            "POST //evil.example:81/x/../upd.php HTTP/1.0\r");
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

TEST_F(InternetTest, EachHandleClosesOnceAndOnlyServesItsOwnKind) {
  ScriptedHttpServer server({OkReply("still here")});
  InternetHandle session =
      OpenInternetSession(u"Pelmorand", internet::kOpenTypeDirect, nullptr, nullptr, 0);
  InternetHandle connection = ConnectToServer(session, server.HostText().c_str(), 0, nullptr,
                                              nullptr, internet::kServiceHttp, 0, 0);
  InternetHandle request =
      OpenHttpRequest(connection, u"POST", u"/", u"HTTP/1.0", nullptr, nullptr, 0, 0);
  ASSERT_NE(request, nullptr);

  EXPECT_EQ(OpenHttpRequest(session, u"POST", u"/", u"HTTP/1.0", nullptr, nullptr, 0, 0), nullptr);
  EXPECT_EQ(LastError(), error_code::kInternetIncorrectHandleType);
  EXPECT_EQ(
      ConnectToServer(request, u"127.0.0.1", 0, nullptr, nullptr, internet::kServiceHttp, 0, 0),
      nullptr);
  EXPECT_EQ(LastError(), error_code::kInternetIncorrectHandleType);
  uint32_t got = 0;
  char byte = 0;
  EXPECT_FALSE(ReadHttpResponse(request, &byte, 1, &got));
  EXPECT_EQ(LastError(), error_code::kInternetIncorrectHandleState);

  // The parents go first; the request they opened still completes.
  EXPECT_TRUE(CloseInternetHandle(session));
  EXPECT_TRUE(CloseInternetHandle(connection));
  ASSERT_TRUE(SendHttpRequest(request, nullptr, 0, nullptr, 0));
  std::string body(32, '\0');
  ASSERT_TRUE(ReadHttpResponse(request, body.data(), 32, &got));
  EXPECT_EQ(body.substr(0, got), "still here");
  EXPECT_TRUE(CloseInternetHandle(request));

  for (InternetHandle closed : {request, connection, session, InternetHandle{}}) {
    EXPECT_FALSE(CloseInternetHandle(closed));
    EXPECT_EQ(LastError(), error_code::kInvalidHandle);
  }
  EXPECT_EQ(ReadHttpResponse(request, &byte, 1, &got), false);
  EXPECT_EQ(LastError(), error_code::kInvalidHandle);
}

}  // namespace
}  // namespace platform
