/*
 * Parses the text of a resource script into strings and dialogs, looking at one token at a time.
 * Parse picks a branch by the current token, the branch reads its block through the small reading
 * helpers, and finished entries are appended to the caller's script. Fail writes the error, and
 * the false it returns is passed up through the callers and ends the parse.
 */
#include "resources/resource_script.h"

#include <algorithm>
#include <limits>

#include "resources/script_tokens.h"

namespace resources {
namespace {

constexpr uint32_t kEnglishUnitedStates = 1033;

// What a Win32 resource compiler does to a dialog's style, so both builds agree: a dialog without
// STYLE is a pop-up with border and system menu; CAPTION adds the caption bar and FONT the
// font-in-template flag.
constexpr uint32_t kDefaultDialogStyle = 0x80880000;
constexpr uint32_t kCaptionStyle = 0x00C00000;
constexpr uint32_t kFontInTemplateStyle = 0x40;

// Between calls current_ is the first token not yet used: a parsing method that succeeds leaves it
// just behind what it read.
class ScriptParser {
 public:
  ScriptParser(std::string_view source, ResourceScript* script, std::string* error)
      : tokens_(source), script_(script), error_(error) {
    Advance();
  }

  bool Parse() {
    // Each branch uses at least one token or fails, so the loop cannot stand still.
    while (current_.kind != ScriptToken::Kind::kEnd) {
      if (IsWord(u"LANGUAGE")) {
        if (!ParseLanguage()) {
          return false;
        }
      } else if (IsWord(u"STRINGTABLE")) {
        if (!ParseStringTable()) {
          return false;
        }
      } else if (current_.kind == ScriptToken::Kind::kNumber) {
        if (!ParseDialog()) {
          return false;
        }
      } else {
        return Fail("expected LANGUAGE, STRINGTABLE or a dialog");
      }
    }
    // Duplicate ids are refused while reading, so the sorted order is unique.
    auto byId = [](const auto& a, const auto& b) { return a.id < b.id; };
    std::sort(script_->strings.begin(), script_->strings.end(), byId);
    std::sort(script_->dialogs.begin(), script_->dialogs.end(), byId);
    return true;
  }

 private:
  void Advance() { current_ = tokens_.Next(); }

  bool IsWord(std::u16string_view word) const {
    // The kind is compared too, so a quoted "END" does not close a block.
    return current_.kind == ScriptToken::Kind::kWord && current_.text == word;
  }

  // A token that could not be read carries its own problem, which is reported in place of the
  // caller's reason.
  bool Fail(const std::string& reason) {
    *error_ = "line " + std::to_string(current_.line) + ": " +
              (current_.kind == ScriptToken::Kind::kInvalid ? current_.problem : reason);
    return false;
  }

  bool ExpectWord(std::u16string_view word, const char* reason) {
    if (!IsWord(word)) {
      return Fail(reason);
    }
    Advance();
    return true;
  }

  bool ReadNumber(uint32_t* value, uint32_t maximum) {
    if (current_.kind != ScriptToken::Kind::kNumber) {
      return Fail("expected a number");
    }
    // Checked before the value is stored and the token used. The maximum is what lets callers
    // narrow the result to 16 bits without loss.
    if (current_.number > maximum) {
      return Fail("number out of range");
    }
    *value = current_.number;
    Advance();
    return true;
  }

  // Numbers joined with '|', as styles are written.
  bool ReadFlags(uint32_t* value) {
    *value = 0;
    // One number is required at the start and after each bar: 1 | 4 gives 5, while a bar with
    // nothing behind it fails.
    do {
      uint32_t part = 0;
      if (!ReadNumber(&part, UINT32_MAX)) {
        return false;
      }
      *value |= part;
    } while (SkipIf(ScriptToken::Kind::kBar));
    return true;
  }

  bool ReadCoordinate(int16_t* value) {
    uint32_t number = 0;
    if (!ReadNumber(&number, std::numeric_limits<int16_t>::max())) {
      return false;
    }
    *value = static_cast<int16_t>(number);
    return true;
  }

  bool ReadText(std::u16string* text) {
    if (current_.kind != ScriptToken::Kind::kText) {
      return Fail("expected a quoted text");
    }
    *text = current_.text;
    Advance();
    return true;
  }

  // Serves optional tokens: a mismatch uses nothing and writes no error.
  bool SkipIf(ScriptToken::Kind kind) {
    if (current_.kind != kind) {
      return false;
    }
    Advance();
    return true;
  }

  bool ExpectComma() {
    if (!SkipIf(ScriptToken::Kind::kComma)) {
      return Fail("expected ','");
    }
    return true;
  }

