#include "platform/posix/internet_transfer.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/error.h"
#include "platform/posix/internet_cookies.h"
#include "platform/posix/internet_errors.h"
#include "platform/posix/internet_text.h"
#include "platform/posix/internet_tls_errors.h"
#include "platform/posix/internet_trust_store.h"

namespace platform::http {
namespace {

// Body bytes held for the caller before the transfer pauses; with libcurl's own receive buffer
// this bounds what one request keeps in memory.
constexpr size_t kBodyHighWater = 512 * 1024;
constexpr long kReceiveBufferSize = 256 * 1024;
// A header block beyond this is not an answer this program can use.
constexpr size_t kLongestHeaderBlock = 256 * 1024;
// How long one wait for the network may last before the time-outs are looked at again.
constexpr std::chrono::milliseconds kLongestWait{1000};

using Clock = std::chrono::steady_clock;

bool HasHeader(const std::vector<std::string>& lines, std::string_view name) {
  return std::any_of(lines.begin(), lines.end(),
                     [name](const std::string& line) { return IsHeaderNamed(line, name); });
}

// libcurl drops a header given as "Name:" with nothing after it; "Name;" sends it empty.
std::string AsCurlHeader(const std::string& line) {
  const size_t colon = line.find(':');
  if (line.find_first_not_of(" \t", colon + 1) == std::string::npos) {
    return line.substr(0, colon) + ";";
  }
  return line;
}

}  // namespace

HttpTransfer::~HttpTransfer() {
  if (attached_) {
    curl_multi_remove_handle(multi_, easy_);
  }
  if (easy_ != nullptr) {
    curl_easy_cleanup(easy_);
  }
  if (multi_ != nullptr) {
    curl_multi_cleanup(multi_);
  }
  curl_slist_free_all(headerList_);
}

bool HttpTransfer::Configure(const RequestPlan& plan) {
  std::vector<std::string> lines;
  for (const std::string& line : plan.headerLines) {
    lines.push_back(AsCurlHeader(line));
  }
  // libcurl adds these on its own unless told not to; the request carries only what it was given.
  for (const char* own : {"Accept", "Content-Type", "Expect"}) {
    if (!HasHeader(plan.headerLines, own)) {
      lines.push_back(std::string(own) + ":");
    }
  }
  for (const std::string& line : lines) {
    curl_slist* extended = curl_slist_append(headerList_, line.c_str());
    if (extended == nullptr) {
      return false;
    }
    headerList_ = extended;
  }

  bool ok = true;
  auto set = [&](CURLoption option, auto value) {
    ok = ok && curl_easy_setopt(easy_, option, value) == CURLE_OK;
  };
  set(CURLOPT_CURLU, url_.get());
  set(CURLOPT_PROTOCOLS_STR, plan.secure ? "https" : "http");
  if (plan.secure) {
    // The checks are libcurl's defaults, stated so that nothing can turn them off; TLS 1.0 and 1.1
    // are refused, as Windows refuses them. The system's bundle file alone is the trust store:
    // libcurl would otherwise read every file of the certificate folder, which holds the same
    // authorities, on every run.
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (const char* bundle = SystemTrustBundle()) {
      set(CURLOPT_CAINFO, bundle);
      set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
  }
  set(CURLOPT_PATH_AS_IS, 1L);
  set(CURLOPT_PROXY, "");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_HTTP_VERSION, plan.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
  set(CURLOPT_HTTPHEADER, headerList_);
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(plan.timeouts.connect.count()));
  set(CURLOPT_BUFFERSIZE, kReceiveBufferSize);
  set(CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
  set(CURLOPT_HEADERDATA, this);
  set(CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
  set(CURLOPT_WRITEDATA, this);
  set(CURLOPT_PREREQFUNCTION, &HttpTransfer::OnConnected);
  set(CURLOPT_PREREQDATA, this);
  ok = ok && CollectAnswerCookies(easy_);
  if (!requestBody_.empty() || plan.verb == "POST") {
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
    set(CURLOPT_POSTFIELDS, requestBody_.data());
    if (plan.verb != "POST") {
      set(CURLOPT_CUSTOMREQUEST, plan.verb.c_str());
    }
  } else {
    set(CURLOPT_HTTPGET, 1L);
    if (plan.verb != "GET") {
      set(CURLOPT_CUSTOMREQUEST, plan.verb.c_str());
    }
  }
  return ok;
}

uint32_t HttpTransfer::Start(const RequestPlan& plan, std::string body) {
  requestBody_ = std::move(body);
  secure_ = plan.secure;
  decoding_ = plan.decoding;
  receiveTimeout_ = plan.timeouts.receive;
  meter_ = ProgressMeter(plan.timeouts.floor);
  url_.reset(curl_url_dup(plan.url.get()));
  multi_ = curl_multi_init();
  easy_ = curl_easy_init();
  if (url_ == nullptr || multi_ == nullptr || easy_ == nullptr) {
    Finish(error_code::kNotEnoughMemory);
    return outcome_;
  }
  if (!Configure(plan) || curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
    Finish(error_code::kInternetInternalError);
    return outcome_;
  }
  attached_ = true;
  DriveUntil([this] { return headersComplete_; });
  if (headersComplete_) {
    return error_code::kSuccess;
  }
  return outcome_ != error_code::kSuccess ? outcome_ : error_code::kHttpInvalidServerResponse;
}

uint32_t HttpTransfer::Read(char* out, size_t capacity, size_t* got) {
  *got = 0;
  if (capacity == 0) {
    return error_code::kSuccess;
  }
  if (decoder_ != nullptr) {
    return ReadDecoded(out, capacity, got);
  }
  WaitForMoreThan(0);
  // Bytes that arrived before a failure are handed out first; the failure comes after them.
  if (Pending() == 0) {
    return outcome_;
  }
  *got = std::min(capacity, Pending());
  std::memcpy(out, body_.data() + consumed_, *got);
  Consume(*got);
  return error_code::kSuccess;
}

// The decoder writes straight into the caller's room, never more than it holds, so a small body
// that decodes to gigabytes passes through in pieces like any other. What arrived before a
// failure of the transfer is decoded and handed out first.
uint32_t HttpTransfer::ReadDecoded(char* out, size_t capacity, size_t* got) {
  for (;;) {
    std::string_view input(body_.data() + consumed_, Pending());
    const bool decoded = decoder_->Decode(&input, out, capacity, got);
    Consume(Pending() - input.size());
    if (!decoded) {
      return FailDecoding();
    }
    if (*got > 0 || decoder_->Ended()) {
      return error_code::kSuccess;
    }
    if (finished_) {
      if (outcome_ != error_code::kSuccess || decoder_->IsWhole(input)) {
        return outcome_;
      }
      return FailDecoding();
    }
    WaitForMoreThan(input.size());
  }
}

uint32_t HttpTransfer::FailDecoding() {
  Finish(error_code::kInternetDecodingFailed);
  outcome_ = error_code::kInternetDecodingFailed;
  return outcome_;
}

void HttpTransfer::Consume(size_t count) {
  consumed_ += count;
  if (consumed_ == body_.size()) {
    body_.clear();
    consumed_ = 0;
  }
}

// Lets the transfer go on, if it is paused, until more than `held` bytes of body wait or it ends.
void HttpTransfer::WaitForMoreThan(size_t held) {
  if (Pending() > held || finished_) {
    return;
  }
  if (paused_) {
    paused_ = false;
    if (curl_easy_pause(easy_, CURLPAUSE_CONT) != CURLE_OK) {
      Finish(error_code::kInternetInternalError);
    }
  }
  DriveUntil([this, held] { return Pending() > held; });
}

// Lets libcurl work until `ready` holds or the transfer ends. The peer is given the receive
// time-out between two signs of life (bytes sent or received); while connecting, libcurl's
// connect time-out applies instead. libcurl hands over header bytes only a whole line at a time,
// so a wait that ends on the connection counts as well: a peer that trickles a line byte by byte
// is slow, not silent. Once connected, the peer must also move the progress floor in each window
// of waiting, so that a trickle, however lively, ends too; bytes that arrived before it ended are
// still handed out.
template <typename Ready>
void HttpTransfer::DriveUntil(Ready ready) {
  uint64_t lastProgress = Progress();
  Clock::time_point lastActivity = Clock::now();
  Clock::time_point lastLook = lastActivity;
  bool connectionStirred = false;
  while (!ready() && !finished_) {
    int running = 0;
    if (curl_multi_perform(multi_, &running) != CURLM_OK) {
      Finish(error_code::kInternetInternalError);
      break;
    }
    CollectOutcome();
    const Clock::time_point now = Clock::now();
    if (connected_ && !meter_.Record(now - lastLook, Progress() - metered_)) {
      Finish(error_code::kInternetTimeout);
    }
    lastLook = now;
    metered_ = Progress();
    if (ready() || finished_) {
      break;
    }
    if (!connected_ || connectionStirred || Progress() != lastProgress) {
      lastProgress = Progress();
      lastActivity = now;
    } else if (now - lastActivity >= receiveTimeout_) {
      Finish(error_code::kInternetTimeout);
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(receiveTimeout_ -
                                                                            (now - lastActivity));
    const auto wait = std::clamp(left, std::chrono::milliseconds(1), kLongestWait);
    int stirredSockets = 0;
    if (curl_multi_poll(multi_, nullptr, 0, static_cast<int>(wait.count()), &stirredSockets) !=
        CURLM_OK) {
      Finish(error_code::kInternetInternalError);
    }
    connectionStirred = stirredSockets > 0;
  }
}

void HttpTransfer::CollectOutcome() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg == CURLMSG_DONE) {
      const CURLcode result = message->data.result;
      if (callbackFailure_ != 0) {
        Finish(callbackFailure_);
      } else if (result == CURLE_OUT_OF_MEMORY && !headersComplete_) {
        // libcurl reports a header line longer than it accepts as lack of memory.
        Finish(error_code::kHttpInvalidServerResponse);
      } else {
        Finish(ErrorFor(result));
      }
    }
  }
}

uint32_t HttpTransfer::ErrorFor(CURLcode result) const {
  long certificateStatus = 0;
  curl_easy_getinfo(easy_, CURLINFO_SSL_VERIFYRESULT, &certificateStatus);
  const uint32_t tlsError = TlsErrorFor(result, certificateStatus);
  return tlsError != error_code::kSuccess ? tlsError : InternetErrorFor(result);
}

// Ends the transfer with `error` (0 for a complete one); a connection still open is dropped.
void HttpTransfer::Finish(uint32_t error) {
  if (finished_) {
    return;
  }
  finished_ = true;
  outcome_ = error;
  if (attached_) {
    curl_multi_remove_handle(multi_, easy_);
    attached_ = false;
  }
}

uint64_t HttpTransfer::Progress() const {
  curl_off_t sent = 0;
  curl_easy_getinfo(easy_, CURLINFO_SIZE_UPLOAD_T, &sent);
  return received_ + static_cast<uint64_t>(sent);
}

int HttpTransfer::OnConnected(void* self, char*, char*, int, int) {
  static_cast<HttpTransfer*>(self)->connected_ = true;
  return CURL_PREREQFUNC_OK;
}

// Keeps the header block of the final response only: interim (1xx) answers are dropped, and
// every line is ended by CR LF whatever the server ended it with.
size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto& transfer = *static_cast<HttpTransfer*>(self);
  const size_t length = size * count;
  if (transfer.headersComplete_) {
    return length;
  }
  transfer.received_ += length;
  std::string_view line(data, length);
  if (line.ends_with('\n')) {
    line.remove_suffix(1);
  }
  if (line.ends_with('\r')) {
    line.remove_suffix(1);
  }
  if (line.empty()) {
    long status = 0;
    curl_easy_getinfo(transfer.easy_, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200) {
      transfer.partialHeaders_.clear();
      transfer.contentEncoding_.clear();
      return length;
    }
    transfer.status_ = status;
    transfer.headers_ = std::move(transfer.partialHeaders_) + "\r\n";
    transfer.headersComplete_ = true;
    const std::optional<decoding::ContentCoding> coding =
        decoding::DecodedCodingNamed(transfer.contentEncoding_);
    if (transfer.decoding_ && coding) {
      transfer.decoder_ = std::make_unique<decoding::ContentDecoder>(*coding);
    }
    return length;
  }
  if (IsHeaderNamed(line, "Content-Encoding") && transfer.contentEncoding_.empty()) {
    transfer.contentEncoding_ = line.substr(line.find(':') + 1);
  }
  if (transfer.partialHeaders_.size() + line.size() + 2 > kLongestHeaderBlock) {
    transfer.callbackFailure_ = error_code::kHttpInvalidServerResponse;
    return 0;
  }
  transfer.partialHeaders_.append(line).append("\r\n");
  if (IsHeaderNamed(line, "Set-Cookie")) {
    KeepAnswerCookies(transfer.easy_, transfer.secure_);
  }
  return length;
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  auto& transfer = *static_cast<HttpTransfer*>(self);
  const size_t length = size * count;
  if (transfer.Pending() >= kBodyHighWater) {
    transfer.paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  if (transfer.consumed_ > 0) {
    transfer.body_.erase(0, transfer.consumed_);
    transfer.consumed_ = 0;
  }
  // Room for as much body as is held before the transfer pauses, taken once and only for a body:
  // grown by doubling, the body would pass through blocks of twice that size in all, each one new
  // memory.
  transfer.body_.reserve(kBodyHighWater + kReceiveBufferSize);
  transfer.body_.append(data, length);
  transfer.received_ += length;
  return length;
}

}  // namespace platform::http
