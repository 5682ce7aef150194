// Test doubles for compiled units: device memory that hands out pinned arrays and records what
// activation installs (with the run-time lookup of a class by index over the installed table),
// and an object model that describes the Strings and classes a test compiles.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "compiler/unitwriter/unit_model.h"
#include "records/object.h"

namespace mivo::compiler::unit::testing {

constexpr RuntimeImageFacts kImageFacts{
    0x00020000,  // String type record
    0x00020100,  // Class type record
    0x00020200,  // Class[] type record
    0x00E00000,  // static area of the run-time image
    100,         // RomLockTable slots of the image
    16,          // intern buckets
};

// Target memory from 0x10000000: arrays are 32-byte aligned, their data 16 bytes in.
class FakeDevice : public UnitRuntime {
 public:
  static constexpr uint32_t kBase = 0x10000000;
  explicit FakeDevice(uint32_t size = 8u << 20) : memory_(size, 0xA5) {}

  bool NewPinnedBytes(uint32_t size, uint32_t* array, uint32_t* data) override {
    if (refuse_allocations) return false;
    ++allocations;
    return NewArray(size, array, data);
  }
  bool NewPinnedReferences(uint32_t count, uint32_t* array, uint32_t* data) override {
    if (refuse_allocations) return false;
    return NewArray(4 * count, array, data);
  }
  uint8_t* Bytes(uint32_t address, uint32_t size) override {
    if (address < kBase || address - kBase + uint64_t{size} > memory_.size()) {
      ADD_FAILURE() << "access outside device memory at 0x" << std::hex << address;
      static uint8_t scratch[1 << 16];
      return scratch;
    }
    return memory_.data() + (address - kBase);
  }
  void FlushInstructionCache(uint32_t address, uint32_t size) override { flushed[address] = size; }
  uint32_t InternedAtRunTime(const std::u16string& text) override {
    auto it = interned_at_run_time.find(text);
    return it == interned_at_run_time.end() ? 0 : it->second;
  }
  Status ResizeLockTable(uint32_t slots) override {
    lock_slots = slots;
    return Status::Ok();
  }
  Status InstallInternTable(const std::vector<uint32_t>& strings) override {
    intern = strings;
    return Status::Ok();
  }
  uint32_t NextContextId() override { return ++context_counter; }
  Status RegisterCodeMap(uint32_t context, uint32_t map) override {
    maps.push_back({context, map});
    return Status::Ok();
  }
  Status InstallDynamicClasses(uint32_t class_array, int32_t next) override {
    dynamic_table = class_array;
    next_index = next;
    return Status::Ok();
  }
  void InstallCodeNames(const stored::CodeNames& names) override { code_names = names; }
  Status InstallLoadingContext(uint32_t context, const std::vector<uint32_t>& keep) override {
    if (fail_context) return Status::CompilerOutOfMemory("context");
    loading_context = context;
    keep_alive = keep;
    return Status::Ok();
  }

  uint32_t Word(uint32_t address) {
    uint32_t v;
    std::memcpy(&v, Bytes(address, 4), 4);
    return v;
  }
  uint16_t Half(uint32_t address) {
    uint16_t v;
    std::memcpy(&v, Bytes(address, 2), 2);
    return v;
  }
  // Class.forIndex over the installed dynamic class table: entry ~index, null beyond it.
  uint32_t ForIndex(int32_t index) {
    uint32_t entry = static_cast<uint32_t>(~index);
    if (entry >= Word(dynamic_table + kArrayLengthOffset)) return 0;
    return Word(dynamic_table + kArrayElementsOffset + 4 * entry);
  }
  // The UTF-16 text of a laid-out String.
  std::u16string Text(uint32_t string) {
    std::u16string s;
    uint32_t chars = Word(string + offsetof(StringObject, offset));
    uint32_t count = Word(string + offsetof(StringObject, count));
    for (uint32_t i = 0; i < count; ++i) s.push_back(static_cast<char16_t>(Half(chars + 2 * i)));
    return s;
  }

  struct Map {
    uint32_t context, address;
  };
  int allocations = 0;
  bool refuse_allocations = false;
  bool fail_context = false;
  std::map<uint32_t, uint32_t> flushed;
  std::map<std::u16string, uint32_t> interned_at_run_time;  // heap Strings interned before a load
  uint32_t lock_slots = 0;
  std::vector<uint32_t> intern;
  uint32_t context_counter = 0;
  std::vector<Map> maps;
  uint32_t dynamic_table = 0;
  int32_t next_index = 0;
  uint32_t loading_context = 0;
  std::vector<uint32_t> keep_alive;
  stored::CodeNames code_names;

 private:
  bool NewArray(uint32_t bytes, uint32_t* array, uint32_t* data) {
    uint32_t need = (bytes + kArrayElementsOffset + 31) & ~31u;
    if (next_ - kBase + uint64_t{need} > memory_.size()) return false;
    *array = next_;
    *data = next_ + kArrayElementsOffset;
    next_ += need;
    return true;
  }
  std::vector<uint8_t> memory_;
  uint32_t next_ = kBase;
};

// Strings and classes by the address a test gives them.
class FakeModel : public UnitObjectModel {
 public:
  ObjectKind KindOf(uint32_t object) override {
    if (strings.count(object)) return ObjectKind::kString;
    if (classes.count(object)) return ObjectKind::kClass;
    return ObjectKind::kOther;
  }
  Status DescribeString(uint32_t object, StringFacts* out) override {
    const auto& [image, text] = strings.at(object);
    out->image = image;
    out->chars = text;
    return Status::Ok();
  }
  Status DescribeClass(uint32_t object, ClassFacts* out) override {
    *out = classes.at(object);
    return Status::Ok();
  }
  const RuntimeImageFacts& image() const override { return facts; }

  uint32_t AddString(uint32_t address, const std::u16string& text, bool image = false) {
    strings[address] = {image, text};
    return address;
  }
  // A loaded class made at run time, named by a unit String at name_address.
  ClassFacts& AddClass(uint32_t address, int16_t index, uint32_t super, uint32_t name_address) {
    ClassFacts& f = classes[address];
    f.flags = kClassRuntimeMade | kClassLinked | kClassPublic;
    f.size_or_state = 12;
    f.super_class = super;
    f.depth = 1;
    f.slot_count = 3;
    f.class_index = index;
    f.identity_hash = 0x1000 + index;
    f.name = AddString(name_address, u"C" + std::u16string(1, char16_t(u'A' + (-index % 26))));
    return f;
  }

  RuntimeImageFacts facts = kImageFacts;
  std::map<uint32_t, std::pair<bool, std::u16string>> strings;  // image or not, text
  std::map<uint32_t, ClassFacts> classes;
};

}  // namespace mivo::compiler::unit::testing
