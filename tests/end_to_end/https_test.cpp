// Devices whose address file opts into TLS, against TLS fronts on certificates made for the run,
// the test authority trusted only in the run's own mount namespace
// (tests/support/tls/with_test_trust.sh). Every failure of the certificate, and a server that
// speaks no TLS 1.2 or later, ends the run at the send with its number; nothing reaches the server
// and nothing is stored. Where Wine's WinINet answers otherwise than the Windows documentation
// says, the row gives what Wine answers.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/end_to_end/device_settings.h"
#include "tests/end_to_end/test_device.h"
#include "tests/end_to_end/update_answers.h"
#include "tests/faults/data_file_bytes.h"
#include "tests/support/scripted_http_server.h"
#include "tests/support/tls_front.h"

namespace pelmorand::test {
namespace {

constexpr char kNewData[] = "Velmora;45.1;13.6;harbour\n";
constexpr char kStoredSession[] = "old-session";

std::string Narrow(const std::u16string& ascii) {
  return std::string(ascii.begin(), ascii.end());
}

class HttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto why = WhyNoTlsFronts()) {
      GTEST_SKIP() << *why;
    }
    SeedSettings(device_, {{kProductKey, "updtype", 2}, {kProductKey, "TOKV", kStoredSession}});
    device_.WriteProgramFile("updc.dat", kOldData);
  }

  void PointAt(const std::string& scheme, const std::u16string& host) {
    device_.WriteProgramFile("adrs.cfg", scheme + Narrow(host) + "*/upd*");
  }

  void ExpectNothingStored() {
    EXPECT_EQ(device_.ReadProgramFile("updc.dat"), std::string(kOldData));
    const KeyValues stored = device_.Values(kProductKey);
    EXPECT_EQ(stored.Get("updtype"), "1");
    EXPECT_EQ(stored.Get("TOKV"), kStoredSession);
  }

  void ExpectStored() {
    EXPECT_EQ(device_.ReadProgramFile("updc.dat"), DataFileBytes(kNewData));
    const KeyValues stored = device_.Values(kProductKey);
    EXPECT_EQ(stored.Get("updtype"), "2");
    EXPECT_EQ(stored.Get("TOKV"), "s0001");
  }

  TestDevice device_;
};

TEST_F(HttpsTest, TrustedCertificateStoresTheDataAndTheSession) {
  const ScriptedHttpServer server({DataReply(kNewData)});
  const TlsFront front("good", server.Port());
  PointAt("https://", front.HostText());

  const ProcessOutcome outcome = device_.RunUpdater();

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError, "");
  ASSERT_EQ(server.Requests().size(), 1u);
  ExpectStored();
}

// Over TLS the server reads the bytes it reads over HTTP: the same lines in the same order, the
// cookie line and the body, the Host line naming the port the device names. The device runs
// twice, over HTTP and then over TLS, each time with the same stored session.
TEST_F(HttpsTest, RequestIsTheSameBytesAsOverHttp) {
  const ScriptedHttpServer plainServer({DataReply(kNewData)});
  PointAt("", plainServer.HostText());
  ASSERT_EQ(device_.RunUpdater().exitCode, 0);
  const ScriptedHttpServer server({DataReply(kNewData)});
  const TlsFront front("good", server.Port());
  PointAt("https://", front.HostText());
  device_.SetString(kProductKey, "TOKV", kStoredSession);

  ASSERT_EQ(device_.RunUpdater().exitCode, 0);

  ASSERT_EQ(plainServer.Requests().size(), 1u);
  ASSERT_EQ(server.Requests().size(), 1u);
  std::string plainHead = plainServer.Requests()[0].head;
  const std::string plainHost = Narrow(plainServer.HostText());
  plainHead.replace(plainHead.find(plainHost), plainHost.size(), Narrow(front.HostText()));
  EXPECT_EQ(server.Requests()[0].head, plainHead);
  EXPECT_NE(plainHead.find("Cookie: JSESSIONID=old-session\r\n"), std::string::npos) << plainHead;
  EXPECT_EQ(server.Requests()[0].body, plainServer.Requests()[0].body);
}

