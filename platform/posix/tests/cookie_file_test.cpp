// POSIX only: the file of lasting cookies beside the hive (WinINet keeps its own store). Each
// run is a process of its own, as the program's runs are: it reads the file when its first
// request starts and writes what changed once the answer's headers are in.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "platform/internet.h"
#include "platform/tests/instance_process.h"
#include "platform/tests/internet_exchange.h"
#include "tests/support/file_bytes.h"
#include "tests/support/posix/hang_guard.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_http_server.h"

namespace platform {
namespace {

using pelmorand::test::HangGuard;
using pelmorand::test::HttpResponse;
using pelmorand::test::OkReply;
using pelmorand::test::ReadBytes;
using pelmorand::test::ScratchFolder;
using pelmorand::test::ScriptedHttpServer;
using pelmorand::test::ScriptedReply;
using pelmorand::test::WriteBytes;
using tests::OtherInstance;

constexpr std::string_view kExchangeRole = "--exchange";
constexpr char kHeader[] = "# Netscape HTTP Cookie File\n";
// 2038-01-01, within every time_t.
constexpr char kLasting[] = "2145916800";

// The child's side: one request to `host`, reported as "sent" or the send's error number.
int RunExchange(std::string_view host) {
  const std::u16string wideHost(host.begin(), host.end());
  const InternetHandle session =
      OpenInternetSession(u"Pelmorand", internet::kOpenTypeDirect, nullptr, nullptr, 0);
  const InternetHandle connection =
      ConnectToServer(session, wideHost.c_str(), internet::kInvalidPortNumber, nullptr, nullptr,
                      internet::kServiceHttp, 0, 0);
  const InternetHandle request = OpenHttpRequest(connection, u"POST", u"/upd", u"HTTP/1.0", nullptr,
                                                 nullptr, tests::kExchangeFlags, 0);
  const bool sent = request != nullptr && SendHttpRequest(request, nullptr, 0, nullptr, 0);
  tests::ReportToParent(sent ? "sent" : std::to_string(LastError()));
  return 0;
}

std::string CookieLine(std::string_view host, std::string_view name, std::string_view value) {
  return std::string(host) + "\tFALSE\t/\tFALSE\t" + kLasting + "\t" + std::string(name) + "\t" +
         std::string(value);
}

std::string FileOf(const std::vector<std::string>& lines) {
  std::string text = kHeader;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text;
}

// The cookie lines of a file, as written: neither the header nor other comments.
std::vector<std::string> CookieLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    if (!line.empty() && line[0] != '#') {
      lines.push_back(line);
    }
    start = end + 1;
  }
  return lines;
}

std::string NameOf(const std::string& cookieLine) {
  const size_t valueTab = cookieLine.rfind('\t');
  const size_t nameTab = cookieLine.rfind('\t', valueTab - 1);
  return cookieLine.substr(nameTab + 1, valueTab - nameTab - 1);
}

// The names a request's Cookie line sends, in its order; empty without one.
std::vector<std::string> SentCookieNames(const std::string& head) {
  const size_t line = head.find("\r\nCookie: ");
  std::vector<std::string> names;
  if (line == std::string::npos) {
    return names;
  }
  const size_t end = head.find("\r\n", line + 2);
  const std::string pairs = head.substr(line + 10, end - line - 10);
  for (size_t start = 0; start < pairs.size();) {
    const size_t next = std::min(pairs.find("; ", start), pairs.size());
    const std::string pair = pairs.substr(start, next - start);
    names.push_back(pair.substr(0, pair.find('=')));
    start = next + 2;
  }
  return names;
}

ScriptedReply Setting(std::string_view cookie) {
  return ScriptedReply().Send(HttpResponse(
      "HTTP/1.1 200 OK",
      {"Set-Cookie: " + std::string(cookie) + "; Expires=Thu, 01 Jan 2037 00:00:00 GMT; Path=/",
       "Content-Length: 0"},
      ""));
}

class CookieFileTest : public testing::Test {
 protected:
  void SetUp() override { UseHive("registry.db"); }

