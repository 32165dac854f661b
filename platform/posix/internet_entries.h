// What each kind of internet handle holds. A child copies what it needs from its parent, so a
// parent may be closed before its children without pulling anything from under them.
#pragma once

#include <memory>
#include <string>

#include "platform/posix/internet_handles.h"
#include "platform/posix/internet_transfer.h"
#include "platform/posix/internet_url.h"

namespace platform::http {

struct SessionEntry : InternetEntry {
  std::string userAgent;
};

struct ConnectionEntry : InternetEntry {
  std::string userAgent;
  CurlUrl server;
};

struct RequestEntry : InternetEntry {
  RequestPlan plan;
  // Made when the request is sent; a request is sent once.
  std::unique_ptr<HttpTransfer> transfer;
};

}  // namespace platform::http
