// The code unit through both roads: compiled into a stored image and loaded at suite start, or
// compiled in memory. Either way the unit's objects must come out in the same layout, with the
// same class indices, Strings and state bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "compiler/codebuffer/code_buffer.h"
#include "compiler/storedimage/stored_image_writer.h"
#include "compiler/unitwriter/stored_unit.h"
#include "compiler/unitwriter/tests/sample_unit.h"

namespace mivo::compiler::unit {
namespace {

using testing::FakeDevice;
using testing::FakeModel;
using testing::SampleUnit;

constexpr stored::RuntimeImageIdentity kIdentity{0x1234ABCD, 0x00C00400, testing::kImageFacts.static_area};
constexpr uint32_t kLongText = 0x7300A000;
constexpr uint32_t kLongUnits = 5000;  // 10000 bytes: more than a page

struct Vm {
  FakeDevice device;
  CodeCacheTable cache{&device};
  LoadingContexts contexts{&device};
};

// The sample with a long String, compiled one way or the other into vm; *real maps the unit's
// virtual addresses to where they ended up.
struct Compiled {
  SampleUnit sample;
  std::function<uint32_t(uint32_t)> real;
  std::unique_ptr<CodeBuffer> buffer;
};

void DescribeAll(FakeModel& model) {
  SampleUnit::Describe(model);
  model.AddString(kLongText, std::u16string(kLongUnits, u'x') + u"!");
}

void CompileInMemory(Vm& vm, FakeModel& model, Compiled* out) {
  out->buffer = std::make_unique<CodeBuffer>(&vm.cache, &model, &vm.device, &vm.contexts);
  out->sample.Compile(*out->buffer, model);
  uint32_t at = 0;
  ASSERT_TRUE(out->buffer->ReserveData(kKeepOwner, 4, &at).ok());
  ASSERT_TRUE(out->buffer->WriteObjectWord(at, kLongText).ok());
  ASSERT_TRUE(out->buffer->Finish().ok());
  CodeBuffer* b = out->buffer.get();
  out->real = [b](uint32_t v) { return b->Translate(v); };
}

void CompileAndLoad(Vm& vm, FakeModel& model, Compiled* out, std::vector<uint8_t>* file) {
  stored::MemoryOutput image;
  {
    CodeUnitWriter unit(&model, nullptr);
    stored::StoredImageWriter w(&unit, &unit, &image, kIdentity);
    unit.Bind(&w);
    ASSERT_TRUE(w.Begin().ok());
    out->sample.Compile(w, model);
    uint32_t at = 0;
    ASSERT_TRUE(w.ReserveData(kKeepOwner, 4, &at).ok());
    ASSERT_TRUE(w.WriteObjectWord(at, kLongText).ok());
    ASSERT_TRUE(w.Finish().ok());
  }
  *file = image.bytes();
  stored::MemoryInput in(*file);
  stored::LoadStatus s = LoadStoredUnit(in, kIdentity, 0, &vm.cache, &vm.device, &vm.contexts);
  ASSERT_TRUE(s.ok()) << s.text();
  // A fresh table gives the pages in page order.
  auto blocks = vm.contexts.owner()->Blocks();
  out->real = [blocks](uint32_t v) {
    uint32_t page = (v - kCodeSpaceBase) >> kBlockShift;
    return page < blocks.size() ? blocks[page].first + (v & kBlockOffsetMask) : 0;
  };
}

class CodeUnitTest : public ::testing::TestWithParam<bool> {};

TEST_P(CodeUnitTest, ObjectsComeOutInTheImageLayoutWithTheirIndices) {
  Vm vm;
  FakeModel model;
  DescribeAll(model);
  Compiled c;
  std::vector<uint8_t> file;
  if (GetParam()) {
    CompileAndLoad(vm, model, &c, &file);
  } else {
    CompileInMemory(vm, model, &c);
  }
  if (HasFatalFailure()) return;
  FakeDevice& d = vm.device;
  const uint32_t code = c.real(c.sample.code);
  ASSERT_NE(code, 0u);

  // Classes by index; layout order is superclasses and interfaces first: A, I, B, then the
  // placeholder named only by code.
  const uint32_t in_layout_order[] = {d.ForIndex(-2), d.ForIndex(-3), d.ForIndex(-1), d.ForIndex(-4)};
  const int16_t indices[] = {-2, -3, -1, -4};
  EXPECT_EQ(d.next_index, -5);
  EXPECT_EQ(d.Word(code), in_layout_order[2]);
  EXPECT_EQ(d.Word(code + 12), in_layout_order[3]);
  uint32_t state_bytes = 0;
  uint32_t previous_lock = 0;
  for (int k = 0; k < 4; ++k) {
    uint32_t cls = in_layout_order[k];
    ASSERT_NE(cls, 0u) << k;
    EXPECT_EQ(int16_t(d.Half(cls + offsetof(ClassObject, class_index))), indices[k]);
    EXPECT_EQ(d.Word(cls), testing::kImageFacts.class_type_record);
    // The identity hash where the header keeps it, bits 0-2 marking an object of a unit.
    EXPECT_EQ(d.Word(cls + offsetof(ObjectHeader, status)), uint32_t(0x1000 + indices[k]) << 8 | 7);
    uint32_t lock = d.Word(cls + offsetof(ObjectHeader, lock));
    EXPECT_EQ(lock & 1, 1u);
    EXPECT_GE(lock >> 1, testing::kImageFacts.rom_lock_count);
    EXPECT_GT(lock, previous_lock);
    previous_lock = lock;
    // One initialisation-state byte per class, in layout order.
    uint32_t state = d.Word(cls + offsetof(ClassObject, init_state));
    if (k == 0) state_bytes = state;
    EXPECT_EQ(state, state_bytes + k);
  }
  EXPECT_EQ(d.Word(in_layout_order[2] + offsetof(ClassObject, super_class)), in_layout_order[0]);
  EXPECT_EQ(d.Word(c.real(c.sample.type_record)), in_layout_order[2]);
  EXPECT_EQ(d.Word(in_layout_order[2] + offsetof(ClassObject, default_ctor)), code);
  EXPECT_EQ(d.Word(in_layout_order[3] + offsetof(ClassObject, type_record)), 0u);  // not loaded

  // Strings: interned unit Strings without a char array; an image String by its address.
  uint32_t hello = d.Word(code + 4);
  EXPECT_EQ(d.Text(hello), u"hello");
  EXPECT_EQ(d.Word(hello), testing::kImageFacts.string_type_record);
  EXPECT_EQ(d.Word(hello + offsetof(StringObject, value)), 0u);
  EXPECT_EQ(d.Bytes(hello + offsetof(StringObject, interned), 2)[0], 1);
  EXPECT_EQ(d.Bytes(hello + offsetof(StringObject, interned), 2)[1], 0);
  EXPECT_EQ(d.Word(code + 16), SampleUnit::kImageName);
  uint32_t ab = d.Word(code + 20), bc = d.Word(code + 24);
  // One bucket: the later String comes first, linked to the earlier one.
  uint32_t s = d.intern[2113 & 15];
  while (s != 0 && s != bc) s = d.Word(s + offsetof(StringObject, next_interned));
  EXPECT_EQ(s, bc);
  EXPECT_EQ(d.Word(bc + offsetof(StringObject, next_interned)), ab);

  // The long String: its characters in a block of its own in memory, from the tail when
  // stored; either way readable.
  uint32_t long_string = 0;
  for (uint32_t s : d.intern) {
    for (; s != 0 && long_string == 0; s = d.Word(s + offsetof(StringObject, next_interned))) {
      if (d.Word(s + offsetof(StringObject, count)) == kLongUnits + 1) long_string = s;
    }
  }
  ASSERT_NE(long_string, 0u);
  EXPECT_EQ(d.Text(long_string), std::u16string(kLongUnits, u'x') + u"!");
  if (!GetParam()) { EXPECT_NE(c.buffer->Translate(kCodeSpaceBase - kLongUnits * 2 - 2), 0u); }

  // A static's address in code is real, inside device memory.
  EXPECT_GE(d.Word(code + 8), FakeDevice::kBase);
  EXPECT_LT(d.Word(code + 8), FakeDevice::kBase + (8u << 20));
  ASSERT_EQ(d.maps.size(), 1u);
  EXPECT_EQ(d.Word(d.maps[0].address), c.real(c.sample.code + 28));
  // The method's code is named for stack traces where it landed.
  ASSERT_EQ(d.code_names.ranges.size(), 1u);
  EXPECT_EQ(d.code_names.ranges[0].start, code);
  EXPECT_EQ(d.code_names.ranges[0].end, code + 32);
  ASSERT_EQ(d.code_names.name_count(), 1u);
  EXPECT_EQ(d.code_names.Name(0), SampleUnit::kCodeName);
}

INSTANTIATE_TEST_SUITE_P(BothRoads, CodeUnitTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Stored" : "InMemory"; });

TEST(StoredUnitTest, ALoadWhoseActivationFailsLeavesTheRunningUnit) {
  Vm vm;
  FakeModel model;
  DescribeAll(model);
  Compiled first;
  std::vector<uint8_t> file;
  CompileAndLoad(vm, model, &first, &file);
  const CodeCache* running = vm.contexts.owner();
  uint32_t in_use = vm.cache.in_use();
  vm.device.fail_context = true;
  stored::MemoryInput in(file);
  stored::LoadStatus s = LoadStoredUnit(in, kIdentity, 0, &vm.cache, &vm.device, &vm.contexts);
  EXPECT_EQ(s.failure(), stored::LoadFailure::kOutOfCodeSpace);
  EXPECT_EQ(vm.contexts.owner(), running);
  EXPECT_EQ(vm.cache.in_use(), in_use);
}

// A unit made in an earlier life meets Strings interned in this one before its load: the run-time
// String of a text stays canonical, and the unit's code and intern chains give up their own.
TEST(StoredUnitTest, StringsInternedBeforeTheLoadStayCanonical) {
  constexpr uint32_t kHelloInterned = 0x20000100, kAbInterned = 0x20000200;
  Vm vm;
  vm.device.interned_at_run_time[u"hello"] = kHelloInterned;
  vm.device.interned_at_run_time[u"Ab"] = kAbInterned;  // behind "BC" in its unit chain
  FakeModel model;
  DescribeAll(model);
  Compiled c;
  std::vector<uint8_t> file;
  CompileAndLoad(vm, model, &c, &file);
  FakeDevice& d = vm.device;
  const uint32_t code = c.real(c.sample.code);
  EXPECT_EQ(d.Word(code + 4), kHelloInterned);
  EXPECT_EQ(d.Word(code + 20), kAbInterned);
  const uint32_t bc = d.Word(code + 24);
  EXPECT_EQ(d.Text(bc), u"BC");
  EXPECT_EQ(d.Word(code + 16), SampleUnit::kImageName);
  // The installed chains hold the unit's other Strings and none of the replaced texts.
  std::vector<std::u16string> texts;
  for (uint32_t head : d.intern) {
    for (uint32_t s = head; s != 0; s = d.Word(s + offsetof(StringObject, next_interned))) texts.push_back(d.Text(s));
  }
  EXPECT_EQ(std::count(texts.begin(), texts.end(), u"BC"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), u"hello"), 0);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), u"Ab"), 0);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::u16string(kLongUnits, u'x') + u"!"), 1);
}

