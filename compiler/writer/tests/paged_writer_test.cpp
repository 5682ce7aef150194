// The paged writer: reservations in the page ring, branch encoding, fix-up chains with their
// cut and bucket operations, rollback, and retiring pages with their map tables.
#include <gtest/gtest.h>

#include "compiler/arm/arm_encoding.h"
#include "compiler/writer/tests/fake_writers.h"

namespace mivo::compiler {
namespace {

using testing::FakeUnit;
using testing::RecordingPagedWriter;

constexpr uint32_t kPage = kBlockSize;
constexpr uint32_t kOwner = 0x00ABC000;

uint32_t Payload(ImageWriter& w, uint32_t at) { return w.ReadWord(at) & kChainPayloadMask; }

class PagedWriterTest : public ::testing::Test {
 protected:
  uint32_t Reserve(uint32_t size, int32_t minimum) {
    uint32_t start = 0;
    EXPECT_TRUE(w.ReserveCode(kOwner, size, minimum, &start).ok());
    return start;
  }
  // A chain of unit code addresses at the given positions, in order.
  uint32_t ChainAt(std::initializer_list<uint32_t> positions) {
    uint32_t head = 0;
    for (uint32_t p : positions) head = w.Link(head, p, p & 0x1FF);
    return head;
  }
  std::vector<uint32_t> Walk(uint32_t head) {
    std::vector<uint32_t> out;
    for (; head != 0; head = w.NextInChain(head)) out.push_back(head);
    return out;
  }

