// What a request keeps beside its WinINet handle: whether it was sent and answered, how much of
// the body its Content-Length promises, since WinINet hands out a body cut short or run long by
// the peer as if it were whole, and how the body's progress measures up to the floor.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/decoding/content_decoder.h"
#include "platform/win32/internet_progress_meter.h"

namespace platform::win32::internet_requests {

// The decoding of one body in gzip or deflate, shared by the copies of its request's state: the
// decoder and the bytes of the wire it has not taken yet. WinINet's own decoding would hide the
// wire's bytes, which the Content-Length counts.
struct BodyDecoding {
  explicit BodyDecoding(decoding::ContentCoding coding) : decoder(coding) {}
  decoding::ContentDecoder decoder;
  std::string wireBytes;
};

struct RequestState {
  // How long sending may wait for the response's headers, of which WinINet shows nothing before
  // they are whole: the connect time-out and one window of the progress floor.
  std::chrono::milliseconds sendLimit{0};
  internet_progress_meter::ProgressMeter meter;
  bool sent = false;
  bool answered = false;
  // Asks for compressed answers and decodes them (kOptionHttpDecoding).
  bool decoding = false;
  std::shared_ptr<BodyDecoding> bodyDecoding;
  std::optional<uint64_t> promisedLength;
  uint64_t received = 0;
  // Once a read has failed, or the body is known to be cut short or to trickle, every later read
  // fails the same way.
  uint32_t failure = 0;
};

// Starts the state of a request handle just opened, dropping any left by an earlier handle of
// the same value.
void Track(HINTERNET request, const RequestState& initial);
// Nullopt for a handle that is no request opened here.
std::optional<RequestState> StateOf(HINTERNET request);
void Update(HINTERNET request, const RequestState& state);
void Forget(HINTERNET handle);

}  // namespace platform::win32::internet_requests
