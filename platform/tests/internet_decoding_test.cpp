// The decoding option of a request, against both platform layers and loopback servers that
// answer compressed, plain, broken and very large bodies.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/internet.h"
#include "platform/tests/internet_exchange.h"
#include "platform/tests/per_platform.h"
#include "tests/support/compressed_bodies.h"
#include "tests/support/environment.h"
#include "tests/support/resident_memory.h"
#include "tests/support/scripted_http_server.h"

namespace platform {
namespace {

using pelmorand::test::CityLikeText;
using pelmorand::test::Coding;
using pelmorand::test::Compressed;
using pelmorand::test::GzipOfRepeated;
using pelmorand::test::HttpResponse;
using pelmorand::test::OkReply;
using pelmorand::test::ScriptedHttpServer;
using pelmorand::test::ScriptedReply;
using pelmorand::test::SetEnvironmentVariable;
using tests::Exchange;
using tests::PerPlatform;

constexpr uint32_t kOn = 1;
constexpr uint32_t kOff = 0;

bool SetDecoding(InternetHandle request, uint32_t value) {
  return SetInternetOption(request, internet::kOptionHttpDecoding, &value, sizeof value);
}

const std::string kText = CityLikeText(700 * 1024);

std::string Answer(std::string_view coding, std::string_view body, bool withLength = true) {
  std::vector<std::string> lines;
  if (!coding.empty()) {
    lines.push_back("Content-Encoding: " + std::string(coding));
  }
  if (withLength) {
    lines.push_back("Content-Length: " + std::to_string(body.size()));
  }
  return HttpResponse("HTTP/1.0 200 OK", lines, body);
}

class DecodingTest : public testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariable("http_proxy", "http://127.0.0.1:9");
    SetEnvironmentVariable("PELMORAND_HTTP_CONNECT_TIMEOUT_MS", "5000");
    SetEnvironmentVariable("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", "5000");
    SetEnvironmentVariable("PELMORAND_HTTP_PROGRESS_FLOOR_BYTES", "");
    SetEnvironmentVariable("PELMORAND_HTTP_PROGRESS_WINDOW_MS", "");
  }
};

TEST_F(DecodingTest, OptionAddsTheAskForCompressedAnswersAndNothingElse) {
  ScriptedHttpServer server({OkReply(""), OkReply("")});
  for (const uint32_t value : {kOn, kOff}) {
    Exchange exchange(server.HostText());
    ASSERT_TRUE(SetDecoding(exchange.Request(), value)) << LastError();
    ASSERT_TRUE(exchange.Send("a=1"));
  }
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
  // Each layer puts the line where it puts the lines it adds itself.
  const PerPlatform<std::string> kAsked{
      .posix = "POST /upd/upd.php HTTP/1.0\r\n" + host +
               "User-Agent: Pelmorand\r\n"
               "Accept: */*\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\n"
               "Accept-Encoding: gzip, deflate\r\n"
               "Content-Length: 3\r\n\r\n",
      .win32 =
          "POST /upd/upd.php HTTP/1.0\r\n"
          "Accept: */*\r\n"
          "Content-Type: application/x-www-form-urlencoded\r\n"
          "Accept-Encoding: gzip, deflate\r\n" +
          host +
          "Content-Length: 3\r\n"
          "User-Agent: Pelmorand\r\n"
          "Cache-Control: no-cache\r\n\r\n"};
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].head, kAsked.here());
  EXPECT_EQ(requests[1].head.find("Accept-Encoding"), std::string::npos) << requests[1].head;
}

TEST_F(DecodingTest, CompressedBodyIsReadAsItCameWithoutTheOption) {
  const std::string gzip = Compressed(kText);
  ScriptedHttpServer server({ScriptedReply().Send(Answer("gzip", gzip))});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(exchange.Send("a=1"));
  uint32_t failure = 0;
  EXPECT_TRUE(exchange.ReadBody(256000, &failure) == gzip);
  EXPECT_EQ(failure, 0u);
  const std::string length = std::to_string(gzip.size());
  EXPECT_EQ(exchange.Query(internet::kQueryContentLength),
            std::u16string(length.begin(), length.end()));
}

