// The updater against servers that fail it in each way a peer can: every run ends normally with
// the message that names the failure, or cleanly, and leaves the data file old or new and whole
// and the hive readable with the values the run may write.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/end_to_end/test_device.h"
#include "tests/faults/data_file_bytes.h"
#include "tests/faults/silent_ports.h"
#include "tests/support/scripted_http_server.h"

namespace pelmorand::test {
namespace {

using std::chrono::milliseconds;

constexpr char kStoredSession[] = "earlier";
constexpr char kAnsweredSession[] = "s0002";
constexpr char kNewData[] = "Port Serrin;44.9;13.1;lighthouse\nKaldavik;46.2;12.4;fjord\n";
constexpr size_t kBodyLength = sizeof kNewData - 1;
// Long enough that a client waiting for it meets its own time-out first; the server ends it
// early when the test is over.
constexpr milliseconds kEndlessStall = std::chrono::minutes(1);
// Lets the client take in what was sent before the connection is broken under it.
constexpr milliseconds kPause{300};
// A byte at a time, each well within the receive time-out, far too few for the progress floor the
// fixture sets, and on for far longer than its window.
constexpr milliseconds kDripGap{300};
const std::string kEndlessDrip(300, 'd');

enum class Peer { kScripted, kRefusing, kFullBacklog };
enum class DataAfter { kOld, kNew };

struct Fault {
  const char* name;
  Peer peer;
  ScriptedReply reply;
  // The whole of standard error: empty for a clean run, else the message box's caption, ": ",
  // the message, ": " and the number.
  std::string message;
  DataAfter data;
  uint32_t updateTypeAfter;
  const char* sessionAfter;
};

std::string AnswerHead(std::vector<std::string> extraLines = {}) {
  std::vector<std::string> lines = {"sessionId: " + std::string(kAnsweredSession) + ".",
                                    "ServerMSG: 1000"};
  lines.insert(lines.end(), extraLines.begin(), extraLines.end());
  return HttpResponse("HTTP/1.1 200 OK", lines, "");
}

std::string HeadWithLength(size_t length) {
  return AnswerHead({"Content-Length: " + std::to_string(length)});
}

// About 1 MB of header lines in front of an otherwise good answer.
std::string HugeHeaderAnswer() {
  std::vector<std::string> lines = {"sessionId: " + std::string(kAnsweredSession) + ".",
                                    "ServerMSG: 1000"};
  for (int i = 0; i < 1024; ++i) {
    lines.push_back("X-Filler-" + std::to_string(i) + ": " + std::string(1000, 'f'));
  }
  lines.push_back("Content-Length: " + std::to_string(kBodyLength));
  return HttpResponse("HTTP/1.1 200 OK", lines, kNewData);
}

// A good answer whose session line comes a byte at a time, each byte well within the receive
// time-out, the whole line far beyond it.
ScriptedReply TrickledAnswer() {
  ScriptedReply reply;
  reply.Send("HTTP/1.1 200 OK\r\n");
  for (const char byte : "sessionId: " + std::string(kAnsweredSession) + ".\r\n") {
    reply.Stall(milliseconds(300)).Send(std::string(1, byte));
  }
  return reply.Send("ServerMSG: 1000\r\nContent-Length: " + std::to_string(kBodyLength) +
                    "\r\n\r\n" + kNewData);
}

std::string SendingFailed(int number) {
  return "Pelmorand: Error sending Request to Server: " + std::to_string(number) + "\n";
}

std::string ReadingFailed(int number) {
  return "Pelmorand: InternetReadFile Error: " + std::to_string(number) + "\n";
}

const Fault kFaults[] = {
    {"Refused", Peer::kRefusing, {}, SendingFailed(12029), DataAfter::kOld, 1, kStoredSession},
    {"ConnectStalls",
     Peer::kFullBacklog,
     {},
     SendingFailed(12002),
     DataAfter::kOld,
     1,
     kStoredSession},
    {"ResetBeforeTheStatusLine", Peer::kScripted, ScriptedReply().Reset(), SendingFailed(12031),
     DataAfter::kOld, 1, kStoredSession},
    {"ResetInTheHeaders", Peer::kScripted,
     ScriptedReply().Send("HTTP/1.1 200 OK\r\nsessionId: s0002.\r\nServ").Stall(kPause).Reset(),
     SendingFailed(12031), DataAfter::kOld, 1, kStoredSession},
    {"ResetInTheBody", Peer::kScripted,
     ScriptedReply()
         .Send(HeadWithLength(200'000))
         .Stall(kPause)
         .Send(std::string(100'000, 'b'))
         .Stall(kPause)
         .Reset(),
     ReadingFailed(12031), DataAfter::kOld, 1, kAnsweredSession},
    {"ClosedInTheBody", Peer::kScripted,
     ScriptedReply().Send(HeadWithLength(200'000) + std::string(100'000, 'b')),
     ReadingFailed(12030), DataAfter::kOld, 1, kAnsweredSession},
    {"StatusLineWithoutCode", Peer::kScripted,
     ScriptedReply().Send(
         "HTTP/1.1 OK\r\nsessionId: s0002.\r\nServerMSG: 1000\r\nContent-Length: 5\r\n\r\nhello"),
     SendingFailed(12152), DataAfter::kOld, 1, kStoredSession},
    {"StatusLineNotHttp", Peer::kScripted,
     ScriptedReply().Send("SSH-2.0-OpenSSH_9.2\r\nsessionId: s0002.\r\n\r\nhello"),
     SendingFailed(12152), DataAfter::kOld, 1, kStoredSession},
    {"HugeHeaderBlock", Peer::kScripted, ScriptedReply().Send(HugeHeaderAnswer()),
     SendingFailed(12152), DataAfter::kOld, 1, kStoredSession},
    {"HeadersWithoutCarriageReturns", Peer::kScripted,
     ScriptedReply().Send("HTTP/1.1 200 OK\nsessionId: s0002.\nServerMSG: 1000\nContent-Length: " +
                          std::to_string(kBodyLength) + "\n\n" + kNewData),
     "", DataAfter::kNew, 2, kAnsweredSession},
    {"HeaderLineTrickled", Peer::kScripted, TrickledAnswer(), "", DataAfter::kNew, 2,
     kAnsweredSession},
    {"EmptyBodyOfKnownLength", Peer::kScripted, ScriptedReply().Send(HeadWithLength(0)), "",
     DataAfter::kOld, 1, kAnsweredSession},
    {"EmptyBodyUntilClose", Peer::kScripted,
     ScriptedReply().Send(AnswerHead({"Connection: close"})), "", DataAfter::kOld, 1,
     kAnsweredSession},
    {"StallBeforeTheStatusLine", Peer::kScripted, ScriptedReply().Stall(kEndlessStall),
     SendingFailed(12002), DataAfter::kOld, 1, kStoredSession},
    {"StallInTheHeaders", Peer::kScripted,
     ScriptedReply().Send("HTTP/1.1 200 OK\r\nsessionId: s0002.\r\n").Stall(kEndlessStall),
     SendingFailed(12002), DataAfter::kOld, 1, kStoredSession},
    {"StallInTheBody", Peer::kScripted,
     ScriptedReply().Send(HeadWithLength(200'000) + "partial").Stall(kEndlessStall),
     ReadingFailed(12002), DataAfter::kOld, 1, kAnsweredSession},
    {"HeaderLineDripsForEver", Peer::kScripted,
     ScriptedReply()
         .Send("HTTP/1.1 200 OK\r\nsessionId: s0002.\r\nX-Drip: ")
         .Trickle(kEndlessDrip, kDripGap),
     SendingFailed(12002), DataAfter::kOld, 1, kStoredSession},
    {"BodyTricklesForEver", Peer::kScripted,
     ScriptedReply().Send(HeadWithLength(200'000) + "partial").Trickle(kEndlessDrip, kDripGap),
     ReadingFailed(12002), DataAfter::kOld, 1, kAnsweredSession},
};

// Short time-outs of the HTTP layer, so that the stalls and drips end in little time; the
// receive time-out leaves the pauses of the other answers far behind, and the progress floor's
// window the trickled header line that makes a good answer.
class ServerFaultTest : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    setenv("PELMORAND_HTTP_CONNECT_TIMEOUT_MS", "1000", 1);
    setenv("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", "2000", 1);
    setenv("PELMORAND_HTTP_PROGRESS_FLOOR_BYTES", "64", 1);
    setenv("PELMORAND_HTTP_PROGRESS_WINDOW_MS", "5000", 1);
  }
  void TearDown() override {
    unsetenv("PELMORAND_HTTP_CONNECT_TIMEOUT_MS");
    unsetenv("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS");
    unsetenv("PELMORAND_HTTP_PROGRESS_FLOOR_BYTES");
    unsetenv("PELMORAND_HTTP_PROGRESS_WINDOW_MS");
  }
};

TEST_P(ServerFaultTest, EndsNormallyAndLeavesTheFilesAndTheHiveWhole) {
  const Fault& fault = GetParam();
  TestDevice device;
  device.WriteProgramFile("updc.lst", "Velmora#Port Serrin#");
  device.Set({{kProductKey, "updtype", 2}, {kProductKey, "TOKV", kStoredSession}});
  const std::string oldData = DataFileBytes(LabelledText("earlier data", 64 * 1024));
  device.WriteProgramFile("updc.dat", oldData);

  std::optional<ScriptedHttpServer> server;
  std::optional<RefusingPort> refusing;
  std::optional<FullBacklogPort> backlog;
  uint16_t port = 0;
  switch (fault.peer) {
    case Peer::kScripted:
      port = server.emplace(std::vector<ScriptedReply>{fault.reply}).Port();
      break;
    case Peer::kRefusing:
      port = refusing.emplace().Port();
      break;
    case Peer::kFullBacklog:
      port = backlog.emplace().Port();
      break;
  }
  device.PointAtServer(port, "/upd");

  const ProcessOutcome outcome = device.RunUpdater();

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, fault.message);
  const std::string expectedData =
      fault.data == DataAfter::kOld ? oldData : DataFileBytes(kNewData);
  const std::optional<std::string> data = device.ReadProgramFile("updc.dat");
  ASSERT_TRUE(data.has_value()) << "the data file is gone";
  EXPECT_TRUE(*data == expectedData)
      << "the data file holds " << data->size() << " bytes, not the "
      << (fault.data == DataAfter::kOld ? "old " : "new ") << expectedData.size();
  const KeyValues stored = device.Values(kProductKey);
  EXPECT_EQ(stored.Get("updtype"), std::to_string(fault.updateTypeAfter));
  EXPECT_EQ(stored.Get("TOKV"), fault.sessionAfter);
  if (server) {
    EXPECT_EQ(server->Requests().size(), 1u) << "one exchange, no retry";
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, ServerFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& faultInfo) {
                           return std::string(faultInfo.param.name);
                         });

}  // namespace
}  // namespace pelmorand::test
