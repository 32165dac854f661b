/*
 * Compares and searches a string without changing it, working on View(), so the stored length
 * bounds the work. Searches return a zero-based index or -1, and a string without a buffer gives
 * -1 even for the empty text. FindChar goes through Find, while StartsWith and EndsWith cut a
 * piece with Left or Right and pass it to Equals or Compare.
 */
#include "text/character_rules.h"
#include "text/string_value.h"

namespace pelmorand {

char16_t StringValue::GetAt(uint32_t index) const {
  // A string without a buffer has length 0, so this test also keeps the null buffer from being
  // read.
  return index < length ? buffer[index] : 0;
}

bool StringValue::Equals(const char16_t* text) const {
  if (buffer == nullptr) {
    return text::TextLength(text) == 0;
  }
  return text::CompareTexts(View(), text == nullptr ? u"" : text) == 0;
}

bool StringValue::Equals(const StringValue& other) const {
  if (buffer == nullptr) {
    return other.length == 0;
  }
  if (other.buffer == nullptr) {
    return length == 0;
  }
  return text::CompareTexts(View(), other.View()) == 0;
}

int32_t StringValue::Compare(const char16_t* text) const {
  // No text sorts before the empty text, while Equals treats the two alike.
  if (buffer == nullptr) {
    return text == nullptr ? 0 : -1;
  }
  if (text == nullptr) {
    return 1;
  }
  return text::CompareTexts(View(), text);
}

int32_t StringValue::Find(const char16_t* text, int32_t start) const {
  if (start < 0) {
    start = 0;
  }
  // A start equal to `length` is allowed: in "abc" the empty text is found at 3 from start 3, but
  // start 4 gives -1.
  if (text == nullptr || buffer == nullptr || static_cast<uint32_t>(start) > length) {
    return -1;
  }
  size_t found = View().find(text, static_cast<size_t>(start));
  return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

int32_t StringValue::FindChar(char16_t ch, int32_t start) const {
  const char16_t text[] = {ch, u'\0'};
  return Find(text, start);
}

int32_t StringValue::ReverseFind(const char16_t* text) const {
  // The last of possibly overlapping occurrences; the empty text is last found at `length`.
  if (text == nullptr || buffer == nullptr) {
    return -1;
  }
  size_t found = View().rfind(text);
  return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

int32_t StringValue::FindOneOf(const char16_t* set) const {
  if (buffer == nullptr || capacity == 0 || set == nullptr) {
    return -1;
  }
  // An empty set matches no character and gives -1, unlike the empty text in Find.
  size_t found = View().find_first_of(set);
  return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

bool StringValue::StartsWith(const char16_t* text, bool byEquality) const {
  if (text == nullptr) {
    return false;
  }
  StringValue piece = Left(text::TextLength(text));
  // The two ways differ for a string without a buffer: its piece has none either, so Equals(u"")
  // holds while Compare(u"") gives -1.
  return byEquality ? piece.Equals(text) : piece.Compare(text) == 0;
}

bool StringValue::EndsWith(const char16_t* text, bool byEquality) const {
  if (text == nullptr) {
    return false;
  }
  uint32_t count = text::TextLength(text);
  // A text longer than any string gives a copy of the whole, as any count beyond `length` does.
  StringValue piece = Right(count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count));
  return byEquality ? piece.Equals(text) : piece.Compare(text) == 0;
}

}  // namespace pelmorand