struct DecodedCase {
  const char* name;
  std::string answer;
  std::string body;
  uint32_t piece = 256000;
};

void PrintTo(const DecodedCase& row, std::ostream* out) {
  *out << row.name;
}

class DecodedBodyTest : public DecodingTest, public testing::WithParamInterface<DecodedCase> {};

TEST_P(DecodedBodyTest, GivesTheBodyAsThePlainAnswerWouldHaveIt) {
  ScriptedHttpServer server({ScriptedReply().Send(GetParam().answer)});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(SetDecoding(exchange.Request(), kOn));
  ASSERT_TRUE(exchange.Send("a=1"));
  uint32_t failure = 0;
  const std::string body = exchange.ReadBody(GetParam().piece, &failure);
  EXPECT_EQ(failure, 0u);
  EXPECT_TRUE(body == GetParam().body) << body.size() << " bytes of " << GetParam().body.size();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DecodedBodyTest,
    testing::Values(
        DecodedCase{"Gzip", Answer("gzip", Compressed(kText)), kText},
        DecodedCase{"GzipInSmallPieces", Answer("gzip", Compressed(kText.substr(0, 5000))),
                    kText.substr(0, 5000), 3},
        DecodedCase{"XGzipInAnyCase", Answer(" X-GZip ", Compressed(kText)), kText},
        DecodedCase{"GzipEndingWithTheConnection", Answer("gzip", Compressed(kText), false), kText},
        DecodedCase{"ZlibDeflate", Answer("deflate", Compressed(kText, Coding::kZlibDeflate)),
                    kText},
        DecodedCase{"RawDeflate", Answer("deflate", Compressed(kText, Coding::kRawDeflate)), kText},
        // The Content-Length counts the bytes on the wire: what follows them is no part of it.
        DecodedCase{"GzipWithMoreAfterItsLength",
                    HttpResponse("HTTP/1.0 200 OK",
                                 {"Content-Encoding: gzip",
                                  "Content-Length: " + std::to_string(Compressed("short").size())},
                                 Compressed("short") + "garbage"),
                    "short"},
        DecodedCase{"PlainAnswer", Answer("", kText), kText},
        DecodedCase{"IdentityCoding", Answer("identity", "as it is"), "as it is"},
        DecodedCase{"CodingNotDecoded", Answer("br", "\x0b\x02\x80hello\x03"),
                    "\x0b\x02\x80hello\x03"},
        DecodedCase{"EmptyGzipBody", Answer("gzip", ""), ""},
        DecodedCase{"NoBodyStatus",
                    HttpResponse("HTTP/1.0 304 Not Modified", {"Content-Encoding: gzip"}, ""), ""}),
    [](const auto& tested) { return tested.param.name; });

struct BrokenCase {
  const char* name;
  std::string answer;
  uint32_t error;
  // Where the body is cut, what came before the cut is handed out as it was; damaged bytes may
  // decode to other bytes before the decoder sees that they are wrong.
  bool cut = true;
};

void PrintTo(const BrokenCase& row, std::ostream* out) {
  *out << row.name;
}

class BrokenBodyTest : public DecodingTest, public testing::WithParamInterface<BrokenCase> {};

std::string Damaged(std::string bytes) {
  for (size_t at = bytes.size() / 2; at < bytes.size() / 2 + 8; ++at) {
    bytes[at] = static_cast<char>(~bytes[at]);
  }
  return bytes;
}

const std::string kGzipOfText = Compressed(kText);

