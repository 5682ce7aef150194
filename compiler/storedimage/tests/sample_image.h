// A sample compilation written through the stored-image writer: pieces of code across many
// pages (so the body has several batches) holding every kind of relocated word, with the
// value each word must have once loaded.
#pragma once

#include <gtest/gtest.h>

#include <random>

#include "compiler/storedimage/tests/image_fixtures.h"

namespace mivo::compiler::stored::testing {

// Builds a pseudo-random compilation with the stored-image writer and remembers, for each word
// written, what went in, so a test can load the file and check every word. The sink here satisfies
// the writer's two callback interfaces, accepts whatever it is told and hands back a prepared
// tail. SampleImage::Make drives the writer piece by piece and logs a Site per word. After a load,
// Expected turns a Site into the word due at its real address, using the loader's page
// translation.
class RecordingSink : public CodeUnitSink, public UnitTailSource {
 public:
  void SetDataAreaSizes(uint32_t, uint32_t) override {}
  Status RegisterClass(uint32_t) override { return Status::Ok(); }
  Status UnitObjectIndex(uint32_t, uint32_t* index) override {
    *index = 0;
    return Status::Ok();
  }
  void AddCodeMap(uint32_t) override {}
  Status Finish() override { return Status::Ok(); }
  Status DescribeTail(UnitTail* t) override {
    *t = tail;
    return Status::Ok();
  }
  UnitTail tail;
};

struct SampleImage {
  enum class Kind { kPlain, kCode, kBranch, kExternalBranch, kData, kPatch, kDeferred, kCharacter };
  struct Site {
    // Virtual address; it must go through the loader's Translate before the loaded page can be
    // read.
    uint32_t position;
    Kind kind;
    uint32_t target;  // plain value, virtual target, absolute target, data address or patch index
    // Condition times two plus the link bit, so 29 is BL with condition 14 (always); 0 for sites
    // that are not branches.
    uint32_t branch_kind;
  };
  // Indexed by bits 22 and 23 of a data address. Entry 2 is the static area, whose base comes from
  // kImage, so no size for it goes into the tail.
  static constexpr uint32_t kAreaSizes[4] = {0x1000, 0x2000, 0x10000, 0x100};

  std::vector<uint8_t> file;
  std::vector<Site> sites;
  // Holds the object and call indices but not the character's, whose address comes from its tail
  // record.
  std::map<uint32_t, uint32_t> patch_values;  // index -> virtual value
  UnitTail tail;
  uint32_t pages = 0;

