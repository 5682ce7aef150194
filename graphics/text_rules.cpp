#include "graphics/text_rules.h"

namespace mivo::graphics {
namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// An optional '-', then digits and (for decimals) at most one '.', with at least one digit.
bool IsNumber(const std::u16string& t, bool decimal) {
  if (t.empty()) return true;
  size_t i = t[0] == u'-' ? 1 : 0;
  bool digit = false, point = false;
  for (; i < t.size(); ++i) {
    if (IsDigit(t[i])) {
      digit = true;
    } else if (decimal && t[i] == u'.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// A number being typed: what IsNumber accepts, plus the prefixes on the way to it ("-", "-.", ".").
bool IsNumberPrefix(const std::u16string& t, bool decimal) {
  size_t i = !t.empty() && t[0] == u'-' ? 1 : 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (IsDigit(t[i])) continue;
    if (decimal && t[i] == u'.' && !point) {
      point = true;
      continue;
    }
    return false;
  }
  return true;
}

// What a dialled number may hold: digits, the keypad's '*' and '#', '+' before a country code,
// the separators people write numbers with ("+44 (20) 7946-0958") and the dial string's pause
// and wait. lcdui's TextBuffer.isValidPhoneNumber holds the same set.
bool IsPhoneChar(char16_t c) {
  return IsDigit(c) || c == u'+' || c == u'*' || c == u'#' || c == u'(' || c == u')' || c == u'-' || c == u' ' ||
         c == u'p' || c == u'w';
}

bool IsPhoneNumber(const std::u16string& t) {
  for (char16_t c : t) {
    if (!IsPhoneChar(c)) return false;
  }
  return true;
}

}  // namespace

bool TextIsValid(int32_t constraints, const std::u16string& text) {
  switch (constraints & kConstraintModeMask) {
    case kConstraintNumeric: return IsNumber(text, false);
    case kConstraintDecimal: return IsNumber(text, true);
    case kConstraintPhone: return IsPhoneNumber(text);
    default: return true;
  }
}

bool EditorAccepts(int32_t constraints, int32_t max_size, const std::u16string& text, size_t position,
                   const std::u16string& character) {
  if ((constraints & kConstraintUneditable) != 0 || character.empty()) return false;
  if (int64_t(text.size() + character.size()) > int64_t(max_size) || position > text.size()) return false;
  std::u16string next = text;
  next.insert(position, character);
  switch (constraints & kConstraintModeMask) {
    case kConstraintNumeric: return IsNumberPrefix(next, false);
    case kConstraintDecimal: return IsNumberPrefix(next, true);
    case kConstraintPhone: return character.size() == 1 && IsPhoneChar(character[0]);
    default: return character.size() > 1 || character[0] >= 0x20 || character[0] == u'\n';
  }
}

std::u16string ShownText(int32_t constraints, const std::u16string& text) {
  if ((constraints & kConstraintPassword) == 0) return text;
  return std::u16string(text.size(), u'*');
}

}  // namespace mivo::graphics