// The run-time core walks the Class array and the maps without bounds: a damaged tail that puts
// them across a page end is refused, and nothing is activated.
TEST(StoredUnitTest, TablesReachingPastTheirPageAreRefused) {
  std::vector<uint8_t> file;
  uint32_t code = 0;
  {
    Vm vm;
    FakeModel model;
    DescribeAll(model);
    Compiled c;
    CompileAndLoad(vm, model, &c, &file);
    code = c.sample.code;
  }
  struct Case {
    const char* what;
    uint32_t class_array;
  };
  const Case cases[] = {
      {"header beyond the page", kCodeSpaceBase + kBlockSize - 12},
      {"length beyond the page", code - kArrayLengthOffset},  // the length word reads an address
  };
  // The tail ends with the class array, the closing 0 and the code names (one name, one range).
  const size_t names_bytes = 4 + 4 + std::strlen(SampleUnit::kCodeName) + 4 + 12;
  for (const Case& k : cases) {
    std::vector<uint8_t> damaged = file;
    stored::SetBigEndian(damaged.data() + damaged.size() - names_bytes - 8, k.class_array);
    Vm vm;
    stored::MemoryInput in(damaged);
    stored::LoadStatus s = LoadStoredUnit(in, kIdentity, 0, &vm.cache, &vm.device, &vm.contexts);
    EXPECT_EQ(s.failure(), stored::LoadFailure::kMalformed) << k.what << ": " << s.text();
    EXPECT_EQ(vm.contexts.owner(), nullptr) << k.what;
    EXPECT_EQ(vm.cache.in_use(), 0u) << k.what;
    EXPECT_EQ(vm.device.dynamic_table, 0u) << k.what;
  }
}

}  // namespace
}  // namespace mivo::compiler::unit
