// Answers that come compressed, or plain from a server that ignores the ask, as web servers and
// proxies send them: each is stored as the plain answer would be, and a compressed answer that
// is damaged or cut keeps the data of the last update.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/last_request.h"
#include "tests/end_to_end/test_device.h"
#include "tests/faults/data_file_bytes.h"
#include "tests/support/compressed_bodies.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

// More than one read of the exchange's, decoded, and varied as city data is.
const std::string kCityText = CityLikeText(600 * 1024);

std::string CompressedAnswer(const std::vector<std::string>& codingLines, std::string_view body,
                             bool withLength = true) {
  std::vector<std::string> lines = {"sessionId: z0001.", "ServerMSG: 1000C"};
  lines.insert(lines.end(), codingLines.begin(), codingLines.end());
  if (withLength) {
    lines.push_back("Content-Length: " + std::to_string(body.size()));
  }
  return HttpResponse("HTTP/1.1 200 OK", lines, body);
}

std::string Damaged(std::string bytes) {
  for (size_t at = bytes.size() / 2; at < bytes.size() / 2 + 8; ++at) {
    bytes[at] = static_cast<char>(~bytes[at]);
  }
  return bytes;
}

struct CompressedCase {
  const char* name;
  std::string answer;
  // Standard error as a whole; the data file holds the city text when it is empty, else the
  // last update's data.
  const char* message;
};

void PrintTo(const CompressedCase& row, std::ostream* out) {
  *out << row.name;
}

const std::string kGzipOfCityText = Compressed(kCityText);

const CompressedCase kCompressedCases[] = {
    {"GzipAsAsked", CompressedAnswer({"Content-Encoding: gzip"}, kGzipOfCityText), ""},
    {"ServerThatIgnoresTheAsk", CompressedAnswer({}, kCityText), ""},
    // A proxy that compresses on its own, in its own spelling, and ends the body by closing, as
    // nginx does for a request of HTTP/1.0.
    {"GzipOfAProxyEndedByTheConnection",
     CompressedAnswer({"content-encoding: X-GZIP", "Connection: close"}, kGzipOfCityText, false),
     ""},
    {"Deflate",
     CompressedAnswer({"Content-Encoding: deflate"}, Compressed(kCityText, Coding::kZlibDeflate)),
     ""},
    {"DamagedGzip", CompressedAnswer({"Content-Encoding: gzip"}, Damaged(kGzipOfCityText)),
     "Pelmorand: InternetReadFile Error: 12175\n"},
    {"GzipCutByTheConnection",
     CompressedAnswer({"Content-Encoding: gzip"},
                      kGzipOfCityText.substr(0, kGzipOfCityText.size() / 2), false),
     "Pelmorand: InternetReadFile Error: 12175\n"},
};

class CompressedAnswersTest : public ::testing::TestWithParam<CompressedCase> {};

TEST_P(CompressedAnswersTest, StoresThePlainAnswerOrKeepsTheLastUpdate) {
  const CompressedCase& row = GetParam();
  TestDevice device;
  SeedSettings(device, {{kProductKey, "updtype", 2}, {kProductKey, "TOKV", "earlier"}});
  device.WriteProgramFile("updc.dat", kOldData);
  const ScriptedHttpServer server({ScriptedReply().Send(row.answer)});
  device.PointAtServer(server.Port(), "/upd");

  const ProcessOutcome outcome = device.RunUpdater();

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, row.message);
  const std::vector<ReceivedRequest> requests = RequestsOf(server);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].head.find("\r\nAccept-Encoding: gzip, deflate\r\n"), std::string::npos)
      << requests[0].head;
  const bool stored = std::string(row.message).empty();
  EXPECT_TRUE(device.ReadProgramFile("updc.dat") ==
              (stored ? DataFileBytes(kCityText) : std::string(kOldData)));
  // The answer's session is taken before its body is read, as for any answer.
  EXPECT_EQ(device.Get(kProductKey, "TOKV"), "z0001");
}

INSTANTIATE_TEST_SUITE_P(Answers, CompressedAnswersTest, ::testing::ValuesIn(kCompressedCases),
                         [](const ::testing::TestParamInfo<CompressedCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace pelmorand::test
