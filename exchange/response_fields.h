// The two fields the update server adds to its response headers: the session identifier
// ("sessionId:") and the server code ("ServerMSG:"). Pure functions of the raw header text. Each
// field counts only on a line of its own, where a header line begins, with its name in any case;
// the same text inside another field's value is not the field.
#pragma once

#include "text/string_value.h"

namespace pelmorand {

struct SessionIdentifierField {
  // False when no line begins with "sessionId:": the server said nothing about the session, so
  // the stored identifier stays as it is.
  bool present = false;
  StringValue identifier;
};

// The text between the character that follows "sessionId:" and the first "." after it. The "."
// must stand on the marker's own line; otherwise the identifier is empty, so that nothing from a
// later header line can become part of the cookie sent back.
SessionIdentifierField ReadSessionIdentifier(const StringValue& rawHeaders);

// Up to four characters from the second after "ServerMSG:", ending before the first "C" after
// the marker; empty when no "C" follows, and empty when no line begins with "ServerMSG:".
StringValue ReadServerCode(const StringValue& rawHeaders);

// Whether a line begins with either field: what marks an answer as the update server's own. A
// captive portal's login page, a proxy's error page or the web server's own page carries neither.
bool CarriesUpdateServerField(const StringValue& rawHeaders);

}  // namespace pelmorand
