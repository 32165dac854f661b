#include "text/character_rules.h"
#include "text/string_value.h"

namespace pelmorand {

int32_t StringValue::NextToken(StringValue& source, const StringValue& delimiters) {
  source.TrimLeft();
  if (source.length == 0) {
    return 0;
  }
  const char16_t first = source.buffer[0];
  const bool quoted = first == text::kDoubleQuote || first == text::kSingleQuote;
  // Taken out before anything is assigned: the token, the source and the delimiters may be one
  // and the same string.
  StringValue token;
  StringValue rest(u"");
  bool stopped = false;
  for (uint32_t i = quoted ? 1 : 0; i < source.length && !stopped; ++i) {
    if (quoted && source.buffer[i] == first) {
      // The closing quote and the one character after it are dropped.
      token = source.Mid(1, i - 1);
      rest = source.Mid(i + 2);
      stopped = true;
    } else if (!quoted && delimiters.FindChar(source.buffer[i], 0) >= 0) {
      token = source.Left(i);
      rest = source.Mid(i + 1);
      stopped = true;
    }
  }
  if (!stopped) {
    // An unclosed opening quote stays in the token as its first character.
    token = source;
  }
  source.Assign(rest);
  Assign(token);
  TrimLeft();
  TrimRight();
  return 1;
}

}  // namespace pelmorand
