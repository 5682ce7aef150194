// The base writer: heap chunks, the patch table, maps completed into the chunk they describe,
// and the current-writer switch.
#include <gtest/gtest.h>

#include "compiler/writer/image_writer.h"
#include "compiler/writer/tests/fake_writers.h"

namespace mivo::compiler {
namespace {

using testing::FakeHeap;

constexpr uint32_t kOwner = 0x00ABC000;

TEST(BaseWriter, ChunksAreAtLeast16000Bytes) {
  FakeHeap heap;
  ImageWriter w(&heap);
  uint32_t start = 0;
  ASSERT_TRUE(w.ReserveCode(kOwner, 20000, 128, &start).ok());
  EXPECT_EQ(start, FakeHeap::kBase);
  EXPECT_EQ(w.ReservedLimit(), start + 20000);
  ASSERT_TRUE(w.EndPiece(kOwner, start + 19999).ok());
  ASSERT_TRUE(w.ReserveCode(kOwner, 100, 128, &start).ok());  // 0 bytes left: a new chunk
  EXPECT_EQ(heap.chunk_sizes, (std::vector<uint32_t>{20000, 16000}));
  ASSERT_EQ(heap.closed.size(), 1u);
  EXPECT_EQ(heap.closed[0].owner, kOwner);
  EXPECT_EQ(heap.closed[0].used, 20000u);  // the end rounded up to a word
}

TEST(BaseWriter, DataReservationsFollowEachOtherInAChunk) {
  FakeHeap heap;
  ImageWriter w(&heap);
  uint32_t a = 0, b = 0;
  ASSERT_TRUE(w.ReserveData(kOwner, 6, &a).ok());
  ASSERT_TRUE(w.ReserveData(kKeepOwner, 8, &b).ok());
  EXPECT_EQ(b, a + 8);
  w.WriteWord(b, 0x11223344);
  w.WriteHalf(a, 0xBEEF);
  EXPECT_EQ(w.ReadWord(b), 0x11223344u);
  EXPECT_EQ(heap.Word(a) & 0xFFFF, 0xBEEFu);
  ASSERT_TRUE(w.Finish().ok());
  ASSERT_EQ(heap.closed.size(), 1u);
  EXPECT_EQ(heap.closed[0].used, 16u);
  EXPECT_EQ(heap.closed[0].owner, kOwner);  // kept by the second reservation
}

TEST(BaseWriter, UnsupportedOperationsFail) {
  FakeHeap heap;
  ImageWriter w(&heap);
  uint32_t out = 0;
  EXPECT_EQ(w.NewPatch(FakeHeap::kBase, 0, &out).fault(), Fault::kError);
  EXPECT_EQ(w.DeferCallSite(FakeHeap::kBase, 0xEB000000, 0, &out).fault(), Fault::kError);
  EXPECT_FALSE(w.IsDeferred());
  Status s = w.WriteData(FakeHeap::kBase, 1, 3);
  EXPECT_EQ(s.fault(), Fault::kFatal);
  EXPECT_EQ(s.message(), "writeData, size not supported: 3");
  EXPECT_EQ(w.ReserveSecondArea(16, &out).ok() ? out : 1, 0u);
}

TEST(BaseWriter, PatchTableGrowsToFourTimesTheIndex) {
  ImageWriter w(nullptr);
  EXPECT_EQ(w.NextPatchIndex(), 1u);
  EXPECT_EQ(w.NextPatchIndex(), 2u);
  w.SetPatchValue(10, 0x1234);
  EXPECT_EQ(w.PatchTableValue(10), 0x1234u);
  EXPECT_EQ(w.PatchTableValue(39), 0u);
  EXPECT_EQ(w.PatchTableValue(400), 0u);
}

// The maps of the code in a chunk are written into that chunk before it is left, so an entry's
// offset never counts across two chunks.
TEST(BaseWriter, MapsAreWrittenBeforeTheirChunkIsLeft) {
  FakeHeap heap;
  ImageWriter w(&heap);
  uint32_t code = 0;
  ASSERT_TRUE(w.ReserveCode(kOwner, 64, 128, &code).ok());
  ASSERT_TRUE(w.RecordCallSiteMap(code + 8, 0x3).ok());
  ASSERT_TRUE(w.RecordCallSiteMap(code + 24, 0x41).ok());
  const uint32_t big[] = {0x7FFFFFFF, 0x5};
  ASSERT_TRUE(w.RecordCallSiteMapWords(code + 40, big, 2).ok());
  EXPECT_EQ(w.RecordCallSiteMap(code + 44, 1024).fault(), Fault::kError);
  ASSERT_TRUE(w.EndPiece(kOwner, code + 64).ok());

  uint32_t next = 0;
  ASSERT_TRUE(w.ReserveCode(kOwner, 16000, 128, &next).ok());  // does not fit: maps first
  ASSERT_EQ(heap.maps.size(), 1u);
  uint32_t map = heap.maps[0];
  EXPECT_EQ(map, code + 64);
  // Offsets count in words from the first call site.
  const uint32_t expected[] = {code + 8, 0, 32 + 16, 3, 2, 0x3u << 22 | 0, 0x41u << 22 | 4, 1u << 20 | 8,
                               0xFFFFFFFF, 0x5};
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(heap.Word(map + 4 * i), expected[i]) << i;
  ASSERT_EQ(heap.closed.size(), 1u);
  EXPECT_EQ(heap.closed[0].used, 64u + 40u);
  EXPECT_NE(next, code);
}

// A table that no longer fits its code's chunk opens a chunk of its own, which still belongs
// to the class of that code (else nothing would keep the registered table alive).
TEST(BaseWriter, AChunkOpenedForMapsKeepsTheOwner) {
  FakeHeap heap;
  ImageWriter w(&heap);
  uint32_t code = 0;
  ASSERT_TRUE(w.ReserveCode(kOwner, 16000, 128, &code).ok());
  ASSERT_TRUE(w.RecordCallSiteMap(code + 8, 1).ok());
  ASSERT_TRUE(w.EndPiece(kOwner, code + 15996).ok());
  ASSERT_TRUE(w.Finish().ok());
  ASSERT_EQ(heap.maps.size(), 1u);
  ASSERT_EQ(heap.closed.size(), 2u);
  EXPECT_EQ(heap.closed[1].owner, kOwner);
  EXPECT_EQ(heap.closed[1].data, heap.maps[0]);
}

TEST(BaseWriter, CurrentWriterSwitch) {
  FakeHeap heap;
  ImageWriter::SetLiveHeap(&heap);
  ImageWriter* base = ImageWriter::Current();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(ImageWriter::Current(), base);
  testing::FakeUnit unit;
  testing::RecordingPagedWriter paged(&unit);
  ImageWriter::SetCurrent(&paged);
  EXPECT_EQ(ImageWriter::Current(), &paged);
  ImageWriter::SetCurrent(nullptr);
  EXPECT_NE(ImageWriter::Current(), &paged);
  ImageWriter::SetCurrent(nullptr);
  ImageWriter::SetLiveHeap(nullptr);
}

}  // namespace
}  // namespace mivo::compiler