  bool InEnglishUnitedStates() {
    // A language stays in force until the next LANGUAGE. It starts at 0, so a block before the
    // first LANGUAGE is refused.
    if (language_ != kEnglishUnitedStates) {
      return Fail("resources must follow LANGUAGE 9, 1 (1033)");
    }
    return true;
  }

  bool ParseLanguage() {
    Advance();
    uint32_t primary = 0;
    uint32_t sublanguage = 0;
    if (!ReadNumber(&primary, 0x3FF) || !ExpectComma() || !ReadNumber(&sublanguage, 0x3F)) {
      return false;
    }
    // 9, 1 gives (1 << 10) | 9 = 1033. Other languages are accepted here and refused only when a
    // block follows.
    language_ = (sublanguage << 10) | primary;
    return true;
  }

  bool ParseStringTable() {
    if (!InEnglishUnitedStates()) {
      return false;
    }
    Advance();
    if (!ExpectWord(u"BEGIN", "expected BEGIN")) {
      return false;
    }
    // The end of the input is no number, so a block without END fails in ReadNumber instead of
    // looping.
    while (!IsWord(u"END")) {
      ScriptString entry;
      if (!ReadNumber(&entry.id, 0xFFFF)) {
        return false;
      }
      SkipIf(ScriptToken::Kind::kComma);
      if (!ReadText(&entry.text)) {
        return false;
      }
      // Searches the strings of all tables read so far, not just this one.
      for (const ScriptString& known : script_->strings) {
        if (known.id == entry.id) {
          return Fail("string " + std::to_string(entry.id) + " defined twice");
        }
      }
      script_->strings.push_back(std::move(entry));
    }
    Advance();
    return true;
  }

  bool ParseDialog() {
    if (!InEnglishUnitedStates()) {
      return false;
    }
    ScriptDialog dialog;
    if (!ReadNumber(&dialog.id, 0xFFFF) || !ExpectWord(u"DIALOG", "expected DIALOG") ||
        !ReadCoordinate(&dialog.x) || !ExpectComma() || !ReadCoordinate(&dialog.y) ||
        !ExpectComma() || !ReadCoordinate(&dialog.width) || !ExpectComma() ||
        !ReadCoordinate(&dialog.height)) {
      return false;
    }
    // Stands only when no STYLE follows, since ReadFlags starts from 0 and replaces the value.
    dialog.style = kDefaultDialogStyle;
    while (!IsWord(u"BEGIN")) {
      if (!ParseDialogStatement(&dialog)) {
        return false;
      }
    }
    // Added after all statements, or a STYLE behind CAPTION or FONT would wipe these bits. With a
    // caption and a font but no STYLE the result is 0x80C80040.
    if (!dialog.caption.empty()) {
      dialog.style |= kCaptionStyle;
    }
    if (!dialog.fontName.empty()) {
      dialog.style |= kFontInTemplateStyle;
    }
    Advance();
    if (!ExpectWord(u"END", "dialog controls are not supported; expected END")) {
      return false;
    }
    for (const ScriptDialog& known : script_->dialogs) {
      if (known.id == dialog.id) {
        return Fail("dialog " + std::to_string(dialog.id) + " defined twice");
      }
    }
    script_->dialogs.push_back(std::move(dialog));
    return true;
  }

  // Statements may come in any order, and a repeated one replaces the value of the earlier one.
  bool ParseDialogStatement(ScriptDialog* dialog) {
    if (IsWord(u"STYLE")) {
      Advance();
      return ReadFlags(&dialog->style);
    }
    if (IsWord(u"EXSTYLE")) {
      Advance();
      return ReadFlags(&dialog->extendedStyle);
    }
    if (IsWord(u"CAPTION")) {
      Advance();
      return ReadText(&dialog->caption);
    }
    if (IsWord(u"FONT")) {
      Advance();
      uint32_t points = 0;
      if (!ReadNumber(&points, 0xFFFF) || !ExpectComma() || !ReadText(&dialog->fontName)) {
        return false;
      }
      dialog->fontPoints = static_cast<uint16_t>(points);
      return true;
    }
    return Fail("expected STYLE, EXSTYLE, CAPTION, FONT or BEGIN");
  }

  ScriptTokens tokens_;
  ScriptToken current_;
  ResourceScript* script_;
  std::string* error_;
  uint32_t language_ = 0;
};

}  // namespace

// Starts from an empty script whatever the caller passed in. On failure the script keeps the
// entries read before the error, still unsorted; the error text is written only then.
bool ParseResourceScript(std::string_view source, ResourceScript* script, std::string* error) {
  *script = ResourceScript();
  return ScriptParser(source, script, error).Parse();
}

}  // namespace resources
