#include "loader/classfile/names.h"

#include <cstdint>

namespace mivo::loader {
namespace {

uint32_t UnitOf(char c) { return uint8_t(c); }
uint32_t UnitOf(char16_t c) { return c; }

// Per unit below 0x100: bit 0 an identifier unit, bit 1 a package separator ('.' or '/'). One
// load per unit instead of a chain of range tests, in the scans of every name of every class.
constexpr uint8_t kIdentifierBit = 1;
constexpr uint8_t kSeparatorBit = 2;
struct UnitClasses {
  uint8_t bits[256] = {};
  constexpr UnitClasses() {
    for (uint32_t c = 0; c < 256; c++) {
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
          c == '$' || c >= 0xC0) {
        bits[c] = kIdentifierBit;
      }
    }
    bits[uint8_t('.')] = kSeparatorBit;
    bits[uint8_t('/')] = kSeparatorBit;
  }
};
constexpr UnitClasses kUnitClasses;

bool IsIdentifierUnit(uint32_t c, bool dots) {
  if (c >= 0x100) return true;  // at or above 0xC0
  return (kUnitClasses.bits[c] & (dots ? kIdentifierBit | kSeparatorBit : kIdentifierBit)) != 0;
}

// Moves i past a run of identifier units; the name may be empty.
template <typename Text>
size_t ScanIdentifier(Text s, size_t i, bool dots) {
  while (i < s.size() && IsIdentifierUnit(UnitOf(s[i]), dots)) i++;
  return i;
}

// Moves *i past one field descriptor; false when there is none. In line in the descriptor
// loops: every descriptor of every class passes here.
template <typename Text>
[[gnu::always_inline]] inline bool ScanFieldDescriptor(Text s, size_t* i) {
  size_t dims = 0;
  while (*i < s.size() && s[*i] == '[') {
    if (++dims > kMaxArrayDimensions) return false;
    ++*i;
  }
  if (*i >= s.size()) return false;
  auto c = s[(*i)++];
  switch (c) {
    case 'B': case 'C': case 'D': case 'F': case 'I': case 'J': case 'S': case 'Z':
      return true;
    case 'L': {
      // The class name runs up to the first ';', which must be present.
      size_t end = ScanIdentifier(s, *i, true);
      if (end >= s.size() || s[end] != ';') return false;
      *i = end + 1;
      return true;
    }
    default:
      return false;
  }
}

// Whether a name is "<init>": compared in line (a library compare is a call per method).
template <typename Text>
bool IsInit(Text name) {
  static constexpr char kInit[] = "<init>";
  if (name.size() != 6) return false;
  for (size_t k = 0; k < 6; k++) {
    if (UnitOf(name[k]) != uint8_t(kInit[k])) return false;
  }
  return true;
}

template <typename Text>
bool IsIdentifier(Text s, bool dots) { return ScanIdentifier(s, 0, dots) == s.size(); }

template <typename Text>
bool IsMethodDescriptor(Text d) {
  if (d.empty() || d[0] != '(') return false;
  size_t i = 1;
  while (i < d.size() && d[i] != ')') {
    if (!ScanFieldDescriptor(d, &i)) return false;
  }
  if (i >= d.size()) return false;
  i++;
  if (i < d.size() && d[i] == 'V') return i + 1 == d.size();
  return ScanFieldDescriptor(d, &i) && i == d.size();
}

template <typename Text>
[[gnu::always_inline]] inline bool FieldDescriptor(Text d) {
  size_t i = 0;
  return ScanFieldDescriptor(d, &i) && i == d.size();
}

template <typename Text>
bool NameAndType(Text name, Text descriptor, NameMode mode) {
  switch (mode) {
    case NameMode::kClass:
      return !name.empty() && name[0] == '[' ? FieldDescriptor(name) : IsIdentifier(name, true);
    case NameMode::kField:
      return IsIdentifier(name, false) && FieldDescriptor(descriptor);
    case NameMode::kMethod: {
      bool init_returning_void = IsInit(name) && !descriptor.empty() && descriptor.back() == 'V';
      return (init_returning_void || IsIdentifier(name, false)) && IsMethodDescriptor(descriptor);
    }
  }
  return false;
}

}  // namespace

bool IsFieldDescriptor(std::u16string_view d) { return FieldDescriptor(d); }

bool CheckNameAndType(std::u16string_view name, std::u16string_view descriptor, NameMode mode) {
  return NameAndType(name, descriptor, mode);
}

bool CheckAsciiNameAndType(std::string_view name, std::string_view descriptor, NameMode mode) {
  return NameAndType(name, descriptor, mode);
}

}  // namespace mivo::loader
