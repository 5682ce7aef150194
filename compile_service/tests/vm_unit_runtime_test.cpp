// The compiled unit's side of the VM heap over the real heap, collector and compactor: what the
// root lists and the unit runtime hold survives collections and compactions, what they let go
// is reclaimed, and the RomLockTable grows with the image's slots kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "compile_service/vm_unit_runtime.h"
#include "runtime/monitor/monitor.h"
#include "runtime/native/services.h"
#include "runtime/threads/tests/real_heap_fixture.h"

namespace mivo::compile {
namespace {

using threads::Addr;
using threads::At;
using threads::Word;

constexpr uint32_t kImageLocks = 8;
constexpr uint32_t kUnitBytes = 4096;

class UnitRuntimeTest : public threads::testing::RealHeapTest {
 protected:
  void SetUp() override {
    RealHeapTest::SetUp();
    threads::g_types.object_array = runtime::ClassTypeRecord(classes.object_array);
    threads::g_types.int_array = runtime::ClassTypeRecord(classes.int_array);
    threads::g_types.char_array = runtime::ClassTypeRecord(classes.char_array);
    threads::g_types.string = runtime::ClassTypeRecord(classes.string);
    native::g_heap_allocator = heap.get();
    monitor::g_monitors.rom_lock_table = heap->allocArray(kImageLocks, classes.object_array);
    // (The thread roots already report the RomLockTable's word.)
    for (RootList* list : {&cache_roots_, &lists_.pass, &lists_.call, &lists_.context, &lists_.spare}) {
      list->Attach(Root());
    }
    runtime_ = std::make_unique<VmUnitRuntime>(ClassLibrarySlots{}, kImageLocks, &cache_, &lists_);
  }
  void TearDown() override {
    runtime_.reset();
    monitor::g_monitors = monitor::MonitorStatics{};
    native::g_heap_allocator = nullptr;
    RealHeapTest::TearDown();
  }

  std::function<void(uint32_t*)> Root() {
    return [this](uint32_t* slot) { roots_.AddSlots({Addr(slot)}); };
  }
  // A collection with compaction, as a native asks for it.
  static void Collect() { Mivo_GarbageCollect(1); }
  // A pinned byte array from the unit runtime, its first word marked.
  uint32_t UnitArray(uint32_t mark) {
    uint32_t array = 0, data = 0;
    EXPECT_TRUE(runtime_->NewPinnedBytes(kUnitBytes, &array, &data));
    Word(data) = mark;
    return array;
  }
  static uint32_t Mark(uint32_t array) { return Word(array + kArrayElementsOffset); }