  FakeUnit unit;
  RecordingPagedWriter w{&unit};
};

TEST_F(PagedWriterTest, ReservationTakesTheRestOfAPageOnlyAboveTheMinimum) {
  uint32_t a = Reserve(kPage - 60, -1);
  EXPECT_EQ(a, kCodeSpaceBase);
  ASSERT_TRUE(w.EndPiece(kOwner, a + kPage - 60).ok());
  EXPECT_EQ(Reserve(100, 128), kCodeSpaceBase + kPage);  // 60 bytes left < 128
  w.Rollback();
  EXPECT_EQ(w.position(), kCodeSpaceBase + kPage);
  // The rolled-back reservation moved the position; a new writer shows the other case.
  FakeUnit unit2;
  RecordingPagedWriter w2(&unit2);
  uint32_t b = 0;
  ASSERT_TRUE(w2.ReserveCode(kOwner, kPage - 60, -1, &b).ok());
  ASSERT_TRUE(w2.EndPiece(kOwner, b + kPage - 60).ok());
  ASSERT_TRUE(w2.ReserveCode(kOwner, 100, 32, &b).ok());
  EXPECT_EQ(b, kCodeSpaceBase + kPage - 60);
  EXPECT_EQ(w2.ReservedLimit(), kCodeSpaceBase + kPage);
}

TEST_F(PagedWriterTest, OversizedRequests) {
  uint32_t start = 1;
  EXPECT_EQ(w.ReserveCode(kOwner, kPage + 4, -1, &start).fault(), Fault::kCompilerOutOfMemory);
  ASSERT_TRUE(w.ReserveData(kOwner, kPage + 4, &start).ok());
  EXPECT_EQ(start, 0u);
  ASSERT_TRUE(w.ReserveCode(kOwner, kPage + 4, 128, &start).ok());  // a whole page will do
  EXPECT_EQ(w.ReservedLimit(), start + kPage);
}

TEST_F(PagedWriterTest, BranchEncodingBoundaryIsExact) {
  uint32_t word = 0;
  const uint32_t from = kCodeSpaceBase;
  ASSERT_TRUE(CodeImageWriter::EncodeBranch(from, from + 0x2000006, 14 * 2 + 1, &word).ok());
  EXPECT_EQ(word, 0xEB7FFFFFu);
  Status far = CodeImageWriter::EncodeBranch(from, from + 0x2000007, 14 * 2, &word);
  EXPECT_EQ(far.fault(), Fault::kCompilerOutOfMemory);
  EXPECT_EQ(far.message(), "Offset of branch instruction too large");
  ASSERT_TRUE(CodeImageWriter::EncodeBranch(from, from - 0x1FFFFF8, 1 * 2, &word).ok());
  EXPECT_EQ(word, 0x1A800000u);  // bne, offset -0x800000 words
  EXPECT_FALSE(CodeImageWriter::EncodeBranch(from, from - 0x1FFFFFC, 0, &word).ok());
  // Kind and target read back from a word, using all 24 offset bits.
  EXPECT_EQ(CodeImageWriter::BranchKind(0x1B000010), 1u * 2 + 1);
  EXPECT_EQ(CodeImageWriter::BranchTarget(from, 0xEA7FFFFF), from + 8 + 4 * 0x7FFFFF);
  EXPECT_EQ(CodeImageWriter::BranchTarget(from, 0xEAFFFFFE), from);
}

TEST_F(PagedWriterTest, CutChainDropsWordsAtOrAboveTheLimit) {
  const uint32_t b = kCodeSpaceBase;
  uint32_t head = ChainAt({b + 0x10, b + 0x20, b + 0x30, b + 0x40});
  EXPECT_EQ(w.CutChain(head, b), 0u);  // every word above the limit
  head = ChainAt({b + 0x10, b + 0x80, b + 0x20, b + 0x90, b + 0xA0, b + 0x30});
  // Newest first: 0x30, 0xA0, 0x90, 0x20, 0x80, 0x10; cut at 0x80.
  head = w.CutChain(head, b + 0x80);
  EXPECT_EQ(Walk(head), (std::vector<uint32_t>{b + 0x30, b + 0x20, b + 0x10}));
  EXPECT_EQ(Payload(w, b + 0x20), 0x20u);  // payloads survive relinking
  head = ChainAt({b + 0x10, b + 0x20, b + 0x90});
  head = w.CutChain(head, b + 0x80);
  EXPECT_EQ(Walk(head), (std::vector<uint32_t>{b + 0x20, b + 0x10}));
}

TEST_F(PagedWriterTest, BucketChainSortsByPage) {
  // Words on pages 0, 2 and 5 in mixed order; a batch of 4 pages.
  const uint32_t b = kCodeSpaceBase;
  uint32_t p0 = b + 0x100, p0b = b + 0x200, p2 = b + 2 * kPage + 8, p5 = b + 5 * kPage + 12;
  uint32_t head = ChainAt({p2, p0, p5, p0b});
  uint32_t outside = w.BucketChain(head, 4);
  EXPECT_EQ(Walk(outside), (std::vector<uint32_t>{p5}));
  EXPECT_EQ(Walk(w.merged_head()), (std::vector<uint32_t>{p0, p0b, p2}));
  EXPECT_EQ(Payload(w, p2), p2 & 0x1FF);
}

TEST_F(PagedWriterTest, RelocatableWordsJoinTheChainOfTheirKey) {
  uint32_t at = Reserve(64, -1);
  ASSERT_TRUE(w.WriteCodeAddressWord(at, kCodeSpaceBase + 0x404, CodeAddressKind::kUnitCode).ok());
  ASSERT_TRUE(w.WriteCodeAddressWord(at + 4, kCodeSpaceBase + 0x5F0, CodeAddressKind::kUnitCode).ok());
  ASSERT_TRUE(w.WriteCodeAddressWord(at + 8, 0x00012345, CodeAddressKind::kAbsolute).ok());
  ASSERT_TRUE(w.WriteDataAddressWord(at + 12, 0x55408010).ok());
  ASSERT_TRUE(w.WriteDataAddressWord(at + 16, 0x12345678).ok());
  // bl from at + 20 to the unit's 0x40000400; bne to an absolute routine.
  ASSERT_TRUE(w.WriteBranchWord(at + 20, arm::Branch(arm::kAl, true, at + 20, kCodeSpaceBase + 0x400), false).ok());
  ASSERT_TRUE(w.WriteBranchWord(at + 24, arm::Branch(arm::kNe, false, at + 24, at + 0x100000), true).ok());
  uint32_t state = 0;
  ASSERT_TRUE(w.DeferCallSite(at + 28, 0x0B000000, 0, &state).ok());
  ASSERT_TRUE(w.DeferCallSite(at + 32, 0xEB000000, state, &state).ok());

  // 0x404, 0x5F0 and the branch to 0x400 share the 512-byte block 2: one chain, newest first.
  EXPECT_EQ(w.code_block_heads()[2], at + 20);
  EXPECT_EQ(w.ReadWord(at + 20), static_cast<uint32_t>(-16) << 15 | (14 * 2 + 1) << 10 | 0x200 | 0x000);
  EXPECT_EQ(w.ReadWord(at + 4), static_cast<uint32_t>(-4) << 15 | 0x1F0);
  EXPECT_EQ(w.ReadWord(at), 0x004u);  // the oldest word: distance 0 ends the chain
  EXPECT_EQ(w.ReadWord(at + 8), 0x00012345u);
  EXPECT_EQ(w.ReadWord(at + 16), 0x12345678u);
  ASSERT_EQ(w.constant_chains().keys.size(), 1u);
  EXPECT_EQ(w.constant_chains().keys[0], 0x55408000u);
  EXPECT_EQ(w.ReadWord(at + 12), 0x0010u);
  ASSERT_EQ(w.external_chains().keys.size(), 1u);
  EXPECT_EQ(w.external_chains().keys[0], (at + 0x100000) & ~0x1FFu);
  EXPECT_EQ(w.ReadWord(at + 24) & kChainPayloadMask, (1u * 2) << 10 | 0x200 | ((at + 0x100000) & 0x1FF));
  EXPECT_EQ(state, 1u);
  EXPECT_EQ(w.patch_heads()[0], at + 32);
  EXPECT_EQ(Payload(w, at + 32), (14u * 2 + 1) << 10 | 0x200 | 1);
  EXPECT_EQ(Payload(w, at + 28), (0u * 2 + 1) << 10 | 0x200 | 1);
}

TEST_F(PagedWriterTest, RollbackForgetsWordsOfTheDroppedReservation) {
  uint32_t a = Reserve(16, -1);
  ASSERT_TRUE(w.WriteCodeAddressWord(a, kCodeSpaceBase + 0x10, CodeAddressKind::kUnitCode).ok());
  ASSERT_TRUE(w.EndPiece(kOwner, a + 16).ok());
  uint32_t b = Reserve(64, -1);
  ASSERT_TRUE(w.WriteCodeAddressWord(b, kCodeSpaceBase + 0x20, CodeAddressKind::kUnitCode).ok());
  ASSERT_TRUE(w.WriteDataAddressWord(b + 4, 0x55000004).ok());
  EXPECT_EQ(w.code_block_heads()[0], b);
  uint32_t c = Reserve(32, -1);  // b was never ended: rolled back
  EXPECT_EQ(c, b);
  EXPECT_EQ(w.code_block_heads()[0], a);
  EXPECT_EQ(w.constant_chains().heads[0], 0u);
}

TEST_F(PagedWriterTest, LeavingTheRingWritesAndRetiresTheOldestHalf) {
  std::vector<uint32_t> limits;
  w.SetPageFlushHook([&](uint32_t limit) {
    limits.push_back(limit);
    return Status::Ok();
  });
  // A call site on each of the first 8 pages, then a ninth page.
  for (uint32_t page = 0; page < 8; ++page) {
    uint32_t at = Reserve(kPage, -1);
    ASSERT_EQ(at, kCodeSpaceBase + page * kPage);
    w.WriteWord(at, 0xE1A00000 + page);
    ASSERT_TRUE(w.RecordCallSiteMap(at + 8, page + 1).ok());
    ASSERT_TRUE(w.EndPiece(kOwner, at + 100).ok());
    ASSERT_TRUE(w.ReserveCode(kOwner, 16, -1, &at).ok());
    ASSERT_TRUE(w.EndPiece(kOwner, (at & ~kBlockOffsetMask) + kPage).ok());
  }
  EXPECT_TRUE(w.written.empty());
  uint32_t ninth = Reserve(64, -1);
  EXPECT_EQ(limits, (std::vector<uint32_t>{kCodeSpaceBase + 4 * kPage}));
  ASSERT_EQ(w.written.size(), 4u);
  EXPECT_EQ(w.written.begin()->first, kFirstCodeBlock);
  EXPECT_EQ(w.written.begin()->second.size(), kPage);
  EXPECT_EQ(w.written.begin()->second[2], 0xA0);  // the page's first word, 0xE1A00000
  EXPECT_EQ(w.oldest_block(), kFirstCodeBlock + 4);
  // The four retired tables were written at the position, in page order.
  ASSERT_EQ(unit.maps.size(), 4u);
  uint32_t t0 = unit.maps[0];
  // The tables went first into the page that entered the ring, then the reservation.
  EXPECT_EQ(t0, kCodeSpaceBase + 8 * kPage);
  EXPECT_EQ(ninth, t0 + 4 * 24);
  EXPECT_EQ(w.ReadWord(t0 + 8), kPage - 8u);  // retired: up to the page end, no slack
  EXPECT_EQ(w.ReadWord(t0 + 12), 1u);
  EXPECT_EQ(w.ReadWord(t0 + 20), 1u << 22);
  EXPECT_EQ(w.total_map_entries(), 4u);

  ASSERT_TRUE(w.Finish().ok());
  EXPECT_EQ(unit.maps.size(), 8u);
  EXPECT_TRUE(unit.finished);
  EXPECT_TRUE(w.closed);
}

TEST_F(PagedWriterTest, OutputFailureStopsTheReservation) {
  w.fail_output = true;
  uint32_t at = 0;
  for (uint32_t page = 0; page < 8; ++page) {
    ASSERT_TRUE(w.ReserveCode(kOwner, kPage, -1, &at).ok());
    ASSERT_TRUE(w.EndPiece(kOwner, at + kPage).ok());
  }
  Status s = w.ReserveCode(kOwner, 16, -1, &at);
  EXPECT_EQ(s.fault(), Fault::kCompilerOutOfMemory);
  EXPECT_EQ(s.message(), "disk full");
}

TEST_F(PagedWriterTest, DataAreasAndObjects) {
  uint32_t a = 0;
  ASSERT_TRUE(w.AllocateStaticBytes(kOwner, 5, &a).ok());
  EXPECT_EQ(a, kFirstByteAreaBase);
  ASSERT_TRUE(w.AllocateStaticBytes(kOwner, 4, &a).ok());
  EXPECT_EQ(a, kFirstByteAreaBase + 8);
  ASSERT_TRUE(w.AllocateStaticRefs(kOwner, 3, &a).ok());
  ASSERT_TRUE(w.AllocateStaticRefs(kOwner, 1, &a).ok());
  EXPECT_EQ(a, kReferenceAreaBase + 12);
  EXPECT_EQ(w.AllocateStaticRefs(kOwner, kAreaLimit / 4, &a).fault(), Fault::kCompilerOutOfMemory);
  EXPECT_EQ(w.AllocateStaticBytes(kOwner, kAreaLimit - 8, &a).fault(), Fault::kCompilerOutOfMemory);
  ASSERT_TRUE(w.ReserveSecondArea(kAreaLimit, &a).ok());
  EXPECT_EQ(a, kSecondByteAreaBase);
  EXPECT_EQ(w.ReserveSecondArea(kAreaLimit + 1, &a).fault(), Fault::kCompilerOutOfMemory);
  ASSERT_TRUE(w.FixDataAreas().ok());
  EXPECT_EQ(unit.reference_bytes, 16u);
  EXPECT_EQ(unit.first_byte_area_bytes, 12u);

  unit.unit_objects[0x00C0FFE0] = 7;
  uint32_t at = Reserve(16, -1);
  ASSERT_TRUE(w.WriteObjectWord(at, 0x00C0FFE0).ok());
  ASSERT_TRUE(w.WriteObjectWord(at + 4, 0x00012340).ok());
  EXPECT_EQ(w.patch_heads()[0], at);
  EXPECT_EQ(Payload(w, at), 7u);
  EXPECT_EQ(w.ReadWord(at + 4), 0x00012340u);
}

}  // namespace
}  // namespace mivo::compiler
