// HTTP as the exchange needs it: a session, a connection to a server, a request on it, its
// response's status, headers and body. Failures answer null or false and set the last error to
// the internet error numbers of the Windows platform (error_code::kInternet...).
#pragma once

#include <cstdint>

namespace platform {

struct InternetObject;
using InternetHandle = InternetObject*;

namespace internet {
inline constexpr uint32_t kOpenTypeDirect = 1;
inline constexpr uint16_t kInvalidPortNumber = 0;
inline constexpr uint16_t kDefaultHttpsPort = 443;
inline constexpr uint32_t kServiceHttp = 3;
inline constexpr uint32_t kFlagReload = 0x80000000;
inline constexpr uint32_t kFlagNoCacheWrite = 0x04000000;
inline constexpr uint32_t kFlagNoAutoRedirect = 0x00200000;
inline constexpr uint32_t kFlagSecure = 0x00800000;
inline constexpr uint32_t kAddHeaderIfNew = 0x10000000;
inline constexpr uint32_t kQueryContentLength = 5;
inline constexpr uint32_t kQueryStatusCode = 19;
inline constexpr uint32_t kQueryRawHeadersCrlf = 22;
inline constexpr uint32_t kOptionHttpDecoding = 65;
}  // namespace internet

InternetHandle OpenInternetSession(const char16_t* agent, uint32_t accessType,
                                   const char16_t* proxyName, const char16_t* proxyBypass,
                                   uint32_t flags);

// `serverName` may end in ":PORT", which then replaces `port` (kInvalidPortNumber: 80). Its host
// is visible ASCII without brackets, as the Windows layer takes it: internationalised names and
// IPv6 addresses fail with kInternetInvalidUrl on both layers.
InternetHandle ConnectToServer(InternetHandle session, const char16_t* serverName, uint16_t port,
                               const char16_t* userName, const char16_t* password, uint32_t service,
                               uint32_t flags, uintptr_t context);

// With kFlagSecure the request goes over TLS: the server's certificate must chain to the system's
// trust store, be in date and name the host, or sending fails with the number of what failed
// (kInternetInvalidCa, kInternetSecCertCnInvalid, ...; kInternetSecurityChannelError for a
// server that does not speak TLS). Nothing turns the checks off.
InternetHandle OpenHttpRequest(InternetHandle connection, const char16_t* verb,
                               const char16_t* objectName, const char16_t* version,
                               const char16_t* referrer, const char16_t* const* acceptTypes,
                               uint32_t flags, uintptr_t context);

// Sets an option of a request that has not been sent yet; only kOptionHttpDecoding is known, its
// value a 32-bit number (non-zero: on; off until set). With it on, the request also carries
// "Accept-Encoding: gzip, deflate" (unless the caller added an Accept-Encoding line), and the body
// of an answer whose Content-Encoding is gzip, x-gzip or deflate (zlib or raw) is read decoded;
// an answer in any other coding, or in none, is read as it came. Decoding changes nothing else:
// the Content-Length still counts the bytes on the wire, and a body cut short of it still fails
// with kInternetConnectionAborted. A body that does not decode, or that ends before its
// compressed data does, fails the read with kInternetDecodingFailed, and every later read too.
// Another option fails with kInternetInvalidOption, a value of another size with
// kInternetBadOptionLength, a request already sent with kInternetIncorrectHandleState, a handle
// that is no request with kInternetIncorrectHandleType.
bool SetInternetOption(InternetHandle request, uint32_t option, const void* buffer,
                       uint32_t bufferLength);

// `headers` is a block of lines each ended by CR LF; `length` -1 when it is zero-terminated.
bool AddHttpRequestHeaders(InternetHandle request, const char16_t* headers, int32_t length,
                           uint32_t modifiers);

// Sends the request with `optional` as its body and waits for the response's headers. A peer that
// is silent too long, or trickles below the progress floor, fails it with kInternetTimeout.
bool SendHttpRequest(InternetHandle request, const char16_t* headers, uint32_t headersLength,
                     const void* optional, uint32_t optionalLength);

// The status code (as decimal text), the raw headers (status line first, every line ended by
// CR LF, then an empty line) or the text of the Content-Length header (kHttpHeaderNotFound
// without one), as UTF-16 text with a terminator. `bufferLength` holds the room in
// bytes and receives the bytes written without the terminator; too little room fails with
// kInsufficientBuffer and `bufferLength` receives the bytes needed, the terminator included.
bool QueryHttpInfo(InternetHandle request, uint32_t infoLevel, void* buffer, uint32_t* bufferLength,
                   uint32_t* index);

// Reads up to `bytesToRead` bytes of the response body, never past its Content-Length; true with
// *bytesRead 0 at its end. A body cut short of its length fails with
// kInternetConnectionAborted, a peer silent too long or trickling with kInternetTimeout; once a
// read has failed, every later one fails with the same number.
bool ReadHttpResponse(InternetHandle request, void* buffer, uint32_t bytesToRead,
                      uint32_t* bytesRead);

bool CloseInternetHandle(InternetHandle handle);

}  // namespace platform
