#include "compiler/suite/resource_name.h"

#include <vector>

namespace mivo::compiler::suite {

std::optional<std::string> NormaliseResourceName(std::string_view name) {
  std::vector<std::string> parts;
  std::string part;
  auto end_part = [&]() -> bool {
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
    return true;
  };
  for (char c : name) {
    if (c == '/' || c == '\\') {
      if (!end_part()) return std::nullopt;
    } else {
      part += c;
    }
  }
  if (!end_part() || parts.empty()) return std::nullopt;
  std::string out = parts[0];
  for (size_t k = 1; k < parts.size(); ++k) out += "/" + parts[k];
  return out;
}

std::optional<std::string> ResourceEntryName(const char* name) {
  if (name == nullptr) return std::nullopt;
  std::optional<std::string> entry = NormaliseResourceName(name);
  constexpr std::string_view kClass = ".class";
  if (entry && entry->size() >= kClass.size() &&
      entry->compare(entry->size() - kClass.size(), kClass.size(), kClass) == 0) {
    return std::nullopt;
  }
  return entry;
}

}  // namespace mivo::compiler::suite
