#include "tools/reference-server/reference_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "tests/support/file_bytes.h"
#include "tools/reference-server/tests/temporary_folder.h"

namespace pelmorand::reference_server {
namespace {

class ReferenceServerTest : public ::testing::Test {
 protected:
  ReferenceServerTest() {
    data_.WriteFile("initial.txt", "base set\n");
    data_.WriteFile("cities/Rome.txt", "rome data\n");
  }
  ~ReferenceServerTest() override {
    if (server_) {
      server_->Stop();
      serving_.join();
    }
  }

  void Start(ServerMode mode) {
    ServerOptions options;
    options.dataFolder = data_.Path();
    options.logFile = data_.Path() / "requests.log";
    options.mode = mode;
    server_ = std::make_unique<ReferenceServer>(options);
    port_ = server_->Bind();
    ASSERT_GT(port_, 0);
    serving_ = std::thread([this] { server_->Serve(); });
  }

  httplib::Result Post(const std::string& body, httplib::Headers headers = {}) {
    httplib::Client client("127.0.0.1", port_);
    return client.Post("/upd", headers, body, "application/x-www-form-urlencoded");
  }

  std::string Log() const { return test::ReadBytes(data_.Path() / "requests.log"); }

  TemporaryFolder data_;
  std::unique_ptr<ReferenceServer> server_;
  std::thread serving_;
  int port_ = 0;
};

TEST_F(ReferenceServerTest, AnswersWithCodeSessionAndData) {
  Start(ServerMode::kNormal);
  const httplib::Result result = Post("did=Al&jc=110");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("ServerMSG"), "1000C");
  const std::string session = result->get_header_value("sessionId");
  EXPECT_EQ(session.size(), 33u);
  EXPECT_EQ(session.back(), '.');
  EXPECT_EQ(session.find_first_not_of("0123456789abcdef"), 32u);
  EXPECT_EQ(result->body, "base set\n");
}

TEST_F(ReferenceServerTest, ContinuesTheSessionItsCookieNames) {
  Start(ServerMode::kNormal);
  const httplib::Result first = Post("jc=111&c='Rome'&'0'");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->body, "rome data\n");
  std::string session = first->get_header_value("sessionId");
  session.pop_back();

  const httplib::Result again = Post("jc=111&c='Rome'&'0'", {{"Cookie", "JSESSIONID=" + session}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->get_header_value("sessionId"), session + ".");
  EXPECT_EQ(again->get_header_value("ServerMSG"), "1007C") << "the session has Rome already";

  const httplib::Result stranger = Post("jc=111&c='Rome'&'0'", {{"Cookie", "JSESSIONID=feed"}});
  ASSERT_TRUE(stranger);
  EXPECT_NE(stranger->get_header_value("sessionId"), "feed.");
  EXPECT_NE(stranger->get_header_value("sessionId"), session + ".");
  EXPECT_EQ(stranger->body, "rome data\n");
}

TEST_F(ReferenceServerTest, LogsWhatItReceivedAndAnswered) {
  Start(ServerMode::kNormal);
  ASSERT_TRUE(Post("did=Al&jc=110"));
  const std::string log = Log();
  EXPECT_NE(log.find("--- request 1\nPOST /upd HTTP/1.1\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Content-Type: application/x-www-form-urlencoded\n"), std::string::npos);
  EXPECT_NE(log.find("\n\ndid=Al&jc=110\n--- answer 1: 200, ServerMSG: 1000C, sessionId: "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(", 9 bytes of data\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("REMOTE_ADDR"), std::string::npos);
}

TEST_F(ReferenceServerTest, CompressesWhenAskedAndLogsTheBytesOnTheWire) {
  data_.WriteFile("initial.txt", std::string(4000, 'a'));
  Start(ServerMode::kNormal);
  httplib::Client client("127.0.0.1", port_);
  const httplib::Result asked =
      client.Post("/upd", {{"Accept-Encoding", "gzip, deflate"}}, "jc=110", "text/plain");
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->body, std::string(4000, 'a')) << "the client decodes it";
  client.set_decompress(false);
  const httplib::Result plain = client.Post("/upd", "jc=110", "text/plain");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->has_header("Content-Encoding"));
  const std::string log = Log();
  const size_t wire = log.find("--- on the wire 1: ");
  ASSERT_NE(wire, std::string::npos) << log;
  EXPECT_LT(std::stoul(log.substr(wire + 19)), 100u) << log;
  EXPECT_NE(log.find(" bytes in gzip\n", wire), std::string::npos) << log;
  EXPECT_NE(log.find("--- on the wire 2: 4000 bytes, plain\n"), std::string::npos) << log;
}

TEST_F(ReferenceServerTest, UnauthorizedModeRefusesEverything) {
  Start(ServerMode::kUnauthorized);
  const httplib::Result result = Post("did=Al&jc=110");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 401);
  EXPECT_FALSE(result->has_header("sessionId"));
}

TEST_F(ReferenceServerTest, ServerErrorModeAnswers500WithCode1004) {
  Start(ServerMode::kServerError);
  const httplib::Result result = Post("did=Al&jc=110");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 500);
  EXPECT_EQ(result->get_header_value("ServerMSG"), "1004C");
}

TEST_F(ReferenceServerTest, RedirectModeSendsOtherHostsToItsTarget) {
  Start(ServerMode::kRedirect);
  const std::string target = "localhost:" + std::to_string(port_);
  const httplib::Result redirected = Post("did=Al&jc=110");
  ASSERT_TRUE(redirected);
  EXPECT_EQ(redirected->status, 302);
  EXPECT_EQ(redirected->get_header_value("Location"), target);

  const httplib::Result served = Post("did=Al&jc=110", {{"Host", target}});
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, "base set\n");
}

}  // namespace
}  // namespace pelmorand::reference_server