TEST_P(BrokenBodyTest, FailsTheReadAndEveryLaterOneWithItsNumber) {
  ScriptedHttpServer server({ScriptedReply().Send(GetParam().answer)});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(SetDecoding(exchange.Request(), kOn));
  ASSERT_TRUE(exchange.Send("a=1"));
  uint32_t failure = 0;
  const std::string body = exchange.ReadBody(256000, &failure);
  EXPECT_EQ(failure, GetParam().error);
  if (GetParam().cut) {
    EXPECT_LT(body.size(), kText.size());
    EXPECT_TRUE(body == kText.substr(0, body.size()));
  }
  char byte = 0;
  uint32_t got = 99;
  EXPECT_FALSE(ReadHttpResponse(exchange.Request(), &byte, 1, &got));
  EXPECT_EQ(LastError(), GetParam().error);
  EXPECT_EQ(got, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenBodyTest,
    testing::Values(
        BrokenCase{"Damaged", Answer("gzip", Damaged(kGzipOfText)),
                   error_code::kInternetDecodingFailed, false},
        BrokenCase{"NotGzipAtAll", Answer("gzip", kText), error_code::kInternetDecodingFailed},
        BrokenCase{"NotDeflateAtAll", Answer("deflate", "\xff\xff\xff\xff"),
                   error_code::kInternetDecodingFailed},
        // The connection ends the body before the compressed data ends: only the decoder knows.
        BrokenCase{"CutWithoutLength",
                   Answer("gzip", kGzipOfText.substr(0, kGzipOfText.size() / 2), false),
                   error_code::kInternetDecodingFailed},
        BrokenCase{"CutInItsHeaderWithoutLength", Answer("gzip", kGzipOfText.substr(0, 5), false),
                   error_code::kInternetDecodingFailed},
        BrokenCase{"CutShortOfItsLength",
                   HttpResponse("HTTP/1.0 200 OK",
                                {"Content-Encoding: gzip",
                                 "Content-Length: " + std::to_string(kGzipOfText.size())},
                                kGzipOfText.substr(0, kGzipOfText.size() / 2)),
                   error_code::kInternetConnectionAborted}),
    [](const auto& tested) { return tested.param.name; });

// A small body that decodes to a thousand times its size passes through the caller's room piece by
// piece: none of it is held on the way.
TEST_F(DecodingTest, BodyDecodingToHundredsOfMegabytesTakesNoMoreMemory) {
  constexpr uint64_t kDecoded = uint64_t{512} << 20;
  ScriptedHttpServer server({ScriptedReply().Send(Answer("gzip", GzipOfRepeated('x', kDecoded)))});
  Exchange exchange(server.HostText());
  ASSERT_TRUE(SetDecoding(exchange.Request(), kOn));
  ASSERT_TRUE(exchange.Send("a=1"));
  const uint64_t before = pelmorand::test::ResidentBytes();
  std::vector<char> room(256000);
  uint64_t total = 0;
  bool allX = true;
  for (;;) {
    uint32_t got = 0;
    ASSERT_TRUE(ReadHttpResponse(exchange.Request(), room.data(), 256000, &got)) << LastError();
    if (got == 0) {
      break;
    }
    allX = allX && room[0] == 'x' && room[got - 1] == 'x';
    total += got;
  }
  const uint64_t after = pelmorand::test::ResidentBytes();
  EXPECT_EQ(total, kDecoded);
  EXPECT_TRUE(allX);
  EXPECT_LT(after, before + 32 * 1024 * 1024) << before << " then " << after;
}

TEST_F(DecodingTest, OptionIsRefusedWhereItCannotApply) {
  ScriptedHttpServer server({OkReply("")});
  Exchange exchange(server.HostText());
  uint32_t value = kOn;
  EXPECT_FALSE(SetInternetOption(exchange.Request(), 66, &value, sizeof value));
  EXPECT_EQ(LastError(), error_code::kInternetInvalidOption);
  EXPECT_FALSE(SetInternetOption(exchange.Request(), internet::kOptionHttpDecoding, &value, 2));
  EXPECT_EQ(LastError(), error_code::kInternetBadOptionLength);
  EXPECT_FALSE(SetInternetOption(exchange.Request(), internet::kOptionHttpDecoding, nullptr, 4));
  EXPECT_EQ(LastError(), error_code::kInternetBadOptionLength);
  InternetHandle session =
      OpenInternetSession(u"Pelmorand", internet::kOpenTypeDirect, nullptr, nullptr, 0);
  EXPECT_FALSE(SetDecoding(session, kOn));
  EXPECT_EQ(LastError(), error_code::kInternetIncorrectHandleType);
  EXPECT_TRUE(CloseInternetHandle(session));
  ASSERT_TRUE(exchange.Send("a=1"));
  EXPECT_FALSE(SetDecoding(exchange.Request(), kOn));
  EXPECT_EQ(LastError(), error_code::kInternetIncorrectHandleState);
}

}  // namespace
}  // namespace platform
