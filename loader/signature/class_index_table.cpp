#include "loader/signature/class_index_table.h"

#include <algorithm>

#include "records/object.h"
#include "records/well_known_classes.h"

namespace mivo::loader {

ClassIndexTable::ClassIndexTable(const std::vector<std::string>& image_names) {
  int32_t index = kFirstTableClassIndex;
  for (const std::string& name : image_names) {
    by_name_[name] = index;
    by_index_[index] = name;
    index++;
  }
}

Status ClassIndexTable::FindClass(std::string_view name, int32_t* index) {
  if (std::find(refused_.begin(), refused_.end(), name) != refused_.end()) {
    return Status::NoClassDefFound("class not found: " + std::string(name));
  }
  auto it = by_name_.find(name);
  if (it != by_name_.end()) {
    *index = it->second;
    return Status::Ok();
  }
  if (next_dynamic_ == kBadClassIndex) return Status::CompilerOutOfMemory("class index space exhausted");
  *index = next_dynamic_;
  next_dynamic_ -= next_dynamic_ - 1 == kSkippedDynamicIndex ? 2 : 1;
  by_name_.emplace(std::string(name), *index);
  by_index_[*index] = std::string(name);
  return Status::Ok();
}

bool ClassIndexTable::ClassName(int32_t index, std::string* name) const {
  auto it = by_index_.find(index);
  if (it == by_index_.end()) return false;
  *name = it->second;
  return true;
}

void ClassIndexTable::Forget(int32_t index) {
  auto it = by_index_.find(index);
  if (it == by_index_.end()) return;
  by_name_.erase(it->second);
  by_index_.erase(it);
}

std::vector<std::string> BasicImageClassNames() {
  return {well_known::kObject,    well_known::kString,    well_known::kIntArray,
          well_known::kByteArray, well_known::kCharArray, well_known::kThrowable};
}

}  // namespace mivo::loader
