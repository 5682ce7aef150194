// Native services over the real heap: what a native holds on the native reference stack survives
// a collection with compaction requested through the entry stubs, and is rewritten when it moves.
#include <gtest/gtest.h>

#include "runtime/native/services.h"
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

}  // namespace
}  // namespace mivo::threads
