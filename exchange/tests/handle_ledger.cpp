#include "exchange/tests/handle_ledger.h"

#include <cstdint>
#include <mutex>
#include <set>

#include "platform/internet.h"

namespace pelmorand::test {
namespace {

// A service may give a closed handle's number to a handle opened later, so the ledger keeps the
// handles open now rather than every number ever seen.
struct Ledger {
  std::mutex mutex;
  std::set<uintptr_t> open;
  size_t opened = 0;
  std::vector<uint16_t> ports;
  std::vector<uint32_t> requestFlags;
  std::vector<std::string> irregularities;
};

Ledger& TheLedger() {
  static Ledger ledger;
  return ledger;
}

uintptr_t NumberOf(platform::InternetHandle handle) {
  return reinterpret_cast<uintptr_t>(handle);
}

platform::InternetHandle RecordOpened(platform::InternetHandle handle) {
  if (handle != nullptr) {
    Ledger& ledger = TheLedger();
    std::lock_guard lock(ledger.mutex);
    ++ledger.opened;
    if (!ledger.open.insert(NumberOf(handle)).second) {
      ledger.irregularities.push_back("handle " + std::to_string(NumberOf(handle)) +
                                      " given out again while open");
    }
  }
  return handle;
}

void RecordClosed(platform::InternetHandle handle) {
  Ledger& ledger = TheLedger();
  std::lock_guard lock(ledger.mutex);
  if (ledger.open.erase(NumberOf(handle)) == 0) {
    ledger.irregularities.push_back("close of a handle not open: " +
                                    std::to_string(NumberOf(handle)));
  }
}

}  // namespace

void HandleLedger::Clear() {
  Ledger& ledger = TheLedger();
  std::lock_guard lock(ledger.mutex);
  ledger.open.clear();
  ledger.opened = 0;
  ledger.ports.clear();
  ledger.requestFlags.clear();
  ledger.irregularities.clear();
}

size_t HandleLedger::HandlesOpened() {
  Ledger& ledger = TheLedger();
  std::lock_guard lock(ledger.mutex);
  return ledger.opened;
}

std::vector<uint16_t> HandleLedger::ConnectionPorts() {
  Ledger& ledger = TheLedger();
  std::lock_guard lock(ledger.mutex);
  return ledger.ports;
}

std::vector<uint32_t> HandleLedger::RequestFlags() {
  Ledger& ledger = TheLedger();
  std::lock_guard lock(ledger.mutex);
  return ledger.requestFlags;
}

std::vector<std::string> HandleLedger::Faults() {
  Ledger& ledger = TheLedger();
  std::lock_guard lock(ledger.mutex);
  std::vector<std::string> faults = ledger.irregularities;
  for (const uintptr_t number : ledger.open) {
    faults.push_back("handle " + std::to_string(number) + " left open");
  }
  return faults;
}

}  // namespace pelmorand::test

// The service's functions under their linker names: "__wrap_" is what the exchange's calls
// reach, "__real_" the service itself. The names are the Itanium C++ ABI's, which both GCC
// targets use; they differ only in uintptr_t, unsigned int on 32-bit targets ("j"), unsigned long
// long on Win64 ("y") and unsigned long on 64-bit Linux ("m"). CMake passes the matching names to
// the linker. An asm label is taken as written, without the "_" that 32-bit Windows puts before
// every name the compiler emits (__USER_LABEL_PREFIX__), so the label carries it itself.
#if UINTPTR_MAX == UINT32_MAX
#define PELMORAND_UINTPTR_CODE "j"
#elif defined(_WIN64)
#define PELMORAND_UINTPTR_CODE "y"
#else
#define PELMORAND_UINTPTR_CODE "m"
#endif
#define PELMORAND_TEXT_OF(token) #token
#define PELMORAND_TEXT(token) PELMORAND_TEXT_OF(token)
#define PELMORAND_LABEL_PREFIX PELMORAND_TEXT(__USER_LABEL_PREFIX__)
#define PELMORAND_OPEN_SESSION "_ZN8platform19OpenInternetSessionEPKDsjS1_S1_j"
#define PELMORAND_CONNECT \
  "_ZN8platform15ConnectToServerEPNS_14InternetObjectEPKDstS3_S3_jj" PELMORAND_UINTPTR_CODE