  void TearDown() override {
    if (kept_) {
      setenv("PELMORAND_REGISTRY", kept_->c_str(), 1);
    } else {
      unsetenv("PELMORAND_REGISTRY");
    }
  }

  // The runs this test starts take the hive `name` in the scratch folder.
  void UseHive(std::string_view name) {
    hive_ = folder_.PathOf(name);
    setenv("PELMORAND_REGISTRY", hive_.c_str(), 1);
  }

  std::filesystem::path CookieFile() const { return hive_.string() + ".cookies"; }

  static std::string Run(const ScriptedHttpServer& server) {
    const std::u16string host = server.HostText();
    OtherInstance run(kExchangeRole, std::string(host.begin(), host.end()));
    const std::string outcome = run.ReadLine();
    EXPECT_EQ(run.Wait(), 0);
    return outcome;
  }

  ScratchFolder folder_;
  std::filesystem::path hive_;

 private:
  const std::optional<std::string> kept_ = [] {
    const char* value = getenv("PELMORAND_REGISTRY");
    return value ? std::optional<std::string>(value) : std::nullopt;
  }();
};

TEST_F(CookieFileTest, LiesBesideTheHiveUnderItsWholeNamePrivateToTheUser) {
  UseHive("settings.cookies");
  WriteBytes(hive_, "the hive's own bytes");
  ScriptedHttpServer server({Setting("visit=v1"), OkReply("")});

  ASSERT_EQ(Run(server), "sent");
  ASSERT_EQ(Run(server), "sent");

  EXPECT_EQ(ReadBytes(hive_), "the hive's own bytes");
  EXPECT_EQ(CookieFile().filename(), "settings.cookies.cookies");
  struct stat status {};
  ASSERT_EQ(lstat(CookieFile().c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  const std::vector<std::string> lines = CookieLines(ReadBytes(CookieFile()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(NameOf(lines[0]), "visit");
  const std::vector<pelmorand::test::ReceivedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(SentCookieNames(requests[0].head), std::vector<std::string>{});
  EXPECT_EQ(SentCookieNames(requests[1].head), std::vector<std::string>{"visit"});
}

// A name planted where the file lies is not read through, waited on or taken for the file; the
// next write puts the run's own file in its place, and nothing a link leads to changes.
TEST_F(CookieFileTest, WhatIsNoRegularFileWithinTheBoundIsNotReadAndIsReplaced) {
  const std::string stolen = FileOf({CookieLine("127.0.0.1", "stolen", "s")});
  const std::filesystem::path elsewhere = folder_.PathOf("elsewhere.txt");
  WriteBytes(elsewhere, stolen);
  std::string oversize = FileOf({CookieLine("127.0.0.1", "big", "b")});
  oversize += std::string(1024 * 1024, '#') + "\n";
  struct Planted {
    const char* name;
    std::function<void(const std::filesystem::path&)> plant;
  };
  const Planted cases[] = {
      {"FIFO", [](const auto& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"link to a file of cookies",
       [&](const auto& path) { std::filesystem::create_symlink(elsewhere, path); }},
      {"link to a device",
       [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); }},
      {"file past the bound", [&](const auto& path) { WriteBytes(path, oversize); }},
  };
  ScriptedHttpServer server(
      {Setting("fresh=f"), Setting("fresh=f"), Setting("fresh=f"), Setting("fresh=f")});
  for (const Planted& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(CookieFile());
    c.plant(CookieFile());
    {
      const HangGuard guard(120);
      ASSERT_EQ(Run(server), "sent");
    }
    struct stat status {};
    ASSERT_EQ(lstat(CookieFile().c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    const std::vector<std::string> lines = CookieLines(ReadBytes(CookieFile()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(NameOf(lines[0]), "fresh");
    std::filesystem::remove(CookieFile());
  }
  EXPECT_EQ(ReadBytes(elsewhere), stolen);
  const std::vector<pelmorand::test::ReceivedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (const auto& request : requests) {
    EXPECT_EQ(SentCookieNames(request.head), std::vector<std::string>{});
  }
}

// Planted oldest first: `hosts` hosts with `perHost` cookies each, lines of `lineBytes` bytes
// where that is given and the oldest line longer so that the file has `fileBytes` where that is
// given; the last host is the server's own when `lastIsTheServer`. The run sends the newest of
// its host's cookies and sets one more.
struct BoundCase {
  const char* name;
  size_t hosts;
  size_t perHost;
  bool lastIsTheServer;
  size_t lineBytes;
  size_t fileBytes;
  size_t sent;
  // How many of the oldest planted cookies the written file no longer holds.
  size_t dropped;
};

class CookieBoundsTest : public CookieFileTest, public testing::WithParamInterface<BoundCase> {};

TEST_P(CookieBoundsTest, KeepsTheNewestWithinTheBounds) {
  const BoundCase& c = GetParam();
  std::vector<std::string> planted;
  for (size_t host = 0; host < c.hosts; ++host) {
    const bool server = c.lastIsTheServer && host + 1 == c.hosts;
    const std::string hostName = server ? "127.0.0.1" : "h" + std::to_string(host) + ".test";
    for (size_t i = 0; i < c.perHost; ++i) {
      const std::string name = "c" + std::to_string(host) + "_" + std::to_string(i);
      const size_t unpadded = CookieLine(hostName, name, "").size();
      planted.push_back(
          CookieLine(hostName, name,
                     std::string(std::max<size_t>(c.lineBytes, unpadded + 1) - unpadded, 'v')));
    }
  }
  if (c.fileBytes != 0) {
    planted[0] += std::string(c.fileBytes - FileOf(planted).size(), 'v');
  }
  WriteBytes(CookieFile(), FileOf(planted));
  ScriptedHttpServer server({Setting("fresh=f")});

  ASSERT_EQ(Run(server), "sent");

  EXPECT_EQ(SentCookieNames(server.Requests().at(0).head).size(), c.sent);
  const std::string written = ReadBytes(CookieFile());
  EXPECT_LE(written.size(), 1024u * 1024u);
  const std::vector<std::string> lines = CookieLines(written);
  ASSERT_EQ(lines.size(), planted.size() - c.dropped + 1);
  EXPECT_EQ(NameOf(lines.back()), "fresh");
  EXPECT_TRUE(std::equal(planted.begin() + static_cast<ptrdiff_t>(c.dropped), planted.end(),
                         lines.begin()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CookieBoundsTest,
    testing::Values(BoundCase{"FiftyForAHost", 1, 60, true, 0, 0, 50, 11},
                    BoundCase{"ThreeThousandInAll", 62, 50, false, 0, 0, 0, 101},
                    // Ten bytes short of the bound: the new cookie's line does not fit.
                    BoundCase{"AMegabyteOfFile", 10, 50, false, 2090, 1024 * 1024 - 10, 0, 1}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CookieFileTest, RunsAtTheSameTimeKeepEachOthersCookies) {
  std::promise<void> release;
  ScriptedHttpServer heldServer({ScriptedReply()
                                     .Hold(release.get_future().share())
                                     .Send(Setting("second=s").Steps()[0].bytes)});
  ScriptedHttpServer server({Setting("first=f")});
  const std::u16string heldHost = heldServer.HostText();
  OtherInstance second(kExchangeRole, std::string(heldHost.begin(), heldHost.end()));
  // Once its request is in, the second run has read the file, still empty.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (heldServer.Requests().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(heldServer.Requests().size(), 1u);

  ASSERT_EQ(Run(server), "sent");
  release.set_value();
  EXPECT_EQ(second.ReadLine(), "sent");
  EXPECT_EQ(second.Wait(), 0);

  std::vector<std::string> names;
  for (const std::string& line : CookieLines(ReadBytes(CookieFile()))) {
    names.push_back(NameOf(line));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace platform

int main(int argc, char** argv) {
  // Test runners pass options of their own, so the role is told by its name.
  if (argc == 3 && argv[1] == platform::kExchangeRole) {
    return platform::RunExchange(argv[2]);
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
