#include "resources/script_tokens.h"

#include <utility>

namespace resources {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsWordStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsWordPart(char c) {
  return IsWordStart(c) || IsDigit(c);
}

int HexValue(char c) {
  if (IsDigit(c)) {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

ScriptToken ScriptTokens::Next() {
  SkipSpaceAndComments();
  if (position_ >= source_.size()) {
    ScriptToken end;
    end.line = line_;
    return end;
  }
  char c = source_[position_];
  if (IsDigit(c)) {
    return ReadNumber();
  }
  if (c == '"') {
    return ReadText();
  }
  if (IsWordStart(c)) {
    return ReadWord();
  }
  if (c == ',' || c == '|') {
    ++position_;
    ScriptToken token;
    token.kind = c == ',' ? ScriptToken::Kind::kComma : ScriptToken::Kind::kBar;
    token.line = line_;
    return token;
  }
  return Invalid(std::string("unexpected character '") + c + "'");
}

void ScriptTokens::SkipSpaceAndComments() {
  while (position_ < source_.size()) {
    char c = source_[position_];
    if (c == '\n') {
      ++line_;
      ++position_;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++position_;
    } else if (source_.substr(position_, 2) == "//") {
      size_t end = source_.find('\n', position_);
      position_ = end == std::string_view::npos ? source_.size() : end;
    } else if (source_.substr(position_, 2) == "/*") {
      size_t end = source_.find("*/", position_ + 2);
      size_t stop = end == std::string_view::npos ? source_.size() : end + 2;
      for (size_t i = position_; i < stop; ++i) {
        line_ += source_[i] == '\n' ? 1 : 0;
      }
      position_ = stop;
    } else {
      return;
    }
  }
}

ScriptToken ScriptTokens::ReadNumber() {
  int base = 10;
  if (source_.substr(position_, 2) == "0x" || source_.substr(position_, 2) == "0X") {
    base = 16;
    position_ += 2;
  }
  uint64_t value = 0;
  size_t digits = 0;
  while (position_ < source_.size()) {
    int digit = HexValue(source_[position_]);
    if (digit < 0 || digit >= base) {
      break;
    }
    value = value * base + digit;
    if (value > UINT32_MAX) {
      return Invalid("number too large");
    }
    ++digits;
    ++position_;
  }
  if (digits == 0 || (position_ < source_.size() && IsWordPart(source_[position_]))) {
    return Invalid("malformed number");
  }
  ScriptToken token;
  token.kind = ScriptToken::Kind::kNumber;
  token.number = static_cast<uint32_t>(value);
  token.line = line_;
  return token;
}

ScriptToken ScriptTokens::ReadText() {
  ScriptToken token;
  token.kind = ScriptToken::Kind::kText;
  token.line = line_;
  ++position_;
  while (true) {
    if (position_ >= source_.size() || source_[position_] == '\n') {
      return Invalid("unterminated text");
    }
    char c = source_[position_++];
    if (static_cast<unsigned char>(c) > 0x7E ||
        (static_cast<unsigned char>(c) < 0x20 && c != '\t')) {
      return Invalid("text holds a character outside printable ASCII");
    }
    if (c == '"') {
      // A doubled quote stands for one quote inside the text.
      if (position_ < source_.size() && source_[position_] == '"') {
        token.text.push_back(u'"');
        ++position_;
        continue;
      }
      return token;
    }
    if (c != '\\') {
      token.text.push_back(static_cast<char16_t>(c));
      continue;
    }
    if (position_ >= source_.size()) {
      return Invalid("unterminated text");
    }
    switch (source_[position_++]) {
      case 'n':
        token.text.push_back(u'\n');
        break;
      case 'r':
        token.text.push_back(u'\r');
        break;
      case 't':
        token.text.push_back(u'\t');
        break;
      case '\\':
        token.text.push_back(u'\\');
        break;
      case '"':
        token.text.push_back(u'"');
        break;
      default:
        return Invalid("unsupported escape in text");
    }
  }
}

ScriptToken ScriptTokens::ReadWord() {
  ScriptToken token;
  token.kind = ScriptToken::Kind::kWord;
  token.line = line_;
  while (position_ < source_.size() && IsWordPart(source_[position_])) {
    token.text.push_back(static_cast<char16_t>(source_[position_++]));
  }
  return token;
}

ScriptToken ScriptTokens::Invalid(std::string problem) const {
  ScriptToken token;
  token.kind = ScriptToken::Kind::kInvalid;
  token.problem = std::move(problem);
  token.line = line_;
  return token;
}

}  // namespace resources
