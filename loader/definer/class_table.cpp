#include "loader/definer/class_table.h"

namespace mivo::loader {

namespace {
const char* const kPrimitiveNames[] = {"boolean", "char", "float", "double", "byte", "short", "int", "long"};
const uint32_t kPrimitiveSizes[] = {1, 2, 4, 8, 1, 2, 4, 8};
}  // namespace

ClassTable::ClassTable() {
  for (int32_t code = kTypeBoolean; code <= kTypeLong; ++code) {
    auto cls = std::make_unique<RuntimeClass>();
    cls->index = code;
    cls->name = kPrimitiveNames[code - kTypeBoolean];
    cls->flags = kPrimitiveClassFlags;
    cls->size_or_state = int32_t(kPrimitiveSizes[code - kTypeBoolean]);
    cls->image = true;
    primitives_.push_back(std::move(cls));
  }
}

RuntimeClass* ClassTable::AddImageClass(std::string name) {
  auto cls = std::make_unique<RuntimeClass>();
  cls->index = kFirstTableClassIndex + int32_t(image_.size());
  cls->name = std::move(name);
  cls->image = true;
  image_names_.Insert(cls->name, cls->index);
  ImageNameAdded(cls->name);
  image_records_.push_back(cls->index);
  image_.push_back(std::move(cls));
  return image_.back().get();
}

void ClassTable::AttachImageReader(ImageClassReader* reader, size_t count) {
  reader_ = reader;
  ++image_epoch_;
  image_.resize(image_.size() + count);
  reading_.resize(image_.size(), 0);
}

bool ClassTable::ReadingImageClass(ClassId index) const {
  size_t position = size_t(index - kFirstTableClassIndex);
  return index >= kFirstTableClassIndex && position < reading_.size() && reading_[position] != 0;
}

RuntimeClass* ClassTable::ReadOnDemand(size_t position) const {
  if (reader_ == nullptr || position >= reading_.size()) return nullptr;
  ClassTable* self = const_cast<ClassTable*>(this);
  auto made = std::make_unique<RuntimeClass>();
  RuntimeClass* cls = made.get();
  cls->index = kFirstTableClassIndex + int32_t(position);
  cls->image = true;
  // In place before it is read: a link back to it (a malformed image's cycle) finds it being read.
  self->image_[position] = std::move(made);
  reading_[position] = 1;
  Status read = reader_->ReadImageClass(self, cls);
  reading_[position] = 0;
  if (read.ok()) {
    self->image_names_.Insert(cls->name, cls->index);
    ImageNameAdded(cls->name);
  }
  if (!read.ok()) {
    if (image_error_.ok()) image_error_ = read;
    std::string name = cls->name.empty() ? "SystemClass" + std::to_string(cls->index) : cls->name;
    *cls = RuntimeClass();
    cls->index = kFirstTableClassIndex + int32_t(position);
    cls->image = true;
    cls->name = std::move(name);
    cls->size_or_state = kLoadStateFailed;
    cls->error = read;
    cls->body = std::make_unique<ParsedClass>();
    cls->body->name = cls->name;
  }
  image_records_.push_back(cls->index);
  return cls;
}

Status ClassTable::RegisterDynamic(std::string name, RuntimeClass** out) {
  if (next_dynamic_ < kLastDynamicIndex) return Status::Error("");
  auto cls = std::make_unique<RuntimeClass>();
  cls->index = next_dynamic_;
  cls->name = std::move(name);
  cls->size_or_state = kLoadStateNotLoaded;
  size_t entry = DynamicEntry(next_dynamic_);
  if (dynamic_.size() <= entry) dynamic_.resize(entry + 1);
  dynamic_names_.Insert(cls->name, {cls->index, 0});
  dynamic_[entry] = std::move(cls);
  *out = dynamic_[entry].get();
  --next_dynamic_;
  if (next_dynamic_ == kSkippedDynamicIndex) --next_dynamic_;
  return Status::Ok();
}

void ClassTable::ResetDynamic() {
  dynamic_.clear();
  dynamic_names_.Clear();
  next_dynamic_ = -1;
}

void ClassTable::ImageNameAdded(std::string_view name) const {
  if (DynamicName* dynamic = dynamic_names_.Find(name)) dynamic->image_absent = 0;
}

bool ClassTable::ImageHidesInPackage(std::string_view package) {
  if (reader_ != nullptr) return reader_->HidesInPackage(package);
  for (const std::unique_ptr<RuntimeClass>& cls : image_) {
    if (cls == nullptr || cls->is_array() || cls->is_primitive() || IsVisible(*cls)) continue;
    const size_t dot = cls->name.rfind('.');
    if (dot != std::string::npos && std::string_view(cls->name).substr(0, dot) == package) return true;
  }
  return false;
}

RuntimeClass* ClassTable::Lookup(std::string_view name, bool include_hidden) {
  // One hash for both maps. A class made at run time whose name the image was searched for in
  // vain is the answer at once: most names looked up again and again are the suite's own.
  const uint32_t hash = FlatMap<std::string_view, ClassId>::HashOf(name);
  const DynamicName* known = dynamic_names_.Find(name, hash);
  if (known != nullptr && known->image_absent == image_epoch_) return Get(known->index);
  const ClassId* image = image_names_.Find(name, hash);
  RuntimeClass* cls = nullptr;
  if (image != nullptr) {
    cls = Get(*image);
  } else if (reader_ != nullptr) {
    int32_t position = reader_->FindImageClass(name);
    if (position >= 0 && size_t(position) < reading_.size()) cls = Get(ClassId(kFirstTableClassIndex + position));
    // Only a class read whole keeps its name (a failed one is named by its index).
    if (cls != nullptr && cls->name != name) cls = nullptr;
  }
  if (cls != nullptr && (include_hidden || IsVisible(*cls))) return cls;
  // Found again: reading an image class above may have changed the map.
  DynamicName* dynamic = dynamic_names_.Find(name, hash);
  if (dynamic == nullptr) return nullptr;
  if (cls == nullptr) dynamic->image_absent = image_epoch_;
  return Get(dynamic->index);
}

bool ClassTable::IsAssignableFrom(ClassId target_id, ClassId source_id) const {
  if (target_id == source_id) return true;
  const RuntimeClass* target = Get(target_id);
  const RuntimeClass* source = Get(source_id);
  if (target == nullptr || source == nullptr) return false;
  if (target->is_primitive() || source->is_primitive()) return false;
  if (target_id == kFirstTableClassIndex) return true;  // java.lang.Object
  if (target->is_array()) {
    return source->is_array() && IsAssignableFrom(target->component, source->component);
  }
  if (source->is_array()) return false;
  if (source->depth > 1 && IsAssignableFrom(target_id, source->super_class)) return true;
  if (target->is_interface()) {
    for (ClassId i : source->interfaces) {
      if (IsAssignableFrom(target_id, i)) return true;
    }
  }
  return false;
}

}  // namespace mivo::loader
