#include "text/format_text.h"

#include <algorithm>
#include <string_view>

namespace pelmorand::text {
namespace {

class BoundedWriter {
 public:
  BoundedWriter(char16_t* out, uint32_t room) : out_(out), limit_(room - 1) {}

  void Put(char16_t c) {
    if (written_ < limit_) {
      out_[written_++] = c;
    }
  }
  void Put(std::u16string_view text) {
    for (char16_t c : text) {
      Put(c);
    }
  }
  void Repeat(char16_t c, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      Put(c);
    }
  }
  uint32_t Finish() {
    out_[written_] = u'\0';
    return written_;
  }

 private:
  char16_t* out_;
  uint32_t limit_;
  uint32_t written_ = 0;
};

struct Directive {
  bool leftJustify = false;
  bool zeroPad = false;
  uint32_t width = 0;
  char16_t conversion = 0;
};

// Digits of `value` in `base`, most significant first, into the end of `digits`.
std::u16string_view RenderDigits(unsigned long long value, unsigned base, bool upperCase,
                                 char16_t (&digits)[24]) {
  const char16_t* symbols = upperCase ? u"0123456789ABCDEF" : u"0123456789abcdef";
  size_t start = sizeof(digits) / sizeof(digits[0]);
  do {
    digits[--start] = symbols[value % base];
    value /= base;
  } while (value != 0);
  return std::u16string_view(digits + start, sizeof(digits) / sizeof(digits[0]) - start);
}

void PutPadded(BoundedWriter& writer, const Directive& directive, std::u16string_view sign,
               std::u16string_view body) {
  uint32_t size = static_cast<uint32_t>(sign.size() + body.size());
  uint32_t padding = directive.width > size ? directive.width - size : 0;
  if (directive.leftJustify) {
    writer.Put(sign);
    writer.Put(body);
    writer.Repeat(u' ', padding);
  } else if (directive.zeroPad) {
    writer.Put(sign);
    writer.Repeat(u'0', padding);
    writer.Put(body);
  } else {
    writer.Repeat(u' ', padding);
    writer.Put(sign);
    writer.Put(body);
  }
}

unsigned long long UnsignedValue(const FormatArgument& argument) {
  if (argument.kind() == FormatArgument::Kind::kUnsigned) {
    return argument.unsignedValue();
  }
  long long value = argument.signedValue();
  if (value >= INT32_MIN && value <= INT32_MAX) {
    return static_cast<uint32_t>(static_cast<int32_t>(value));
  }
  return static_cast<unsigned long long>(value);
}

void PutNumber(BoundedWriter& writer, const Directive& directive, const FormatArgument& argument) {
  char16_t digits[24];
  Directive numeric = directive;
  numeric.zeroPad = directive.zeroPad && !directive.leftJustify;
  if (directive.conversion == u'd' || directive.conversion == u'i') {
    long long value = argument.kind() == FormatArgument::Kind::kSigned
                          ? argument.signedValue()
                          : static_cast<long long>(argument.unsignedValue());
    // The magnitude of the most negative value only fits the unsigned type.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    PutPadded(writer, numeric, value < 0 ? u"-" : u"", RenderDigits(magnitude, 10, false, digits));
    return;
  }
  unsigned base = directive.conversion == u'u' ? 10 : 16;
  PutPadded(writer, numeric, u"",
            RenderDigits(UnsignedValue(argument), base, directive.conversion == u'X', digits));
}

bool IsConversion(char16_t c) {
  return c == u'd' || c == u'i' || c == u'u' || c == u'x' || c == u'X' || c == u's';
}

}  // namespace

uint32_t FormatText(const char16_t* format, std::span<const FormatArgument> arguments,
                    char16_t* out, uint32_t room) {
  BoundedWriter writer(out, room);
  size_t nextArgument = 0;
  const char16_t* p = format == nullptr ? u"" : format;
  while (*p != u'\0') {
    if (*p != u'%') {
      writer.Put(*p++);
      continue;
    }
    const char16_t* directiveStart = p++;
    if (*p == u'%') {
      writer.Put(u'%');
      ++p;
      continue;
    }
    Directive directive;
    for (;; ++p) {
      if (*p == u'-') {
        directive.leftJustify = true;
      } else if (*p == u'0') {
        directive.zeroPad = true;
      } else {
        break;
      }
    }
    while (*p >= u'0' && *p <= u'9') {
      // Wider than any output can be is as good as unlimited.
      directive.width = std::min<uint32_t>(directive.width * 10 + (*p - u'0'), room);
      ++p;
    }
    while (*p == u'h' || *p == u'l') {
      ++p;
    }
    if (!IsConversion(*p)) {
      // Not a directive of ours: shown as written, up to where reading it stopped.
      writer.Put(std::u16string_view(directiveStart, p - directiveStart));
      continue;
    }
    directive.conversion = *p++;
    if (nextArgument >= arguments.size()) {
      continue;
    }
    const FormatArgument& argument = arguments[nextArgument++];
    const bool isText = argument.kind() == FormatArgument::Kind::kText;
    if (directive.conversion == u's' && isText) {
      const char16_t* text = argument.text() == nullptr ? u"(null)" : argument.text();
      PutPadded(writer, Directive{directive.leftJustify, false, directive.width, u's'}, u"", text);
    } else if (directive.conversion != u's' && !isText) {
      PutNumber(writer, directive, argument);
    }
  }
  return writer.Finish();
}

}  // namespace pelmorand::text
