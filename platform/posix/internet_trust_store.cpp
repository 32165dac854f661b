#include "platform/posix/internet_trust_store.h"

#include <unistd.h>

namespace platform::http {

const char* SystemTrustBundle() {
  // Debian, Ubuntu, Arch; Fedora and Red Hat; openSUSE; Alpine.
  static constexpr const char* kBundles[] = {"/etc/ssl/certs/ca-certificates.crt",
                                             "/etc/pki/tls/certs/ca-bundle.crt",
                                             "/etc/ssl/ca-bundle.pem", "/etc/ssl/cert.pem"};
  for (const char* bundle : kBundles) {
    if (access(bundle, R_OK) == 0) {
      return bundle;
    }
  }
  return nullptr;
}

}  // namespace platform::http
