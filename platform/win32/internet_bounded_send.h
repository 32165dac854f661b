// HttpSendRequestW returns only once the response's headers are whole, and WinINet lets nothing
// be seen of them before: a peer that trickles its headers, never silent for as long as the
// receive time-out, would hold the caller for ever. Under Wine neither closing the request handle
// nor a shorter time-out ends that wait, so the call runs on a thread of its own, which the caller
// gives up at a deadline. That thread owns copies of all the call reads; it ends when WinINet lets
// go, once the peer closes or falls silent, or at the end of the process.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <chrono>
#include <optional>
#include <string>

namespace platform::win32::internet_bounded_send {

// HttpSendRequestW with the added `headers` and the `body` (nullopt: none), given up when it has
// not returned within `limit`. False with the thread's last error set: the number the platform
// shows for WinINet's failure, or 12002 when the limit passed first.
bool SendWithin(HINTERNET request, std::u16string headers, std::optional<std::string> body,
                std::chrono::milliseconds limit);

}  // namespace platform::win32::internet_bounded_send
