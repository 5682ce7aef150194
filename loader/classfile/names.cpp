#include "loader/classfile/names.h"

namespace mivo::loader {
namespace {

bool IsIdentifierUnit(char16_t c, bool dots) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c >= 0xC0 || (dots && (c == '.' || c == '/'));
}

// Moves i past a run of identifier units; the name may be empty.
size_t ScanIdentifier(std::u16string_view s, size_t i, bool dots) {
  while (i < s.size() && IsIdentifierUnit(s[i], dots)) i++;
  return i;
}

// Moves *i past one field descriptor; false when there is none.
bool ScanFieldDescriptor(std::u16string_view s, size_t* i) {
  size_t dims = 0;
  while (*i < s.size() && s[*i] == '[') {
    if (++dims > kMaxArrayDimensions) return false;
    ++*i;
  }
  if (*i >= s.size()) return false;
  char16_t c = s[(*i)++];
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

bool IsIdentifier(std::u16string_view s, bool dots) { return ScanIdentifier(s, 0, dots) == s.size(); }

bool IsMethodDescriptor(std::u16string_view d) {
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

}  // namespace

bool IsFieldDescriptor(std::u16string_view d) {
  size_t i = 0;
  return ScanFieldDescriptor(d, &i) && i == d.size();
}

bool CheckNameAndType(std::u16string_view name, std::u16string_view descriptor, NameMode mode) {
  switch (mode) {
    case NameMode::kClass:
      return !name.empty() && name[0] == '[' ? IsFieldDescriptor(name) : IsIdentifier(name, true);
    case NameMode::kField:
      return IsIdentifier(name, false) && IsFieldDescriptor(descriptor);
    case NameMode::kMethod: {
      bool init_returning_void = name == u"<init>" && !descriptor.empty() && descriptor.back() == 'V';
      return (init_returning_void || IsIdentifier(name, false)) && IsMethodDescriptor(descriptor);
    }
  }
  return false;
}

}  // namespace mivo::loader
