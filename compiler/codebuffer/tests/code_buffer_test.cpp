// The in-memory code buffer: where reservations land, how every kind of address is resolved into
// real memory, a unit compiled and activated at once (its classes found by index), and the code
// cache's limits as the buffer meets them.
#include <gtest/gtest.h>

#include <memory>

#if defined(__arm__)
#include <sys/mman.h>
#endif

#include "compiler/codebuffer/code_buffer.h"
#include "compiler/unitwriter/tests/sample_unit.h"

namespace mivo::compiler {
namespace {

using unit::testing::FakeDevice;
using unit::testing::FakeModel;
using unit::testing::SampleUnit;

struct Vm {
  FakeDevice device;
  CodeCacheTable cache{&device};
  unit::LoadingContexts contexts{&device};
  FakeModel model;
  std::unique_ptr<CodeBuffer> NewBuffer() {
    return std::make_unique<CodeBuffer>(&cache, &model, &device, &contexts);
  }
};

uint32_t Reserve(CodeBuffer& b, uint32_t size) {
  uint32_t at = 0;
  EXPECT_TRUE(b.ReserveData(kKeepOwner, size, &at).ok());
  return at;
}

TEST(CodeBufferTest, ReservationsFillPagesFirstFitAndLargeObjectsDescendBelowTheCodeSpace) {
  Vm vm;
  auto b = vm.NewBuffer();
  EXPECT_EQ(Reserve(*b, 6000), 0x40000000u);
  EXPECT_EQ(Reserve(*b, 6000), 0x40002000u);  // a new page
  EXPECT_EQ(Reserve(*b, 2000), 0x40001770u);  // the first page still has 2192 bytes
  EXPECT_EQ(Reserve(*b, 20000), 0x40000000u - 20000);
  EXPECT_EQ(Reserve(*b, 10000), 0x40000000u - 30000);
  // Code without room for all of it takes the block with the most room at least `minimum`.
  uint32_t code = 0;
  ASSERT_TRUE(b->ReserveCode(kKeepOwner, 4000, 2000, &code).ok());
  EXPECT_EQ(code, 0x40002000u + 6000);
  EXPECT_EQ(b->ReservedLimit(), 0x40004000u);
  ASSERT_TRUE(b->EndPiece(kKeepOwner, code + 100).ok());

  // Every piece is in real memory of its own block, distinct from the virtual addresses.
  const uint32_t pieces[] = {0x40000000, 0x40001770, 0x40002000, 0x40000000 - 20000, 0x40000000 - 30000};
  for (uint32_t v : pieces) {
    uint32_t real = b->Translate(v);
    ASSERT_NE(real, 0u) << std::hex << v;
    EXPECT_LT(real, 0x40000000u - 0x400000);
    b->WriteWord(v, v ^ 0x5A5A5A5A);
    EXPECT_EQ(vm.device.Word(real), v ^ 0x5A5A5A5A);
  }
  // A large object is one block to its last byte; the two large objects, adjacent in the
  // virtual space, are separate blocks in memory.
  EXPECT_EQ(b->Translate(0x40000000 - 20000 + 19996) + 4, b->Translate(0x40000000 - 20000) + 20000);
  EXPECT_NE(b->Translate(0x40000000 - 20000), b->Translate(0x40000000 - 20000 - 1) + 1);
  EXPECT_EQ(b->Translate(0x40000000 - 30001), 0u);  // below every large object
  EXPECT_EQ(b->Translate(0x40004000), 0u);          // no third page
  EXPECT_EQ(b->owner()->Blocks().size(), 4u);       // two pages, two large blocks
}

TEST(CodeBufferTest, APieceMayNotShrinkItsBlock) {
  Vm vm;
  auto b = vm.NewBuffer();
  Reserve(*b, 100);
  uint32_t code = 0;
  ASSERT_TRUE(b->ReserveCode(kKeepOwner, 8, -1, &code).ok());
  ASSERT_EQ(code, 0x40000064u);
  Status s = b->EndPiece(kKeepOwner, 0x40000010);
  EXPECT_EQ(s.fault(), Fault::kFatal);
  EXPECT_EQ(s.message(), "code block usage must never decrease.\n - before: 100\n - after: 16");
  // The used length stayed: the next piece still starts after the 100 bytes.
  EXPECT_EQ(Reserve(*b, 4), 0x40000064u);
}

TEST(CodeBufferTest, DataCodeAndBranchWordsAreWrittenAsRealAddresses) {
  Vm vm;
  auto b = vm.NewBuffer();
  uint32_t bytes = 0, refs = 0;
  ASSERT_TRUE(b->AllocateStaticBytes(0, 40, &bytes).ok());
  ASSERT_TRUE(b->AllocateStaticRefs(0, 3, &refs).ok());
  EXPECT_EQ(bytes, 0x55400000u);
  EXPECT_EQ(refs, 0x55000000u);
  ASSERT_TRUE(b->FixDataAreas().ok());
  uint32_t first_area = b->DataAddress(0x55400000);
  uint32_t reference_area = b->DataAddress(0x55000000);
  ASSERT_NE(first_area, 0u);
  ASSERT_NE(reference_area, 0u);

  uint32_t at = Reserve(*b, 64);
  uint32_t other = Reserve(*b, 8150);  // a second page
  ASSERT_EQ(other, 0x40002000u);
  const uint32_t real = b->Translate(at);
  struct Case {
    uint32_t value, expected;
  };
  const Case data[] = {
      {0x55400010, first_area + 16},
      {0x55000004, reference_area + 4},
      {0x55800020, unit::testing::kImageFacts.static_area + 0x20},  // the run-time image's statics
      {0x12345678, 0x12345678},                                      // not a data address
  };
  for (size_t i = 0; i < std::size(data); ++i) {
    ASSERT_TRUE(b->WriteDataAddressWord(at + 4 * i, data[i].value).ok());
    EXPECT_EQ(vm.device.Word(real + 4 * i), data[i].expected) << i;
  }
  ASSERT_TRUE(b->WriteCodeAddressWord(at + 16, other + 8, CodeAddressKind::kUnitCode).ok());
  EXPECT_EQ(vm.device.Word(real + 16), b->Translate(other + 8));
  ASSERT_TRUE(b->WriteCodeAddressWord(at + 20, 0x00011000, CodeAddressKind::kAbsolute).ok());
  EXPECT_EQ(vm.device.Word(real + 20), 0x00011000u);
  EXPECT_FALSE(b->WriteCodeAddressWord(at + 24, 0x40010000, CodeAddressKind::kUnitCode).ok());

  // A BL into the other page is re-encoded for where both words really are.
  uint32_t word = 0;
  ASSERT_TRUE(CodeImageWriter::EncodeBranch(at + 28, other + 8, 0x1D, &word).ok());  // AL, link
  ASSERT_TRUE(b->WriteBranchWord(at + 28, word, false).ok());
  uint32_t bl = vm.device.Word(real + 28);
  EXPECT_EQ(CodeImageWriter::BranchTarget(real + 28, bl), b->Translate(other + 8));
  EXPECT_EQ(CodeImageWriter::BranchKind(bl), 0x1Du);
  // A branch to an absolute address keeps its target; from the real page it is out of reach
  // here, which is refused rather than encoded wrongly.
  ASSERT_TRUE(CodeImageWriter::EncodeBranch(at + 32, at + 0x100000, 0x00, &word).ok());  // EQ
  Status far = b->WriteBranchWord(at + 32, word, true);
  EXPECT_EQ(far.fault(), Fault::kCompilerOutOfMemory);
  EXPECT_EQ(far.message(), "Offset of branch instruction too large");
}

// An arithmetic call that reaches its link-table entry directly is aimed at the routine behind
// the entry when that is in reach too; anything else at the reported position stays.
TEST(CodeBufferTest, ArithmeticCallsAreAimedPastTheirLinkTableEntry) {
  Vm vm;
  auto b = vm.NewBuffer();
  const uint32_t at = Reserve(*b, 64);
  const uint32_t real = b->Translate(at);
  const uint32_t entry = real + 0x1000, other_entry = real + 0x1008;
  const uint32_t routine = real + 0x800000, far_routine = real + 0x3000000;
  const std::vector<std::pair<uint32_t, uint32_t>> routines = {{entry, routine}, {other_entry, far_routine}};
  b->SetDirectRoutines(&routines);
  struct Case {
    uint32_t target;    // what the BL at the position aims at (plain), 0: a word that is no BL
    uint32_t reported;  // the entry the translator reports for it
    uint32_t expected;  // where the BL aims afterwards
  };
  const Case cases[] = {
      {entry, entry, routine},                    // aimed at the routine
      {other_entry, other_entry, other_entry},    // the routine is out of reach: through the entry
      {real + 0x2000, real + 0x2000, real + 0x2000},  // not an entry of the table
      {real + 0x40, entry, real + 0x40},          // a BL elsewhere (a far stub): left alone
  };
  // The words as the emitter stores them: encoded between the real addresses.
  auto put = [&](uint32_t offset, arm::Condition cond, uint32_t target) {
    PutLe(vm.device.Bytes(real + offset, 4), arm::Branch(cond, true, real + offset, target), 4);
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    put(4 * i, arm::kAl, cases[i].target);
    b->NoteDirectCall(at + 4 * i, cases[i].reported);
    const uint32_t bl = vm.device.Word(real + 4 * i);
    EXPECT_EQ(CodeImageWriter::BranchTarget(real + 4 * i, bl), cases[i].expected) << i;
    EXPECT_EQ(CodeImageWriter::BranchKind(bl), 0x1Du) << i;
  }
  // A conditional BL to the entry is no call the translator reports: it stays.
  put(16, arm::kEq, entry);
  b->NoteDirectCall(at + 16, entry);
  EXPECT_EQ(CodeImageWriter::BranchTarget(real + 16, vm.device.Word(real + 16)), entry);
}

TEST(CodeBufferTest, AnInMemoryUnitRunsAtOnceWithItsObjectsResolved) {
  Vm vm;
  SampleUnit::Describe(vm.model);
  SampleUnit sample;
  auto b = vm.NewBuffer();
  sample.Compile(*b, vm.model);
  ASSERT_TRUE(b->Finish().ok());
  ASSERT_TRUE(b->activated());
  FakeDevice& d = vm.device;

  // Classes by index through the installed dynamic table.
  uint32_t b_class = d.ForIndex(-1), a_class = d.ForIndex(-2), i_class = d.ForIndex(-3), missing = d.ForIndex(-4);
  ASSERT_NE(b_class, 0u);
  EXPECT_EQ(d.next_index, -5);
  EXPECT_EQ(int16_t(d.Half(b_class + offsetof(ClassObject, class_index))), -1);
  EXPECT_EQ(d.Word(b_class + offsetof(ClassObject, super_class)), a_class);
  EXPECT_EQ(d.Word(a_class + offsetof(ClassObject, super_class)), SampleUnit::kObjectClass);
  uint32_t interfaces = d.Word(b_class + offsetof(ClassObject, interfaces));
  EXPECT_EQ(d.Word(interfaces + kArrayLengthOffset), 1u);
  EXPECT_EQ(d.Word(interfaces + kArrayElementsOffset), i_class);
  EXPECT_EQ(d.Text(d.Word(b_class + offsetof(ClassObject, name))), u"CB");
  EXPECT_EQ(int32_t(d.Word(missing + offsetof(ClassObject, instance_size))), kLoadStateNotLoaded);

  // The code's words and B's type record and constructor point at real objects and code.
  uint32_t code = b->Translate(sample.code);
  EXPECT_EQ(d.Word(code), b_class);
  EXPECT_EQ(d.Text(d.Word(code + 4)), u"hello");
  EXPECT_EQ(d.Word(code + 8), b->DataAddress(sample.static_bytes) + 4);
  EXPECT_EQ(d.Word(code + 12), missing);
  EXPECT_EQ(d.Word(code + 16), SampleUnit::kImageName);
  EXPECT_EQ(d.Word(b->Translate(sample.type_record)), b_class);
  EXPECT_EQ(d.Word(b_class + offsetof(ClassObject, type_record)), b->Translate(sample.type_record));
  EXPECT_EQ(d.Word(b_class + offsetof(ClassObject, default_ctor)), code);

  // Two Strings of one bucket: the table holds the later, whose link is the earlier.
  uint32_t ab = d.Word(code + 20), bc = d.Word(code + 24);
  const uint32_t bucket = 2113 & 15;
  EXPECT_EQ(d.intern.size(), 16u);
  EXPECT_EQ(d.intern[bucket], bc);
  EXPECT_EQ(d.Word(bc + offsetof(StringObject, next_interned)), ab);

  // One map for the page of code, registered under the new context with real addresses.
  ASSERT_EQ(d.maps.size(), 1u);
  EXPECT_EQ(d.maps[0].context, d.loading_context);
  EXPECT_EQ(d.Word(d.maps[0].address), b->Translate(sample.code + 28));
  // The pages were flushed, and the areas are kept alive with the context.
  EXPECT_FALSE(d.flushed.empty());
  EXPECT_EQ(d.keep_alive.size(), 3u);
  // 4 classes and 7 Strings (four class names, among them the placeholder's, and three texts).
  EXPECT_EQ(d.lock_slots, unit::testing::kImageFacts.rom_lock_count + 4 + 7);
}

// A suite's classes keep the indices its code was compiled with: the Class array is the dynamic
// class table, entry ~index, whatever order the classes were laid out in.
TEST(CodeBufferTest, ClassesAreFoundByTheirIndexAfterActivation) {
  Vm vm;
  // 32 classes from -1 down to -33 (no class gets -32); each extends the next lower index, so
  // layout order (superclasses first) is the reverse of index order.
  std::vector<int16_t> indices;
  for (int16_t i = -1; i >= -33; --i) {
    if (i != -32) indices.push_back(i);
  }
  auto key = [](int16_t index) { return 0x70000000u + 0x100u * uint32_t(-index); };
  for (size_t k = 0; k < indices.size(); ++k) {
    uint32_t super = k + 1 < indices.size() ? key(indices[k + 1]) : 0;
    vm.model.AddClass(key(indices[k]), indices[k], super, 0x71000000u + 0x100u * uint32_t(-indices[k]));
  }
  auto b = vm.NewBuffer();
  ASSERT_TRUE(b->RegisterClass(key(-1)).ok());
  ASSERT_TRUE(b->FixDataAreas().ok());
  ASSERT_TRUE(b->Finish().ok());

  for (int16_t index : indices) {
    uint32_t cls = vm.device.ForIndex(index);
    ASSERT_NE(cls, 0u) << index;
    EXPECT_EQ(int16_t(vm.device.Half(cls + offsetof(ClassObject, class_index))), index);
  }
  EXPECT_EQ(vm.device.ForIndex(-32), 0u);
  EXPECT_EQ(vm.device.Word(vm.device.dynamic_table + kArrayLengthOffset), 33u);
  EXPECT_EQ(vm.device.next_index, -34);
}

TEST(CodeBufferTest, NextDynamicIndexSkipsMinus32) {
  EXPECT_EQ(unit::NextDynamicIndex(0), -1);
  EXPECT_EQ(unit::NextDynamicIndex(30), -31);
  EXPECT_EQ(unit::NextDynamicIndex(31), -33);
  EXPECT_EQ(unit::NextDynamicIndex(40), -41);
}

TEST(CodeBufferTest, ThePageLimitStopsTheCompilationAndAnUnfinishedBufferGivesItsPagesBack) {
  Vm vm;
  CodeCache other(&vm.cache);
  std::vector<uint32_t> blocks(511);
  ASSERT_EQ(other.AllocateBlocks(511, blocks.data(), 64), CodeCacheResult::kOk);
  {
    auto b = vm.NewBuffer();
    Reserve(*b, 100);  // the 512th block
    EXPECT_EQ(vm.cache.in_use(), 512u);
    uint32_t at = 1;
    Status s = b->ReserveData(kKeepOwner, 8100, &at);
    EXPECT_EQ(s.fault(), Fault::kCompilerOutOfMemory);
    s = b->ReserveData(kKeepOwner, 9000, &at);
    EXPECT_EQ(s.fault(), Fault::kCompilerOutOfMemory);
    EXPECT_EQ(s.message(), "");
  }
  EXPECT_EQ(vm.cache.in_use(), 511u);
  // The heap's refusal is told apart from the limit: the driver retries it with swapping.
  vm.device.refuse_allocations = true;
  auto b = vm.NewBuffer();
  uint32_t at = 0;
  Status s = b->ReserveData(kKeepOwner, 9000, &at);  // a large block: a new array
  EXPECT_EQ(s.fault(), Fault::kCompilerOutOfMemory);
  EXPECT_EQ(s.message(), CodeBuffer::kHeapRefused);
}

TEST(CodeBufferTest, ASuiteCompiledTwiceReleasesItsFirstCodeAndReusesItsPages) {
  Vm vm;
  SampleUnit::Describe(vm.model);
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> blocks;
  for (int pass = 0; pass < 3; ++pass) {
    SampleUnit sample;
    auto b = vm.NewBuffer();
    sample.Compile(*b, vm.model);
    Reserve(*b, 8150);  // a second page
    ASSERT_TRUE(b->Finish().ok());
    blocks.push_back(vm.contexts.owner()->Blocks());
    // Only the running unit holds pages: activation gave back the previous unit's.
    EXPECT_EQ(vm.cache.in_use(), blocks.back().size()) << "pass " << pass;
  }
  EXPECT_EQ(blocks[0].size(), 2u);
  EXPECT_NE(blocks[1], blocks[0]);  // compiled while the first unit still ran
  EXPECT_EQ(blocks[2], blocks[0]);  // the released arrays, not new ones
  vm.contexts.ReleaseAtExit();
  EXPECT_EQ(vm.cache.in_use(), 0u);
}

TEST(CodeBufferTest, AFailedActivationKeepsTheRunningUnitAndGivesTheNewPagesBack) {
  Vm vm;
  SampleUnit::Describe(vm.model);
  {
    SampleUnit sample;
    auto b = vm.NewBuffer();
    sample.Compile(*b, vm.model);
    ASSERT_TRUE(b->Finish().ok());
  }
  const CodeCache* running = vm.contexts.owner();
  size_t running_blocks = running->Blocks().size();
  vm.device.fail_context = true;
  {
    SampleUnit sample;
    auto b = vm.NewBuffer();
    sample.Compile(*b, vm.model);
    EXPECT_EQ(b->Finish().fault(), Fault::kCompilerOutOfMemory);
    EXPECT_FALSE(b->activated());
  }
  EXPECT_EQ(vm.contexts.owner(), running);
  EXPECT_EQ(vm.cache.in_use(), running_blocks);
}

#if defined(__arm__)
// On the target the unit runs where the buffer wrote it: device memory is an executable mapping
// whose addresses are the real ones.
class ExecutableDevice : public unit::UnitRuntime {
 public:
  static constexpr uint32_t kSize = 1u << 20;
  ExecutableDevice() {
    void* p = mmap(nullptr, kSize, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(p, MAP_FAILED);
    next_ = base_ = reinterpret_cast<uintptr_t>(p);
  }
  ~ExecutableDevice() override { munmap(reinterpret_cast<void*>(base_), kSize); }
  bool NewPinnedBytes(uint32_t size, uint32_t* array, uint32_t* data) override {
    uint32_t need = (size + kArrayElementsOffset + 31) & ~31u;
    if (next_ + need > base_ + kSize) return false;
    *array = static_cast<uint32_t>(next_);
    *data = *array + kArrayElementsOffset;
    next_ += need;
    return true;
  }
  bool NewPinnedReferences(uint32_t count, uint32_t* array, uint32_t* data) override {
    return NewPinnedBytes(4 * count, array, data);
  }
  uint8_t* Bytes(uint32_t address, uint32_t) override { return reinterpret_cast<uint8_t*>(uintptr_t{address}); }
  void FlushInstructionCache(uint32_t address, uint32_t size) override {
    char* p = reinterpret_cast<char*>(uintptr_t{address});
    __builtin___clear_cache(p, p + size);
  }
  Status ResizeLockTable(uint32_t) override { return Status::Ok(); }
  Status InstallInternTable(const std::vector<uint32_t>&) override { return Status::Ok(); }
  uint32_t NextContextId() override { return 1; }
  Status RegisterCodeMap(uint32_t, uint32_t) override { return Status::Ok(); }
  Status InstallDynamicClasses(uint32_t, int32_t) override { return Status::Ok(); }
  Status InstallLoadingContext(uint32_t, const std::vector<uint32_t>&) override { return Status::Ok(); }

 private:
  uintptr_t base_ = 0, next_ = 0;
};

TEST(CodeBufferRunTest, CompiledCodeRunsWhereTheBufferPutIt) {
  ExecutableDevice device;
  CodeCacheTable cache(&device);
  unit::LoadingContexts contexts(&device);
  FakeModel model;
  const uint32_t text = model.AddString(0x7100A000, u"four");
  CodeBuffer b(&cache, &model, &device, &contexts);
  ASSERT_TRUE(b.FixDataAreas().ok());
  // f: r0 = the String's count, then a branch into the next page; g: r0 + 1, return.
  uint32_t f = 0, g = 0;
  ASSERT_TRUE(b.ReserveCode(kKeepOwner, 16, -1, &f).ok());
  b.WriteWord(f, 0xE59F0004);       // ldr r0, [pc, #4]
  b.WriteWord(f + 4, 0xE5900000 | offsetof(StringObject, count));  // ldr r0, [r0, #20]
  ASSERT_TRUE(b.WriteObjectWord(f + 12, text).ok());
  ASSERT_TRUE(b.EndPiece(kKeepOwner, f + 16).ok());
  ASSERT_TRUE(b.ReserveCode(kKeepOwner, 8190, 8190, &g).ok());
  ASSERT_EQ(g >> kBlockShift, (f >> kBlockShift) + 1);
  b.WriteWord(g, 0xE2800001);       // add r0, r0, #1
  b.WriteWord(g + 4, 0xE12FFF1E);   // bx lr
  ASSERT_TRUE(b.EndPiece(kKeepOwner, g + 8).ok());
  uint32_t branch = 0;
  ASSERT_TRUE(CodeImageWriter::EncodeBranch(f + 8, g, 0x1C, &branch).ok());  // b g
  ASSERT_TRUE(b.WriteBranchWord(f + 8, branch, false).ok());
  const uint32_t entry = b.Translate(f);
  ASSERT_TRUE(b.Finish().ok());
  auto run = reinterpret_cast<int (*)()>(uintptr_t{entry});
  EXPECT_EQ(run(), 5);
  contexts.ReleaseAtExit();
}
#endif

}  // namespace
}  // namespace mivo::compiler