  // Needs at least two pieces, because the class array is taken from starts[1].
  static SampleImage Make(uint32_t seed, int pieces) {
    SampleImage s;
    std::mt19937 rng(seed);
    RecordingSink sink;
    s.tail.lock_slot_count = 77;
    s.tail.reference_area_size = kAreaSizes[0];
    s.tail.first_byte_area_size = kAreaSizes[1];
    s.tail.second_area_size = kAreaSizes[3];
    MemoryOutput out;
    StoredImageWriter w(&sink, &sink, &out, kImage);
    // EXPECT rather than ASSERT throughout, since ASSERT returns void and cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(w.Begin().ok());
    std::vector<uint32_t> objects, calls;
    for (int i = 0; i < 40; ++i) objects.push_back(w.NextPatchIndex());
    uint32_t character = w.NextPatchIndex();
    s.tail.characters.push_back({character, std::vector<uint8_t>(9000, 0x41)});
    std::vector<uint32_t> starts;
    for (int p = 0; p < pieces; ++p) {
      // 64 to 1660 bytes. The minimum of 16 words keeps the targets picked by earlier(), at most
      // 12 bytes past a start, inside any piece.
      uint32_t size = 4 * (16 + rng() % 400);
      uint32_t start = 0;
      EXPECT_TRUE(w.ReserveCode(0x100, size, -1, &start).ok());
      starts.push_back(start);
      // The current piece is already in starts, so the first piece can target itself and the list
      // is never empty here.
      auto earlier = [&] { return starts[rng() % starts.size()] + 4 * (rng() % 4); };
      for (uint32_t pos = start; pos < start + size; pos += 4) {
        // Gives 0 to 29: conditions 0 to 14, each with or without link. Condition 15 is left out.
        uint32_t kind = (rng() % 15) * 2 + (rng() & 1);
        uint32_t word = 0;
        switch (rng() % 10) {
          case 0: {
            uint32_t t = earlier();
            EXPECT_TRUE(w.WriteCodeAddressWord(pos, t, CodeAddressKind::kUnitCode).ok());
            s.sites.push_back({pos, Kind::kCode, t, 0});
            break;
          }
          case 1: {
            uint32_t t = earlier();
            EXPECT_TRUE(CodeImageWriter::EncodeBranch(pos, t, kind, &word).ok());
            EXPECT_TRUE(w.WriteBranchWord(pos, word, false).ok());
            s.sites.push_back({pos, Kind::kBranch, t, kind});
            break;
          }
          case 2: {
            // Run-time image code near both the virtual and the real pages: a B/BL word
            // reaches 32 MB either way.
            uint32_t t = 0x3EC00000 + 4 * (rng() % 0x40000);
            // The target is an absolute address, so only the branch's own end moves at load and
            // the encoded distance has to be redone.
            EXPECT_TRUE(CodeImageWriter::EncodeBranch(pos, t, kind, &word).ok());
            EXPECT_TRUE(w.WriteBranchWord(pos, word, true).ok());
            s.sites.push_back({pos, Kind::kExternalBranch, t, kind});
            break;
          }
          case 3: {
            uint32_t area = rng() % 4;
            // Area 1 with offset 0x10 gives 0x55400010. Offsets are bytes and need not be word
            // aligned.
            uint32_t d = 0x55000000 + (area << 22) + rng() % kAreaSizes[area];
            EXPECT_TRUE(w.WriteDataAddressWord(pos, d).ok());
            s.sites.push_back({pos, Kind::kData, d, 0});
            break;
          }
          case 4: {
            uint32_t index = objects[rng() % objects.size()], ignored = 0;
            EXPECT_TRUE(w.NewPatch(pos, index, &ignored).ok());
            s.sites.push_back({pos, Kind::kPatch, index, 0});
            break;
          }
          case 5: {
            // State 0 starts a new chain, as do the first call and about a quarter of later ones;
            // otherwise an earlier index is passed in to extend its chain.
            uint32_t state = calls.empty() || rng() % 4 == 0 ? 0 : calls[rng() % calls.size()];
            uint32_t index = 0;
            // Puts the condition in the top four bits and link in bit 24, with no displacement
            // yet: kind 29 gives 0xEB000000.
            EXPECT_TRUE(w.DeferCallSite(pos, (kind & 0x1E) << 27 | 0x0A000000 | (kind & 1) << 24, state, &index).ok());
            if (state == 0) calls.push_back(index);
            s.sites.push_back({pos, Kind::kDeferred, index, kind});
            break;
          }
          case 6: {
            uint32_t ignored = 0;
            EXPECT_TRUE(w.NewPatch(pos, character, &ignored).ok());
            s.sites.push_back({pos, Kind::kCharacter, character, 0});
            break;
          }
          default: {
            uint32_t v = static_cast<uint32_t>(rng());
            w.WriteWord(pos, v);
            s.sites.push_back({pos, Kind::kPlain, v, 0});
            break;
          }
        }
      }
      EXPECT_TRUE(w.EndPiece(0x100, start + size).ok());
    }
    // Values are chosen only after all pieces exist, so a patched word may refer to a piece
    // written after it.
    for (uint32_t index : objects) s.patch_values[index] = starts[rng() % starts.size()];
    for (uint32_t index : calls) s.patch_values[index] = starts[rng() % starts.size()];
    for (auto [index, value] : s.patch_values) w.SetPatchValue(index, value);
    s.tail.string_table = {objects[0], 0, objects[1], 0};
    s.tail.code_maps = {starts[0], starts.back()};
    s.tail.class_array = starts[1];
    // DescribeTail copies from the sink, not from s.tail, so this has to come after the last tail
    // change and before Finish.
    sink.tail = s.tail;
    EXPECT_TRUE(w.Finish().ok());
    s.pages = w.pages_written();
    s.file = out.bytes();
    return s;
  }

  // The word a site must hold after loading.
  uint32_t Expected(const Site& site, const StoredImageLoader& l) const {
    uint32_t word = 0;
    switch (site.kind) {
      case Kind::kPlain:
        return site.target;
      case Kind::kCode:
        return l.Translate(site.target);
      case Kind::kBranch:
        // Both ends are translated because pages may land at unrelated addresses, which changes
        // the distance between them.
        EXPECT_TRUE(CodeImageWriter::EncodeBranch(l.Translate(site.position), l.Translate(site.target),
                                                  site.branch_kind, &word).ok());
        return word;
      case Kind::kExternalBranch:
        EXPECT_TRUE(CodeImageWriter::EncodeBranch(l.Translate(site.position), site.target, site.branch_kind, &word).ok());
        return word;
      case Kind::kData: {
        // Undoes the packing done in Make: 0x55400010 splits into offset 0x10 and area 1, the
        // first-bytes area.
        uint32_t offset = site.target & 0x3FFFFF;
        const uint32_t starts[4] = {FakeUnitBuilder::kAreas.reference, FakeUnitBuilder::kAreas.first_bytes,
                                    kImage.static_area, FakeUnitBuilder::kAreas.second_bytes};
        return starts[(site.target >> 22) & 3] + offset;
      }
      case Kind::kPatch:
        // at() throws for an index that was never given a value, instead of quietly adding a zero.
        return l.Translate(patch_values.at(site.target));
      case Kind::kDeferred:
        EXPECT_TRUE(CodeImageWriter::EncodeBranch(l.Translate(site.position), l.Translate(patch_values.at(site.target)),
                                                  site.branch_kind, &word).ok());
        return word;
      case Kind::kCharacter:
        // The sample's tail has a single character record, hence number 0.
        return FakeUnitBuilder::CharacterAddress(0);
    }
    return 0;
  }
};

}  // namespace mivo::compiler::stored::testing
