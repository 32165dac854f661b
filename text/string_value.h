// The program's own heap-backed UTF-16 string with value semantics.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/basic_types.h"

namespace pelmorand {

// One argument of StringValue::Format: a signed or unsigned number or a zero-terminated text.
class FormatArgument {
 public:
  enum class Kind : uint8_t { kSigned, kUnsigned, kText };

  FormatArgument(int value) : kind_(Kind::kSigned), signed_(value) {}
  FormatArgument(long value) : kind_(Kind::kSigned), signed_(value) {}
  FormatArgument(long long value) : kind_(Kind::kSigned), signed_(value) {}
  FormatArgument(unsigned value) : kind_(Kind::kUnsigned), unsigned_(value) {}
  FormatArgument(unsigned long value) : kind_(Kind::kUnsigned), unsigned_(value) {}
  FormatArgument(unsigned long long value) : kind_(Kind::kUnsigned), unsigned_(value) {}
  FormatArgument(const char16_t* text) : kind_(Kind::kText), text_(text) {}

  Kind kind() const { return kind_; }
  long long signedValue() const { return signed_; }
  unsigned long long unsignedValue() const { return unsigned_; }
  const char16_t* text() const { return text_; }

 private:
  Kind kind_;
  union {
    long long signed_;
    unsigned long long unsigned_;
    const char16_t* text_;
  };
};

class StringValue {
 public:
  // "All characters" for Mid's count and "up to the first zero" for ReleaseBuffer.
  static constexpr uint32_t kAll = 0xFFFFFFFFu;

  StringValue() = default;
  StringValue(const char16_t* text);  // NOLINT(google-explicit-constructor): texts convert freely
  StringValue(const StringValue& other);
  StringValue(StringValue&& other) noexcept;
  StringValue& operator=(const StringValue& other);
  StringValue& operator=(StringValue&& other) noexcept;
  virtual ~StringValue();

  // Storage.
  void Assign(const char16_t* text);
  void Assign(const StringValue& other);
  bool Reserve(uint32_t count);
  char16_t* GetBuffer(uint32_t count);
  uint32_t ReleaseBuffer(uint32_t newLength = kAll);
  char16_t* Append(const char16_t* text);
  char16_t* AppendChar(char16_t ch);
  StringValue Concat(const char16_t* text) const;
  uint32_t Format(const char16_t* format, std::initializer_list<FormatArgument> arguments = {});
  bool LoadResourceText(platform::ModuleInstance instance, uint32_t id);

  // The fields, read-only. Buffer() is null for a string without a buffer.
  const char16_t* Buffer() const { return buffer; }
  uint32_t Length() const { return length; }
  uint32_t Capacity() const { return capacity; }
  std::u16string_view View() const { return {buffer ? buffer : u"", length}; }

  // Access, comparison and search.
  char16_t GetAt(uint32_t index) const;
  bool Equals(const char16_t* text) const;
  bool Equals(const StringValue& other) const;
  int32_t Compare(const char16_t* text) const;
  int32_t Find(const char16_t* text, int32_t start = 0) const;
  int32_t FindChar(char16_t ch, int32_t start = 0) const;
  int32_t ReverseFind(const char16_t* text) const;
  int32_t FindOneOf(const char16_t* set) const;

  // Extraction.
  StringValue Left(uint32_t count) const;
  StringValue Mid(uint32_t first, uint32_t count = kAll) const;
  StringValue Right(int32_t count) const;

  // Tests.
  bool StartsWith(const char16_t* text, bool byEquality) const;
  bool EndsWith(const char16_t* text, bool byEquality) const;
  bool Contains(const char16_t* text, bool matchCase) const;

  // New strings.
  StringValue UrlEscape() const;
  static StringValue Quote(const char16_t* text, char16_t quote);
  static StringValue Unquote(const char16_t* text);
  static StringValue HexEncode(const char16_t* text);
  static StringValue HexDecode(const char16_t* text);
  static StringValue LastErrorText();

  // Editing in place.
  StringValue& TrimLeft();
  StringValue& TrimRight();
  StringValue& Trim();
  StringValue& MakeUpper();
  StringValue& MakeLower();
  void MakeTitleCase();
  uint32_t Replace(const char16_t* search, const char16_t* replacement);
  int32_t DecodeHtml(StringValue source);
  int32_t NextToken(StringValue& source, const StringValue& delimiters);

 private:
  // A piece of `count` characters taken as a text: it ends at a zero inside it, if there is one.
  // A null piece is no text.
  static StringValue FromPiece(const char16_t* piece, uint32_t count);
  void AssignPiece(const char16_t* piece, uint32_t count);
  void AppendPiece(const char16_t* piece, uint32_t count);
  bool PointsIntoBuffer(const char16_t* text) const;
  void ReleaseStorage();

  char16_t* buffer = nullptr;
  uint32_t length = 0;
  uint32_t capacity = 0;
};

}  // namespace pelmorand
