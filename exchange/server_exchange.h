// The one HTTP exchange of an update run.
#pragma once

#include "exchange/response_queries.h"
#include "platform/basic_types.h"
#include "text/string_value.h"

namespace pelmorand {

// Posts the body to host and path with the stored session cookie, follows at most one redirect,
// lets InterpretResponse decide and hands the response body to `receive` as text, piece by piece
// as it arrives. True when the body arrived whole. Every failure is shown in a message box owned
// by `owner` before this returns false; a body that failed part-way may have been handed on in
// part.
// A null host or path stands for one the server address file named but that could not be kept:
// the exchange then fails where it would connect or open the request, and sends nothing.
bool ServerExchange(platform::WindowHandle owner, const char16_t* host, const char16_t* path,
                    const StringValue& body, const BodyTextReceiver& receive);

}  // namespace pelmorand
