// Allocation within memory already touched (HeapConfig::young_bytes): the heap collects before
// carving into a chunk's untouched tail while the live set is small, lets the touched part grow
// with the live set, and never fails an allocation the whole heap could serve.
#include "runtime/heap/tests/heap_fixture.h"

namespace mivo::runtime::testing {
namespace {

constexpr uint32_t kHeapSize = 256 * 1024;
constexpr uint32_t kYoung = 32 * 1024;

class TouchedMemoryTest : public HeapTest {
 protected:
  TouchedMemoryTest() : HeapTest(kHeapSize) { young_bytes = kYoung; }
  Address Chunk() const { return heap->chunkList(); }
  uint32_t Touched() const { return heap->touchedEnd(Chunk()) - ChunkAt(Chunk())->start; }
  uint32_t Usable() const { return ChunkAt(Chunk())->size; }
  // Keeps `count` nodes reachable from statics[0] (a chain), dropping `garbage` nodes in between.
  void Allocate(int count, int garbage_per_node) {
    for (int i = 0; i < count; ++i) {
      for (int g = 0; g < garbage_per_node; ++g) ASSERT_NE(NewNode(), 0u);
      Address node = NewNode(roots.statics[0]);
      ASSERT_NE(node, 0u);
      roots.statics[0] = node;
    }
  }
};

TEST_F(TouchedMemoryTest, ShortLivedObjectsStayInTouchedMemory) {
  StartHeap();
  // 1 MB of nodes that die at once, four times the heap: the touched part stays near the budget.
  for (int i = 0; i < 32768; ++i) ASSERT_NE(NewNode(), 0u);
  EXPECT_GE(collector->collectionCount(), 20u);
  EXPECT_LE(Touched(), 2 * kYoung);
  EXPECT_EQ(Verify(), "");
  // A compaction leaves the untouched tail split off too, and allocation carries on below it.
  heap->collectIfLow(100);
  EXPECT_EQ(Verify(), "");
  for (int i = 0; i < 1024; ++i) ASSERT_NE(NewNode(), 0u);
  EXPECT_LE(Touched(), 2 * kYoung);
  EXPECT_TRUE(hooks.thrown_objects.empty());
  EXPECT_EQ(Verify(true), "");
}

TEST_F(TouchedMemoryTest, TouchedPartGrowsWithTheLiveSet) {
  StartHeap();
  // 96 KB kept alive among as much garbage: the budget grows with what each collection leaves.
  Allocate(3072, 1);
  EXPECT_GE(Touched(), 96u * 1024);
  EXPECT_LT(Touched(), Usable());
  EXPECT_TRUE(hooks.thrown_objects.empty());
  EXPECT_EQ(Verify(), "");
}

// A live set that fills the heap gets as far with the budget as without it: the budget only
// brings a collection forward, it never turns away memory that exists.
TEST(TouchedMemoryWorstCase, LiveSetFillingTheHeapReachesTheSameSize) {
  struct Outcome {
    int nodes = 0;
    uint32_t used = 0;
  };
  auto fill = [](uint32_t young) {
    struct Fill : HeapTest {
      explicit Fill(uint32_t young) : HeapTest(kHeapSize) { young_bytes = young; }
      void TestBody() override {}
      Outcome Run() {
        StartHeap();
        Outcome outcome;
        for (;;) {
          if (NewNode() == 0) break;  // garbage between the survivors
          Address node = NewNode(roots.statics[0]);
          if (node == 0) break;
          roots.statics[0] = node;
          ++outcome.nodes;
        }
        outcome.used = heap->bytesUsed();
        EXPECT_EQ(hooks.thrown_objects.size(), 1u);
        EXPECT_EQ(Verify(), "");
        return outcome;
      }
    } test(young);
    return test.Run();
  };
  Outcome without = fill(0);
  Outcome with = fill(kYoung);
  EXPECT_GT(without.nodes, 7000);
  EXPECT_EQ(with.nodes, without.nodes);
}

TEST_F(TouchedMemoryTest, RequestLargerThanEitherSideOfTheMarkIsServedAcrossIt) {
  StartHeap();
  for (int i = 0; i < 2048; ++i) ASSERT_NE(NewNode(), 0u);  // touches past the first mark
  collector->collect();
  ASSERT_GT(Touched(), kYoung);
  ASSERT_LT(Touched(), Usable() / 2);
  // Neither the free touched part nor the untouched block holds it; the two together do.
  uint32_t length = Usable() - Touched() + 4096;
  Address array = heap->allocArray(static_cast<int32_t>(length), classes.byte_array);
  ASSERT_NE(array, 0u);
  EXPECT_EQ(ArrayLength(array), static_cast<int32_t>(length));
  EXPECT_TRUE(hooks.thrown_objects.empty());
  EXPECT_EQ(Verify(), "");
}

TEST_F(TouchedMemoryTest, WithoutACollectorAllocationMovesOn) {
  StartHeap(false, false);
  for (int i = 0; i < 4096; ++i) ASSERT_NE(NewNode(), 0u);
  EXPECT_GE(Touched(), 4096u * 32);
  EXPECT_EQ(Verify(), "");
}

}  // namespace
}  // namespace mivo::runtime::testing
