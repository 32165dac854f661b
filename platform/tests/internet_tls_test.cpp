// Requests over TLS against fronts on certificates made for the run, the test authority trusted
// only in the run's own namespace (tests/support/tls/with_test_trust.sh). The same cases run
// against libcurl and against WinINet under Wine; where the two answer differently the row
// says so.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/internet.h"
#include "platform/tests/internet_exchange.h"
#include "platform/tests/per_platform.h"
#include "tests/support/scripted_http_server.h"
#include "tests/support/tls_front.h"

namespace platform {
namespace {

using pelmorand::test::OkReply;
using pelmorand::test::ScriptedHttpServer;
using pelmorand::test::TlsFront;

constexpr uint32_t kSecureFlags = tests::kExchangeFlags | internet::kFlagSecure;
constexpr std::string_view kBody = "did=Alex Morgan&jc=110";

// One request over TLS as the updater opens it.
class SecureExchange : public tests::Exchange {
 public:
  explicit SecureExchange(const std::u16string& host)
      : Exchange(host,
                 {.path = u"/upd", .port = internet::kDefaultHttpsPort, .flags = kSecureFlags}) {}

  // True when sent; the last error otherwise lands in `failure`.
  bool Send(uint32_t* failure) {
    const bool sent = Exchange::Send(kBody);
    *failure = sent ? 0 : LastError();
    return sent;
  }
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
  uint32_t readFailure = 0;
  EXPECT_EQ(exchange.ReadBody(4096, &readFailure), "answer over TLS");
  EXPECT_EQ(readFailure, 0u);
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
  tests::PerPlatform<uint32_t> error;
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
  EXPECT_EQ(failure, row.error.here());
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
