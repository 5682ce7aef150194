// A ClassResolver over a plain table of names: image classes get 16 + their position, names
// first seen later get the run-time indices -1, -2, ... (skipping -32), as placeholders do.
// Used by host tools before a linker exists and by tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "loader/signature/class_resolver.h"

namespace mivo::loader {

class ClassIndexTable : public ClassResolver {
 public:
  // image_names: the class table in order (java.lang.Object first).
  explicit ClassIndexTable(const std::vector<std::string>& image_names);

  Status FindClass(std::string_view name, int32_t* index) override;
  bool ClassName(int32_t index, std::string* name) const override;
  // Forgets a class, as a reset of the run-time classes does (its index then names nothing).
  void Forget(int32_t index);
  // Names FindClass refuses (as a linker refuses a malformed or forbidden name).
  void Refuse(const std::string& name) { refused_.push_back(name); }

 private:
  std::map<std::string, int32_t, std::less<>> by_name_;
  std::map<int32_t, std::string> by_index_;
  std::vector<std::string> refused_;
  int32_t next_dynamic_ = -1;
};

// The classes every signature needs (the codec's well-known classes), in a small class table.
std::vector<std::string> BasicImageClassNames();

}  // namespace mivo::loader
