// The few socket calls the loopback test servers make, the same on both platforms' socket APIs.
// Sockets are non-blocking; a failure to set one up ends the test program, since a test that
// cannot even listen has nothing to test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelmorand::test::sockets {

using Socket = intptr_t;
inline constexpr Socket kNoSocket = -1;

// A socket bound to 127.0.0.1 at a port the system chooses, not yet listening.
Socket BindLoopback(uint16_t* port);
void Listen(Socket socket);
// A connection waiting on `listener`, non-blocking; kNoSocket when there is none.
Socket Accept(Socket listener);
// A connection to 127.0.0.1:`port`, made before it returns, then non-blocking; kNoSocket when
// the port refused it.
Socket ConnectLoopback(uint16_t port);

enum class Readiness { kReady, kTimedOut, kFailed };
Readiness WaitUntilReady(Socket socket, bool forWriting, int timeoutMs);

// Bytes moved, 0 when the peer closed (receiving only), kTryAgain when the socket was not ready,
// kBroken on any other failure.
inline constexpr long kTryAgain = -1;
inline constexpr long kBroken = -2;
long Receive(Socket socket, char* buffer, size_t size);
long Send(Socket socket, const char* bytes, size_t size);

// Makes the coming close a TCP reset (a zero linger time) instead of an orderly one.
void ResetOnClose(Socket socket);
void Close(Socket socket);

// "127.0.0.1:PORT", as a client names the server.
std::u16string LoopbackHostText(uint16_t port);

}  // namespace pelmorand::test::sockets
