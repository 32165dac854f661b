// Runs against both platform layers (libcurl; WinINet under Wine) and loopback servers that
// answer as scripted, broken answers included.
#include "platform/internet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/tests/internet_exchange.h"
#include "platform/tests/per_platform.h"
#include "tests/support/closed_port.h"
#include "tests/support/environment.h"
#include "tests/support/scripted_http_server.h"

namespace platform {
namespace {

using pelmorand::test::ClosedPort;
using pelmorand::test::HttpResponse;
using pelmorand::test::OkReply;
using pelmorand::test::ScriptedHttpServer;
using pelmorand::test::ScriptedReply;
using pelmorand::test::SetEnvironmentVariable;
using tests::Exchange;
using tests::kFormHeader;
using tests::PerPlatform;
using namespace std::chrono_literals;

std::u16string Wide(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

std::string Narrow(std::u16string_view text) {
  return std::string(text.begin(), text.end());
}

class InternetTest : public testing::Test {
 protected:
  void SetUp() override {
    // A proxy named by the environment must never be used.
    SetEnvironmentVariable("http_proxy", "http://127.0.0.1:9");
    SetEnvironmentVariable("PELMORAND_HTTP_CONNECT_TIMEOUT_MS", "5000");
    SetEnvironmentVariable("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", "5000");
    SetEnvironmentVariable("PELMORAND_HTTP_PROGRESS_FLOOR_BYTES", "");
    SetEnvironmentVariable("PELMORAND_HTTP_PROGRESS_WINDOW_MS", "");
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

  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
  const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
  // WinINet writes its own order and adds its cache header.
  const PerPlatform<std::string> head{.posix = "POST /upd/upd.php HTTP/1.0\r\n" + host +
                                               "User-Agent: Pelmorand\r\n"
                                               "Accept: */*\r\n"
                                               "Content-Type: application/x-www-form-urlencoded\r\n"
                                               "Cookie: JSESSIONID=AB12.x\r\n" +
                                               length + "\r\n",
                                      .win32 =
                                          "POST /upd/upd.php HTTP/1.0\r\n"
                                          "Accept: */*\r\n"
                                          "Content-Type: application/x-www-form-urlencoded\r\n"
                                          "Cookie: JSESSIONID=AB12.x\r\n" +
                                          host + length +
                                          "User-Agent: Pelmorand\r\n"
                                          "Cache-Control: no-cache\r\n"
                                          "\r\n"};
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].head, head.here());
  EXPECT_EQ(requests[0].body, body);
}

TEST_F(InternetTest, AddsHeadersAsGivenAndOnlyOnceWhenAskedToAddThemIfNew) {
  // Windows documents 12155 for a header that is there already; Wine answers 12153. The program
  // does not look at the number.
  constexpr PerPlatform<uint32_t> kAlreadyThere{.posix = error_code::kHttpHeaderAlreadyExists,
                                                .win32 = 12153};
  ScriptedHttpServer server({OkReply("")});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(
      AddHttpRequestHeaders(exchange.Request(), kFormHeader, -1, internet::kAddHeaderIfNew));
  EXPECT_FALSE(AddHttpRequestHeaders(exchange.Request(), u"content-type: text/plain\r\n", -1,
                                     internet::kAddHeaderIfNew));
  EXPECT_EQ(LastError(), kAlreadyThere.here());
  ASSERT_TRUE(
      SendHttpRequest(exchange.Request(), u"X-Empty:\r\nX-Added: 1\r\n", 0xFFFFFFFF, nullptr, 0));
  const std::string head = server.Requests().at(0).head;
  // A line with an empty value goes out as given on POSIX; WinINet leaves it out.
  constexpr PerPlatform<bool> kEmptyValueSent{.posix = true, .win32 = false};
  EXPECT_EQ(head.find("\r\nX-Empty:\r\n") != std::string::npos, kEmptyValueSent.here()) << head;
  EXPECT_NE(head.find("\r\nX-Added: 1\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  EXPECT_EQ(head.find("text/plain"), std::string::npos);
  EXPECT_NE(head.find("Content-Length: 0\r\n"), std::string::npos);
}

TEST_F(InternetTest, ReachesThePortTheServerNameEndsInOrElseTheOneGiven) {
  ScriptedHttpServer named({OkReply("by name")});
  ScriptedHttpServer argument({OkReply("by argument")});
  {
    Exchange exchange(named.HostText());
    ASSERT_TRUE(exchange.Send(""));
  }
  {
    Exchange exchange(u"127.0.0.1", {.port = argument.Port()});
    ASSERT_TRUE(exchange.Send(""));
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

TEST_F(InternetTest, UnknownHostFailsTheSendWithNameNotResolved) {
  Exchange exchange(u"no-such-host.invalid");
  EXPECT_FALSE(exchange.Send("a=1"));
  EXPECT_EQ(LastError(), error_code::kInternetNameNotResolved);
}

// Which step of the exchange a fault of the server fails, and with which number; kNone where the
// exchange completes with `status` and `body`, what arrived taken for the whole answer.
enum class FailingStep { kNone, kSend, kRead };

struct Outcome {
  FailingStep step;
  uint32_t error = 0;
  std::u16string status = {};
  std::string body = {};
  // Where timing the server cannot order decides between two answers of the platform to the
  // same fault: the number the read may fail with instead (instead of `error`, or instead of
  // completing).
  std::optional<uint32_t> orError = std::nullopt;
};

testing::AssertionResult IsTheOutcomesError(uint32_t got, const Outcome& expected) {
  if (got == expected.error || got == expected.orError) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "error " << got << ", expected " << expected.error
         << (expected.orError ? " or " + std::to_string(*expected.orError) : std::string());
}

struct FaultCase {
  const char* name;
  ScriptedReply reply;
  PerPlatform<Outcome> outcome;
};

void PrintTo(const FaultCase& row, std::ostream* out) {
  *out << row.name;
}

FaultCase Alike(const char* name, ScriptedReply reply, const Outcome& outcome) {
  return {name, std::move(reply), {outcome, outcome}};
}

class ServerFaultTest : public InternetTest, public testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    InternetTest::SetUp();
    SetEnvironmentVariable("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", "1000");
  }

  // Sends, then reads the body as far as it goes, and checks that the step the fault meets fails
  // with its number, and the next try again.
  static void ExpectOutcome(Exchange& exchange, const Outcome& expected, size_t bodyBelow) {
    const bool sent = exchange.Send("a=1");
    const uint32_t sendFailure = LastError();
    if (expected.step == FailingStep::kSend) {
      EXPECT_FALSE(sent);
      EXPECT_EQ(sendFailure, expected.error);
      uint32_t size = 0;
      EXPECT_FALSE(
          QueryHttpInfo(exchange.Request(), internet::kQueryStatusCode, nullptr, &size, nullptr));
      EXPECT_EQ(LastError(), error_code::kInternetIncorrectHandleState);
      return;
    }
    ASSERT_TRUE(sent) << sendFailure;
    uint32_t failure = 0;
    const std::string body = exchange.ReadBody(256000, &failure);
    if (expected.step == FailingStep::kNone && failure != expected.orError) {
      EXPECT_EQ(exchange.Query(internet::kQueryStatusCode), expected.status);
      EXPECT_EQ(failure, 0u);
      EXPECT_TRUE(body == expected.body) << body.size() << " bytes: " << body.substr(0, 20);
      return;
    }
    EXPECT_TRUE(IsTheOutcomesError(failure, expected));
    EXPECT_LT(body.size(), bodyBelow);
    uint32_t got = 99;
    char byte = 0;
    EXPECT_FALSE(ReadHttpResponse(exchange.Request(), &byte, 1, &got));
    EXPECT_EQ(LastError(), failure);
    EXPECT_EQ(got, 0u);
  }
};

TEST_P(ServerFaultTest, FailsTheStepThatMeetsTheFaultWithItsNumber) {
  ScriptedHttpServer server({GetParam().reply});
  Exchange exchange(server.HostText());
  const auto start = std::chrono::steady_clock::now();
  ExpectOutcome(exchange, GetParam().outcome.here(), 1000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 8s) << "the time-out came from the setting";
}

const std::string kHeadOf1000 = "HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n";

std::string HugeHeaderBlock() {
  std::string block = "HTTP/1.0 200 OK\r\n";
  while (block.size() < 1024 * 1024) {
    block += "X-Filler: " + std::string(100, 'f') + "\r\n";
  }
  return block + "\r\nbody";
}

constexpr Outcome kInvalidAnswer{FailingStep::kSend, error_code::kHttpInvalidServerResponse};

INSTANTIATE_TEST_SUITE_P(
    Faults, ServerFaultTest,
    testing::Values(
        // Wine's WinINet takes an answer it cannot read for one of no status.
        FaultCase{"ClosedBeforeStatusLine",
                  ScriptedReply(),
                  {.posix = kInvalidAnswer, .win32 = {FailingStep::kNone, 0, u"0", ""}}},
        FaultCase{"ResetBeforeStatusLine",
                  ScriptedReply().Reset(),
                  {.posix = {FailingStep::kSend, error_code::kInternetConnectionReset},
                   .win32 = {FailingStep::kSend, error_code::kInternetConnectionAborted}}},
        FaultCase{"ResetInHeaders",
                  ScriptedReply().Send("HTTP/1.0 200 OK\r\nX-A").Reset(),
                  {.posix = {FailingStep::kSend, error_code::kInternetConnectionReset},
                   .win32 = {FailingStep::kNone, 0, u"200", ""}}},
        FaultCase{"MalformedStatusLine",
                  ScriptedReply().Send("HTTQ/1.0 200 OK\r\n\r\nbody"),
                  {.posix = kInvalidAnswer, .win32 = {FailingStep::kNone, 0, u"200", "\r\nbody"}}},
        FaultCase{"StatusWithoutNumber",
                  ScriptedReply().Send("HTTP/1.0 OK\r\n\r\nbody"),
                  {.posix = kInvalidAnswer, .win32 = {FailingStep::kNone, 0, u"0", "body"}}},
        FaultCase{"HugeHeaderBlock",
                  ScriptedReply().Send(HugeHeaderBlock()),
                  {.posix = kInvalidAnswer, .win32 = {FailingStep::kNone, 0, u"200", "body"}}},
        FaultCase{"HugeHeaderLine",
                  ScriptedReply().Send("HTTP/1.0 200 OK\r\nX-Long: " +
                                       std::string(200 * 1024, 'x') + "\r\n\r\nbody"),
                  {.posix = kInvalidAnswer, .win32 = {FailingStep::kNone, 0, u"200", "body"}}},
        // Wine reports a receive time-out before any answer as an aborted connection.
        FaultCase{"StallBeforeStatusLine",
                  ScriptedReply().Stall(10s),
                  {.posix = {FailingStep::kSend, error_code::kInternetTimeout},
                   .win32 = {FailingStep::kSend, error_code::kInternetConnectionAborted}}},
        // Wine's WinINet takes the headers that arrived for the whole block; the body times out.
        FaultCase{"StallInHeaders",
                  ScriptedReply().Send("HTTP/1.0 200 OK\r\n").Stall(10s),
                  {.posix = {FailingStep::kSend, error_code::kInternetTimeout},
                   .win32 = {FailingStep::kRead, error_code::kInternetTimeout}}},
        FaultCase{"StallInAHeaderLine",
                  ScriptedReply().Send("HTTP/1.0 200 OK\r\nX-Sl").Stall(10s),
                  {.posix = {FailingStep::kSend, error_code::kInternetTimeout},
                   .win32 = {FailingStep::kRead, error_code::kInternetTimeout}}},
        // Wine's WinINet takes a reset that is in before the read for the body's end, short of
        // its length, and one that comes while the read waits for a reset. A busy machine can
        // delay the server's reset past the read.
        FaultCase{"ResetInBody",
                  ScriptedReply().Send(kHeadOf1000 + "0123456789").Reset(),
                  {.posix = {FailingStep::kRead, error_code::kInternetConnectionReset},
                   .win32 = {.step = FailingStep::kRead,
                             .error = error_code::kInternetConnectionAborted,
                             .orError = error_code::kInternetConnectionReset}}},
        // A reset that comes with the last bytes of a body without a length ends it under Wine's
        // WinINet, as a close would, with what arrived; one that comes while the read waits fails
        // it on both, and a busy machine can delay the server's reset past the read.
        FaultCase{"ResetWithABodyWithoutLength",
                  ScriptedReply().Send("HTTP/1.0 200 OK\r\n\r\n0123456789").Reset(),
                  {.posix = {FailingStep::kRead, error_code::kInternetConnectionReset},
                   .win32 = {.step = FailingStep::kNone,
                             .status = u"200",
                             .body = "0123456789",
                             .orError = error_code::kInternetConnectionReset}}},
        Alike("ResetAfterABodyWithoutLength",
              ScriptedReply().Send("HTTP/1.0 200 OK\r\n\r\n0123456789").Stall(300ms).Reset(),
              {FailingStep::kRead, error_code::kInternetConnectionReset}),
        Alike("ClosedInBody", ScriptedReply().Send(kHeadOf1000 + "0123456789"),
              {FailingStep::kRead, error_code::kInternetConnectionAborted}),
        Alike("StallInBody", ScriptedReply().Send(kHeadOf1000 + "0123456789").Stall(10s),
              {FailingStep::kRead, error_code::kInternetTimeout})),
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
// POSIX weighs header bytes against the floor as each line is whole; WinINet shows none before the
// block is whole, so there the request and its headers are given the connect time-out and one
// window in all. The answer is the same.
class ProgressFloorTest : public ServerFaultTest {
 protected:
  void SetUp() override {
    ServerFaultTest::SetUp();
    SetEnvironmentVariable("PELMORAND_HTTP_CONNECT_TIMEOUT_MS", "1000");
    SetEnvironmentVariable("PELMORAND_HTTP_PROGRESS_FLOOR_BYTES", "1024");
    SetEnvironmentVariable("PELMORAND_HTTP_PROGRESS_WINDOW_MS", "1500");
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
  ExpectOutcome(exchange, GetParam().outcome.here(), kEndlessDrip.size());
}

constexpr Outcome kSendTimesOut{FailingStep::kSend, error_code::kInternetTimeout};
constexpr Outcome kReadTimesOut{FailingStep::kRead, error_code::kInternetTimeout};

INSTANTIATE_TEST_SUITE_P(
    Trickles, ProgressFloorTest,
    testing::Values(
        Alike("StatusLineTrickled",
              ScriptedReply()
                  .Trickle("HTTP/1.0 200 OK\r\n", kDripGap)
                  .Trickle(kEndlessDrip, kDripGap),
              kSendTimesOut),
        Alike("HeaderLineTrickled",
              ScriptedReply().Send("HTTP/1.0 200 OK\r\nX-Drip: ").Trickle(kEndlessDrip, kDripGap),
              kSendTimesOut),
        Alike("ShortHeaderLinesTrickled",
              ScriptedReply().Send("HTTP/1.0 200 OK\r\n").Trickle(ShortHeaderLines(), kDripGap),
              kSendTimesOut),
        Alike("BodyTrickled", ScriptedReply().Send(kHeadOf1000).Trickle(kEndlessDrip, kDripGap),
              kReadTimesOut),
        Alike("UnlengthedBodyTrickled",
              ScriptedReply().Send("HTTP/1.0 200 OK\r\n\r\n").Trickle(kEndlessDrip, kDripGap),
              kReadTimesOut)),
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
        u"127.0.0.1:65536", u"127.0.0.1:", u"127.0.0.1:80:81", u"", u":80", u"b\u00fccher.example",
        u"[::1]", u"[::1]:80"}) {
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

// Whatever becomes of its dot segments, the path still goes to this server as a path: WinINet
// takes them out, POSIX sends them as given.
TEST_F(InternetTest, PathThatLooksLikeAnotherHostStaysAPath) {
  const PerPlatform<std::string> kRequestLine{
      .posix = "POST //evil.example:81/x/../upd.php HTTP/1.0\r\n",
      .win32 = "POST //evil.example:81/upd.php HTTP/1.0\r\n"};
  ScriptedHttpServer server({OkReply("")});
  Exchange exchange(server.HostText(), {.path = u"//evil.example:81/x/../upd.php"});
  ASSERT_TRUE(exchange.Send(""));
  const std::string head = server.Requests().at(0).head;
  EXPECT_EQ(head.substr(0, head.find('\n') + 1), kRequestLine.here());
}

// Either case of a percent escape names the same character, so neither is refused: libcurl
// writes the escape's hex digits in lower case, WinINet as they were given.
TEST_F(InternetTest, PercentEscapesOfEitherCaseStayInThePath) {
  struct EscapeCase {
    const char16_t* path;
    PerPlatform<std::string> requestLine;
  };
  const EscapeCase cases[] = {
      {u"/u%2Fp", {"POST /u%2fp HTTP/1.0\r\n", "POST /u%2Fp HTTP/1.0\r\n"}},
      {u"/u%2fp", {"POST /u%2fp HTTP/1.0\r\n", "POST /u%2fp HTTP/1.0\r\n"}},
      {u"/u/p", {"POST /u/p HTTP/1.0\r\n", "POST /u/p HTTP/1.0\r\n"}},
      {u"/%7E%aB/x%3A", {"POST /%7e%ab/x%3a HTTP/1.0\r\n", "POST /%7E%aB/x%3A HTTP/1.0\r\n"}},
  };
  ScriptedHttpServer server({OkReply(""), OkReply(""), OkReply(""), OkReply("")});
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(Narrow(c.path));
    Exchange exchange(server.HostText(), {.path = c.path});
    ASSERT_NE(exchange.Request(), nullptr) << LastError();
    ASSERT_TRUE(exchange.Send("")) << LastError();
  }
  const std::vector<pelmorand::test::ReceivedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string& head = requests[i].head;
    EXPECT_EQ(head.substr(0, head.find('\n') + 1), cases[i].requestLine.here());
  }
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

TEST_F(InternetTest, EachHandleServesOnlyItsOwnKindAndTheResponseOnlyAfterTheSend) {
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
  // Wine's WinINet takes a handle of another kind for no handle at all here.
  constexpr PerPlatform<uint32_t> kNotASession{.posix = error_code::kInternetIncorrectHandleType,
                                               .win32 = error_code::kInvalidHandle};
  EXPECT_EQ(
      ConnectToServer(request, u"127.0.0.1", 0, nullptr, nullptr, internet::kServiceHttp, 0, 0),
      nullptr);
  EXPECT_EQ(LastError(), kNotASession.here());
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
  EXPECT_FALSE(ReadHttpResponse(request, &byte, 1, &got));
  EXPECT_EQ(LastError(), error_code::kInvalidHandle);
}

// WinINet closes the handles below a connection or session with it; POSIX keeps them working.
// The program never closes a parent first.
TEST_F(InternetTest, ClosingAParentFirstClosesWhatItOpenedOnlyUnderWinInet) {
  struct Answer {
    bool connectionStillOpen;
    uint32_t sendFailure;
    bool requestStillOpen;
  };
  const PerPlatform<Answer> kAnswer{
      .posix = {true, 0, true}, .win32 = {false, error_code::kInternetIncorrectHandleType, false}};
  ScriptedHttpServer server({OkReply("still here")});
  InternetHandle session =
      OpenInternetSession(u"Pelmorand", internet::kOpenTypeDirect, nullptr, nullptr, 0);
  InternetHandle connection = ConnectToServer(session, server.HostText().c_str(), 0, nullptr,
                                              nullptr, internet::kServiceHttp, 0, 0);
  InternetHandle request =
      OpenHttpRequest(connection, u"POST", u"/", u"HTTP/1.0", nullptr, nullptr, 0, 0);
  ASSERT_NE(request, nullptr);

  EXPECT_TRUE(CloseInternetHandle(session));
  const bool connectionClosed = CloseInternetHandle(connection);
  const bool sent = SendHttpRequest(request, nullptr, 0, nullptr, 0);
  const uint32_t sendFailure = sent ? 0 : LastError();
  std::string body(32, '\0');
  uint32_t got = 0;
  if (sent) {
    ASSERT_TRUE(ReadHttpResponse(request, body.data(), 32, &got));
  }
  const bool requestClosed = CloseInternetHandle(request);

  EXPECT_EQ(connectionClosed, kAnswer.here().connectionStillOpen);
  EXPECT_EQ(sendFailure, kAnswer.here().sendFailure);
  EXPECT_EQ(body.substr(0, got), sent ? "still here" : "");
  EXPECT_EQ(requestClosed, kAnswer.here().requestStillOpen);
  EXPECT_EQ(server.Requests().size(), sent ? 1u : 0u);
}

}  // namespace
}  // namespace platform
