#include "platform/decoding/content_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <climits>

namespace platform::decoding {
namespace {

constexpr int kLargestWindow = 15;
// zlib's inflateInit2 takes the window with 16 added for gzip data, negated for raw deflate data.
constexpr int kGzipWindow = kLargestWindow + 16;
constexpr int kRawDeflateWindow = -kLargestWindow;

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerCase) {
  return std::equal(
      text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The two bytes that open zlib data: deflate as the method, a window zlib can take, and a check
// that makes them a multiple of 31. Raw deflate data rarely opens so.
bool OpensZlibData(std::string_view input) {
  const auto method = static_cast<unsigned char>(input[0]);
  const auto flags = static_cast<unsigned char>(input[1]);
  return (method & 0x0f) == Z_DEFLATED && (method >> 4) + 8 <= kLargestWindow &&
         (method * 256 + flags) % 31 == 0;
}

}  // namespace

std::optional<ContentCoding> DecodedCodingNamed(std::string_view contentEncoding) {
  constexpr std::string_view kBlanks = " \t";
  const size_t first = contentEncoding.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  contentEncoding =
      contentEncoding.substr(first, contentEncoding.find_last_not_of(kBlanks) + 1 - first);
  if (EqualsIgnoringCase(contentEncoding, "gzip") ||
      EqualsIgnoringCase(contentEncoding, "x-gzip")) {
    return ContentCoding::kGzip;
  }
  if (EqualsIgnoringCase(contentEncoding, "deflate")) {
    return ContentCoding::kDeflate;
  }
  return std::nullopt;
}

struct ContentDecoder::Stream {
  z_stream z{};
};

ContentDecoder::ContentDecoder(ContentCoding coding)
    : coding_(coding), stream_(std::make_unique<Stream>()) {}

ContentDecoder::~ContentDecoder() {
  if (started_) {
    inflateEnd(&stream_->z);
  }
}

// Whether deflate data is zlib data or raw is told by its first two bytes; until both are there,
// nothing starts.
bool ContentDecoder::Start(std::string_view input) {
  int window = kGzipWindow;
  if (coding_ == ContentCoding::kDeflate) {
    if (input.size() < 2) {
      return true;
    }
    window = OpensZlibData(input) ? kLargestWindow : kRawDeflateWindow;
  }
  if (inflateInit2(&stream_->z, window) != Z_OK) {
    return false;
  }
  started_ = true;
  return true;
}

bool ContentDecoder::Decode(std::string_view* input, char* out, size_t capacity, size_t* produced) {
  *produced = 0;
  if (failed_) {
    return false;
  }
  if (ended_ || capacity == 0 || input->empty()) {
    return true;
  }
  if (!started_ && !Start(*input)) {
    failed_ = true;
    return false;
  }
  if (!started_) {
    return true;
  }
  z_stream& z = stream_->z;
  const auto given = static_cast<uInt>(std::min<size_t>(input->size(), UINT_MAX));
  const auto room = static_cast<uInt>(std::min<size_t>(capacity, UINT_MAX));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input->data()));
  z.avail_in = given;
  z.next_out = reinterpret_cast<Bytef*>(out);
  z.avail_out = room;
  const int result = inflate(&z, Z_NO_FLUSH);
  input->remove_prefix(given - z.avail_in);
  *produced = room - z.avail_out;
  if (result == Z_STREAM_END) {
    ended_ = true;
  } else if (result != Z_OK && result != Z_BUF_ERROR) {
    failed_ = true;
    return false;
  }
  return true;
}

}  // namespace platform::decoding