#define PELMORAND_OPEN_REQUEST \
  "_ZN8platform15OpenHttpRequestEPNS_14InternetObjectEPKDsS3_S3_S3_PKS3_j" PELMORAND_UINTPTR_CODE
#define PELMORAND_CLOSE "_ZN8platform19CloseInternetHandleEPNS_14InternetObjectE"

namespace pelmorand::test {

using platform::InternetHandle;

InternetHandle RealOpenSession(const char16_t*, uint32_t, const char16_t*, const char16_t*,
                               uint32_t) asm(PELMORAND_LABEL_PREFIX
                                             "__real_" PELMORAND_OPEN_SESSION);
InternetHandle RealConnect(InternetHandle, const char16_t*, uint16_t, const char16_t*,
                           const char16_t*, uint32_t, uint32_t,
                           uintptr_t) asm(PELMORAND_LABEL_PREFIX "__real_" PELMORAND_CONNECT);
InternetHandle RealOpenRequest(InternetHandle, const char16_t*, const char16_t*, const char16_t*,
                               const char16_t*, const char16_t* const*, uint32_t,
                               uintptr_t) asm(PELMORAND_LABEL_PREFIX
                                              "__real_" PELMORAND_OPEN_REQUEST);
bool RealClose(InternetHandle) asm(PELMORAND_LABEL_PREFIX "__real_" PELMORAND_CLOSE);

InternetHandle LedgerOpenSession(const char16_t*, uint32_t, const char16_t*, const char16_t*,
                                 uint32_t) asm(PELMORAND_LABEL_PREFIX
                                               "__wrap_" PELMORAND_OPEN_SESSION);
InternetHandle LedgerConnect(InternetHandle, const char16_t*, uint16_t, const char16_t*,
                             const char16_t*, uint32_t, uint32_t,
                             uintptr_t) asm(PELMORAND_LABEL_PREFIX "__wrap_" PELMORAND_CONNECT);
InternetHandle LedgerOpenRequest(InternetHandle, const char16_t*, const char16_t*, const char16_t*,
                                 const char16_t*, const char16_t* const*, uint32_t,
                                 uintptr_t) asm(PELMORAND_LABEL_PREFIX
                                                "__wrap_" PELMORAND_OPEN_REQUEST);
bool LedgerClose(InternetHandle) asm(PELMORAND_LABEL_PREFIX "__wrap_" PELMORAND_CLOSE);

InternetHandle LedgerOpenSession(const char16_t* agent, uint32_t accessType,
                                 const char16_t* proxyName, const char16_t* proxyBypass,
                                 uint32_t flags) {
  return RecordOpened(RealOpenSession(agent, accessType, proxyName, proxyBypass, flags));
}

InternetHandle LedgerConnect(InternetHandle session, const char16_t* serverName, uint16_t port,
                             const char16_t* userName, const char16_t* password, uint32_t service,
                             uint32_t flags, uintptr_t context) {
  {
    Ledger& ledger = TheLedger();
    std::lock_guard lock(ledger.mutex);
    ledger.ports.push_back(port);
  }
  return RecordOpened(
      RealConnect(session, serverName, port, userName, password, service, flags, context));
}

InternetHandle LedgerOpenRequest(InternetHandle connection, const char16_t* verb,
                                 const char16_t* objectName, const char16_t* version,
                                 const char16_t* referrer, const char16_t* const* acceptTypes,
                                 uint32_t flags, uintptr_t context) {
  {
    Ledger& ledger = TheLedger();
    std::lock_guard lock(ledger.mutex);
    ledger.requestFlags.push_back(flags);
  }
  return RecordOpened(RealOpenRequest(connection, verb, objectName, version, referrer, acceptTypes,
                                      flags, context));
}

bool LedgerClose(InternetHandle handle) {
  RecordClosed(handle);
  return RealClose(handle);
}

}  // namespace pelmorand::test
