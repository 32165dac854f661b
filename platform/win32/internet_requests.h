// What a request keeps beside its WinINet handle: whether it was sent and answered, and how much
// of the body its Content-Length promises, since WinINet hands out a body cut short by the peer
// as if it were whole.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <cstdint>
#include <optional>

namespace platform::win32::internet_requests {

struct RequestState {
  bool sent = false;
  bool answered = false;
  std::optional<uint64_t> promisedLength;
  uint64_t received = 0;
  // Once the body is known to be cut short, every later read fails the same way.
  uint32_t failure = 0;
};

// Starts the state of a request handle just opened, dropping any left by an earlier handle of
// the same value.
void Track(HINTERNET request);
// Nullopt for a handle that is no request opened here.
std::optional<RequestState> StateOf(HINTERNET request);
void Update(HINTERNET request, const RequestState& state);
void Forget(HINTERNET handle);

}  // namespace platform::win32::internet_requests
