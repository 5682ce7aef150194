// Native services over the real heap: what a native holds on the native reference stack survives
// a collection with compaction requested through the entry stubs, and is rewritten when it moves.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/native/services.h"
#include "runtime/native/native_interface.h"
#include "runtime/threads/tests/real_heap_fixture.h"

namespace mivo::threads {
namespace {

// The thread layer over the real heap, with the String classes and the native services' heap.
class NativeHeapTest : public testing::RealHeapTest {
 protected:
  void SetUp() override {
    RealHeapTest::SetUp();
    g_types.char_array = runtime::ClassTypeRecord(classes.char_array);
    g_types.string = runtime::ClassTypeRecord(classes.string);
    native::g_heap_allocator = heap.get();
  }
  void TearDown() override {
    native::g_heap_allocator = nullptr;
    RealHeapTest::TearDown();
  }
};

TEST_F(NativeHeapTest, ArraysAndStringsHeldOnTheReferenceStackSurviveARequestedCompaction) {
  ASSERT_NE(NewNode(0, 1), 0u);  // dead: what the native holds slides down over it
  uint32_t bytes = Mivo_NewByteArray(40);
  ASSERT_NE(bytes, 0u);
  for (int32_t i = 0; i < 40; ++i) At<uint8_t>(bytes + kArrayElementsOffset)[i] = static_cast<uint8_t>(i);
  NativeRefs refs;
  refs.Push(&bytes);
  uint32_t text = Mivo_NewString(3);
  ASSERT_NE(text, 0u);
  refs.Push(&text);
  uint32_t bytes_before = bytes;

  Mivo_GarbageCollect(1);

  EXPECT_LT(bytes, bytes_before);
  EXPECT_EQ(runtime::ArrayLength(bytes), 40);
  for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(At<uint8_t>(bytes + kArrayElementsOffset)[i], i);
  uint32_t chars = At<StringObject>(text)->value;
  EXPECT_EQ(Word(chars), g_types.char_array);  // the String's array moved with it
  EXPECT_EQ(runtime::ArrayLength(chars), 3);
  EXPECT_EQ(Verify(), "");
  EXPECT_FALSE(InNativeCall());  // the entry stub's record is gone again
}

TEST_F(NativeHeapTest, AFinalizerAskingForACollectionGetsNone) {
  ASSERT_NE(heap->allocObject(classes.finalizable), 0u);  // unreachable: finalized below
  uint32_t before = collector_->collectionCount();
  int finalized = 0;
  hooks.on_finalize = [&](runtime::Address) {
    ++finalized;
    Mivo_GarbageCollect(1);
  };
  collector_->runFinalization();  // as at VM stop: outside a collection
  EXPECT_EQ(finalized, 1);
  EXPECT_EQ(collector_->collectionCount(), before);
  Mivo_GarbageCollect(0);  // afterwards collections run again
  EXPECT_EQ(collector_->collectionCount(), before + 1);
}

// A native walks an array of any length in one scope: every reference it keeps, in the scope's
// own slots or in the runs it grows, is marked, and rewritten when the compactor moves it.
TEST_F(NativeHeapTest, AScopeKeepsAnyNumberOfReferencesThroughACompaction) {
  for (int count : {0, 1, 7, 8, 9, 64, 1000}) {
    uint32_t stack_top = Mivo_nativeCallStateAdr;
    {
      native::LocalRefs scope;
      std::vector<native::Local> kept;
      std::vector<uint32_t> first_address;
      for (int i = 0; i < count; ++i) {
        ASSERT_NE(NewNode(0, 1), 0u);  // dead: what the scope holds slides down over it
        uint32_t bytes = Mivo_NewByteArray(4);
        ASSERT_NE(bytes, 0u) << count << " " << i;
        At<int32_t>(bytes + kArrayElementsOffset)[0] = i;
        kept.push_back(scope.Keep(bytes));
        first_address.push_back(bytes);
      }
      EXPECT_EQ(scope.count(), count);
      EXPECT_EQ(Mivo_nativeCallStateAdr, stack_top + 4) << "one entry for the whole scope";

      Mivo_GarbageCollect(1);

      for (int i = 0; i < count; ++i) {
        ASSERT_FALSE(kept[size_t(i)].null()) << count << " " << i;
        EXPECT_LT(kept[size_t(i)].get(), first_address[size_t(i)]) << count << " " << i;
        EXPECT_EQ(At<int32_t>(kept[size_t(i)].get() + kArrayElementsOffset)[0], i) << count;
      }
      EXPECT_EQ(Verify(), "") << count;
    }
    EXPECT_EQ(Mivo_nativeCallStateAdr, stack_top) << count;
    Mivo_GarbageCollect(1);  // what the scope held is garbage now
    EXPECT_EQ(Verify(), "");
  }
}

TEST_F(NativeHeapTest, NestedScopesGrowAndEndInAnyOrderOfGrowth) {
  uint32_t stack_top = Mivo_nativeCallStateAdr;
  native::LocalRefs outer;
  native::Local first = outer.Keep(Mivo_NewByteArray(8));
  {
    native::LocalRefs inner;
    for (int i = 0; i < 20; ++i) inner.Keep(Mivo_NewByteArray(8));
    native::Local late = outer.Keep(Mivo_NewByteArray(16));  // the outer scope grows meanwhile
    for (int i = 0; i < 20; ++i) outer.Keep(Mivo_NewByteArray(4));
    Mivo_GarbageCollect(1);
    EXPECT_EQ(runtime::ArrayLength(late.get()), 16);
  }
  EXPECT_EQ(Mivo_nativeCallStateAdr, stack_top + 4);
  Mivo_GarbageCollect(1);
  EXPECT_EQ(runtime::ArrayLength(first.get()), 8);
  EXPECT_EQ(outer.count(), 22);
  EXPECT_EQ(Verify(), "");
}

}  // namespace
}  // namespace mivo::threads
