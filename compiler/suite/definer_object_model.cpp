#include "compiler/suite/definer_object_model.h"

#include "compiler/codebuffer/code_buffer.h"
#include "compiler/unitwriter/code_unit_writer.h"
#include "loader/symbols/modified_utf8.h"

namespace mivo::compiler::suite {

loader::Status DefinerObjectModel::StringConstant(std::u16string_view text, uint32_t* address) {
  const uint32_t hash = static_cast<uint32_t>(unit::StringHash(text));
  const uint32_t* newest = string_by_hash_.Find(hash);
  for (uint32_t r = newest != nullptr ? *newest : kNoRecord; r != kNoRecord; r = strings_[r].next) {
    if (TextOf(strings_[r]) == text) {
      *address = strings_[r].address;
      return loader::Status::Ok();
    }
  }
  uint32_t existing = known_ ? known_(text) : 0;
  uint32_t made = existing != 0 ? existing : new_string_(text);
  if (made == 0) return loader::Status::OutOfMemory();
  const uint32_t record = static_cast<uint32_t>(strings_.size());
  strings_.push_back({made, static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size()), existing != 0,
                      newest != nullptr ? *newest : kNoRecord});
  texts_.append(text);
  string_by_hash_.Set(hash, record);
  string_by_address_.Set(made, record);
  *address = made;
  return loader::Status::Ok();
}

// A lookup that misses (an object of another kind) comes here too, so it must be cheap when
// nothing changed: after one full scan per definer reset, only the classes the definer placed
// since and the image classes read since (a compilation on the device reads them on demand)
// are added.
void DefinerObjectModel::IndexClasses() {
  const std::vector<loader::ClassId>& placed = definer_->placed_classes();
  loader::ClassTable& table = definer_->classes();
  const std::vector<loader::ClassId>& image = table.image_records();
  auto add = [this](const loader::RuntimeClass* cls) {
    if (cls != nullptr && cls->address != 0) classes_.Set(cls->address, cls->index);
  };
  if (indexed_ && indexed_resets_ == definer_->reset_count() && indexed_placed_ <= placed.size()) {
    for (size_t k = indexed_placed_; k < placed.size(); ++k) add(table.Get(placed[k]));
    for (size_t k = indexed_image_; k < image.size(); ++k) add(table.Get(image[k]));
    indexed_placed_ = placed.size();
    indexed_image_ = image.size();
    return;
  }
  classes_.Clear();
  // Only the image classes whose records exist: asking for the others would read them all.
  for (loader::ClassId index : image) add(table.Get(index));
  for (size_t e = 0; e < table.dynamic_count(); ++e) add(table.dynamic_at(e));
  for (loader::ClassId code = kTypeBoolean; code <= kTypeLong; ++code) add(table.Get(code));
  indexed_ = true;
  indexed_resets_ = definer_->reset_count();
  indexed_placed_ = placed.size();
  indexed_image_ = image.size();
}

const loader::RuntimeClass* DefinerObjectModel::ClassAt(uint32_t object) {
  // Classes are kept by index: a reset of the definer frees the records, and a later pass may
  // give another class the same index or address.
  auto current = [this, object]() -> const loader::RuntimeClass* {
    const loader::ClassId* found = classes_.Find(object);
    if (found == nullptr) return nullptr;
    const loader::RuntimeClass* cls = definer_->classes().Get(*found);
    return cls != nullptr && cls->address == object ? cls : nullptr;
  };
  const loader::RuntimeClass* cls = current();
  if (cls == nullptr) {
    IndexClasses();
    cls = current();
  }
  return cls;
}

unit::ObjectKind DefinerObjectModel::KindOf(uint32_t object) {
  if (string_by_address_.Contains(object)) return unit::ObjectKind::kString;
  return ClassAt(object) != nullptr ? unit::ObjectKind::kClass : unit::ObjectKind::kOther;
}

Status DefinerObjectModel::DescribeString(uint32_t object, unit::StringFacts* out) {
  const uint32_t* record = string_by_address_.Find(object);
  if (record == nullptr) return Status::Error("not a String of the compilation");
  out->image = strings_[*record].image;
  out->chars = TextOf(strings_[*record]);
  return Status::Ok();
}

// The unit writer describes a class at every reference to it: its name's String is looked up
// once per class (by text, the lookup compares long common prefixes such as "java.lang.").
Status DefinerObjectModel::NameString(const loader::RuntimeClass& cls, uint32_t* address) {
  if (names_resets_ != definer_->reset_count()) {
    name_strings_.Clear();
    names_resets_ = definer_->reset_count();
  }
  if (const uint32_t* known = name_strings_.Find(cls.index)) {
    *address = *known;
    return Status::Ok();
  }
  // A class's name is modified UTF-8 (C0 80 for U+0000, a supplementary character as its two
  // encoded surrogates), not an archive's UTF-8.
  loader::Status s = StringConstant(loader::FromModifiedUtf8(cls.name), address);
  if (!s.ok()) return Status::CompilerOutOfMemory(CodeBuffer::kHeapRefused);
  name_strings_.Insert(cls.index, *address);
  return Status::Ok();
}

Status DefinerObjectModel::DescribeClass(uint32_t object, unit::ClassFacts* out) {
  const loader::RuntimeClass* cls = ClassAt(object);
  if (cls == nullptr) return Status::Error("not a class of the compilation");
  loader::ClassTable& table = definer_->classes();
  auto address_of = [&table](loader::ClassId index) -> uint32_t {
    const loader::RuntimeClass* c = index == loader::kNoClass ? nullptr : table.Get(index);
    return c != nullptr ? c->address : 0;
  };
  unit::ClassFacts facts;
  facts.flags = cls->flags;
  facts.size_or_state = cls->size_or_state;
  COMPILER_TRY(NameString(*cls, &facts.name));
  facts.super_class = address_of(cls->is_array() ? cls->component : cls->super_class);
  for (loader::ClassId i : cls->interfaces) facts.interfaces.push_back(address_of(i));
  facts.depth = cls->depth;
  facts.slot_count = cls->slot_count;
  facts.type_record = cls->type_record;
  facts.default_ctor = cls->default_ctor;
  facts.static_init = cls->static_init;
  facts.class_index = int16_t(cls->index);
  // A fixed hash per name, so a class hashes alike in every compilation of the suite.
  uint32_t hash = 2166136261u;
  for (char c : cls->name) hash = (hash ^ uint8_t(c)) * 16777619u;
  facts.identity_hash = int32_t(hash & 0x00FFFFFF);
  *out = std::move(facts);
  return Status::Ok();
}

}  // namespace mivo::compiler::suite
