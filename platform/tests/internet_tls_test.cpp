// Requests over TLS against fronts on certificates made for the run, the test authority trusted
// only in the run's own namespace (tests/support/tls/with_test_trust.sh). The same cases run
// against libcurl and against WinINet under Wine; where the two answer differently the row
// says so.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/internet.h"
#include "tests/support/scripted_http_server.h"
#include "tests/support/tls_front.h"

namespace platform {
namespace {

using pelmorand::test::OkReply;
using pelmorand::test::ScriptedHttpServer;
using pelmorand::test::TlsFront;

constexpr uint32_t kSecureFlags = internet::kFlagReload | internet::kFlagNoCacheWrite |
                                  internet::kFlagNoAutoRedirect | internet::kFlagSecure;
constexpr std::string_view kBody = "did=Alex Morgan&jc=110";

#ifdef _WIN32
constexpr bool kWin32 = true;
#else
constexpr bool kWin32 = false;
#endif

// The handles of one request over TLS as the updater opens them, each closed once at the end.
class SecureExchange {
 public:
  explicit SecureExchange(const std::u16string& host) {
    session_ = OpenInternetSession(u"Pelmorand", internet::kOpenTypeDirect, nullptr, nullptr, 0);
    connection_ = ConnectToServer(session_, host.c_str(), internet::kDefaultHttpsPort, nullptr,
                                  nullptr, internet::kServiceHttp, 0, 0);
    const char16_t* accept[] = {u"*/*", nullptr};
    request_ = OpenHttpRequest(connection_, u"POST", u"/upd", u"HTTP/1.0", nullptr, accept,
                               kSecureFlags, 0);
  }
  ~SecureExchange() {
    for (InternetHandle handle : {request_, connection_, session_}) {
      if (handle != nullptr) {
        EXPECT_TRUE(CloseInternetHandle(handle));
      }
    }
  }
  SecureExchange(const SecureExchange&) = delete;
  SecureExchange& operator=(const SecureExchange&) = delete;

  // True when sent; the last error otherwise lands in `failure`.
  bool Send(uint32_t* failure) {
    EXPECT_NE(request_, nullptr);
    const bool sent =
        SendHttpRequest(request_, nullptr, 0, kBody.data(), static_cast<uint32_t>(kBody.size()));
    *failure = sent ? 0 : LastError();
    return sent;
  }

  std::string Body() const {
    std::string body;
    char buffer[4096];
    uint32_t got = 0;
    while (ReadHttpResponse(request_, buffer, sizeof buffer, &got) && got > 0) {
      body.append(buffer, got);
    }
    return body;
  }

 private:
  InternetHandle session_ = nullptr;
  InternetHandle connection_ = nullptr;
  InternetHandle request_ = nullptr;
};

class SecureRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto why = pelmorand::test::WhyNoTlsFronts()) {
      GTEST_SKIP() << *why;
    }
  }
};

TEST_F(SecureRequestTest, TrustedCertificateForTheHostCarriesTheExchange) {
  const ScriptedHttpServer backend({OkReply("answer over TLS")});
  const TlsFront front("good", backend.Port());
  SecureExchange exchange(front.HostText());
  uint32_t failure = 0;

  ASSERT_TRUE(exchange.Send(&failure)) << failure;
  EXPECT_EQ(exchange.Body(), "answer over TLS");
  ASSERT_EQ(backend.Requests().size(), 1u);
  EXPECT_EQ(backend.Requests()[0].head.rfind("POST /upd HTTP/1.0\r\n", 0), 0u);
  EXPECT_NE(backend.Requests()[0].head.find("\r\nHost: localhost:" + std::to_string(front.Port()) +
                                            "\r\n"),
            std::string::npos)
      << backend.Requests()[0].head;
  EXPECT_EQ(backend.Requests()[0].body, kBody);
}

struct CertificateCase {
  const char* kind;
  uint32_t posix;
  uint32_t win32;
};

class CertificateFailureTest : public SecureRequestTest,
                               public ::testing::WithParamInterface<CertificateCase> {};

TEST_P(CertificateFailureTest, FailsTheSendWithTheNumberOfWhatFailedAndSendsNothing) {
  const CertificateCase& row = GetParam();
  const ScriptedHttpServer backend({OkReply("never sent")});
  const TlsFront front(row.kind, backend.Port());
  SecureExchange exchange(front.HostText());
  uint32_t failure = 0;

  EXPECT_FALSE(exchange.Send(&failure));
  EXPECT_EQ(failure, kWin32 ? row.win32 : row.posix);
  EXPECT_TRUE(backend.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Certificates, CertificateFailureTest,
                         ::testing::Values(
                             // An issuer the store does not hold: Windows documents
                             // kInternetInvalidCa; Wine's WinINet, which cannot complete the chain,
                             // reports that its revocation could not be checked.
                             CertificateCase{"untrusted", error_code::kInternetInvalidCa,
                                             error_code::kInternetSecCertRevFailed},
                             CertificateCase{"self_signed", error_code::kInternetInvalidCa,
                                             error_code::kInternetInvalidCa},
                             CertificateCase{"wrong_name", error_code::kInternetSecCertCnInvalid,
                                             error_code::kInternetSecCertCnInvalid},
                             CertificateCase{"expired", error_code::kInternetSecCertDateInvalid,
                                             error_code::kInternetSecCertDateInvalid},
                             CertificateCase{"plain", error_code::kInternetSecurityChannelError,
                                             error_code::kInternetSecurityChannelError}),
                         [](const ::testing::TestParamInfo<CertificateCase>& row) {
                           return std::string(row.param.kind);
                         });

}  // namespace
}  // namespace platform
