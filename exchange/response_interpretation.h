// What the exchange does with a response once its headers are in: read the body or stop with a
// message, and keep the server's session identifier for the next exchange.
#pragma once

#include <cstdint>
#include <optional>

#include "exchange/response_fields.h"
#include "text/string_value.h"

namespace pelmorand {

struct ResponseVerdict {
  bool proceed = false;
  // When the exchange stops: the message shown, before ": " and the number are added.
  StringValue message;
  // The number shown after the message; nothing where it is the last error of the moment.
  std::optional<int32_t> number;
};

// The first rule that matches decides: 500 stops whatever the code; codes "1001", "1004", "1006"
// and "1007" stop whatever the status; then an answer that did not come from the update server
// stops, so that it never replaces the guide's data: a 511 (a portal asking to sign in), any other
// status outside 200-299, and a 2xx answer without either of the server's fields. Anything else,
// the empty code included, proceeds.
ResponseVerdict DecideResponse(int32_t status, const StringValue& serverCode,
                               bool fromUpdateServer);

// Whether a proceeding exchange writes the response's identifier over the stored one: only when
// the response carries the field at all, and not when it repeats the stored identifier.
bool ShouldStoreSessionIdentifier(const SessionIdentifierField& field,
                                  const StringValue& storedIdentifier);

// Decides, and on proceed stores the new session identifier in "TOKV" before returning, so that
// it stays stored even when reading the body fails afterwards.
ResponseVerdict InterpretResponse(const StringValue& rawHeaders, int32_t status,
                                  const StringValue& storedIdentifier);

}  // namespace pelmorand
