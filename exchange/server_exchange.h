// The one HTTP exchange of an update run.
#pragma once

#include "platform/basic_types.h"
#include "text/string_value.h"

namespace pelmorand {

// Posts the body to host and path with the stored session cookie, follows at most one redirect,
// lets InterpretResponse decide and returns the response body as text. Every failure is shown in
// a message box owned by `owner` before this returns, and then the result is empty text.
// A null host or path stands for one the server address file named but that could not be kept:
// the exchange then fails where it would connect or open the request, and sends nothing.
StringValue ServerExchange(platform::WindowHandle owner, const char16_t* host, const char16_t* path,
                           const StringValue& body);

}  // namespace pelmorand
