// Decodes a body in gzip or deflate as it arrives, for both internet layers: WinINet's own
// decoding hides the bytes on the wire, and libcurl's takes a compressed body cut short for a
// whole one, so each layer reads the wire itself and hands the bytes to this decoder. The decoded
// body is never held: each call writes at most the room it is given.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace platform::decoding {

enum class ContentCoding { kGzip, kDeflate };

// The coding a Content-Encoding value names (any case, blanks around it allowed), when it is one
// that is decoded: "gzip" and "x-gzip", or "deflate" (zlib data, or raw deflate data as some
// servers send it).
std::optional<ContentCoding> DecodedCodingNamed(std::string_view contentEncoding);

class ContentDecoder {
 public:
  explicit ContentDecoder(ContentCoding coding);
  ~ContentDecoder();
  ContentDecoder(const ContentDecoder&) = delete;
  ContentDecoder& operator=(const ContentDecoder&) = delete;

  // Decodes from the front of `input` into `out`, at most `capacity` bytes, and takes from
  // `input` the bytes it used; *produced 0 when it needs more input first, or once the compressed
  // data has ended (what follows its end is no part of it). False, then on every later call too,
  // when the bytes are not of the coding.
  bool Decode(std::string_view* input, char* out, size_t capacity, size_t* produced);

  bool Ended() const { return ended_; }
  // Whether the body is whole if the bytes end with `leftover` untaken: none came at all, or the
  // compressed data reached its end.
  bool IsWhole(std::string_view leftover) const {
    return ended_ || (!started_ && leftover.empty());
  }

 private:
  struct Stream;

  bool Start(std::string_view input);

  ContentCoding coding_;
  std::unique_ptr<Stream> stream_;
  bool started_ = false;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace platform::decoding
