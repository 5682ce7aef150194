// What the codec and the class-file parser need of the linker: class indices by name and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "loader/status.h"

namespace mivo::loader {

// The reserved class index of a class that could not be resolved.
constexpr int32_t kBadClassIndex = -32768;

class ClassResolver {
 public:
  virtual ~ClassResolver() = default;
  // The class index of a class named in dotted form ("java.lang.String") or, for arrays, by its
  // descriptor ("[I", "[Ljava.lang.String;"). May create a placeholder for an unknown class.
  virtual Status FindClass(std::string_view name, int32_t* index) = 0;
  // The name of the class with that index in the same form; false when there is none.
  virtual bool ClassName(int32_t index, std::string* name) const = 0;
};

}  // namespace mivo::loader
