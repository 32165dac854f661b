#include "exchange/tests/handle_ledger.h"

#include <cstdint>
#include <map>
#include <mutex>

#include "platform/internet.h"

namespace pelmorand::test {
namespace {

struct Ledger {
  std::mutex mutex;
  // Handle number -> closes asked for it.
  std::map<uintptr_t, int> closes;
  std::vector<std::string> strayCloses;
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
    ledger.closes.emplace(NumberOf(handle), 0);
  }
  return handle;
}

void RecordClosed(platform::InternetHandle handle) {
  Ledger& ledger = TheLedger();
  std::lock_guard lock(ledger.mutex);
  const auto found = ledger.closes.find(NumberOf(handle));
  if (found == ledger.closes.end()) {
    ledger.strayCloses.push_back("close of a handle never opened: " +
                                 std::to_string(NumberOf(handle)));
  } else {
    ++found->second;
  }
}

}  // namespace

void HandleLedger::Clear() {
  Ledger& ledger = TheLedger();
  std::lock_guard lock(ledger.mutex);
  ledger.closes.clear();
  ledger.strayCloses.clear();
}

size_t HandleLedger::HandlesOpened() {
  Ledger& ledger = TheLedger();
  std::lock_guard lock(ledger.mutex);
  return ledger.closes.size();
}

std::vector<std::string> HandleLedger::Faults() {
  Ledger& ledger = TheLedger();
  std::lock_guard lock(ledger.mutex);
  std::vector<std::string> faults = ledger.strayCloses;
  for (const auto& [number, closes] : ledger.closes) {
    if (closes != 1) {
      faults.push_back("handle " + std::to_string(number) + " closed " + std::to_string(closes) +
                       " times");
    }
  }
  return faults;
}

}  // namespace pelmorand::test

// The service's functions under their linker names; "__real_" reaches the service itself.
using pelmorand::test::RecordClosed;
using pelmorand::test::RecordOpened;
using platform::InternetHandle;

extern "C" {

InternetHandle __real__ZN8platform19OpenInternetSessionEPKDsjS1_S1_j(const char16_t*, uint32_t,
                                                                     const char16_t*,
                                                                     const char16_t*, uint32_t);
InternetHandle __wrap__ZN8platform19OpenInternetSessionEPKDsjS1_S1_j(const char16_t* agent,
                                                                     uint32_t accessType,
                                                                     const char16_t* proxyName,
                                                                     const char16_t* proxyBypass,
                                                                     uint32_t flags) {
  return RecordOpened(__real__ZN8platform19OpenInternetSessionEPKDsjS1_S1_j(
      agent, accessType, proxyName, proxyBypass, flags));
}

InternetHandle __real__ZN8platform15ConnectToServerEPNS_14InternetObjectEPKDstS3_S3_jjm(
    InternetHandle, const char16_t*, uint16_t, const char16_t*, const char16_t*, uint32_t, uint32_t,
    uintptr_t);
InternetHandle __wrap__ZN8platform15ConnectToServerEPNS_14InternetObjectEPKDstS3_S3_jjm(
    InternetHandle session, const char16_t* serverName, uint16_t port, const char16_t* userName,
    const char16_t* password, uint32_t service, uint32_t flags, uintptr_t context) {
  return RecordOpened(__real__ZN8platform15ConnectToServerEPNS_14InternetObjectEPKDstS3_S3_jjm(
      session, serverName, port, userName, password, service, flags, context));
}

InternetHandle __real__ZN8platform15OpenHttpRequestEPNS_14InternetObjectEPKDsS3_S3_S3_PKS3_jm(
    InternetHandle, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
    const char16_t* const*, uint32_t, uintptr_t);
InternetHandle __wrap__ZN8platform15OpenHttpRequestEPNS_14InternetObjectEPKDsS3_S3_S3_PKS3_jm(
    InternetHandle connection, const char16_t* verb, const char16_t* objectName,
    const char16_t* version, const char16_t* referrer, const char16_t* const* acceptTypes,
    uint32_t flags, uintptr_t context) {
  return RecordOpened(
      __real__ZN8platform15OpenHttpRequestEPNS_14InternetObjectEPKDsS3_S3_S3_PKS3_jm(
          connection, verb, objectName, version, referrer, acceptTypes, flags, context));
}

bool __real__ZN8platform19CloseInternetHandleEPNS_14InternetObjectE(InternetHandle);
bool __wrap__ZN8platform19CloseInternetHandleEPNS_14InternetObjectE(InternetHandle handle) {
  RecordClosed(handle);
  return __real__ZN8platform19CloseInternetHandleEPNS_14InternetObjectE(handle);
}

}  // extern "C"
