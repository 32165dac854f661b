// The tokens of a resource script: numbers, quoted texts, words and the punctuation ',' and '|'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace resources {

struct ScriptToken {
  enum class Kind : uint8_t { kEnd, kNumber, kText, kWord, kComma, kBar, kInvalid };
  Kind kind = Kind::kEnd;
  uint32_t number = 0;
  std::u16string text;  // the unescaped text of kText, the spelling of kWord
  std::string problem;  // why a kInvalid token is invalid
  int line = 1;
};

class ScriptTokens {
 public:
  explicit ScriptTokens(std::string_view source) : source_(source) {}

  ScriptToken Next();

 private:
  void SkipSpaceAndComments();
  ScriptToken ReadNumber();
  ScriptToken ReadText();
  ScriptToken ReadWord();
  ScriptToken Invalid(std::string problem) const;

  std::string_view source_;
  size_t position_ = 0;
  int line_ = 1;
};

}  // namespace resources
