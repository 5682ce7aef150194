// The thread roots with the real heap: native reference stack entries and the run-time's statics
// are found by the collector and rewritten by the compactor.
#include <gtest/gtest.h>

#include "runtime/threads/tests/real_heap_fixture.h"

namespace mivo::threads {
namespace {

using ThreadRootsHeapTest = testing::RealHeapTest;

TEST_F(ThreadRootsHeapTest, NativeReferencesSurviveCollectionAndCompaction) {
  uint32_t garbage = NewNode(0, 1);
  uint32_t kept = NewNode(0, 0x1234);
  uint32_t array = NewArray(classes.byte_array, 40);
  ASSERT_NE(garbage, 0u);
  NativeRefs refs;
  refs.Push(&kept);
  refs.Push(&array);
  uint32_t kept_before = kept;
  heap->collectIfLow(100);  // collect, then compact
  EXPECT_LT(kept, kept_before);  // slid down over the dead node
  EXPECT_EQ(Field(kept, 16), 0x1234u);
  EXPECT_EQ(runtime::ArrayLength(array), 40);
  EXPECT_EQ(Verify(), "");
  // The transition-frame region is pinned and stays where the statics say.
  EXPECT_EQ(At<TransitionFrameStack>(TransitionStackObject())->base, mivo_tf_base);
}

}  // namespace
}  // namespace mivo::threads