  RootList cache_roots_;
  UnitRootLists lists_;
  CodeCacheMemory cache_memory_{&cache_roots_};
  compiler::CodeCacheTable cache_{&cache_memory_};
  std::unique_ptr<VmUnitRuntime> runtime_;
};

TEST_F(UnitRuntimeTest, ARootListKeepsMovableObjectsThroughCompactionsUntilCleared) {
  // More objects than the list's first array holds: it grows while they are only on it.
  constexpr uint32_t kCount = 40;
  RootList list;
  list.Attach(Root());
  for (uint32_t k = 0; k < kCount; ++k) {
    ASSERT_NE(NewNode(), 0u);  // garbage in front of each, so compaction moves them
    uint32_t array = threads::g_heap.new_array(threads::g_types.int_array, 16, false);
    ASSERT_NE(array, 0u);
    Word(array + kArrayElementsOffset) = 0x5000 + k;
    ASSERT_TRUE(list.Add(array));
  }
  uint32_t first = list.at(0);
  Collect();
  ASSERT_EQ(list.count(), kCount);
  EXPECT_NE(list.at(0), first);
  for (uint32_t k = 0; k < kCount; ++k) EXPECT_EQ(Mark(list.at(k)), 0x5000 + k) << k;
  EXPECT_EQ(Verify(), "");
  first = list.at(0);
  list.Clear();
  Collect();
  EXPECT_FALSE(IsLiveObject(first));
}

TEST_F(UnitRuntimeTest, AUnitsArraysLiveUntilTheCallEndsAndThenAsLongAsTheirLoadingContext) {
  uint32_t kept = UnitArray(1);
  uint32_t dropped = UnitArray(2);
  Collect();
  EXPECT_TRUE(IsLiveObject(kept));
  EXPECT_TRUE(IsLiveObject(dropped));
  EXPECT_EQ(Mark(kept), 1u);  // pinned: in place

  // Activation hands the unit's arrays to its loading context; the rest goes with the call.
  ASSERT_TRUE(runtime_->InstallLoadingContext(runtime_->NextContextId(), {kept}).ok());
  runtime_->EndOfCall();
  Collect();
  EXPECT_FALSE(IsLiveObject(dropped));
  EXPECT_TRUE(IsLiveObject(kept));
  EXPECT_EQ(Mark(kept), 1u);

  // The next unit's context replaces it.
  uint32_t next = UnitArray(3);
  ASSERT_TRUE(runtime_->InstallLoadingContext(runtime_->NextContextId(), {next}).ok());
  runtime_->EndOfCall();
  Collect();
  EXPECT_FALSE(IsLiveObject(kept));
  EXPECT_EQ(Mark(next), 3u);
  EXPECT_EQ(Verify(), "");
}

TEST_F(UnitRuntimeTest, ANewPassLetsTheArraysOfTheFailedOneGoButKeepsTheCallsStrings) {
  uint32_t failed = UnitArray(1);
  uint32_t text = runtime_->NewPinnedString(u"name");
  ASSERT_NE(text, 0u);
  runtime_->BeginPass();
  Collect();
  EXPECT_FALSE(IsLiveObject(failed));
  ASSERT_TRUE(IsLiveObject(text));
  EXPECT_EQ(At<StringObject>(text)->count, 4);
  EXPECT_EQ(Word(At<StringObject>(text)->value), threads::g_types.char_array);
  runtime_->EndOfCall();
  Collect();
  EXPECT_FALSE(IsLiveObject(text));
}

TEST_F(UnitRuntimeTest, CodeCacheArraysStayForTheLife) {
  uint32_t array = 0, data = 0;
  ASSERT_TRUE(cache_memory_.NewPinnedBytes(kUnitBytes, &array, &data));
  Word(data) = 7;
  runtime_->EndOfCall();
  Collect();
  EXPECT_TRUE(IsLiveObject(array));
  EXPECT_EQ(Word(data), 7u);
}

// The data areas (statics) share no 4 KB page with any other object, code pages included: under
// qemu a store into a page that holds code retranslates that code. Placed between other pinned
// arrays, of both kinds and of sizes around a page.
TEST_F(UnitRuntimeTest, DataAreasShareNoPageWithOtherObjects) {
  constexpr uint32_t kPage = 4096;
  for (uint32_t size : {0u, 4u, 4092u, 4096u, 9000u}) {
    for (bool references : {false, true}) {
      uint32_t before = 0, after = 0, area = 0, data = 0, ignored = 0;
      ASSERT_TRUE(runtime_->NewPinnedBytes(64, &before, &ignored));
      ASSERT_TRUE(runtime_->NewDataArea(size, references, &area, &data)) << size;
      ASSERT_TRUE(runtime_->NewPinnedBytes(64, &after, &ignored));
      uint32_t first_page = data & ~(kPage - 1);
      uint32_t end_page = (data + std::max(size, 1u) + kPage - 1) & ~(kPage - 1);
      uint32_t area_end = area + kArrayElementsOffset + static_cast<uint32_t>(At<int32_t>(area + 12)[0]) *
                                                           (references ? 4u : 1u);
      EXPECT_GT(first_page, area) << size;
      EXPECT_LE(end_page, area_end) << size;
      for (uint32_t k = 0; k < size; ++k) EXPECT_EQ(At<uint8_t>(data)[k], 0) << size;
      runtime_->EndOfCall();
      Collect();
    }
  }
}

// The code cache's blocks likewise: a block's bytes start on a page boundary and its array covers
// every page they touch to the page's end, so no other object (nor the array's header, which
// every collection marks) shares a page with code. Code pages and large blocks of odd sizes, each
// between objects the program allocates, through the code cache as the compiler asks for them;
// the array's bytes before the header's granule and after the last page go back to the heap, and
// the blocks stay put.
TEST_F(UnitRuntimeTest, CodeBlocksHaveWholePagesOfTheirOwn) {
  constexpr uint32_t kPage = 4096;
  compiler::CodeCache owner(&cache_);
  std::vector<uint32_t> blocks;
  for (uint32_t size : {8192u, 8192u, 1u, 4096u, 9000u}) {
    ASSERT_NE(NewNode(), 0u);
    uint32_t block = 0;
    if (size == compiler::CodeCacheTable::kPageBytes) {
      ASSERT_EQ(owner.AllocateBlocks(1, &block, size), compiler::CodeCacheResult::kOk);
    } else {
      block = owner.AllocateBytes(size);
      ASSERT_NE(block + 1, 0u);
      ASSERT_NE(block, 0u);
    }
    ASSERT_NE(NewNode(), 0u);
    Word(block) = 0xC0DE0000 + size;
    blocks.push_back(block);
  }
  Collect();
  EXPECT_EQ(Verify(), "");
  for (uint32_t block : blocks) {
    uint32_t array = owner.PageArray(block);
    ASSERT_NE(array, 0u) << std::hex << block;
    EXPECT_TRUE(IsLiveObject(array));
    uint32_t size = Word(block) - 0xC0DE0000;
    uint32_t pages_end = (block + size + kPage - 1) & ~(kPage - 1);
    uint32_t array_end = array + kArrayElementsOffset + static_cast<uint32_t>(At<ArrayHeader>(array)->length);
    EXPECT_EQ(block % kPage, 0u) << size;
    EXPECT_EQ(array, block - kObjectAlignment) << size;  // the front went back: a header's granule before
    EXPECT_EQ(array_end, pages_end) << size;              // and no further: the tail went back
  }
}

TEST_F(UnitRuntimeTest, TheLockTableGrowsKeepingTheImagesSlotsAndNeverShrinksBelowThem) {
  uint32_t monitor = NewNode();
  Word(monitor::g_monitors.rom_lock_table + kArrayElementsOffset + 4 * 5) = monitor;
  ASSERT_TRUE(runtime_->ResizeLockTable(kImageLocks + 10).ok());
  uint32_t table = monitor::g_monitors.rom_lock_table;
  EXPECT_EQ(At<ArrayHeader>(table)->length, int32_t{kImageLocks + 10});
  Collect();  // the new table is the root now, and keeps the image's monitors
  table = monitor::g_monitors.rom_lock_table;
  EXPECT_TRUE(IsLiveObject(Word(table + kArrayElementsOffset + 4 * 5)));
  EXPECT_FALSE(runtime_->ResizeLockTable(kImageLocks - 1).ok());
  EXPECT_EQ(monitor::g_monitors.rom_lock_table, table);
}

TEST_F(UnitRuntimeTest, AReferenceMapOutsideTheCodeCacheIsRefused) {
  uint32_t words[8] = {};
  EXPECT_FALSE(runtime_->RegisterCodeMap(1, Addr(words)).ok());
}

}  // namespace
}  // namespace mivo::compile