struct CertificateFailure {
  const char* kind;
  int posix;
  int win32;
  // Why the row cannot hold under Wine, whose WinINet the layer cannot make refuse it.
  const char* wineGap = nullptr;
};

constexpr char kWineTakesOldTls[] =
    "Wine's WinINet falls back to TLS 1.0 and takes any version its TLS library offers; Windows "
    "refuses TLS 1.0 and 1.1 by default (platform/win32/README.md)";

class CertificateFailureTest : public HttpsTest,
                               public ::testing::WithParamInterface<CertificateFailure> {};

TEST_P(CertificateFailureTest, FailsTheSendWithItsNumberAndStoresNothing) {
  const CertificateFailure& row = GetParam();
  if (ThisPlatform() == Platform::kWin32 && row.wineGap != nullptr) {
    GTEST_SKIP() << row.wineGap;
  }
  const ScriptedHttpServer server({DataReply(kNewData, "s-taken")});
  const TlsFront front(row.kind, server.Port());
  PointAt("https://", front.HostText());

  const ProcessOutcome outcome = device_.RunUpdater();

  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardError,
            "Pelmorand: Error sending Request to Server: " +
                std::to_string(ThisPlatform() == Platform::kWin32 ? row.win32 : row.posix) + "\n");
  EXPECT_TRUE(server.Requests().empty());
  ExpectNothingStored();
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, CertificateFailureTest,
    ::testing::Values(
        // An issuer the store does not hold: Windows documents 12045; Wine's WinINet, which
        // cannot complete the chain, reports that its revocation could not be checked.
        CertificateFailure{"untrusted", 12045, 12057},
        CertificateFailure{"self_signed", 12045, 12045},
        CertificateFailure{"wrong_name", 12038, 12038}, CertificateFailure{"expired", 12037, 12037},
        // A plain HTTP server, which answers the handshake with an HTTP error.
        CertificateFailure{"plain", 12157, 12157},
        // A trusted certificate, but a version of TLS older than 1.2.
        CertificateFailure{"tls1_0", 12157, 12157, kWineTakesOldTls},
        CertificateFailure{"tls1_1", 12157, 12157, kWineTakesOldTls}),
    [](const ::testing::TestParamInfo<CertificateFailure>& row) {
      return std::string(row.param.kind);
    });

ScriptedReply RedirectTo(const std::string& location) {
  return ScriptedReply().Send(
      HttpResponse("HTTP/1.1 302 Found", {"Location: " + location, "Content-Length: 0"}, ""));
}

TEST_F(HttpsTest, RedirectFromHttpsToHttpIsRefused) {
  const ScriptedHttpServer plain({DataReply(kNewData, "s-taken")});
  const ScriptedHttpServer server({RedirectTo("http://" + Narrow(plain.HostText()) + "/upd")});
  const TlsFront front("good", server.Port());
  PointAt("https://", front.HostText());

  const ProcessOutcome outcome = device_.RunUpdater();

  EXPECT_EQ(outcome.standardError, "Pelmorand: Error with redirected URL: 12005\n");
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(plain.Requests().empty());
  ExpectNothingStored();
}

TEST_F(HttpsTest, RedirectFromHttpToHttpsIsFollowedOverTls) {
  const ScriptedHttpServer server({DataReply(kNewData)});
  const TlsFront front("good", server.Port());
  const ScriptedHttpServer plain({RedirectTo("https://" + Narrow(front.HostText()) + "/upd")});
  PointAt("", plain.HostText());

  const ProcessOutcome outcome = device_.RunUpdater();

  EXPECT_EQ(outcome.standardError, "");
  EXPECT_EQ(plain.Requests().size(), 1u);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].head.rfind("POST /upd HTTP/1.0\r\n", 0), 0u);
  ExpectStored();
}

}  // namespace
}  // namespace pelmorand::test
