// The handles of one exchange as the updater opens them, for the internet suite's plain and TLS
// cases alike.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/internet.h"

namespace platform::tests {

inline constexpr uint32_t kExchangeFlags =
    internet::kFlagReload | internet::kFlagNoCacheWrite | internet::kFlagNoAutoRedirect;
inline constexpr char16_t kFormHeader[] = u"Content-Type: application/x-www-form-urlencoded\r\n";

// Where on the server the request goes, and how.
struct Target {
  std::u16string path = u"/upd/upd.php";
  uint16_t port = internet::kInvalidPortNumber;
  uint32_t flags = kExchangeFlags;
};

// Each handle is closed once at the end.
class Exchange {
 public:
  explicit Exchange(const std::u16string& host, const Target& target = {}) {
    session_ = OpenInternetSession(u"Pelmorand", internet::kOpenTypeDirect, nullptr, nullptr, 0);
    connection_ = ConnectToServer(session_, host.c_str(), target.port, nullptr, nullptr,
                                  internet::kServiceHttp, 0, 0);
    const char16_t* accept[] = {u"*/*", nullptr};
    request_ = OpenHttpRequest(connection_, u"POST", target.path.c_str(), u"HTTP/1.0", nullptr,
                               accept, target.flags, 0);
  }
  ~Exchange() {
    for (InternetHandle handle : {request_, connection_, session_}) {
      if (handle != nullptr) {
        EXPECT_TRUE(CloseInternetHandle(handle));
      }
    }
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  InternetHandle Request() const { return request_; }

  // True when sent; the last error of a failed send is left for the caller to read.
  bool Send(std::string_view body, const char16_t* headers = kFormHeader) {
    EXPECT_NE(request_, nullptr);
    AddHttpRequestHeaders(request_, headers, -1, internet::kAddHeaderIfNew);
    return SendHttpRequest(request_, nullptr, 0, body.data(), static_cast<uint32_t>(body.size()));
  }

  // The text of a query level, through the size query then the query with that room.
  std::u16string Query(uint32_t level) const {
    uint32_t size = 0;
    EXPECT_FALSE(QueryHttpInfo(request_, level, nullptr, &size, nullptr));
    EXPECT_EQ(LastError(), error_code::kInsufficientBuffer);
    std::u16string text(size / 2, u'\0');
    EXPECT_TRUE(QueryHttpInfo(request_, level, text.data(), &size, nullptr));
    text.resize(size / 2);
    return text;
  }

  // Reads the body in pieces of `piece` bytes until its end or a failure, whose number lands in
  // `failure` (0 at a clean end); `reads` receives how many reads brought bytes.
  std::string ReadBody(uint32_t piece, uint32_t* failure, size_t* reads = nullptr) const {
    std::string body;
    std::vector<char> buffer(piece);
    *failure = 0;
    for (size_t count = 1;; ++count) {
      uint32_t got = 0;
      if (!ReadHttpResponse(request_, buffer.data(), piece, &got)) {
        *failure = LastError();
        return body;
      }
      EXPECT_LE(got, piece);
      if (got == 0) {
        return body;
      }
      body.append(buffer.data(), got);
      if (reads != nullptr) {
        *reads = count;
      }
    }
  }

 private:
  InternetHandle session_ = nullptr;
  InternetHandle connection_ = nullptr;
  InternetHandle request_ = nullptr;
};

}  // namespace platform::tests
