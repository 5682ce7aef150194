#include "runtime/heap/tests/heap_fixture.h"

namespace mivo::runtime::testing {
namespace {

class ChunkTest : public HeapTest {
 protected:
  ChunkTest() : HeapTest(64 * 1024, {64 * 1024, 128 * 1024}) {}
};

TEST_F(ChunkTest, UnalignedAreasGetAlignedStartsAndDescriptors) {
  StartHeap(false, false);
  for (uint32_t offset : {0u, 1u, 5u, 28u, 31u}) {
    TestHostMemory area(4096, {}, offset);
    Address base = 0;
    uint32_t size = 0;
    ASSERT_TRUE(area.GetHeapArea(0, &base, &size));
    uint32_t total = heap->totalMemory();
    Address chunk = heap->createChunk(base, size, true);
    ASSERT_NE(chunk, 0u);
    const HeapChunkRecord* c = ChunkAt(chunk);
    EXPECT_EQ(chunk % 4, 0u);
    EXPECT_GE(chunk, base);
    EXPECT_EQ(c->start % 32, 0u) << offset;
    EXPECT_GE(c->start, chunk + kHeapChunkDescriptorBytes) << offset;
    EXPECT_LE(c->start + c->size, base + size);
    EXPECT_EQ(c->base, base);
    EXPECT_EQ(c->header.status, kStatusImageBits);
    EXPECT_EQ(heap->totalMemory(), total + c->size);
    EXPECT_EQ(heap->freeList(), c->start);
    EXPECT_EQ(heap->chunkList(), chunk);
    EXPECT_EQ(Verify(), "");
    EXPECT_EQ(heap->createChunk(base, 40, true), 0u);  // fewer than 32 usable bytes
    EXPECT_EQ(heap->createChunk(0, 4096, true), 0u);
    EXPECT_TRUE(heap->releaseChunk(chunk, false));
    EXPECT_EQ(heap->totalMemory(), total);
    EXPECT_EQ(Verify(), "");
  }
}

TEST_F(ChunkTest, StartUpDedicatesTheOnlyChunkAndGrowthAddsChunksLast) {
  StartHeap();
  Address first = heap->chunkList();
  EXPECT_TRUE(ChunkAt(first)->pinned_home);
  EXPECT_EQ(host->requests, std::vector<uint32_t>{0});
  EXPECT_TRUE(heap->grow(1000));
  EXPECT_EQ(host->requests.back(), 1000u + 64);
  Address second = heap->chunkList();  // pushed at the head
  EXPECT_NE(second, first);
  // Its free block leads the list; moving it to the end makes first fit reach it last.
  EXPECT_EQ(heap->findChunk(heap->freeList()), second);
  heap->moveChunkToEnd(second);
  EXPECT_EQ(heap->chunkList(), first);
  EXPECT_EQ(heap->findChunk(heap->freeList()), first);
  EXPECT_EQ(Verify(), "");
  Address o = heap->allocObject(classes.leaf);
  EXPECT_EQ(heap->findChunk(o), first);
  EXPECT_EQ(heap->findChunkByBase(ChunkAt(second)->base), second);
  EXPECT_TRUE(heap->isChunkEmpty(second));
  EXPECT_EQ(heap->chunkUsedBytes(second), 0u);
  EXPECT_FALSE(heap->isChunkEmpty(first));
}

TEST_F(ChunkTest, CompactAndReleaseGivesBackEmptyChunksButNeverThePinnedHome) {
  StartHeap();
  heap->compactAndRelease();
  EXPECT_TRUE(host->returned.empty());  // one chunk: the pinned home stays

  ASSERT_TRUE(heap->grow(1000));
  Address second = heap->chunkList();
  uint32_t total = heap->totalMemory();
  uint32_t second_size = ChunkAt(second)->size;
  heap->compactAndRelease();
  EXPECT_EQ(host->returned, std::vector<Address>{ChunkAt(second)->base});
  EXPECT_EQ(heap->totalMemory(), total - second_size);
  EXPECT_EQ(heap->findChunk(ChunkAt(second)->start), 0u);
  EXPECT_EQ(Verify(), "");
}

TEST_F(ChunkTest, ReleaseEvacuatesLiveObjectsIntoOtherChunks) {
  StartHeap();
  ASSERT_TRUE(heap->grow(32 * 1024));
  Address second = heap->chunkList();
  // Objects in the second chunk (it leads the free list), reachable from a root.
  roots.statics[0] = heap->allocArray(100, classes.int_array);
  SetElement(roots.statics[0], 7, 77);
  ASSERT_EQ(heap->findChunk(roots.statics[0]), second);
  Address base = ChunkAt(second)->base;
  EXPECT_FALSE(heap->releaseChunkByBase(0x1234));
  EXPECT_TRUE(heap->releaseChunkByBase(base));
  EXPECT_EQ(host->returned, std::vector<Address>{base});
  EXPECT_NE(heap->findChunk(roots.statics[0]), 0u);
  EXPECT_EQ(Element(roots.statics[0], 7), 77u);
  EXPECT_EQ(Verify(), "");
  // The pinned home is never released.
  EXPECT_FALSE(heap->releaseChunk(heap->chunkList(), true));
}

TEST_F(ChunkTest, SortByPinnedHomeAndReplace) {
  StartHeap();
  ASSERT_TRUE(heap->grow(1000));
  ASSERT_TRUE(heap->grow(1000));  // list: c3, c2, c1 (pinned home)
  Address c3 = heap->chunkList();
  Address c2 = ChunkAt(c3)->next;
  Address c1 = ChunkAt(c2)->next;
  ASSERT_TRUE(ChunkAt(c1)->pinned_home);
  heap->sortChunksByPinnedHome(true);
  EXPECT_EQ(heap->chunkList(), c1);
  heap->sortChunksByPinnedHome(false);
  EXPECT_NE(heap->chunkList(), c1);
  Address last = heap->chunkList();
  while (ChunkAt(last)->next != 0) last = ChunkAt(last)->next;
  EXPECT_EQ(last, c1);
  EXPECT_EQ(Verify(), "");
  // Replacing with a smaller area, an unknown base or the pinned home is refused.
  EXPECT_FALSE(heap->replaceChunk(ChunkAt(c2)->base, 0x1000, 32, true));
  EXPECT_FALSE(heap->replaceChunk(0x1234, 0x1000, 1 << 20, true));
  EXPECT_FALSE(heap->replaceChunk(ChunkAt(c1)->base, 0x1000, 1 << 20, true));
  // An area that cannot become a chunk leaves the old one as it was.
  EXPECT_FALSE(heap->replaceChunk(ChunkAt(c2)->base, 0, 1 << 20, true));
  EXPECT_EQ(heap->findChunkByBase(ChunkAt(c2)->base), c2);
}

}  // namespace
}  // namespace mivo::runtime::testing
