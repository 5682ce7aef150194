// The unit writer's view of the objects a suite compilation hands it, answered from the class
// definer's records: classes by the address the definer knows them by (image classes, array
// classes and the suite's own), and the Strings this model made for String constants and class
// names. Made once per compilation pass, after the definer has been reset.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/unitwriter/unit_model.h"
#include "loader/definer/class_definer.h"
#include "loader/symbols/flat_map.h"

namespace mivo::compiler::suite {

class DefinerObjectModel : public unit::UnitObjectModel, public loader::StringConstants {
 public:
  // Makes a String object of the given text, answering its address (0: the heap refused).
  using NewString = std::function<uint32_t(std::u16string_view text)>;

  // Borrows the definer.
  DefinerObjectModel(loader::ClassDefiner* definer, const unit::RuntimeImageFacts& image, NewString new_string)
      : definer_(definer), image_(image), new_string_(std::move(new_string)) {}

  // Finds a String that already exists and must be the one of its text (0: none); such a
  // String is referred to by its address, never laid out by the unit.
  using KnownString = std::function<uint32_t(std::u16string_view text)>;

  // --- StringConstants: one String per text: a known one, else one made on first use.
  loader::Status StringConstant(std::u16string_view text, uint32_t* address) override;
  // Where known Strings are looked up (the run-time image's constant Strings, and Strings
  // interned at run time for a unit compiled in memory). Asked once per text, when a
  // constant of that text is first wanted: the image's Strings are never copied wholesale.
  void set_known_strings(KnownString known) { known_ = std::move(known); }

  // --- UnitObjectModel
  unit::ObjectKind KindOf(uint32_t object) override;
  Status DescribeString(uint32_t object, unit::StringFacts* out) override;
  Status DescribeClass(uint32_t object, unit::ClassFacts* out) override;
  const unit::RuntimeImageFacts& image() const override { return image_; }

 private:
  const loader::RuntimeClass* ClassAt(uint32_t object);
  void IndexClasses();
  Status NameString(const loader::RuntimeClass& cls, uint32_t* address);

  // A String this model made or found. The texts lie end to end in texts_: one allocation for
  // all of them.
  struct StringRecord {
    uint32_t address;
    uint32_t begin;   // in texts_
    uint32_t length;
    bool image;
    uint32_t next;    // the record before it with the same text hash, kNoRecord at the end
  };
  static constexpr uint32_t kNoRecord = 0xFFFFFFFF;
  std::u16string_view TextOf(const StringRecord& r) const {
    return std::u16string_view(texts_).substr(r.begin, r.length);
  }

  loader::ClassDefiner* definer_;
  unit::RuntimeImageFacts image_;
  NewString new_string_;
  KnownString known_;
  std::u16string texts_;
  std::vector<StringRecord> strings_;
  loader::FlatMap<uint32_t, uint32_t> string_by_hash_;     // text hash -> its newest record
  loader::FlatMap<uint32_t, uint32_t> string_by_address_;  // address -> record
  loader::FlatMap<uint32_t, loader::ClassId> classes_;  // by address
  bool indexed_ = false;
  uint32_t indexed_resets_ = 0;  // the definer's reset count when classes_ was built
  size_t indexed_placed_ = 0;    // how many of its placed classes classes_ holds
  size_t indexed_image_ = 0;     // how many of the table's image records classes_ holds
  loader::FlatMap<loader::ClassId, uint32_t> name_strings_;  // class name Strings by index
  uint32_t names_resets_ = 0;    // the definer's reset count when name_strings_ was begun
};

}  // namespace mivo::compiler::suite
