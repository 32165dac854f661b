// The scheme of the host token and of a redirect's location: which connections and requests the
// exchange asks the HTTP service for. A refused port stands for a TLS server, so that the request
// the exchange opens can be seen without one; the end-to-end and platform suites speak TLS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/server_exchange.h"
#include "exchange/tests/exchange_wire.h"
#include "exchange/tests/handle_ledger.h"
#include "platform/internet.h"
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

constexpr uint32_t kPlainFlags = platform::internet::kFlagReload |
                                 platform::internet::kFlagNoCacheWrite |
                                 platform::internet::kFlagNoAutoRedirect;
constexpr uint32_t kSecureFlags = kPlainFlags | platform::internet::kFlagSecure;
constexpr uint16_t kDefault = platform::internet::kInvalidPortNumber;
constexpr uint16_t kHttps = platform::internet::kDefaultHttpsPort;

class ServerSchemeTest : public ::testing::Test {
 protected:
  ServerSchemeTest() {
    test::SetEnvironmentVariable("PELMORAND_HTTP_CONNECT_TIMEOUT_MS", "10000");
    test::SetEnvironmentVariable("PELMORAND_HTTP_RECEIVE_TIMEOUT_MS", "10000");
    test::HandleLedger::Clear();
  }
  void TearDown() override { EXPECT_EQ(test::HandleLedger::Faults(), std::vector<std::string>()); }

  // The text of the one box shown, or empty text after a whole exchange.
  std::u16string Run(const std::u16string& host) {
    const bool whole = ServerExchange(owner_.handle(), host.c_str(), u"/upd.php",
                                      StringValue(u"type=2"), [](std::u16string_view) {});
    const std::vector<test::ShownMessageBox> boxes = boxes_.shown();
    EXPECT_EQ(whole, boxes.empty());
    return boxes.empty() ? std::u16string() : boxes.back().text;
  }

  test::TestRegistry registry_;
  test::MessageBoxRecorder boxes_;
  test::OwnerWindow owner_;
};

struct HostTokenCase {
  const char* name;
  const char16_t* scheme;
  bool secure;
};

class HostTokenSchemeTest : public ServerSchemeTest,
                            public ::testing::WithParamInterface<HostTokenCase> {};

TEST_P(HostTokenSchemeTest, ChoosesTlsAndItsDefaultPortOnlyForHttps) {
  const HostTokenCase& row = GetParam();
  ScriptedHttpServer plain({test::UpdateServerReply("plain answer")});
  test::ClosedPort refusing;
  const std::u16string host = row.secure ? refusing.HostText() : plain.HostText();

  const std::u16string shown = Run(row.scheme + host);

  EXPECT_EQ(test::HandleLedger::ConnectionPorts(),
            std::vector<uint16_t>{row.secure ? kHttps : kDefault});
  EXPECT_EQ(test::HandleLedger::RequestFlags(),
            std::vector<uint32_t>{row.secure ? kSecureFlags : kPlainFlags});
  EXPECT_EQ(shown, row.secure ? u"Error sending Request to Server: 12029" : u"");
  EXPECT_EQ(plain.Requests().size(), row.secure ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostTokenSchemeTest,
                         ::testing::Values(HostTokenCase{"bare", u"", false},
                                           HostTokenCase{"http", u"http://", false},
                                           HostTokenCase{"http_in_capitals", u"HTTP://", false},
                                           HostTokenCase{"https", u"https://", true},
                                           HostTokenCase{"https_in_mixed_case", u"HttpS://", true}),
                         [](const ::testing::TestParamInfo<HostTokenCase>& row) {
                           return std::string(row.param.name);
                         });

ScriptedReply RedirectTo(const std::string& location) {
  return ScriptedReply().Send(
      HttpResponse("HTTP/1.1 302 Found", {"Location: " + location, "Content-Length: 0"}, ""));
}

TEST_F(ServerSchemeTest, RedirectToHttpsIsFollowedOverTls) {
  test::ClosedPort refusing;
  ScriptedHttpServer first({RedirectTo("https://" + test::Narrow(refusing.HostText()) + "/u")});

  const std::u16string shown = Run(first.HostText());

  EXPECT_EQ(test::HandleLedger::ConnectionPorts(), (std::vector<uint16_t>{kDefault, kHttps}));
  EXPECT_EQ(test::HandleLedger::RequestFlags(), (std::vector<uint32_t>{kPlainFlags, kSecureFlags}));
  EXPECT_EQ(shown, u"Error sending Request to Server: 12029");
}

}  // namespace
}  // namespace pelmorand
