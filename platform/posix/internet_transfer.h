// One HTTP exchange on libcurl's multi interface. The transfer only moves while the caller waits
// on it, and it pauses once a bounded amount of body is waiting to be read, so a body of any size
// passes through in pieces and never sits whole in memory here.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/decoding/content_decoder.h"
#include "platform/heap.h"
#include "platform/posix/internet_progress_meter.h"
#include "platform/posix/internet_timeouts.h"
#include "platform/posix/internet_url.h"

namespace platform::http {

struct RequestPlan {
  CurlUrl url;
  std::string verb;
  bool http10 = true;
  // TLS, with the certificate and host name checked.
  bool secure = false;
  // Header lines without their CR LF, in the order they go out after Host.
  std::vector<std::string> headerLines;
  // A body in gzip or deflate is handed out decoded.
  bool decoding = false;
  Timeouts timeouts{};
};

class HttpTransfer {
 public:
  HttpTransfer() = default;
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Sends the request with `body` and waits until the final response's headers are complete.
  // Answers 0 or an internet error number.
  uint32_t Start(const RequestPlan& plan, std::string body);
  // Up to `capacity` bytes of the body into `out`; *got 0 at its end. 0 or an error number.
  // A decoded body's bytes; the wire's bytes still count against its Content-Length.
  uint32_t Read(char* out, size_t capacity, size_t* got);

  bool HeadersComplete() const { return headersComplete_; }
  long Status() const { return status_; }
  // The status line and header lines, each ended by CR LF, then an empty line.
  const std::string& Headers() const { return headers_; }

 private:
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static int OnConnected(void* self, char*, char*, int, int);

  bool Configure(const RequestPlan& plan);
  template <typename Ready>
  void DriveUntil(Ready ready);
  void CollectOutcome();
  uint32_t ErrorFor(CURLcode result) const;
  void Finish(uint32_t error);
  uint64_t Progress() const;
  size_t Pending() const { return body_.size() - consumed_; }
  void Consume(size_t count);
  void WaitForMoreThan(size_t held);
  uint32_t ReadDecoded(char* out, size_t capacity, size_t* got);
  uint32_t FailDecoding();

  CURLM* multi_ = nullptr;
  CURL* easy_ = nullptr;
  bool attached_ = false;
  CurlUrl url_;
  curl_slist* headerList_ = nullptr;
  std::string requestBody_;
  bool secure_ = false;
  std::chrono::milliseconds receiveTimeout_{0};
  ProgressMeter meter_;
  // The progress the meter has been told of.
  uint64_t metered_ = 0;

  bool connected_ = false;
  uint64_t received_ = 0;
  std::string partialHeaders_;
  std::string headers_;
  bool headersComplete_ = false;
  long status_ = 0;
  bool decoding_ = false;
  std::string contentEncoding_;

  // The bytes of the body as they came on the wire; a decoder, for a body in gzip or deflate,
  // takes them from there as the caller reads.
  std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char>> body_;
  size_t consumed_ = 0;
  bool paused_ = false;
  std::unique_ptr<decoding::ContentDecoder> decoder_;

  bool finished_ = false;
  uint32_t outcome_ = 0;
  uint32_t callbackFailure_ = 0;
};

}  // namespace platform::http
